/*
 * Blends the motion clips attached to one model into a pose, recomputed only when something
 * changed. Attach, Detach, SetTime and SetWeight mark the pose dirty, and CurrentPose then runs
 * Evaluate once. Evaluate samples the active clips into the bone solver's input arrays, adds
 * morphs, sets the IK switches, runs the solver's passes with baked physics between them, and
 * derives the skinning matrices. The Evaluator's buffers are reused between evaluations, so each
 * of them is reset before it is filled.
 */
#include "anim/model_animator.h"

#include <algorithm>

#include "anim/bone_solver.h"
#include "anim/morph_applier.h"
#include "anim/self_shadow_keys.h"
#include "anim/track_sampling.h"

namespace gamelib {
namespace {

constexpr glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

// One clip as played by this animator. The cursors change while sampling, so they live here and
// not in the clip, which is held as const and may be shared.
struct ModelAnimator::Attachment {
  std::shared_ptr<const MotionClip> clip;
  float time = 0.0f;
  float weight = 1.0f;
  // Per motion track: the key that began the span found last time.
  std::vector<uint32_t> boneCursors;
  std::vector<uint32_t> morphCursors;
  std::vector<uint32_t> fixedAxisCursors;
};

// Everything the pose is computed with, sized once for the model.
struct ModelAnimator::Evaluator {
  Evaluator(const ModelData& model, const MorphLayout& layout)
      : bones(model), morphs(model, layout) {
    for (size_t b = 0; b < model.bones.size(); ++b) {
      if (model.bones[b].flags & BoneFlag::Ik) ikBones.push_back(static_cast<int32_t>(b));
    }
    ownWeights.assign(model.morphs.size(), 0.0f);
    effectiveWeights.assign(model.morphs.size(), 0.0f);
    active.reserve(8);
  }

