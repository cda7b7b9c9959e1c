// Conversions between the model's GLM math and Bullet's, and the model's Euler convention.
// Both work in the model file's own coordinates: the laws of motion hold alike in a mirrored
// frame, so nothing is flipped on the way in or out.
#pragma once

#include <LinearMath/btTransform.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gamelib {

inline btVector3 ToBullet(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

// A rigid transform (rotation and translation only).
inline btTransform ToBullet(const glm::mat4& m) {
  const btMatrix3x3 basis(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2],
                          m[2][2]);
  return btTransform(basis, btVector3(m[3][0], m[3][1], m[3][2]));
}

inline glm::mat4 ToGlm(const btTransform& t) {
  const btMatrix3x3& b = t.getBasis();
  const btVector3& o = t.getOrigin();
  glm::mat4 m(1.0f);
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) m[column][row] = b[row][column];
  }
  m[3] = glm::vec4(o.x(), o.y(), o.z(), 1.0f);
  return m;
}

// Rotation of rigid bodies and joints: Z first, then X, then Y (R = Ry * Rx * Rz).
glm::mat4 EulerYxzRotation(const glm::vec3& radians);

// Translate(position) * EulerYxzRotation(rotation).
glm::mat4 PlacedFrame(const glm::vec3& position, const glm::vec3& rotation);

// Inverse of a rigid transform.
glm::mat4 RigidInverse(const glm::mat4& m);

}  // namespace gamelib
