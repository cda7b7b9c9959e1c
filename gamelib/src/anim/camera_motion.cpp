/*
 * Turns camera keys into a pose, and a pose into the matrices a renderer needs. SampleCameraKeys
 * finds the two keys around a time and eases between them, or holds one key at the ends and at
 * cuts. The other functions depend only on the pose they are given: the axes come from the angles,
 * the eye from the axes and distance, and the view matrix from both. The projection is separate
 * and uses just the view angle, distance and orthographic flag.
 */
#include "anim/camera_motion.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "anim/bezier_curve.h"
#include "anim/first_key_after.h"

namespace gamelib {
namespace {

enum Curve { kCurveX, kCurveY, kCurveZ, kCurveRotation, kCurveDistance, kCurveViewAngle };

CameraPose PoseOfKey(const CameraKey& key) {
  return CameraPose{key.target, key.rotation, key.distance, static_cast<float>(key.viewAngle),
                    key.orthographic};
}

}  // namespace

CameraPose SampleCameraKeys(std::span<const CameraKey> keys, float time) {
  if (keys.empty()) return CameraPose{};
  // The first key after `time`; a time that is not a number holds the first key.
  const auto later = FirstKeyAfter(keys, time);
  // NaN compares false with every frame, so the search ends at keys.end(). This test has to
  // precede the next one, or NaN would hold the last key.
  if (later == keys.begin() || std::isnan(time)) return PoseOfKey(keys.front());
  if (later == keys.end()) return PoseOfKey(keys.back());
  const CameraKey& k0 = *(later - 1);
  const CameraKey& k1 = *later;
  if (k1.frame - k0.frame == 1) return PoseOfKey(k0);  // a cut

  // Keys at frames 10 and 20 with time 15 give s = 0.5, which the later key's curves then bend.
  const float s = (time - static_cast<float>(k0.frame)) / static_cast<float>(k1.frame - k0.frame);
  const auto eased = [&](Curve curve, float a, float b) {
    return a + (b - a) * BezierWeight(k1.curves[curve], s);
  };
  CameraPose pose;
  pose.target = {eased(kCurveX, k0.target.x, k1.target.x), eased(kCurveY, k0.target.y, k1.target.y),
                 eased(kCurveZ, k0.target.z, k1.target.z)};
  // Angles mix as plain numbers, not along the shortest arc: from 0 to 4 pi the camera makes two
  // full turns.
  pose.rotation = glm::mix(k0.rotation, k1.rotation, BezierWeight(k1.curves[kCurveRotation], s));
  pose.distance = eased(kCurveDistance, k0.distance, k1.distance);
  pose.viewAngle =
      eased(kCurveViewAngle, static_cast<float>(k0.viewAngle), static_cast<float>(k1.viewAngle));
  pose.orthographic = k0.orthographic;
  return pose;
}

glm::mat3 CameraPoseAxes(const CameraPose& pose) {
  const glm::mat4 identity(1.0f);
  // Roll first, about the view axis, so that it never changes where the camera looks.
  const glm::mat4 turn = glm::rotate(identity, -pose.rotation.y, glm::vec3(0.0f, 1.0f, 0.0f)) *
                         glm::rotate(identity, -pose.rotation.x, glm::vec3(1.0f, 0.0f, 0.0f)) *
                         glm::rotate(identity, -pose.rotation.z, glm::vec3(0.0f, 0.0f, 1.0f));
  return glm::mat3(turn);
}

glm::vec3 CameraPoseEye(const CameraPose& pose) {
  // Column 2 is the view direction, so distance -45 without rotation puts the eye at target + (0,
  // 0, -45).
  return pose.target + CameraPoseAxes(pose)[2] * pose.distance;
}

glm::mat4 CameraPoseView(const CameraPose& pose) {
  // The axes are orthonormal: the view is their transpose after moving the eye to the origin.
  const glm::mat3 toCamera = glm::transpose(CameraPoseAxes(pose));
  glm::mat4 view(toCamera);
  view[3] = glm::vec4(-(toCamera * CameraPoseEye(pose)), 1.0f);
  return view;
}

glm::mat4 CameraPoseProjection(const CameraPose& pose, float aspect, float nearDistance,
                               float farDistance) {
  const float fieldOfView = glm::radians(std::clamp(pose.viewAngle, 1.0f, 179.0f));
  if (!pose.orthographic) {
    return glm::perspectiveLH_ZO(fieldOfView, aspect, nearDistance, farDistance);
  }
  // Distance -45 and 30 degrees give 45 * tan(15 degrees), about 12.06. The floor keeps the box
  // from collapsing to zero height when the distance is 0.
  const float halfHeight = std::max(std::abs(pose.distance) * std::tan(fieldOfView * 0.5f), 0.01f);
  const float halfWidth = halfHeight * aspect;
  return glm::orthoLH_ZO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearDistance, farDistance);
}

}  // namespace gamelib