  BoneSolver bones;
  MorphApplier morphs;
  std::vector<int32_t> ikBones;
  std::vector<float> ownWeights;
  std::vector<float> effectiveWeights;
  std::vector<Attachment*> active;  // attachments with a positive weight, this frame
};

// The initialisers rely on the members' declaration order: the layout needs the model, and the
// pose and evaluator need both. The bone solver keeps a reference to the model, which model_ keeps
// alive.
ModelAnimator::ModelAnimator(std::shared_ptr<const ModelData> model)
    : model_(std::move(model)),
      layout_(BuildMorphLayout(*model_)),
      pose_(MakeRestPose(*model_, layout_)),
      evaluator_(std::make_unique<Evaluator>(*model_, layout_)) {}

// Defined here because unique_ptr needs the complete Attachment and Evaluator types to delete
// them, and the header only declares them.
ModelAnimator::~ModelAnimator() = default;

int ModelAnimator::Attach(std::shared_ptr<const MotionClip> clip) {
  // Evaluate indexes these tables by bone and morph number without further checks, so their sizes
  // must match this model's.
  if (!clip || !clip->motion || clip->boneTrackOfBone.size() != model_->bones.size() ||
      clip->morphTrackOfMorph.size() != model_->morphs.size() ||
      clip->fixedAxisTrackOfBone.size() != model_->bones.size()) {
    return -1;
  }
  auto attachment = std::make_unique<Attachment>();
  attachment->boneCursors.assign(clip->motion->boneTracks.size(), 0);
  attachment->morphCursors.assign(clip->motion->morphTracks.size(), 0);
  attachment->fixedAxisCursors.assign(clip->fixedAxisTracks.size(), 0);
  // Comes after the cursors are sized, since the move leaves `clip` empty.
  attachment->clip = std::move(clip);
  dirty_ = true;
  for (size_t i = 0; i < attachments_.size(); ++i) {
    if (!attachments_[i]) {
      attachments_[i] = std::move(attachment);
      return static_cast<int>(i);
    }
  }
  attachments_.push_back(std::move(attachment));
  // Keeps room for every slot so that push_back in Evaluate does not allocate. With the initial
  // capacity of 8, the ninth slot raises it to at least 18.
  if (evaluator_->active.capacity() < attachments_.size()) {
    evaluator_->active.reserve(attachments_.size() * 2);
  }
  return static_cast<int>(attachments_.size() - 1);
}

bool ModelAnimator::Detach(int slot) {
  if (!IsAttached(slot)) return false;
  // The entry is emptied, not erased, so the slot numbers callers hold for other attachments stay
  // valid.
  attachments_[static_cast<size_t>(slot)].reset();
  dirty_ = true;
  return true;
}

bool ModelAnimator::IsAttached(int slot) const {
  return slot >= 0 && static_cast<size_t>(slot) < attachments_.size() &&
         attachments_[static_cast<size_t>(slot)] != nullptr;
}

float ModelAnimator::TotalTime(int slot) const {
  return IsAttached(slot) ? attachments_[static_cast<size_t>(slot)]->clip->totalTime : -1.0f;
}

bool ModelAnimator::SetTime(int slot, float time) {
  if (!IsAttached(slot)) return false;
  Attachment& a = *attachments_[static_cast<size_t>(slot)];
  // NaN fails both comparisons of the clamp; hold it at 0 too.
  const float clamped = time == time ? std::clamp(time, 0.0f, a.clip->totalTime) : 0.0f;
  // Setting the time already in force leaves the pose clean and costs no evaluation.
  if (clamped != a.time) dirty_ = true;
  a.time = clamped;
  return true;
}

float ModelAnimator::Time(int slot) const {
  return IsAttached(slot) ? attachments_[static_cast<size_t>(slot)]->time : -1.0f;
}

const SelfShadowKey* ModelAnimator::SelfShadowKeyNow() const {
  const Attachment* heaviest = nullptr;
  for (const auto& a : attachments_) {
    if (!a || a->weight <= 0.0f || a->clip->motion->selfShadowKeys.empty()) continue;
    // The strict comparison lets the lowest slot win among equal weights.
    if (!heaviest || a->weight > heaviest->weight) heaviest = a.get();
  }
  return heaviest ? SelfShadowKeyAt(heaviest->clip->motion->selfShadowKeys, heaviest->time)
                  : nullptr;
}

bool ModelAnimator::SetWeight(int slot, float weight) {
  if (!IsAttached(slot)) return false;
  attachments_[static_cast<size_t>(slot)]->weight = weight;
  dirty_ = true;
  return true;
}

const Pose& ModelAnimator::CurrentPose() {
  if (dirty_) Evaluate();
  // Cleared only after Evaluate returns, so an exception there leaves the pose marked for another
  // try.
  dirty_ = false;
  return pose_;
}

void ModelAnimator::Evaluate() {
  const ModelData& model = *model_;
  Evaluator& e = *evaluator_;
  BoneSolver& solver = e.bones;
  std::vector<glm::vec3>& translation = solver.animatedTranslation;
  std::vector<glm::quat>& rotation = solver.animatedRotation;

  e.active.clear();
  float total = 0.0f;
  for (const auto& a : attachments_) {
    // A NaN weight fails this test as well. Whenever an attachment is active, total is therefore
    // above zero and the division below is defined.
    if (a && a->weight > 0.0f) {
      e.active.push_back(a.get());
      total += a->weight;
    }
  }

  // Motion: one attachment is sampled as it is; several blend by their normalised weights
  // (a bone or morph without a track contributes its rest value).
  const size_t boneCount = model.bones.size();
  const bool blend = e.active.size() > 1;
  std::fill(translation.begin(), translation.end(), glm::vec3(0.0f));
  // Blending sums into the rotations, so they start at zero; otherwise identity stands, which
  // gives the rest pose when nothing is active.
  std::fill(rotation.begin(), rotation.end(),
            blend ? glm::quat(0.0f, 0.0f, 0.0f, 0.0f) : kIdentity);
  std::fill(e.ownWeights.begin(), e.ownWeights.end(), 0.0f);
  for (Attachment* a : e.active) {
    const MotionClip& clip = *a->clip;
    const MotionData& motion = *clip.motion;
    const float w = a->weight / total;
    for (size_t b = 0; b < boneCount; ++b) {
      const int32_t t = clip.boneTrackOfBone[b];
      const int32_t f = clip.fixedAxisTrackOfBone[b];
      BoneSample s;
      // A fixed-axis track takes the place of the bone's motion track. With neither, the default
      // sample stands.
      if (f >= 0) {
        s = SampleBoneTrack(clip.fixedAxisTracks[f], a->time, a->fixedAxisCursors[f]);
      } else if (t >= 0) {
        s = SampleBoneTrack(motion.boneTracks[t], a->time, a->boneCursors[t]);
      }
      if (!blend) {
        translation[b] = s.translation;
        rotation[b] = s.rotation;
        continue;
      }
      translation[b] += s.translation * w;
      // Both signs mean the same rotation, so the one nearer the running sum is added to avoid
      // cancelling. The first sample meets a zero sum, has dot product 0 and keeps its sign.
      const glm::quat q = glm::dot(rotation[b], s.rotation) < 0.0f ? -s.rotation : s.rotation;
      rotation[b] += q * w;
    }
    for (size_t m = 0; m < e.ownWeights.size(); ++m) {
      const int32_t t = clip.morphTrackOfMorph[m];
      if (t >= 0) {
        e.ownWeights[m] += w * SampleMorphTrack(motion.morphTracks[t], a->time, a->morphCursors[t]);
      }
    }
  }
  if (blend) {
    for (glm::quat& q : rotation) {
      // A weighted sum of unit quaternions is shorter than 1 unless they agree: equal parts of
      // identity and a 90 degree turn give about 0.92.
      const float len = glm::length(q);
      q = len > 1e-6f ? q / len : kIdentity;
    }
  }
  // Groups come first because bone morphs read the expanded weights. Both must precede the solver,
  // whose input arrays the bone morphs change.
  e.morphs.ExpandGroups(e.ownWeights, e.effectiveWeights);
  e.morphs.ApplyBoneMorphs(e.effectiveWeights, translation, rotation);

  // Switches are set back on each time because the last evaluation may have left some off. The
  // loop below only turns them off, so the order of attachments does not matter.
  for (int32_t b : e.ikBones) solver.ikEnabled[b] = 1;
  for (Attachment* a : e.active) {
    for (const IkSwitchTrack& s : a->clip->ikSwitches) {
      if (!IkEnabledAt(s, a->time)) solver.ikEnabled[s.bone] = 0;
    }
  }

  solver.SolveBeforePhysics(pose_.globals);
  // Baked transforms are not blended: one attachment supplies them, the lowest slot on equal
  // weights. They go between the passes so that bones deforming after physics see the result.
  const Attachment* physicsSource = nullptr;
  for (Attachment* a : e.active) {
    if (a->clip->physics && (!physicsSource || a->weight > physicsSource->weight))
      physicsSource = a;
  }
  if (physicsSource) {
    solver.ApplyPhysics(*physicsSource->clip->physics, physicsSource->time, pose_.globals);
  }
  solver.SolveAfterPhysics(pose_.globals);

  for (size_t b = 0; b < boneCount; ++b) {
    const glm::mat4& g = pose_.globals[b];
    const glm::vec3& p = model.bones[b].position;
    glm::mat4& s = pose_.skinning[b];
    s = g;
    // Equals the global matrix times a translation by -p, which takes the bind position out first.
    // A bone bound at (0, 10, 0) and moved unrotated to (0, 12, 0) gets the translation (0, 2, 0).
    s[3] = g[3] - g[0] * p.x - g[1] * p.y - g[2] * p.z;
  }

  std::copy(e.effectiveWeights.begin(), e.effectiveWeights.end(), pose_.morphWeights.begin());
  e.morphs.ApplyToPose(e.effectiveWeights, pose_);
  // Goes up once per evaluation, so a holder of the pose can tell whether it was recomputed.
  ++pose_.revision;
}

}  // namespace gamelib
