// MeshBuilder: appends vertices, triangles and materials to a ModelData.
//
// Geometry is added one material at a time: BeginMaterial opens a material and every triangle
// added after it is drawn with it. Triangles are turned so that their clockwise side (the front
// side in model files) faces the way their vertex normals point, and zero-area ones are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "formats/model_data.h"

namespace gamelib::demo {

// How a vertex follows the bones: bone0 with weight0, bone1 with the rest (-1: none).
struct Skin {
  int32_t bone0 = 0;
  int32_t bone1 = -1;
  float weight0 = 1.0f;
};

// A point of a parametric surface with its outward normal.
struct SurfacePoint {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// The vertices of one grid: (rows + 1) x (columns + 1), row-major from `first`.
struct GridRange {
  uint32_t first = 0;
  int rows = 0;
  int columns = 0;
  uint32_t Vertex(int row, int column) const {
    return first + static_cast<uint32_t>(row * (columns + 1) + column);
  }
};

struct GridShape {
  int rows = 1;
  int columns = 1;
  // The surface at (u, v) in [0, 1] x [0, 1]; u runs along the columns, v along the rows.
  std::function<SurfacePoint(float u, float v)> at;
  std::function<Skin(glm::vec3 position)> skin;
  // Texture coordinates; the default is (u, v).
  std::function<glm::vec2(float u, float v)> uv;
  // Whether the quad whose corner has the smallest (u, v) is kept; the default keeps all.
  std::function<bool(float u, float v)> keepQuad;
  bool edge = true;  // outlines drawn around these vertices
};

class MeshBuilder {
 public:
  explicit MeshBuilder(ModelData& model) : model_(model) {}

  // Opens `material`; its index count grows as triangles are added.
  void BeginMaterial(const Material& material);
  uint32_t AddVertex(const SurfacePoint& point, glm::vec2 uv, const Skin& skin, bool edge);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  GridRange AddGrid(const GridShape& shape);

 private:
  ModelData& model_;
};

}  // namespace gamelib::demo
