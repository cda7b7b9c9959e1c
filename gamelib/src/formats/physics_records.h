// The parts of the rigid body and joint records that PMD and PMX lay out alike: a rigid body from
// its collision group to its mode, a joint from its position to its springs.
#pragma once

#include <glm/glm.hpp>

#include "formats/byte_reader.h"
#include "formats/byte_writer.h"
#include "formats/model_data.h"

namespace gamelib {

// Reads group, mask, shape, size, position, rotation, mass, dampings, restitution, friction and
// mode into `body` (position as stored: PMD keeps an offset from the related bone there), and
// checks the group and the two enumerations. False once the reader has failed.
bool ReadRigidBodyPhysics(ByteReader& r, RigidBody& body);
// The same fields, with `position` in place of body.position.
void WriteRigidBodyPhysics(ByteWriter& w, const RigidBody& body, glm::vec3 position);

// Position, rotation, the translation and rotation limits and the two springs.
void ReadJointGeometry(ByteReader& r, Joint& joint);
void WriteJointGeometry(ByteWriter& w, const Joint& joint);

}  // namespace gamelib
