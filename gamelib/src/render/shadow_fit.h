// Where the shadow map looks: an orthographic view along the light over what the camera sees of
// the models that matter most, out to the shadow's reach, with every caster of the scene in its
// depth range.
//
// Usage: gather each caster's world box, pass them to FocusOfCasters, and give the focus, the
// union of all boxes and the camera to FitShadowMap each frame; draw casters with lightFromWorld.
#pragma once

#include <glm/glm.hpp>
#include <span>

namespace gamelib {

struct Box {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

struct ShadowFit {
  glm::mat4 lightFromWorld{1.0f};  // world to the light's clip space, depth 0 .. 1
  float worldPerTexel = 0.0f;      // size of one shadow-map texel in world units
};

// The region the map's texels are spent on: the union of the casters' boxes, leaving out those
// far larger than the smallest (a stage around its characters), so that a large stage does not
// spread the texels thin, grown by half its diagonal for what stands near them. All of them when
// they are alike in size.
Box FocusOfCasters(std::span<const Box> casters);

// `scene` bounds everything that casts (world space); `focus` is the part whose shadows must be
// sharp; `cameraFromWorld` is the camera's projection times its view. The map covers what the
// camera sees of the focus within `reach` of the eye (of the scene when it sees none of the
// focus). Its texels stay put while the scene changes: the fit moves in steps of an eighth of its
// size, along whole texels, and grows in whole steps, so shadow edges neither crawl nor shimmer.
ShadowFit FitShadowMap(glm::vec3 lightDirection, const Box& scene, const Box& focus,
                       const glm::mat4& cameraFromWorld, float reach, int mapSize);

// The box around `box` after `transform`.
Box TransformBox(const Box& box, const glm::mat4& transform);

}  // namespace gamelib
