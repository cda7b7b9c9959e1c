/*
 * Goes through a model's bodies, then its joints, and stops at the first that cannot be used. The
 * per-item checks return an empty string for a usable item, otherwise a phrase that CheckPhysics
 * appends to the item's kind, index and name. PhysicsWorld::Create runs this before building
 * anything, then skips self-linked joints by the same LinksBodyToItself test.
 */
#include "physics/physics_checks.h"

#include <cmath>
#include <sstream>

#include "core/log.h"
#include "formats/finite_values.h"

namespace gamelib {
namespace {

std::string Describe(const glm::vec3& v) {
  std::ostringstream out;
  out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
  return out.str();
}

// The size fields a shape uses must be finite and positive (a capsule's straight part may be 0).
bool ShapeSizeUsable(RigidBodyShape shape, const glm::vec3& size) {
  // Fields the shape does not use are ignored: a sphere of size (1, NaN, 0) passes, since
  // MakeShape reads only its x.
  switch (shape) {
    case RigidBodyShape::Sphere:
      return std::isfinite(size.x) && size.x > 0.0f;
    case RigidBodyShape::Box:
      return Finite(size) && size.x > 0.0f && size.y > 0.0f && size.z > 0.0f;
    case RigidBodyShape::Capsule:
      return std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0.0f && size.y >= 0.0f;
  }
  return false;
}

std::string CheckBody(const ModelData& model, const RigidBody& body) {
  if (body.bone < -1 || body.bone >= static_cast<int32_t>(model.bones.size()))
    return "names bone " + std::to_string(body.bone) + " of " + std::to_string(model.bones.size());
  // The world turns the group into the bit 1 << group, so 0 to 15 stay within the ground's mask
  // 0xFFFF.
  if (body.group > 15) return "has collision group " + std::to_string(body.group);
  // Comes before the size test, which would otherwise report an unknown shape as a degenerate
  // size.
  if (static_cast<uint8_t>(body.shape) > static_cast<uint8_t>(RigidBodyShape::Capsule))
    return "has unknown shape " + std::to_string(static_cast<int>(body.shape));
  if (!ShapeSizeUsable(body.shape, body.size)) return "has degenerate size " + Describe(body.size);
  if (!Finite(body.position) || !Finite(body.rotation))
    return "has a non-finite position or rotation";
  if (static_cast<uint8_t>(body.mode) >
      static_cast<uint8_t>(RigidBodyMode::PhysicsWithBonePosition))
    return "has unknown mode " + std::to_string(static_cast<int>(body.mode));
  // A bone-following body may have mass 0, as the world gives it 0 anyway. A simulated one may
  // not: Bullet takes mass 0 to mean a static body.
  if (!std::isfinite(body.mass) || body.mass < 0.0f ||
      (body.mode != RigidBodyMode::FollowBone && body.mass == 0.0f))
    return "has unusable mass " + std::to_string(body.mass);
  if (!std::isfinite(body.linearDamping) || !std::isfinite(body.angularDamping) ||
      !std::isfinite(body.restitution) || !std::isfinite(body.friction))
    return "has a non-finite damping, restitution or friction";
  return {};
}

std::string CheckJoint(const ModelData& model, const Joint& joint) {
  const auto bodies = static_cast<int32_t>(model.rigidBodies.size());
  if (joint.bodyA < 0 || joint.bodyA >= bodies || joint.bodyB < 0 || joint.bodyB >= bodies)
    return "links rigid bodies " + std::to_string(joint.bodyA) + " and " +
           std::to_string(joint.bodyB) + " of " + std::to_string(bodies);
  // Lower limits are not compared with upper ones: Bullet treats an axis whose lower limit exceeds
  // its upper as free.
  for (const glm::vec3* v : {&joint.position, &joint.rotation, &joint.translationLower,
                             &joint.translationUpper, &joint.rotationLower, &joint.rotationUpper,
                             &joint.springTranslation, &joint.springRotation}) {
    if (!Finite(*v)) return "has a non-finite frame, limit or spring";
  }
  return {};
}

}  // namespace

bool LinksBodyToItself(const Joint& joint) { return joint.bodyA == joint.bodyB; }

bool CheckPhysics(const ModelData& model, std::string& failure) {
  for (size_t i = 0; i < model.rigidBodies.size(); ++i) {
    const std::string fault = CheckBody(model, model.rigidBodies[i]);
    if (!fault.empty()) {
      failure =
          "rigid body " + std::to_string(i) + " \"" + model.rigidBodies[i].name + "\" " + fault;
      return false;
    }
  }
  for (size_t i = 0; i < model.joints.size(); ++i) {
    // Tested before CheckJoint, so a joint linking body 99 to itself in a model of 10 is left out
    // instead of failing the model; its indices are never used for a lookup.
    if (LinksBodyToItself(model.joints[i])) {
      LogLine("joint " + std::to_string(i) + " \"" + model.joints[i].name + "\" links rigid body " +
              std::to_string(model.joints[i].bodyA) +
              " to itself: left out, the rest of the physics stays");
      continue;
    }
    const std::string fault = CheckJoint(model, model.joints[i]);
    if (!fault.empty()) {
      failure = "joint " + std::to_string(i) + " \"" + model.joints[i].name + "\" " + fault;
      return false;
    }
  }
  return true;
}

}  // namespace gamelib
