#include "render/shadow_change_region.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>

namespace gamelib {

namespace {

// How far from a receiver's point the map texels it reads may lie: the filter's taps (0.75
// texel out, each reading 2 x 2 texels) and the normal offset (1.5 texels), rounded up.
constexpr float kFootprintTexels = 4.0f;
// Pixels added around the projected region, for rasterisation's rounding.
constexpr int kPixelMargin = 1;

// Up to N points, without allocating.
template <size_t N>
struct Points {
  std::array<glm::vec3, N> points;
  size_t count = 0;
  void Add(glm::vec3 p) { points[count++] = p; }
};

// A convex polygon of a box's face; clipped by six planes it gains at most one point each.
struct Polygon : Points<10> {
  // What lies on the side of the plane p[axis] == bound that `side` (1 or -1) points to.
  Polygon Clipped(int axis, float bound, float side) const {
    if (!std::isfinite(bound)) return *this;
    Polygon out;
    for (size_t i = 0; i < count; ++i) {
      const glm::vec3 a = points[i];
      const glm::vec3 b = points[(i + 1) % count];
      const float da = side * (a[axis] - bound);
      const float db = side * (b[axis] - bound);
      if (da >= 0.0f) out.Add(a);
      if ((da < 0.0f) != (db < 0.0f)) out.Add(a + (b - a) * (da / (da - db)));
    }
    return out;
  }
};

// The region's points, light clip space: six clipped faces and four corners at most.
using Region = Points<64>;

// Corner i of a box has bit 0 for x, 1 for y, 2 for z at the maximum.
constexpr std::array<std::array<int, 4>, 6> kFaces = {
    {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}}};

std::array<glm::vec3, 8> Corners(const Box& box, const glm::mat4& transform) {
  std::array<glm::vec3, 8> corners;
  for (size_t i = 0; i < 8; ++i) {
    const glm::vec4 p((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                      (i & 4) ? box.max.z : box.min.z, 1.0f);
    corners[i] = glm::vec3(transform * p);
  }
  return corners;
}

// The pixels around the region's points seen through `cameraFromLight`: the whole frame when
// one lies at or behind the eye.
PixelRect OnScreen(const Region& region, const glm::mat4& cameraFromLight, glm::ivec2 size) {
  glm::vec2 low(INFINITY);
  glm::vec2 high(-INFINITY);
  for (size_t i = 0; i < region.count; ++i) {
    const glm::vec4 clip = cameraFromLight * glm::vec4(region.points[i], 1.0f);
    if (!(clip.w > 1e-6f)) return {{0, 0}, size};
    const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(size);
    low = glm::min(low, pixel);
    high = glm::max(high, pixel);
  }
  const glm::vec2 limit(size);
  low = glm::clamp(glm::floor(low) - float(kPixelMargin), glm::vec2(0.0f), limit);
  high = glm::clamp(glm::ceil(high) + float(kPixelMargin), glm::vec2(0.0f), limit);
  return {glm::ivec2(low), glm::ivec2(high)};
}

}  // namespace

void AddReceivingBoxes(const GlModel& model, const glm::mat4& world, std::vector<Box>& out) {
  const ModelData& data = model.Model();
  const std::span<const SkinnedGpuVertex> vertices = model.PosedVertices();
  size_t first = 0;
  for (const Material& material : data.materials) {
    const size_t end = first + material.indexCount;
    for (size_t i = first; (material.flags & MaterialFlag::ReceiveShadow) != 0 && i + 3 <= end;
         i += 3) {
      const glm::vec3 a = vertices[data.indices[i]].position;
      const glm::vec3 b = vertices[data.indices[i + 1]].position;
      const glm::vec3 c = vertices[data.indices[i + 2]].position;
      out.push_back(
          TransformBox({glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))}, world));
    }
    first = end;
  }
}

PixelRect ShadowChangeRegion(const Box& moving, const Box& receivers, const ShadowFit& fit,
                             int mapSize, const glm::mat4& cameraFromWorld, glm::ivec2 size) {
  if (glm::any(glm::greaterThan(moving.min, moving.max))) return {};
  // One texel spans 2 / mapSize of the clip space's -1 .. 1; in depth, the normal offset moves a
  // point by kFootprintTexels texels' world length at most.
  const float reach = kFootprintTexels * 2.0f / static_cast<float>(std::max(mapSize, 1));
  const float depthScale = glm::length(glm::vec3(glm::row(fit.lightFromWorld, 2)));
  const float depthReach = kFootprintTexels * fit.worldPerTexel * depthScale;
  Box prism{moving.min - glm::vec3(reach, reach, depthReach), moving.max + glm::vec3(reach)};
  // A moving caster only darkens what lies beyond its nearest point from the light. Reads past
  // the map's border clamp to its edge texels, so a caster on the border reaches out without end.
  prism.max.z = INFINITY;
  for (int axis = 0; axis < 2; ++axis) {
    if (prism.min[axis] <= -1.0f) prism.min[axis] = -INFINITY;
    if (prism.max[axis] >= 1.0f) prism.max[axis] = INFINITY;
  }
  const std::array<glm::vec3, 8> corners = Corners(receivers, fit.lightFromWorld);
  glm::vec3 low(INFINITY);
  glm::vec3 high(-INFINITY);
  for (const glm::vec3& corner : corners) {
    low = glm::min(low, corner);
    high = glm::max(high, corner);
  }
  if (glm::any(glm::greaterThan(low, prism.max)) || glm::any(glm::lessThan(high, prism.min))) {
    return {};
  }
  Region region;
  for (const std::array<int, 4>& face : kFaces) {
    Polygon polygon;
    for (int corner : face) polygon.Add(corners[static_cast<size_t>(corner)]);
    for (int axis = 0; axis < 3; ++axis) {
      polygon = polygon.Clipped(axis, prism.min[axis], 1.0f);
      polygon = polygon.Clipped(axis, prism.max[axis], -1.0f);
    }
    for (size_t i = 0; i < polygon.count; ++i) region.Add(polygon.points[i]);
  }
  // The prism's corners nearest the light may lie inside the receivers' box.
  const glm::mat4 worldFromLight = glm::inverse(fit.lightFromWorld);
  const glm::vec3 slack = 1e-4f * (receivers.max - receivers.min) + 1e-6f;
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 corner((i & 1) ? prism.max.x : prism.min.x, (i & 2) ? prism.max.y : prism.min.y,
                           prism.min.z);
    if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) continue;
    const glm::vec3 world(worldFromLight * glm::vec4(corner, 1.0f));
    if (glm::all(glm::greaterThanEqual(world, receivers.min - slack)) &&
        glm::all(glm::lessThanEqual(world, receivers.max + slack))) {
      region.Add(corner);
    }
  }
  if (region.count == 0) return {};
  return OnScreen(region, cameraFromWorld * worldFromLight, size);
}

}  // namespace gamelib
