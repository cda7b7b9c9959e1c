// A material with an edge gets an outline of edge size x vertex edge scale x (picture height /
// 480) pixels around its silhouette, as wide near the camera as far from it. (A sphere, whose
// normals lie in the picture plane along its silhouette; flat-shaded corners would push the outline
// off the diagonal.)
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <ostream>

#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr glm::ivec3 kEdgeColor{255, 0, 0};

bool IsEdge(const PixelImage& picture, int x, int y) {
  return glm::ivec3(PixelAt(picture, x, y)) == kEdgeColor;
}

// Edge pixels in a straight run from (x, y) stepping by (dx, dy) until something else.
int EdgeRun(const PixelImage& picture, int x, int y, int dx, int dy) {
  while (!IsEdge(picture, x, y)) {  // over the background
    x += dx;
    y += dy;
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0;
  }
  int run = 0;
  for (; IsEdge(picture, x, y); x += dx, y += dy) ++run;
  return run;
}

struct EdgeCase {
  const char* name;
  float edgeSize;
  float vertexEdgeScale;
  float distance;
  int expectedPixels;
};

class Outline : public RenderTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(Outline, IsAsWideAsEdgeSizeTimesVertexScaleInPixels) {
  const EdgeCase& edge = GetParam();
  ModelData model;
  Material material = FlatMaterial(glm::vec3(1.0f));
  material.flags = MaterialFlag::Edge;
  material.edgeColor = glm::vec4(glm::vec3(kEdgeColor) / 255.0f, 1.0f);
  material.edgeSize = edge.edgeSize;
  AddSphere(model, material, glm::vec3(0.0f), 1.0f);
  for (Vertex& v : model.vertices) v.edgeScale = edge.vertexEdgeScale;
  const ViewSetup view = Camera({0, 0, -6}, {0, 0, 0}, 40.0f, 96, 96);
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, edge.distance - 6.0f));
  const PixelImage picture = Render(AssetOf(model), view, world);
  ASSERT_FALSE(picture.rgba.empty());

  const int c = picture.width / 2;
  const int last = picture.width - 1;
  EXPECT_EQ(EdgeRun(picture, 0, c, 1, 0), edge.expectedPixels) << "left";
  EXPECT_EQ(EdgeRun(picture, last, c, -1, 0), edge.expectedPixels) << "right";
  EXPECT_EQ(EdgeRun(picture, c, 0, 0, 1), edge.expectedPixels) << "top";
  EXPECT_EQ(EdgeRun(picture, c, last, 0, -1), edge.expectedPixels) << "bottom";
  ExpectMatchesReference(picture, std::string("outline_") + edge.name + ".png");
}

// Cases print as their names in test listings.
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(SizesAndDistances, Outline,
                         // 96 rows: 5 units of edge size to the pixel.
                         ::testing::Values(EdgeCase{"Near", 15.0f, 1.0f, 6.0f, 3},
                                           EdgeCase{"Far", 15.0f, 1.0f, 12.0f, 3},
                                           EdgeCase{"HalfScaleVertices", 20.0f, 0.5f, 8.0f, 2},
                                           EdgeCase{"ZeroScaleVertices", 15.0f, 0.0f, 8.0f, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace gamelib::testing
