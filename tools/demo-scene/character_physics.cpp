/*
 * Gives the head and chest bodies that follow their bones, and hangs two chains of simulated
 * capsules from the head. The tail capsules are measured from the skeleton's hair bones, so moving
 * those bones reshapes the physics too. Joints refer to bodies by index, which makes the order of
 * insertion matter.
 */
#include "character_physics.h"

#include <cmath>
#include <string>

#include "character_proportions.h"
#include "character_skeleton.h"

namespace gamelib::demo {
namespace {

// Collision groups: the chest (0) keeps the tails (1) off the body; the head (2) touches nothing
// the tails hit, since they start inside its reach.
constexpr uint8_t kBodyGroup = 0;
constexpr uint8_t kHairGroup = 1;
constexpr uint8_t kHeadGroup = 2;
constexpr float kTailRadius = 0.45f;
// Holds only if the model has no rigid bodies before AddCharacterPhysics runs.
constexpr int32_t kHeadBody = 0;  // the first body added

// Euler angles (R = Ry * Rx * Rz) that turn the local +Y axis onto `direction`.
glm::vec3 RotationOntoY(glm::vec3 direction) {
  glm::vec3 d = glm::normalize(direction);
  if (d.y < 0.0f) d = -d;  // a capsule is the same either way up
  const float pitch = std::acos(d.y);
  const float yaw = std::atan2(d.x, d.z);
  return {pitch, yaw, 0.0f};
}

// Fills in a body that follows its bone and may collide with any group; the tails then override
// mode, mask and rotation.
RigidBody FollowingBody(std::string_view name, std::string_view english, int32_t bone,
                        uint8_t group, RigidBodyShape shape, glm::vec3 size, glm::vec3 position) {
  RigidBody body;
  body.name = name;
  body.nameEnglish = english;
  body.bone = bone;
  body.group = group;
  body.collisionMask = 0xFFFF;
  body.shape = shape;
  body.size = size;
  body.position = position;
  body.mass = 1.0f;
  body.linearDamping = 0.5f;
  body.angularDamping = 0.5f;
  body.mode = RigidBodyMode::FollowBone;
  return body;
}

Joint Hinge(std::string_view name, std::string_view english, int32_t bodyA, int32_t bodyB,
            glm::vec3 position, float swing) {
  Joint joint;
  joint.name = name;
  joint.nameEnglish = english;
  joint.bodyA = bodyA;
  joint.bodyB = bodyB;
  joint.position = position;
  // Radians. Twist about Y stays within 0.2 either way, while `swing` limits the other two axes.
  joint.rotationLower = {-swing, -0.2f, -swing};
  joint.rotationUpper = {swing, 0.2f, swing};
  joint.springRotation = {20.0f, 20.0f, 20.0f};
  return joint;
}

}  // namespace

void AddCharacterPhysics(ModelData& model) {
  auto& bodies = model.rigidBodies;
  bodies.push_back(FollowingBody("頭", "head", BoneIndex(model, "頭"), kHeadGroup,
                                 RigidBodyShape::Sphere, glm::vec3(kHeadRadius, 0.0f, 0.0f),
                                 kHeadCenter));
  // Capsule sizes are radius, then the length of the straight part. This one reaches 1.2 + 1.4 =
  // 2.6 above and below its centre, from y = 10.3 to 15.5.
  bodies.push_back(FollowingBody("上半身", "upper body", BoneIndex(model, "上半身"), kBodyGroup,
                                 RigidBodyShape::Capsule, {1.4f, 2.4f, 0.0f},
                                 {0.0f, 12.9f, 0.05f}));
  for (std::string_view side : {"左", "右"}) {
    const std::string prefix(side);
    const std::string english = side == "左" ? "_L" : "_R";
    int32_t parentBody = kHeadBody;
    // Three bones bound two segments; the tip gets no body and just marks where the second one
    // ends.
    const std::string names[] = {prefix + "髪１", prefix + "髪２", prefix + "髪先"};
    for (int k = 0; k < 2; ++k) {
      const glm::vec3 from = BonePosition(model, names[k]);
      const glm::vec3 to = BonePosition(model, names[k + 1]);
      const float length = glm::length(to - from);
      RigidBody body =
          FollowingBody(names[k], "hair" + std::to_string(k + 1) + english,
                        BoneIndex(model, names[k]), kHairGroup, RigidBodyShape::Capsule,
                        {kTailRadius, length - 2.0f * kTailRadius, 0.0f}, 0.5f * (from + to));
      body.rotation = RotationOntoY(to - from);
      // Leaves the chest as the one group a tail may hit, so the segments ignore the head and one
      // another.
      body.collisionMask = 1u << kBodyGroup;
      body.mode = RigidBodyMode::Physics;
      bodies.push_back(body);
      const auto index = static_cast<int32_t>(bodies.size() - 1);
      // The joint sits at the segment's upper bone. The first allows about 20 degrees of swing,
      // the second about 34.
      model.joints.push_back(Hinge(names[k], "hair" + std::to_string(k + 1) + english, parentBody,
                                   index, from, k == 0 ? 0.35f : 0.6f));
      // The next segment hangs from this one instead of from the head.
      parentBody = index;
    }
  }
}

}  // namespace gamelib::demo
