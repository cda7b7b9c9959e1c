/*
 * Stateless quaternion helpers. ScaleRotation and TurnAboutAxis first flip q to a non-negative w,
 * which keeps the turn within half a circle.
 */
#include "anim/rotation_math.h"

#include <algorithm>
#include <cmath>

namespace gamelib {

glm::quat ScaleRotation(const glm::quat& q, float ratio) {
  if (ratio == 1.0f) return q;
  if (ratio == 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  glm::quat p = q.w < 0.0f ? -q : q;
  const glm::vec3 v(p.x, p.y, p.z);
  const float s = glm::length(v);
  // Almost no turn means no usable axis, and dividing by s would blow up.
  if (s < 1e-12f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  // Quaternions hold half the angle: a 90 degree turn at ratio 0.5 goes from a half angle of 45 to
  // 22.5 degrees, a 45 degree turn.
  const float half = std::atan2(s, p.w) * ratio;
  const glm::vec3 axis = v / s * std::sin(half);
  return glm::quat(std::cos(half), axis.x, axis.y, axis.z);
}

glm::quat TurnAboutAxis(const glm::quat& q, const glm::vec3& axis) {
  const glm::quat p = q.w < 0.0f ? -q : q;  // the angle in [0, pi]
  const glm::vec3 v(p.x, p.y, p.z);
  const float along = glm::dot(v, axis);
  // No turn, or an axis at right angles to the fixed one, gives no direction to turn in.
  if (glm::dot(v, v) < 1e-24f || along == 0.0f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const float angle = 2.0f * std::atan2(glm::length(v), p.w);
  return glm::angleAxis(along > 0.0f ? angle : -angle, axis);
}

glm::vec3 EulerXyzOf(const glm::quat& q) {
  // R = Rx * Ry * Rz: R[2][0] (column 2, row 0) = sin(y).
  const glm::mat3 m = glm::mat3_cast(q);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  const float sy = std::clamp(m[2][0], -1.0f, 1.0f);
  const float y = std::asin(sy);
  if (std::abs(sy) < 0.9999f) {
    const float x = std::atan2(-m[2][1], m[2][2]);
    const float z = std::atan2(-m[1][0], m[0][0]);
    return {x, y, z};
  }
  // Gimbal lock: put the whole turn about the shared axis into x.
  const float x = std::atan2(m[1][2], m[1][1]);
  // Near 90 degrees of y, x and z turn about the same line, so z can be fixed at 0.
  return {x, y, 0.0f};
}

glm::quat FromEulerXyz(const glm::vec3& angles) {
  const glm::quat qx = glm::angleAxis(angles.x, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::quat qy = glm::angleAxis(angles.y, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::quat qz = glm::angleAxis(angles.z, glm::vec3(0.0f, 0.0f, 1.0f));
  // The rightmost factor acts on a vector first, so z is applied before y and x, matching
  // EulerXyzOf.
  return qx * qy * qz;
}

glm::mat4 TranslateRotate(const glm::vec3& t, const glm::quat& r) {
  glm::mat4 m = glm::mat4_cast(r);
  m[3] = glm::vec4(t, 1.0f);
  return m;
}

}  // namespace gamelib
