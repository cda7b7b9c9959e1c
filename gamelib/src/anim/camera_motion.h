// Camera motions: where a motion's camera keys put the camera at a time in frames.
//
// Between two keys the target's x, y and z, the rotation (one curve for all three angles), the
// distance and the view angle each ease along their own curve of the later key; keys exactly one
// frame apart are a cut, holding the earlier key until the later one. Before the first key and
// after the last the camera holds that key.
//
// The camera looks at the target from `distance` along its own Z axis (negative: from in front
// of it, the -Z side for rotation 0), turned by R = Ry(-y) Rx(-x) Rz(-z) of the rotation angles
// (roll about the view axis first, then pitch, then yaw); its view direction is R (0, 0, 1) and
// its up R (0, 1, 0), in the files' left-handed frame. Roll turns the picture about the view
// direction and leaves the eye and the view direction where pitch and yaw put them.
#pragma once

#include <glm/glm.hpp>
#include <span>

#include "formats/motion_data.h"

namespace gamelib {

struct CameraPose {
  glm::vec3 target{0.0f};
  glm::vec3 rotation{0.0f};  // radians: x pitch, y yaw, z roll
  float distance = -45.0f;
  float viewAngle = 30.0f;  // vertical field of view, degrees
  bool orthographic = false;
};

// `keys` sorted by frame, one per frame (as the reader leaves them); empty keys give the defaults.
CameraPose SampleCameraKeys(std::span<const CameraKey> keys, float time);

// The camera's position and its axes in the world.
glm::vec3 CameraPoseEye(const CameraPose& pose);
glm::mat3 CameraPoseAxes(const CameraPose& pose);  // columns: right, up, view direction

// A left-handed view matrix (+Z from the eye along the view direction), roll included.
glm::mat4 CameraPoseView(const CameraPose& pose);
// Depth 0 at `nearDistance` and 1 at `farDistance`. The view angle is held to 1 .. 179 degrees;
// an orthographic camera shows the height the perspective one shows at the target's distance.
glm::mat4 CameraPoseProjection(const CameraPose& pose, float aspect, float nearDistance,
                               float farDistance);

}  // namespace gamelib
