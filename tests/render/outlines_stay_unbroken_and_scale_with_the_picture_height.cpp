// Outlines of a long, slightly tilted tube: at every edge size, thin ones included, every column
// the top outline crosses holds a lit line pixel (no dashes), and the line's ink per column (its
// red summed over the column, in pixels) is the edge size times the picture height / 480: a
// 1080-row frame is the 480-row frame scaled, lines included. A line narrower than a pixel shows
// as a fainter one, with the same ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <ostream>
#include <string>

#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr float kHalfLength = 4.0f;
constexpr float kRadius = 0.5f;
constexpr float kTiltRadians = 0.05f;  // about 3 degrees: the top line crosses pixel rows
// Red at least this high counts as a lit line pixel.
constexpr int kLitRed = 24;

// A tube along x, tilted about z, with smooth normals; open at its ends.
ModelData Tube(const Material& material) {
  ModelData model;
  Bone root;
  root.name = "root";
  model.bones.push_back(root);
  constexpr int kSegments = 64;
  const float c = std::cos(kTiltRadians);
  const float s = std::sin(kTiltRadians);
  const auto tilt = [&](glm::vec3 p) {
    return glm::vec3(c * p.x - s * p.y, s * p.x + c * p.y, p.z);
  };
  for (int end = 0; end < 2; ++end) {
    for (int k = 0; k <= kSegments; ++k) {
      const float a = glm::two_pi<float>() * float(k) / float(kSegments);
      const glm::vec3 n(0.0f, std::cos(a), std::sin(a));
      Vertex v;
      v.position = tilt(glm::vec3(end == 0 ? -kHalfLength : kHalfLength, 0, 0) + kRadius * n);
      v.normal = tilt(n);
      v.bones = {0, -1, -1, -1};
      model.vertices.push_back(v);
    }
  }
  const auto row = static_cast<uint32_t>(kSegments + 1);
  for (uint32_t k = 0; k < static_cast<uint32_t>(kSegments); ++k) {
    // Clockwise seen from outside.
    model.indices.insert(model.indices.end(), {k, k + 1, k + row, k + 1, k + row + 1, k + row});
  }
  Material added = material;
  added.indexCount = static_cast<uint32_t>(model.indices.size());
  model.materials.push_back(added);
  return model;
}

struct Line {
  int columns = 0;       // columns looked at
  int unlit = 0;         // of them, those without a lit line pixel
  double meanInk = 0.0;  // red per column, in pixels
};

// The top outline over the middle half of the tube's columns: from the top row down to the
// tube's body (green), the red of each column summed.
Line TopLine(const PixelImage& picture, const ViewSetup& view) {
  const glm::vec2 left = ToPixel(view, glm::mat4(1.0f), {-kHalfLength, 0, 0});
  const glm::vec2 right = ToPixel(view, glm::mat4(1.0f), {kHalfLength, 0, 0});
  const int first = static_cast<int>(left.x + 0.25f * (right.x - left.x));
  const int last = static_cast<int>(left.x + 0.75f * (right.x - left.x));
  Line line;
  double ink = 0.0;
  for (int x = first; x <= last; ++x) {
    int brightest = 0;
    for (int y = 0; y < picture.height; ++y) {
      const glm::ivec4 p = PixelAt(picture, x, y);
      if (p.g > 200) break;  // well into the body
      ink += p.r / 255.0;
      brightest = std::max(brightest, p.r);
    }
    ++line.columns;
    if (brightest < kLitRed) ++line.unlit;
  }
  line.meanInk = ink / std::max(line.columns, 1);
  return line;
}

struct OutlineCase {
  const char* name;
  float edgeSize;
};

class ThinOutline : public RenderTest, public ::testing::WithParamInterface<OutlineCase> {
 protected:
  Line Draw(int width, int height) {
    RenderSettings settings = PlainSettings();
    settings.antiAliasing = true;
    UseTarget(width, height, ColorFormat::Rgba8, settings);
    Material material = FlatMaterial(glm::vec3(0.0f, 1.0f, 0.0f));
    material.flags = MaterialFlag::Edge;
    material.edgeColor = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    material.edgeSize = GetParam().edgeSize;
    const ViewSetup view = Camera({0, 0, -10}, {0, 0, 0}, 40.0f, width, height);
    const ModelAsset asset = AssetOf(Tube(material));
    const MorphLayout layout = BuildMorphLayout(*asset.model);
    std::unique_ptr<GpuModel> gpu = renderer_->Upload(asset, layout);
    EXPECT_NE(gpu, nullptr);
    target_->Clear(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    renderer_->Draw(*gpu, MakeRestPose(*asset.model, layout), glm::mat4(1.0f), view);
    return TopLine(target_->ReadPixels(), view);
  }
};

TEST_P(ThinOutline, IsUnbrokenAndAsWideAsTheEdgeSizeTimesHeightOver480) {
  const float edgeSize = GetParam().edgeSize;
  const Line small = Draw(640, 480);
  const Line large = Draw(1920, 1080);
  for (const auto& [line, rows] : {std::pair{small, 480}, std::pair{large, 1080}}) {
    EXPECT_GT(line.columns, 100) << rows << " rows";
    EXPECT_EQ(line.unlit, 0) << "columns without a lit line pixel at " << rows << " rows";
    const double expected = double(edgeSize) * rows / 480.0;
    EXPECT_NEAR(line.meanInk, expected, 0.2 * expected + 0.05) << "ink at " << rows << " rows";
  }
  EXPECT_NEAR(large.meanInk / small.meanInk, 1080.0 / 480.0, 0.25)
      << "the line's width follows the picture's height";
}

void PrintTo(const OutlineCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(EdgeSizes, ThinOutline,
                         ::testing::Values(OutlineCase{"ThreeTenths", 0.3f},
                                           OutlineCase{"Half", 0.5f}, OutlineCase{"One", 1.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace gamelib::testing
