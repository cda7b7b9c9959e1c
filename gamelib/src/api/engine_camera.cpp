// The engine's camera and light keys: a motion's camera and light at a frame.
#include <algorithm>
#include <glm/glm.hpp>

#include "anim/camera_motion.h"
#include "api/engine_access.h"

namespace gamelib::engine {
namespace {

Vec3 ToVec3(const glm::vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

bool Motion::HasCamera() const { return !impl_->data->cameraKeys.empty(); }

uint32_t Motion::LastCameraFrame() const {
  const std::vector<CameraKey>& keys = impl_->data->cameraKeys;
  // Taking the last key relies on the camera keys being in frame order.
  return keys.empty() ? 0 : keys.back().frame;
}

Camera Motion::CameraAt(float frame, float nearDistance, float farDistance) const {
  const CameraPose pose = SampleCameraKeys(impl_->data->cameraKeys, frame);
  // Column 1 of the axes serves as the camera's up and column 2 as its view direction.
  const glm::mat3 axes = CameraPoseAxes(pose);
  Camera camera;
  camera.eye = ToVec3(CameraPoseEye(pose));
  // A camera at its target still looks along its view direction.
  camera.target = ToVec3(pose.distance != 0.0f ? pose.target : pose.target + axes[2]);
  camera.up = ToVec3(axes[1]);
  // The clamp keeps the angle strictly between 0 and 180 degrees, where a perspective projection
  // is defined: a key of 0 becomes 1 degree, about 0.0175 radians.
  camera.fieldOfViewY = glm::radians(std::clamp(pose.viewAngle, 1.0f, 179.0f));
  camera.orthographic = pose.orthographic;
  camera.nearDistance = nearDistance;
  camera.farDistance = farDistance;
  return camera;
}

bool Motion::HasLight() const { return !impl_->data->lightKeys.empty(); }

// One pass finds the keys on either side of the frame, so they need not be sorted. Before the
// first key or after the last, the nearest one holds; with no keys the result is a default Light.
Light Motion::LightAt(float frame) const {
  const LightKey* before = nullptr;  // the last key at or before the frame
  const LightKey* after = nullptr;   // the first key after it
  for (const LightKey& key : impl_->data->lightKeys) {
    if (static_cast<float>(key.frame) <= frame) {
      // With two keys on one frame, the one later in the list wins.
      if (before == nullptr || key.frame >= before->frame) before = &key;
    } else if (after == nullptr || key.frame < after->frame) {
      after = &key;
    }
  }
  if (before == nullptr && after == nullptr) return {};
  glm::vec3 color, direction;
  if (before == nullptr || after == nullptr) {
    const LightKey& held = before != nullptr ? *before : *after;
    color = held.color;
    direction = held.direction;
  } else {
    // The divisor cannot be zero, since before is at or below the frame and after is above it.
    // Keys at 10 and 30 give t = 5 / 20 = 0.25 at frame 15.
    const float t = (frame - static_cast<float>(before->frame)) /
                    static_cast<float>(after->frame - before->frame);
    color = glm::mix(before->color, after->color, t);
    direction = glm::mix(before->direction, after->direction, t);
  }
  return {ToVec3(color), ToVec3(direction)};
}

}  // namespace gamelib::engine
