/*
 * Appends geometry to the end of a ModelData while keeping its index list and per-material counts
 * in step. AddGrid samples a surface into vertices through AddVertex, then joins neighbours
 * through AddTriangle, which credits its indices to the last material opened. A material's
 * triangles therefore have to be added before the next one is begun.
 */
#include "mesh_builder.h"

#include <stdexcept>

namespace gamelib::demo {

void MeshBuilder::BeginMaterial(const Material& material) {
  model_.materials.push_back(material);
  // The copy may carry a count from elsewhere; it has to start at zero to match the triangles that
  // follow.
  model_.materials.back().indexCount = 0;
}

uint32_t MeshBuilder::AddVertex(const SurfacePoint& point, glm::vec2 uv, const Skin& skin,
                                bool edge) {
  Vertex vertex;
  vertex.position = point.position;
  // Callers may pass normals of any length except zero, which cannot be normalized.
  vertex.normal = glm::normalize(point.normal);
  vertex.uv = uv;
  vertex.bones = {skin.bone0, skin.bone1, -1, -1};
  if (skin.bone1 < 0) {
    vertex.deform = DeformType::Bdef1;
    vertex.weights = {1.0f, 0.0f, 0.0f, 0.0f};
  } else {
    vertex.deform = DeformType::Bdef2;
    vertex.weights = {skin.weight0, 1.0f - skin.weight0, 0.0f, 0.0f};
  }
  vertex.edgeScale = edge ? 1.0f : 0.0f;
  model_.vertices.push_back(vertex);
  return static_cast<uint32_t>(model_.vertices.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  if (model_.materials.empty()) throw std::logic_error("triangle before any material");
  const Vertex& va = model_.vertices[a];
  const Vertex& vb = model_.vertices[b];
  const Vertex& vc = model_.vertices[c];
  const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
  // The cross product is twice the triangle's area, so this drops areas below half a millionth.
  // Such slivers have no dependable direction for the test that follows.
  if (glm::dot(face, face) < 1e-12f) return;
  // Clockwise seen from the front means the cross product above points out of the front side.
  if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
  model_.indices.insert(model_.indices.end(), {a, b, c});
  model_.materials.back().indexCount += 3;
}

GridRange MeshBuilder::AddGrid(const GridShape& shape) {
  // The first index is taken before any vertex is added, so the range is right even when the model
  // already holds other meshes.
  GridRange range{static_cast<uint32_t>(model_.vertices.size()), shape.rows, shape.columns};
  for (int row = 0; row <= shape.rows; ++row) {
    const float v = static_cast<float>(row) / static_cast<float>(shape.rows);
    // Both loops include their end value, so 2 rows by 3 columns make 12 vertices. On a closed
    // shape the last column repeats the first one's positions, which lets the texture run up to u
    // = 1 at the seam.
    for (int column = 0; column <= shape.columns; ++column) {
      const float u = static_cast<float>(column) / static_cast<float>(shape.columns);
      const SurfacePoint point = shape.at(u, v);
      const glm::vec2 uv = shape.uv ? shape.uv(u, v) : glm::vec2(u, v);
      AddVertex(point, uv, shape.skin(point.position), shape.edge);
    }
  }
  for (int row = 0; row < shape.rows; ++row) {
    const float v = static_cast<float>(row) / static_cast<float>(shape.rows);
    for (int column = 0; column < shape.columns; ++column) {
      const float u = static_cast<float>(column) / static_cast<float>(shape.columns);
      // A skipped quad leaves its vertices in place, so GridRange::Vertex stays correct for grids
      // with holes.
      if (shape.keepQuad && !shape.keepQuad(u, v)) continue;
      const uint32_t a = range.Vertex(row, column);
      const uint32_t b = range.Vertex(row, column + 1);
      const uint32_t c = range.Vertex(row + 1, column + 1);
      const uint32_t d = range.Vertex(row + 1, column);
      // Where a grid row shrinks to a point, as at a sphere's pole, one of these two triangles has
      // no area and AddTriangle drops it.
      AddTriangle(a, b, c);
      AddTriangle(a, c, d);
    }
  }
  return range;
}

}  // namespace gamelib::demo
