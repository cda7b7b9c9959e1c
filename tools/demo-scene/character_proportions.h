// The demo character's measurements, shared by its skeleton, mesh, face and physics.
// Model units (about 8 cm); +X is the character's left, it faces -Z, its feet stand on y = 0.
#pragma once

#include <glm/glm.hpp>

namespace gamelib::demo {

inline constexpr glm::vec3 kHeadCenter{0.0f, 17.7f, 0.0f};
inline constexpr float kHeadRadius = 2.3f;
inline constexpr float kHairRadius = 2.5f;
// From the head's centre towards the left eye and the mouth (normalised where used).
inline constexpr glm::vec3 kLeftEyeDirection{0.36f, -0.04f, -0.93f};
inline constexpr glm::vec3 kMouthDirection{0.0f, -0.45f, -0.89f};

// The same point on the character's right side.
inline constexpr glm::vec3 Mirror(glm::vec3 p) { return {-p.x, p.y, p.z}; }

}  // namespace gamelib::demo
