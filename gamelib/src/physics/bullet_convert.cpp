/*
 * Builds and inverts rigid transforms as GLM matrices, whose column 3 holds the translation.
 */
#include "physics/bullet_convert.h"

#include <glm/gtc/matrix_transform.hpp>

namespace gamelib {

glm::mat4 EulerYxzRotation(const glm::vec3& radians) {
  const glm::mat4 identity(1.0f);
  return glm::rotate(identity, radians.y, glm::vec3(0.0f, 1.0f, 0.0f)) *
         glm::rotate(identity, radians.x, glm::vec3(1.0f, 0.0f, 0.0f)) *
         glm::rotate(identity, radians.z, glm::vec3(0.0f, 0.0f, 1.0f));
}

glm::mat4 PlacedFrame(const glm::vec3& position, const glm::vec3& rotation) {
  glm::mat4 frame = EulerYxzRotation(rotation);
  frame[3] = glm::vec4(position, 1.0f);
  return frame;
}

glm::mat4 RigidInverse(const glm::mat4& m) {
  // The transpose inverts a pure rotation only, so m must carry no scale or shear.
  const glm::mat3 rotation = glm::transpose(glm::mat3(m));
  glm::mat4 inverse(rotation);
  // From q = R * p + t follows p = R^T * q - R^T * t; unrotated, t = (1, 2, 3) gives (-1, -2, -3).
  inverse[3] = glm::vec4(-(rotation * glm::vec3(m[3])), 1.0f);
  return inverse;
}

}  // namespace gamelib
