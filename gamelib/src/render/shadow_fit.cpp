#include "render/shadow_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gamelib {

namespace {

// A caster whose box's diagonal is this many times the smallest one's is scenery.
constexpr float kSceneryScale = 4.0f;
// The focus reaches this share of its diagonal beyond its casters, for what stands near them.
constexpr float kFocusMargin = 0.5f;
// The fit moves in steps of this share of its size.
constexpr float kStepShare = 1.0f / 8.0f;

std::array<glm::vec3, 8> Corners(const Box& box) {
  std::array<glm::vec3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    corners[static_cast<size_t>(i)] = {(i & 1) ? box.max.x : box.min.x,
                                       (i & 2) ? box.max.y : box.min.y,
                                       (i & 4) ? box.max.z : box.min.z};
  }
  return corners;
}

// Rows: the light's right, up and forward (left-handed, +z along the light).
glm::mat3 LightAxes(glm::vec3 direction) {
  const glm::vec3 forward = glm::normalize(direction);
  const glm::vec3 up = std::abs(forward.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::vec3 right = glm::normalize(glm::cross(up, forward));
  return glm::transpose(glm::mat3(right, glm::cross(forward, right), forward));
}

Box Empty() { return {glm::vec3(INFINITY), glm::vec3(-INFINITY)}; }

void Grow(Box& box, glm::vec3 p) {
  box.min = glm::min(box.min, p);
  box.max = glm::max(box.max, p);
}

bool IsEmpty(const Box& box) { return glm::any(glm::greaterThan(box.min, box.max)); }

Box Intersection(const Box& a, const Box& b) {
  return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

// The light-space box around `box`'s corners.
Box InLightSpace(const glm::mat3& axes, const Box& box) {
  Box out = Empty();
  for (const glm::vec3& corner : Corners(box)) Grow(out, axes * corner);
  return out;
}

// The light-space box around what the camera sees from its near plane out to `reach` from the
// eye: the corners of that slice of the view, in light space.
Box ViewedInLightSpace(const glm::mat3& axes, const glm::mat4& cameraFromWorld, float reach) {
  const glm::mat4 worldFromCamera = glm::inverse(cameraFromWorld);
  const auto unproject = [&](float x, float y, float z) {
    const glm::vec4 p = worldFromCamera * glm::vec4(x, y, z, 1.0f);
    return glm::vec3(p) / p.w;
  };
  Box box = Empty();
  for (int i = 0; i < 4; ++i) {
    const float x = (i & 1) ? 1.0f : -1.0f;
    const float y = (i & 2) ? 1.0f : -1.0f;
    const glm::vec3 nearPoint = unproject(x, y, 0.0f);
    const glm::vec3 farPoint = unproject(x, y, 1.0f);
    const glm::vec3 along = farPoint - nearPoint;
    const float length = glm::length(along);
    const glm::vec3 reached =
        length > reach && length > 0.0f ? nearPoint + along * (reach / length) : farPoint;
    Grow(box, axes * nearPoint);
    Grow(box, axes * reached);
  }
  return box;
}

// Rounds `value` up to whole `step`s, at least one.
float RoundUp(float value, float step) { return std::max(1.0f, std::ceil(value / step)) * step; }

}  // namespace

Box TransformBox(const Box& box, const glm::mat4& transform) {
  Box out = Empty();
  for (const glm::vec3& corner : Corners(box))
    Grow(out, glm::vec3(transform * glm::vec4(corner, 1.0f)));
  return out;
}

Box FocusOfCasters(std::span<const Box> casters) {
  float smallest = INFINITY;
  for (const Box& box : casters) smallest = std::min(smallest, glm::length(box.max - box.min));
  Box focus = Empty();
  for (const Box& box : casters) {
    if (glm::length(box.max - box.min) <= kSceneryScale * smallest) {
      focus.min = glm::min(focus.min, box.min);
      focus.max = glm::max(focus.max, box.max);
    }
  }
  if (IsEmpty(focus)) return focus;
  const glm::vec3 margin(kFocusMargin * glm::length(focus.max - focus.min));
  return {focus.min - margin, focus.max + margin};
}

ShadowFit FitShadowMap(glm::vec3 lightDirection, const Box& scene, const Box& focus,
                       const glm::mat4& cameraFromWorld, float reach, int mapSize) {
  const glm::mat3 axes = LightAxes(lightDirection);
  const Box viewed = ViewedInLightSpace(axes, cameraFromWorld, reach);
  const Box sceneInLight = InLightSpace(axes, scene);
  Box covered = IsEmpty(focus) ? Empty() : Intersection(InLightSpace(axes, focus), viewed);
  if (IsEmpty(covered)) covered = Intersection(sceneInLight, viewed);
  if (IsEmpty(covered)) covered = sceneInLight;
  // Casters outside the covered region may still throw shadows into it: depth spans the scene.
  float nearDepth = sceneInLight.min.z;
  float farDepth = sceneInLight.max.z;

  const float texels = static_cast<float>(std::max(mapSize, 1));
  const float extent = std::max(covered.max.x - covered.min.x, covered.max.y - covered.min.y);
  // Room for one step of slack keeps the covered region inside after the origin's snap.
  const float size = RoundUp(extent / (1.0f - kStepShare) + 0.5f, 1.0f);
  const float texel = size / texels;
  // A step of whole texels.
  const float step = std::max(1.0f, std::floor(kStepShare * texels)) * texel;
  const glm::vec2 origin = glm::floor(glm::vec2(covered.min) / step) * step;
  const float depthMargin = 0.01f * (farDepth - nearDepth) + 0.01f;
  nearDepth -= depthMargin;
  farDepth += depthMargin;

  // Orthographic: x, y of the square [origin, origin + size] to -1 .. 1, depth to 0 .. 1.
  glm::mat4 projection(1.0f);
  projection[0][0] = 2.0f / size;
  projection[1][1] = 2.0f / size;
  projection[2][2] = 1.0f / (farDepth - nearDepth);
  projection[3][0] = -1.0f - 2.0f * origin.x / size;
  projection[3][1] = -1.0f - 2.0f * origin.y / size;
  projection[3][2] = -nearDepth / (farDepth - nearDepth);
  return {projection * glm::mat4(axes), texel};
}

}  // namespace gamelib
