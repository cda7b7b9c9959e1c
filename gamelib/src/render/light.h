// The scene's one directional light as the library sets it up: a neutral grey from the upper
// left front, so that the toon ramps' terminator falls across a model facing the camera.
#pragma once

#include <glm/glm.hpp>

namespace gamelib {

struct DirectionalLight {
  glm::vec3 color;
  glm::vec3 direction;  // world space, from the light towards the scene (need not be unit length)
};

inline constexpr DirectionalLight kDefaultLight{glm::vec3(154.0f / 255.0f),
                                                glm::vec3(-0.5f, -1.0f, 0.5f)};

// The ground shadow's flat colour, blended over the floor.
inline constexpr glm::vec4 kGroundShadowColor{0.0f, 0.0f, 0.0f, 0.25f};
// What self shadow multiplies into a material without a toon ramp (whose ramp is white).
inline constexpr glm::vec3 kNoToonShadowColor{0.75f};

}  // namespace gamelib
