// Where the shadow map looks: an orthographic view along the light that covers what the camera
// sees of the scene, out to the shadow's reach, with every caster of the scene in its depth range.
#pragma once

#include <glm/glm.hpp>

namespace gamelib {

struct Box {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

struct ShadowFit {
  glm::mat4 lightFromWorld{1.0f};  // world to the light's clip space, depth 0 .. 1
  float worldPerTexel = 0.0f;      // size of one shadow-map texel in world units
};

// `scene` bounds everything drawn (world space); `cameraFromWorld` is the camera's projection
// times its view. The fit moves in whole texels and grows in whole steps, so the map's texels
// stay put while the scene changes a little: shadow edges do not crawl.
ShadowFit FitShadowMap(glm::vec3 lightDirection, const Box& scene, const glm::mat4& cameraFromWorld,
                       float reach, int mapSize);

// The box around `box` after `transform`.
Box TransformBox(const Box& box, const glm::mat4& transform);

}  // namespace gamelib
