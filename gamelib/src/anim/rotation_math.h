// Small rotation helpers shared by the bone solver, IK and skinning.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gamelib {

// q raised to the power `ratio` about q's own axis: ratio 0 is identity, 1 is q, -1 its inverse.
// Takes the shorter way round (q and -q are the same rotation).
glm::quat ScaleRotation(const glm::quat& q, float ratio);

// The turn by q's whole angle about `axis` (unit length), the way round q's own axis points along
// it: q confined to a fixed axis. Identity when q's axis lies across `axis`.
glm::quat TurnAboutAxis(const glm::quat& q, const glm::vec3& axis);

// Euler angles (x, y, z) of R = Rx(x) * Ry(y) * Rz(z), and back.
glm::vec3 EulerXyzOf(const glm::quat& q);
glm::quat FromEulerXyz(const glm::vec3& angles);

// The transform that rotates by `r` (unit length), then translates by `t`.
glm::mat4 TranslateRotate(const glm::vec3& t, const glm::quat& r);

}  // namespace gamelib
