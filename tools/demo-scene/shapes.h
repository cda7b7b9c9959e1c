// Simple solids for the demo models, built on MeshBuilder grids.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "mesh_builder.h"

namespace gamelib::demo {

// Unit direction on a sphere for grid parameters: u runs once around the Y axis starting at +Z
// (so u = 0.5 faces -Z, the front), v runs from the top (+Y) to the bottom.
glm::vec3 SphereDirection(float u, float v);
// The (u, v) of SphereDirection for a unit direction.
glm::vec2 SphereUv(glm::vec3 direction);

struct EllipsoidShape {
  glm::vec3 center{0.0f};
  glm::vec3 radii{1.0f};
  int rings = 12;
  int segments = 16;
  // Scales the radius for a direction (pumpkin ribs, ...); the default keeps it.
  std::function<float(glm::vec3 direction)> radiusScale;
  std::function<bool(float u, float v)> keepQuad;
  std::function<Skin(glm::vec3 position)> skin;
  bool edge = true;
};
GridRange AddEllipsoid(MeshBuilder& builder, const EllipsoidShape& shape);

// A rounded tube through `points` with a radius per point and half-sphere caps at both ends.
struct TubeShape {
  std::vector<glm::vec3> points;
  std::vector<float> radii;
  int segments = 12;     // around the tube
  int ringsPerSpan = 6;  // along each span between two points
  int capRings = 4;
  std::function<Skin(glm::vec3 position)> skin;
  bool edge = true;
};
GridRange AddTube(MeshBuilder& builder, const TubeShape& shape);

// Skinning along a chain of joints: bones[i] moves the span joints[i] -> joints[i + 1]; within
// `blend` of an inner joint the two bones mix linearly (BDEF2), in steps of 1/100.
Skin ChainSkin(const std::vector<glm::vec3>& joints, const std::vector<int32_t>& bones, float blend,
               glm::vec3 position);

inline std::function<Skin(glm::vec3)> RigidSkin(int32_t bone) {
  return [bone](glm::vec3) { return Skin{bone, -1, 1.0f}; };
}

}  // namespace gamelib::demo
