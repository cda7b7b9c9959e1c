/*
 * Builds the view and projection matrices and keeps them in step with the eye, target and clip
 * distances stored beside them. The setters test their input before writing anything, so a refused
 * call leaves the old values and matrices together. Moving the camera rebuilds only the view, and
 * a new clip range only the projection.
 */
#include "api/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace gamelib {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// A target without area falls back to 4:3, which avoids dividing by zero.
float Aspect(int width, int height) {
  return width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height)
                                 : 4.0f / 3.0f;
}

}  // namespace

glm::mat4 CameraView(const glm::vec3& eye, const glm::vec3& target) {
  return glm::lookAtLH(eye, target, kUp);
}

glm::mat4 CameraProjection(float aspect, float nearDistance, float farDistance) {
  return glm::perspectiveLH_ZO(kCameraFieldOfViewY, aspect, nearDistance, farDistance);
}

CameraState DefaultCamera(int targetWidth, int targetHeight) {
  CameraState camera;
  camera.view = CameraView(camera.eye, camera.target);
  camera.projection =
      CameraProjection(Aspect(targetWidth, targetHeight), camera.nearDistance, camera.farDistance);
  return camera;
}

bool SetClipRange(CameraState& camera, float nearDistance, float farDistance, int targetWidth,
                  int targetHeight) {
  if (std::fabs(static_cast<double>(farDistance) - nearDistance) < kMinimumClipRangeDepth) {
    return false;
  }
  camera.nearDistance = nearDistance;
  camera.farDistance = farDistance;
  camera.projection =
      CameraProjection(Aspect(targetWidth, targetHeight), nearDistance, farDistance);
  return true;
}

bool PlaceCamera(CameraState& camera, const glm::vec3& eye, const glm::vec3& target) {
  const glm::vec3 direction = target - eye;
  // Eye (0, 10, 0) and target (0, 20, 0) give (0, 10, 0) x (0, 1, 0) = 0, so the call is refused.
  if (glm::length(glm::cross(direction, kUp)) == 0.0f) return false;
  camera.eye = eye;
  camera.target = target;
  camera.view = CameraView(eye, target);
  return true;
}

}  // namespace gamelib
