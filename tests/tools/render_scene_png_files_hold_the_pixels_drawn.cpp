// render-scene's PNG files decode to exactly the pixels handed over, opaque or not, whatever the
// size (rows of every length, differences from the row above that wrap around).
#include <gtest/gtest.h>

#include "common/fixtures.h"
#include "png_file.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {

struct PngCase {
  const char* name;
  int width, height;
  bool opaque;
};

void PrintTo(const PngCase& c, std::ostream* out) { *out << c.name; }

class RenderScenePngFiles : public ::testing::TestWithParam<PngCase> {};

TEST_P(RenderScenePngFiles, DecodeToThePixelsWritten) {
  const PngCase& c = GetParam();
  PixelImage image{c.width, c.height, {}};
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      // Steps up and down between rows, so the stored differences wrap around.
      image.rgba.push_back(static_cast<uint8_t>(37 * x + 91 * y));
      image.rgba.push_back(static_cast<uint8_t>(y % 2 == 0 ? 250 : 3));
      image.rgba.push_back(static_cast<uint8_t>(x * y));
      image.rgba.push_back(static_cast<uint8_t>(c.opaque ? 255 : (x + y) % 3 * 120));
    }
  }
  const TempDir scratch;
  const std::filesystem::path file = scratch.Path() / "frame.png";
  render_scene::PngEncoder encoder;
  std::string error;
  // Twice through one encoder: what it keeps from the last frame leaves no trace.
  ASSERT_TRUE(encoder.Write(scratch.Path() / "first.png", PixelImage{1, 1, {9, 9, 9, 9}}, error))
      << error;
  ASSERT_TRUE(encoder.Write(file, image, error)) << error;
  const PixelImage decoded = ReadPng(file);
  EXPECT_EQ(decoded.width, c.width);
  EXPECT_EQ(decoded.height, c.height);
  EXPECT_EQ(decoded.rgba, image.rgba);
}

INSTANTIATE_TEST_SUITE_P(Pictures, RenderScenePngFiles,
                         ::testing::Values(PngCase{"OnePixel", 1, 1, true},
                                           PngCase{"OpaqueOddSize", 13, 7, true},
                                           PngCase{"Translucent", 13, 7, false},
                                           PngCase{"Wide", 641, 3, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RenderScenePngFiles, RefuseAFolderThatIsNotThere) {
  const TempDir scratch;
  render_scene::PngEncoder encoder;
  std::string error;
  const std::filesystem::path file = scratch.Path() / "missing" / "frame.png";
  EXPECT_FALSE(encoder.Write(file, PixelImage{1, 1, {0, 0, 0, 255}}, error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

}  // namespace
}  // namespace gamelib::testing
