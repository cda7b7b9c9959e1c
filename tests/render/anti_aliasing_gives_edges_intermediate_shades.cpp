// Anti-aliasing: a thin, slightly tilted dark bar on a light ground. Smoothed, its stair-stepped
// edges take shades between the two along its whole length; without it every pixel is one or the
// other.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr int kSize = 96;

struct EdgeCase {
  const char* name;
  bool antiAliasing;
};

class ThinEdge : public RenderTest, public ::testing::WithParamInterface<EdgeCase> {
 protected:
  void SetUp() override {
    RenderSettings settings = PlainSettings();
    settings.antiAliasing = GetParam().antiAliasing;
    UseTarget(kSize, kSize, ColorFormat::Rgba8, settings);
  }
};

TEST_P(ThinEdge, HasIntermediateShadesOnlyWhenAntiAliased) {
  // Camera 10 units in front of the plane z = 0: one unit is about 8 pixels.
  ModelData model;
  AddQuad(model, FlatMaterial(glm::vec3(1.0f)),
          {glm::vec3(-5, 5, 0), {5, 5, 0}, {5, -5, 0}, {-5, -5, 0}});
  // A bar 0.2 units (under two pixels) wide, tilted by about 6 degrees, just in front.
  const float halfWidth = 0.1f;
  const float lean = 0.1f;
  AddQuad(model, FlatMaterial(glm::vec3(0.0f)),
          {glm::vec3(-halfWidth - 4 * lean, 4, -0.1f),
           {halfWidth - 4 * lean, 4, -0.1f},
           {halfWidth + 4 * lean, -4, -0.1f},
           {-halfWidth + 4 * lean, -4, -0.1f}});
  const ViewSetup view = Camera({0, 0, -10}, {0, 0, 0}, 60.0f, kSize, kSize);
  const PixelImage picture = Render(AssetOf(model), view);

  int rowsWithIntermediate = 0;
  int intermediate = 0;
  const int top = static_cast<int>(ToPixel(view, glm::mat4(1.0f), {0, 3.5f, 0}).y);
  const int bottom = static_cast<int>(ToPixel(view, glm::mat4(1.0f), {0, -3.5f, 0}).y);
  for (int y = top; y <= bottom; ++y) {
    bool found = false;
    for (int x = 0; x < kSize; ++x) {
      const int g = PixelAt(picture, x, y).g;
      if (g > 24 && g < 231) {
        ++intermediate;
        found = true;
      }
    }
    rowsWithIntermediate += found ? 1 : 0;
  }
  const int rows = bottom - top + 1;
  if (GetParam().antiAliasing) {
    EXPECT_EQ(rowsWithIntermediate, rows) << "every row along the bar has a blended pixel";
  } else {
    EXPECT_EQ(intermediate, 0) << "without anti-aliasing pixels are bar or ground";
  }
}

// Cases print as their names in test listings.
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Settings, ThinEdge,
                         ::testing::Values(EdgeCase{"Smoothed", true}, EdgeCase{"Plain", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace gamelib::testing
