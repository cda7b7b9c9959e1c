// The library's camera: a left-handed look-at (view +Z from the eye to the target, +X right, +Y
// up) and a perspective projection with a 60-degree vertical field of view, the drawing target's
// aspect ratio, depth 0 at the near plane and 1 at the far plane.
//
// Defaults, in force after a drawing target is selected: eye (0, 10, -30) looking at (0, 10, 0),
// near 1, far 1000 (a model about 20 units tall, standing at the origin, fills the view).
#pragma once

#include <glm/glm.hpp>

namespace gamelib {

inline constexpr float kCameraFieldOfViewY = 1.04719755f;  // pi / 3
// A clip range whose near and far are closer than this leaves the projection as it was.
inline constexpr float kMinimumClipRangeDepth = 0.0001f;

struct CameraState {
  glm::vec3 eye{0.0f, 10.0f, -30.0f};
  glm::vec3 target{0.0f, 10.0f, 0.0f};
  float nearDistance = 1.0f;
  float farDistance = 1000.0f;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
};

glm::mat4 CameraView(const glm::vec3& eye, const glm::vec3& target);
glm::mat4 CameraProjection(float aspect, float nearDistance, float farDistance);

// The defaults, with matrices for a target of the given size.
CameraState DefaultCamera(int targetWidth, int targetHeight);
// False (and no change) when near and far are less than kMinimumClipRangeDepth apart.
bool SetClipRange(CameraState& camera, float nearDistance, float farDistance, int targetWidth,
                  int targetHeight);
// False (and no change) when the eye and the target coincide or the view is straight up or down:
// neither gives a way to orient the view.
bool PlaceCamera(CameraState& camera, const glm::vec3& eye, const glm::vec3& target);

}  // namespace gamelib
