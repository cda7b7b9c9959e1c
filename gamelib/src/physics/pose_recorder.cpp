/*
 * Rebuilds a frame's bone globals by one walk over the bones that physics affects. The constructor
 * works out that walk once; Record starts from the animated globals, overwrites those along the
 * walk and copies out the driven ones. The model and world are held by reference and must outlive
 * the recorder.
 */
#include "physics/pose_recorder.h"

#include <algorithm>
#include <cmath>

#include "physics/bone_depths.h"
#include "physics/bullet_convert.h"

namespace gamelib {
namespace {

bool Finite(const BakedTransform& t) {
  return std::isfinite(t.translation.x) && std::isfinite(t.translation.y) &&
         std::isfinite(t.translation.z) && std::isfinite(t.rotation.w) &&
         std::isfinite(t.rotation.x) && std::isfinite(t.rotation.y) && std::isfinite(t.rotation.z);
}

}  // namespace

PoseRecorder::PoseRecorder(const ModelData& model, const PhysicsWorld& world)
    : model_(model), world_(world), drivenEntry_(model.bones.size(), -1) {
  const std::vector<PhysicsWorld::DrivenBone>& driven = world.DrivenBones();
  for (size_t i = 0; i < driven.size(); ++i)
    drivenEntry_[static_cast<size_t>(driven[i].bone)] = static_cast<int>(i);

  const std::vector<int> depth = BoneDepths(model);
  std::vector<size_t> byDepth(model.bones.size());
  for (size_t i = 0; i < byDepth.size(); ++i) byDepth[i] = i;
  // A parent's flag must be settled before its children read it, which index order alone does not
  // promise.
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [&](size_t a, size_t b) { return depth[a] < depth[b]; });
  std::vector<bool> affected(model.bones.size(), false);
  for (size_t bone : byDepth) {
    const int32_t parent = model.bones[bone].parent;
    affected[bone] =
        drivenEntry_[bone] >= 0 || (parent >= 0 && affected[static_cast<size_t>(parent)]);
    if (affected[bone]) order_.push_back(bone);
  }
}

bool PoseRecorder::Record(std::span<const glm::mat4> animated, std::span<BakedTransform> samples) {
  globals_.assign(animated.begin(), animated.end());
  const std::vector<PhysicsWorld::DrivenBone>& driven = world_.DrivenBones();
  for (size_t bone : order_) {
    const int32_t parent = model_.bones[bone].parent;
    const glm::mat4 parentGlobal =
        parent >= 0 ? globals_[static_cast<size_t>(parent)] : glm::mat4(1.0f);
    // Both factors come from the animated pose, giving the animation's own offset; the parent's
    // simulated global would cancel out the motion it should pass on.
    const glm::mat4 local =
        parent >= 0 ? RigidInverse(animated[static_cast<size_t>(parent)]) * animated[bone]
                    : animated[bone];
    const int entry = drivenEntry_[bone];
    if (entry < 0) {
      globals_[bone] = parentGlobal * local;
      continue;
    }
    const PhysicsWorld::DrivenBone& d = driven[static_cast<size_t>(entry)];
    glm::mat4 global = world_.BoneGlobalFromBody(d.body);
    // With w = 1 the parent's translation applies too: a parent at (0, 10, 0) turned 90 degrees
    // about z puts local (1, 0, 0) at (0, 11, 0).
    if (d.keepsTranslation) global[3] = parentGlobal * local[3];
    globals_[bone] = global;
  }
  for (size_t i = 0; i < driven.size(); ++i) {
    const glm::mat4& global = globals_[static_cast<size_t>(driven[i].bone)];
    BakedTransform& sample = samples[i];
    sample.translation = glm::vec3(global[3]);
    sample.rotation = glm::normalize(glm::quat_cast(glm::mat3(global)));
    // On false, the samples up to and including this one are already overwritten.
    if (!Finite(sample)) return false;
  }
  return true;
}

}  // namespace gamelib
