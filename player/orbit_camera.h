// OrbitCamera: the free camera the mouse drives: it circles a target point (orbit), slides the
// target across the view (pan) and moves nearer or farther (zoom). Coordinates are the models'
// own: left-handed, +Y up; at yaw 0 the eye looks along +Z.
//
//   OrbitCamera camera = OrbitCamera::LookingAt(eye, target);
//   camera.Orbit(dx, dy);   // pixels the mouse moved
//   PlaceCamera(camera.Eye(), camera.Target());
#pragma once

#include <glm/glm.hpp>

namespace player {

class OrbitCamera {
 public:
  // The orbit whose eye and target these are (an eye at the target looks along +Z from 1 away).
  static OrbitCamera LookingAt(glm::vec3 eye, glm::vec3 target);

  // A drag of (dx, dy) pixels: right turns the view around the target to the right, down tilts
  // it to look from higher up; the tilt stops short of straight up or down.
  void Orbit(float dx, float dy);
  // The target follows the mouse across the view, by a share of the distance per pixel.
  void Pan(float dx, float dy);
  // Wheel steps: each one up brings the eye a tenth nearer.
  void Zoom(float steps);

  glm::vec3 Eye() const;
  glm::vec3 Target() const { return target_; }
  float Distance() const { return distance_; }

 private:
  glm::vec3 Forward() const;  // from the eye to the target

  glm::vec3 target_{0.0f};
  float yaw_ = 0.0f;    // radians, about +Y
  float pitch_ = 0.0f;  // radians, positive: the eye above the target
  float distance_ = 1.0f;
};

}  // namespace player
