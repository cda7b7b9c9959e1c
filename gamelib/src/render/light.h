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

}  // namespace gamelib
