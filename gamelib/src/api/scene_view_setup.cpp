#include "api/scene_view_setup.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace gamelib::engine {
namespace {

glm::vec3 ToGlm(const Vec3& v) { return {v.x, v.y, v.z}; }

// tan(angle / 2) rounded once from double precision: the same on every system (the C libraries'
// own float tangents differ in the last bit), and what the compiler works out for a constant.
float TanOfHalf(float angle) {
  return static_cast<float>(std::tan(static_cast<double>(angle) / 2.0));
}

// A left-handed perspective projection, depth 0 at the near plane and 1 at the far one.
glm::mat4 Perspective(float fieldOfViewY, float aspect, float nearDistance, float farDistance) {
  const float tanHalf = TanOfHalf(fieldOfViewY);
  glm::mat4 projection(0.0f);
  projection[0][0] = 1.0f / (aspect * tanHalf);
  projection[1][1] = 1.0f / tanHalf;
  projection[2][2] = farDistance / (farDistance - nearDistance);
  projection[2][3] = 1.0f;
  projection[3][2] = -(farDistance * nearDistance) / (farDistance - nearDistance);
  return projection;
}

}  // namespace

ViewSetup CameraViewSetup(const Camera& camera, int width, int height) {
  ViewSetup view;
  view.viewportWidth = width;
  view.viewportHeight = height;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const glm::vec3 eye = ToGlm(camera.eye);
  const glm::vec3 lookedAt = ToGlm(camera.target);
  view.view = glm::lookAtLH(eye, lookedAt, ToGlm(camera.up));
  if (!camera.orthographic) {
    view.projection =
        Perspective(camera.fieldOfViewY, aspect, camera.nearDistance, camera.farDistance);
    return view;
  }
  const float halfHeight =
      std::max(glm::length(lookedAt - eye) * TanOfHalf(camera.fieldOfViewY), 0.01f);
  const float halfWidth = halfHeight * aspect;
  view.projection = glm::orthoLH_ZO(-halfWidth, halfWidth, -halfHeight, halfHeight,
                                    camera.nearDistance, camera.farDistance);
  return view;
}

}  // namespace gamelib::engine
