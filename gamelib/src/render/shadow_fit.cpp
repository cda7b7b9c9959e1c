#include "render/shadow_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gamelib {

namespace {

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

// The world box around what the camera sees from its near plane out to `reach` from the eye.
Box ViewedBox(const glm::mat4& cameraFromWorld, float reach) {
  const glm::mat4 worldFromCamera = glm::inverse(cameraFromWorld);
  const auto unproject = [&](float x, float y, float z) {
    const glm::vec4 p = worldFromCamera * glm::vec4(x, y, z, 1.0f);
    return glm::vec3(p) / p.w;
  };
  Box box{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
  for (int i = 0; i < 4; ++i) {
    const float x = (i & 1) ? 1.0f : -1.0f;
    const float y = (i & 2) ? 1.0f : -1.0f;
    const glm::vec3 nearPoint = unproject(x, y, 0.0f);
    const glm::vec3 farPoint = unproject(x, y, 1.0f);
    const glm::vec3 along = farPoint - nearPoint;
    const float length = glm::length(along);
    const glm::vec3 reached =
        length > reach && length > 0.0f ? nearPoint + along * (reach / length) : farPoint;
    for (const glm::vec3& p : {nearPoint, reached}) {
      box.min = glm::min(box.min, p);
      box.max = glm::max(box.max, p);
    }
  }
  return box;
}

// Rounds `value` up to whole `step`s, at least one.
float RoundUp(float value, float step) { return std::max(1.0f, std::ceil(value / step)) * step; }

}  // namespace

Box TransformBox(const Box& box, const glm::mat4& transform) {
  Box out{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
  for (const glm::vec3& corner : Corners(box)) {
    const glm::vec3 p = glm::vec3(transform * glm::vec4(corner, 1.0f));
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

ShadowFit FitShadowMap(glm::vec3 lightDirection, const Box& scene, const glm::mat4& cameraFromWorld,
                       float reach, int mapSize) {
  const glm::mat3 axes = LightAxes(lightDirection);
  const Box viewed = ViewedBox(cameraFromWorld, reach);
  Box covered{glm::max(scene.min, viewed.min), glm::min(scene.max, viewed.max)};
  if (glm::any(glm::greaterThan(covered.min, covered.max))) covered = scene;

  glm::vec3 lo(INFINITY);
  glm::vec3 hi(-INFINITY);
  for (const glm::vec3& corner : Corners(covered)) {
    const glm::vec3 p = axes * corner;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Casters outside the covered box may still throw shadows into it: depth spans the scene.
  float nearDepth = INFINITY;
  float farDepth = -INFINITY;
  for (const glm::vec3& corner : Corners(scene)) {
    const float depth = (axes * corner).z;
    nearDepth = std::min(nearDepth, depth);
    farDepth = std::max(farDepth, depth);
  }
  const float texels = static_cast<float>(std::max(mapSize, 1));
  // The slack of at least half a unit keeps the covered box inside after the origin's snap.
  const float size = RoundUp(std::max(hi.x - lo.x, hi.y - lo.y) + 0.5f, 1.0f);
  const float texel = size / texels;
  const glm::vec2 origin = glm::floor(glm::vec2(lo) / texel) * texel;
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
