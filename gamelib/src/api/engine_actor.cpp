// The engine's actors: motions attached to a model instance, their bakes and the pose.
#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "api/engine_access.h"
#include "api/model_loading.h"
#include "api/motion_layers.h"
#include "core/log.h"

namespace gamelib::engine {
namespace {

// A motion fits a model when at least one of its bone or morph tracks drives something in it.
bool Fits(const MotionClip& clip) {
  // A negative index marks a bone or morph that no track of the motion drives.
  const auto bound = [](int32_t track) { return track >= 0; };
  return std::any_of(clip.boneTrackOfBone.begin(), clip.boneTrackOfBone.end(), bound) ||
         std::any_of(clip.morphTrackOfMorph.begin(), clip.morphTrackOfMorph.end(), bound);
}

void LogUnmatchedTracks(const std::filesystem::path& motionFile, const MotionClip& clip) {
  if (clip.unmatchedTracks.empty()) return;
  std::string names;
  for (const std::string& name : clip.unmatchedTracks) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  LogLine("motion " + motionFile.string() + " has tracks the model lacks (ignored): " + names);
}

// The rotation part of a bone's global transform, with w >= 0 (q and -q are the same turn).
glm::quat RotationOf(const glm::mat4& global) {
  glm::quat q = glm::normalize(glm::quat_cast(glm::mat3(global)));
  return q.w < 0.0f ? -q : q;
}

const ModelAsset& AssetOf(const Actor::Impl& actor) { return *EngineAccess::Of(actor.model).asset; }

// Plays `clip` (null: nothing) from the actor's current time.
void Play(Actor::Impl& actor, std::shared_ptr<const MotionClip> clip) {
  // The old clip leaves the animator first, so an actor holds one slot at most.
  if (actor.slot >= 0) actor.animator->Detach(actor.slot);
  actor.slot = -1;
  actor.clip = std::move(clip);
  // The drivers point into the clip, so they are rebuilt on each change, from the clip that
  // actor.clip now keeps alive.
  actor.drivers = std::make_unique<BoneDrivers>(*AssetOf(actor).model, actor.clip.get());
  // Driver flags may differ under the new clip, so the cached bones are dropped whatever the pose
  // revision says.
  actor.bonesMade = false;
  if (!actor.clip) return;
  actor.slot = actor.animator->Attach(actor.clip);
  actor.animator->SetTime(actor.slot, actor.time);
  // The time is read back so that the actor and the animator agree even if SetTime adjusted it.
  actor.time = actor.animator->Time(actor.slot);
}

// A copy shares the engine, model, motions and current clip, baked physics included, but gets its
// own animator and drivers, so posing one actor leaves the other alone. The time must be set
// before Play, which moves the new slot to it. The public bones are not copied; they are made when
// first asked for.
std::unique_ptr<Actor::Impl> CopyOf(const Actor::Impl& other) {
  auto impl = std::make_unique<Actor::Impl>(other.engine, other.model);
  impl->motions = other.motions;
  impl->physics = other.physics;
  impl->time = other.time;
  impl->position = other.position;
  impl->animator = std::make_unique<ModelAnimator>(AssetOf(other).model);
  Play(*impl, other.clip);
  return impl;
}

}  // namespace

Actor::Actor(const Engine& engine, const Model& model)
    : impl_(std::make_unique<Impl>(EngineAccess::Shared(engine), model)) {
  impl_->animator = std::make_unique<ModelAnimator>(AssetOf(*impl_).model);
  // Even with no clip this creates the drivers, which Bones() dereferences without a check.
  Play(*impl_, nullptr);
}

Actor::Actor(const Actor& other) : impl_(CopyOf(*other.impl_)) {}

Actor& Actor::operator=(const Actor& other) {
  // The copy is complete before the old state goes, so an exception while copying leaves this
  // actor as it was.
  if (this != &other) impl_ = CopyOf(*other.impl_);
  return *this;
}

Actor::Actor(Actor&&) noexcept = default;
Actor& Actor::operator=(Actor&&) noexcept = default;
Actor::~Actor() = default;

Status Actor::Attach(const Motion& motion, AttachOptions options) {
  const Motion::Impl& added = EngineAccess::Of(motion);
  const ModelAsset& asset = AssetOf(*impl_);
  // The new motion is bound alone first, so that the fit test and the logged names concern it and
  // not the motions attached earlier. A misfit returns before the actor has changed.
  std::shared_ptr<const MotionClip> bound = BindMotion(*asset.model, added.data);
  if (!Fits(*bound)) {
    return Status::Failure(added.file.string() + ": does not fit " + asset.file.string() +
                           ": none of its " + std::to_string(added.data->boneTracks.size()) +
                           " bone and " + std::to_string(added.data->morphTracks.size()) +
                           " morph tracks names a bone or morph of the model");
  }
  LogUnmatchedTracks(added.file, *bound);
  impl_->motions.push_back(added.data);
  // The latest call decides physics for the whole layered clip, not just for the motion it adds.
  impl_->physics = options.physics;
  // A single motion is already bound above; from the second on, all of them are layered in attach
  // order and bound again as one.
  if (impl_->motions.size() > 1) bound = BindMotion(*asset.model, LayeredMotion(impl_->motions));
  std::shared_ptr<const MotionClip> clip =
      options.physics ? WithBakedPhysics(asset.model, std::move(bound), &impl_->engine->bakes)
                      : std::move(bound);
  WaitForFirstFrame(*clip);
  Play(*impl_, std::move(clip));
  return {};
}

void Actor::DropPhysics() {
  impl_->physics = false;
  if (!impl_->clip || !impl_->clip->physics) return;
  // The playing clip is const and may be shared with copies of this actor, so the physics is taken
  // out of a copy.
  auto clip = std::make_shared<MotionClip>(*impl_->clip);
  clip->physics = nullptr;
  Play(*impl_, std::move(clip));
}

BakeProgress Actor::Bake() const {
  BakeProgress progress;
  const BakedPhysics* physics = impl_->clip ? impl_->clip->physics.get() : nullptr;
  if (physics == nullptr) return progress;
  progress.totalFrames = impl_->clip->totalTime;
  const uint32_t ready = physics->progress.Ready();
  if (physics->progress.Stopped()) {
    progress.state = BakeState::Diverged;
  } else {
    progress.state = ready >= physics->sampleCount ? BakeState::Finished : BakeState::Running;
    // The first sample is frame 0, so n samples reach frame (n - 1) * framesPerSample: 31 samples
    // of 0.5 frames reach frame 15. The max keeps 0 samples from wrapping the unsigned
    // subtraction, and the min below stops at the clip's end.
    const float reached = static_cast<float>(std::max(ready, 1u) - 1) * physics->framesPerSample;
    progress.framesReady = std::min(reached, progress.totalFrames);
  }
  return progress;
}

float Actor::TotalFrames() const { return impl_->clip ? impl_->clip->totalTime : 0.0f; }

void Actor::PoseAt(float frame) {
  // With no clip TotalFrames() is 0, so the time is always 0 then.
  impl_->time = std::clamp(frame, 0.0f, TotalFrames());
  if (impl_->slot >= 0) impl_->animator->SetTime(impl_->slot, impl_->time);
  impl_->animator->CurrentPose();
}

std::span<const BonePose> Actor::Bones() {
  Impl& actor = *impl_;
  const Pose& pose = actor.animator->CurrentPose();
  // The returned span points into this cache, so a later call that rebuilds it changes or
  // invalidates what the caller holds.
  if (actor.bonesMade && actor.bonesRevision == pose.revision) return actor.bones;
  const std::vector<BoneDriver>& drivers = actor.drivers->At(actor.time);
  actor.bones.resize(pose.globals.size());
  for (size_t b = 0; b < pose.globals.size(); ++b) {
    const glm::vec3 position(pose.globals[b][3]);
    const glm::quat rotation = RotationOf(pose.globals[b]);
    actor.bones[b] = {{position.x, position.y, position.z},
                      {rotation.x, rotation.y, rotation.z, rotation.w},
                      drivers[b].ik,
                      drivers[b].inheritance,
                      drivers[b].physics};
  }
  actor.bonesRevision = pose.revision;
  actor.bonesMade = true;
  return actor.bones;
}

std::span<const float> Actor::MorphWeights() const {
  return impl_->animator->CurrentPose().morphWeights;
}

Vec3 Actor::Position() const { return {impl_->position.x, impl_->position.y, impl_->position.z}; }

void Actor::SetPosition(Vec3 position) { impl_->position = {position.x, position.y, position.z}; }

const Model& Actor::GetModel() const { return impl_->model; }

}  // namespace gamelib::engine
