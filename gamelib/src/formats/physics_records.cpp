/*
 * Copies the common stretch of a rigid body or joint record between bytes and struct, one field
 * per call in file order. The order of the statements is the layout, so a read function and its
 * write partner must change together. The body fields take 61 bytes and the joint fields 96; names
 * and the indices of bones and bodies are left to the caller.
 */
#include "formats/physics_records.h"

#include <string>

namespace gamelib {

bool ReadRigidBodyPhysics(ByteReader& r, RigidBody& body) {
  body.group = r.U8();
  body.collisionMask = r.U16();
  const uint8_t shape = r.U8();
  body.size = r.Vec3();
  body.position = r.Vec3();
  body.rotation = r.Vec3();
  body.mass = r.F32();
  body.linearDamping = r.F32();
  body.angularDamping = r.F32();
  body.restitution = r.F32();
  body.friction = r.F32();
  const uint8_t mode = r.U8();
  // Asked before the range checks, so a record cut short is not reported as a bad group or shape.
  if (r.Failed()) return false;
  if (body.group > 15) return r.Fail("collision group " + std::to_string(body.group));
  if (shape > 2) return r.Fail("unknown shape " + std::to_string(shape));
  if (mode > 2) return r.Fail("unknown mode " + std::to_string(mode));
  // Converted after the checks, so the enums receive a named value.
  body.shape = static_cast<RigidBodyShape>(shape);
  body.mode = static_cast<RigidBodyMode>(mode);
  return true;
}

void WriteRigidBodyPhysics(ByteWriter& w, const RigidBody& body, glm::vec3 position) {
  w.U8(body.group);
  w.U16(body.collisionMask);
  w.U8(static_cast<uint8_t>(body.shape));
  w.Vec3(body.size);
  w.Vec3(position);
  w.Vec3(body.rotation);
  w.F32(body.mass);
  w.F32(body.linearDamping);
  w.F32(body.angularDamping);
  w.F32(body.restitution);
  w.F32(body.friction);
  w.U8(static_cast<uint8_t>(body.mode));
}

// Returns nothing; the caller must ask the reader whether it failed before using the joint.
void ReadJointGeometry(ByteReader& r, Joint& joint) {
  joint.position = r.Vec3();
  joint.rotation = r.Vec3();
  joint.translationLower = r.Vec3();
  joint.translationUpper = r.Vec3();
  joint.rotationLower = r.Vec3();
  joint.rotationUpper = r.Vec3();
  joint.springTranslation = r.Vec3();
  joint.springRotation = r.Vec3();
}

void WriteJointGeometry(ByteWriter& w, const Joint& joint) {
  w.Vec3(joint.position);
  w.Vec3(joint.rotation);
  w.Vec3(joint.translationLower);
  w.Vec3(joint.translationUpper);
  w.Vec3(joint.rotationLower);
  w.Vec3(joint.rotationUpper);
  w.Vec3(joint.springTranslation);
  w.Vec3(joint.springRotation);
}

}  // namespace gamelib
