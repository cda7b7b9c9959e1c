/*
 * Describes ellipsoids and tubes as functions over a (u, v) grid, and works out bone weights along
 * a joint chain. Each solid fills a GridShape whose lambdas refer to local data, and AddGrid calls
 * them before the Add function returns. Normals leave here without regard to length, since
 * AddVertex normalizes them.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gamelib::demo {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Two unit vectors perpendicular to `axis` and to each other.
void PerpendicularFrame(glm::vec3 axis, glm::vec3& side, glm::vec3& up) {
  // The reference must not be nearly parallel to the axis, or the cross product would vanish. The
  // result depends on the axis alone, so rings with the same axis line up without twisting.
  const glm::vec3 reference =
      std::abs(axis.z) < 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
  side = glm::normalize(glm::cross(reference, axis));
  up = glm::cross(axis, side);
}

// One circle of tube vertices. normalTilt runs from -1 at the tip of the starting cap through 0 on
// the side to 1 at the far tip.
struct Ring {
  glm::vec3 center;
  glm::vec3 axis;
  float radius;
  float normalTilt;  // how far the normal leans along the axis (caps)
};

}  // namespace

glm::vec3 SphereDirection(float u, float v) {
  const float longitude = 2.0f * kPi * u;
  const float latitude = kPi * v;
  return {std::sin(latitude) * std::sin(longitude), std::cos(latitude),
          std::sin(latitude) * std::cos(longitude)};
}

glm::vec2 SphereUv(glm::vec3 direction) {
  float u = std::atan2(direction.x, direction.z) / (2.0f * kPi);
  // atan2 gives negative angles for directions with negative x, so a quarter turn back, -0.25,
  // becomes 0.75.
  if (u < 0.0f) u += 1.0f;
  // Rounding can push y just past 1, where acos would return NaN.
  const float v = std::acos(std::clamp(direction.y, -1.0f, 1.0f)) / kPi;
  return {u, v};
}

GridRange AddEllipsoid(MeshBuilder& builder, const EllipsoidShape& shape) {
  GridShape grid;
  grid.rows = shape.rings;
  grid.columns = shape.segments;
  grid.at = [&shape](float u, float v) {
    const glm::vec3 direction = SphereDirection(u, v);
    const float scale = shape.radiusScale ? shape.radiusScale(direction) : 1.0f;
    SurfacePoint point;
    point.position = shape.center + direction * shape.radii * scale;
    // This is the gradient of the ellipsoid equation, which is perpendicular to the surface; the
    // plain direction would be wrong for unequal radii. No radius may be zero.
    point.normal = direction / (shape.radii * shape.radii);
    return point;
  };
  grid.skin = shape.skin;
  grid.keepQuad = shape.keepQuad;
  grid.edge = shape.edge;
  return builder.AddGrid(grid);
}

GridRange AddTube(MeshBuilder& builder, const TubeShape& shape) {
  std::vector<Ring> rings;
  // Needs at least two points, with neighbours apart, and a radius for each point.
  const glm::vec3 firstAxis = glm::normalize(shape.points[1] - shape.points[0]);
  // Builds the starting cap from its tip inwards and stops before k = 0, because the first span
  // supplies that ring. With capRings = 2 the angles are 90 and 45 degrees.
  for (int k = shape.capRings; k > 0; --k) {
    const float angle = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(shape.capRings);
    rings.push_back({shape.points[0] - firstAxis * shape.radii[0] * std::sin(angle), firstAxis,
                     shape.radii[0] * std::cos(angle), -std::sin(angle)});
  }
  for (size_t span = 0; span + 1 < shape.points.size(); ++span) {
    const glm::vec3 axis = glm::normalize(shape.points[span + 1] - shape.points[span]);
    // Inner spans leave out their last ring, since the next span begins with it. Three points with
    // 6 rings per span and 4 per cap give 4 + 6 + 7 + 4 = 21 rings.
    const int last = span + 2 == shape.points.size() ? shape.ringsPerSpan : shape.ringsPerSpan - 1;
    for (int k = 0; k <= last; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(shape.ringsPerSpan);
      rings.push_back({glm::mix(shape.points[span], shape.points[span + 1], t), axis,
                       glm::mix(shape.radii[span], shape.radii[span + 1], t), 0.0f});
    }
  }
  const size_t end = shape.points.size() - 1;
  const glm::vec3 lastAxis = glm::normalize(shape.points[end] - shape.points[end - 1]);
  for (int k = 1; k <= shape.capRings; ++k) {
    const float angle = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(shape.capRings);
    rings.push_back({shape.points[end] + lastAxis * shape.radii[end] * std::sin(angle), lastAxis,
                     shape.radii[end] * std::cos(angle), std::sin(angle)});
  }

  GridShape grid;
  grid.rows = static_cast<int>(rings.size()) - 1;
  grid.columns = shape.segments;
  grid.at = [&rings, rows = grid.rows](float u, float v) {
    // AddGrid passes v as row / rows, so multiplying back recovers the ring number. Rounding
    // matters: plain truncation could pick the ring before when the product falls just short.
    const Ring& ring = rings[static_cast<size_t>(std::lround(v * static_cast<float>(rows)))];
    glm::vec3 side, up;
    PerpendicularFrame(ring.axis, side, up);
    const float angle = 2.0f * kPi * u;
    const glm::vec3 radial = std::cos(angle) * side + std::sin(angle) * up;
    // The radial and axial parts are the sides of a right triangle with hypotenuse 1, so the
    // normal stays a unit vector.
    const float across = std::sqrt(1.0f - ring.normalTilt * ring.normalTilt);
    return SurfacePoint{ring.center + radial * ring.radius,
                        radial * across + ring.axis * ring.normalTilt};
  };
  grid.skin = shape.skin;
  grid.edge = shape.edge;
  return builder.AddGrid(grid);
}

// Finds how far along the chain the position lies, then picks the bone of that stretch or a mix of
// two. Neighbouring joints must not coincide, as the span length is a divisor, and joints needs
// one entry more than bones.
Skin ChainSkin(const std::vector<glm::vec3>& joints, const std::vector<int32_t>& bones, float blend,
               glm::vec3 position) {
  // Distance along the chain of the nearest point on it.
  float best = INFINITY;
  float along = 0.0f;
  float start = 0.0f;
  std::vector<float> jointAlong{0.0f};
  for (size_t span = 0; span + 1 < joints.size(); ++span) {
    const glm::vec3 d = joints[span + 1] - joints[span];
    const float length = glm::length(d);
    const float t =
        std::clamp(glm::dot(position - joints[span], d) / (length * length), 0.0f, 1.0f);
    const float distance = glm::length(joints[span] + d * t - position);
    if (distance < best) {
      best = distance;
      along = start + t * length;
    }
    start += length;
    jointAlong.push_back(start);
  }
  size_t span = 0;
  while (span + 1 < bones.size() && along > jointAlong[span + 1]) ++span;
  // Mix with the neighbour across the nearer inner joint.
  for (size_t joint = 1; joint < bones.size(); ++joint) {
    const float offset = along - jointAlong[joint];
    if (std::abs(offset) < blend) {
      // The earlier bone's share falls from 1 to 0 across the joint. With blend = 0.5, an offset
      // of -0.25 gives 0.75, 0 gives 0.5 and 0.25 gives 0.25. A blend of 0 never gets here, so it
      // cannot divide by zero.
      const float before = std::round(50.0f - 50.0f * offset / blend) / 100.0f;
      // A share that rounds to all or nothing is returned as a single bone, so AddVertex makes it
      // Bdef1.
      if (before >= 1.0f) return {bones[joint - 1], -1, 1.0f};
      if (before <= 0.0f) return {bones[joint], -1, 1.0f};
      return {bones[joint - 1], bones[joint], before};
    }
  }
  return {bones[span], -1, 1.0f};
}

}  // namespace gamelib::demo
