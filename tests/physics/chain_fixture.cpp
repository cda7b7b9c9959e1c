/*
 * Builds the chain model and the clips that the physics tests bake, and reads poses back out of
 * the baked records. The model comes first, because both clip builders bind their motion to it.
 * Bones, bodies and joints share one numbering: link k is bone k and body k, held by the joint
 * that ties it to body k-1.
 */
#include "physics/chain_fixture.h"

#include <algorithm>
#include <numbers>
#include <string>

#include "anim/motion_clip.h"

namespace gamelib::testing {
namespace {

constexpr glm::vec3 kRootPosition{0.0f, 20.0f, 0.0f};

Bone MakeBone(const std::string& name, glm::vec3 position, int32_t parent) {
  Bone bone;
  bone.name = name;
  bone.position = position;
  bone.parent = parent;
  return bone;
}

}  // namespace

std::shared_ptr<ModelData> HangingChainModel(float firstLimit, float otherLimit,
                                             RigidBodyMode mode) {
  auto model = std::make_shared<ModelData>();
  model->name = "chain";
  model->bones.push_back(MakeBone("root", kRootPosition, -1));
  // Bone k + 1 is added with parent k. Link 1 starts at the root's own position, links 2 and 3 at
  // x = 2 and 4, and the tip ends the last link at x = 6.
  for (int k = 0; k <= kLinkCount; ++k) {
    const glm::vec3 position = kRootPosition + glm::vec3(kLinkLength * static_cast<float>(k), 0, 0);
    model->bones.push_back(
        MakeBone(k < kLinkCount ? "link" + std::to_string(k + 1) : "tip", position, k));
  }

  RigidBody anchor;
  anchor.name = "anchor";
  anchor.bone = 0;
  anchor.group = 0;
  // This gives 0xFFFC: the bits of groups 0 and 1, the two groups this model uses, are cleared.
  anchor.collisionMask = 0xFFFF & ~0x3;
  anchor.shape = RigidBodyShape::Sphere;
  anchor.size = glm::vec3(0.5f);
  anchor.position = kRootPosition;
  anchor.mode = RigidBodyMode::FollowBone;
  model->rigidBodies.push_back(anchor);

  for (int k = 1; k <= kLinkCount; ++k) {
    const glm::vec3 start = model->bones[static_cast<size_t>(k)].position;
    RigidBody link;
    link.name = "link" + std::to_string(k);
    link.bone = k;
    link.group = 1;
    link.collisionMask = 0xFFFF & ~0x3;
    link.shape = RigidBodyShape::Capsule;
    // Radius 0.3 and a straight part of 1.4: with a round cap at each end the capsule is 2.0 long,
    // the full link.
    link.size = glm::vec3(0.3f, kLinkLength - 0.6f, 0.0f);
    link.position = start + glm::vec3(kLinkLength / 2, 0, 0);
    link.rotation = glm::vec3(0, 0, std::numbers::pi_v<float> / 2);  // capsule axis along X
    link.mass = 1.0f;
    link.linearDamping = 0.5f;
    link.angularDamping = 0.5f;
    link.mode = mode;
    model->rigidBodies.push_back(link);

    Joint joint;
    joint.name = "joint" + std::to_string(k);
    joint.bodyA = k - 1;
    joint.bodyB = k;
    joint.position = start;
    const float limit = k == 1 ? firstLimit : otherLimit;
    // X and Y get equal lower and upper limits of zero, which leaves Z as the one axis with room
    // to turn.
    joint.rotationLower = glm::vec3(0, 0, -limit);
    joint.rotationUpper = glm::vec3(0, 0, limit);
    model->joints.push_back(joint);
  }
  return model;
}

std::shared_ptr<const MotionClip> StillClip(const ModelData& model, uint32_t frames) {
  auto motion = std::make_shared<MotionData>();
  motion->totalFrames = frames;
  return BindMotion(model, motion);
}

std::shared_ptr<const MotionClip> SwayingClip(const ModelData& model) {
  auto motion = std::make_shared<MotionData>();
  BoneTrack track;
  track.name = track.rawName = "root";
  const float sway[] = {0.0f, 3.0f, 0.0f, -3.0f, 0.0f, 3.0f, 0.0f, -3.0f, 0.0f};
  for (uint32_t i = 0; i < std::size(sway); ++i) {
    BoneKey key;
    key.frame = 15 * i;
    key.translation = glm::vec3(sway[i], 0, 0);
    track.keys.push_back(key);
  }
  // Nine keys 15 frames apart put the last one at frame 120, which is also the motion's length.
  motion->totalFrames = track.keys.back().frame;
  motion->boneKeyCount = static_cast<uint32_t>(track.keys.size());
  motion->boneTracks.push_back(track);
  return BindMotion(model, motion);
}

// Samples lie one after another, each with an entry per recorded bone. `i` counts within
// `record.bones` and is not a model bone index: with 3 bones, sample 2 entry 1 is element 7.
const BakedTransform& Sample(const BakedPhysics& record, uint32_t s, size_t i) {
  return record.samples[s * record.bones.size() + i];
}

glm::vec3 LinkDirection(const BakedTransform& link) { return link.rotation * glm::vec3(1, 0, 0); }

float LargestChange(const BakedPhysics& record, uint32_t a, uint32_t b) {
  float largest = 0.0f;
  for (size_t i = 0; i < record.bones.size(); ++i) {
    const BakedTransform& x = Sample(record, a, i);
    const BakedTransform& y = Sample(record, b, i);
    // A link that only turns about its start keeps its translation, so the far end is compared
    // too. A quarter turn moves that end by about 2.83.
    const glm::vec3 xEnd = x.translation + kLinkLength * LinkDirection(x);
    const glm::vec3 yEnd = y.translation + kLinkLength * LinkDirection(y);
    largest =
        std::max({largest, glm::distance(x.translation, y.translation), glm::distance(xEnd, yEnd)});
  }
  return largest;
}

}  // namespace gamelib::testing
