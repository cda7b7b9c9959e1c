/*
 * Keeps a view as target, yaw, pitch and distance, and works the eye out from them on request, so
 * orbiting and zooming leave the target in place. LookingAt turns two points into those angles;
 * Forward turns the angles back into the direction that Eye and Pan build on.
 */
#include "orbit_camera.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

constexpr float kRadiansPerPixel = 0.01f;
constexpr float kPanPerPixel = 0.002f;  // of the distance
constexpr float kZoomStep = 0.9f;
constexpr float kPitchLimit = 1.55f;  // just under a right angle
constexpr float kMinDistance = 0.05f;
constexpr float kMaxDistance = 100000.0f;

}  // namespace

OrbitCamera OrbitCamera::LookingAt(glm::vec3 eye, glm::vec3 target) {
  OrbitCamera camera;
  camera.target_ = target;
  const glm::vec3 forward = target - eye;
  const float length = glm::length(forward);
  // Negated so that a NaN length lands here too; the camera then keeps its default angles and
  // distance.
  if (!(length > 1e-6f) || !std::isfinite(length)) return camera;
  camera.distance_ = std::clamp(length, kMinDistance, kMaxDistance);
  const glm::vec3 f = forward / length;
  camera.pitch_ = std::clamp(-std::asin(std::clamp(f.y, -1.0f, 1.0f)), -kPitchLimit, kPitchLimit);
  camera.yaw_ = std::atan2(f.x, f.z);
  return camera;
}

glm::vec3 OrbitCamera::Forward() const {
  return {std::sin(yaw_) * std::cos(pitch_), -std::sin(pitch_), std::cos(yaw_) * std::cos(pitch_)};
}

glm::vec3 OrbitCamera::Eye() const { return target_ - Forward() * distance_; }

void OrbitCamera::Orbit(float dx, float dy) {
  yaw_ -= dx * kRadiansPerPixel;
  pitch_ = std::clamp(pitch_ + dy * kRadiansPerPixel, -kPitchLimit, kPitchLimit);
}

void OrbitCamera::Pan(float dx, float dy) {
  const glm::vec3 forward = Forward();
  // Left-handed with +Y up: right is up x forward.
  const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward));
  // The pitch limit keeps the cross product above from shrinking to zero, which could not be
  // normalized.
  const glm::vec3 up = glm::cross(forward, right);
  const float scale = kPanPerPixel * distance_;
  target_ += (-right * dx + up * dy) * scale;
}

void OrbitCamera::Zoom(float steps) {
  // Two steps scale the distance by 0.81.
  distance_ = std::clamp(distance_ * std::pow(kZoomStep, steps), kMinDistance, kMaxDistance);
}

}  // namespace player
