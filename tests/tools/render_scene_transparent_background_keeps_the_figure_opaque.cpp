// render-scene with --background none: outside the figure the frame is transparent, on it
// opaque, in PNG frames and in the containers that keep alpha (ProRes 4444, VP9).
#include <gtest/gtest.h>

#include "common/fixtures.h"
#include "common/test_models.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

uint8_t AlphaAt(const PixelImage& image, int x, int y) {
  return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
}

struct AlphaCase {
  const char* name;
  const char* output;
  int tolerance;  // a lossy alpha channel may be a level or two off
};

void PrintTo(const AlphaCase& c, std::ostream* os) { *os << c.name; }

class RenderSceneTransparent : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(RenderSceneTransparent, OutsideTheFigureAndOpaqueOnIt) {
  const AlphaCase& c = GetParam();
  const bool video = fs::path(c.output).has_extension();
  if (video && !HaveFfmpeg()) END_TEST_FOR_WANT_OF("ffmpeg is not installed");
  const TempDir scratch;
  WriteDemoScene(scratch.Path() / "scene");
  const fs::path output = scratch.Path() / c.output;
  const ProgramRun run = RunRenderScene({(scratch.Path() / "scene").string(), "--stage", "none",
                                         "--size", "160x120", "--from", "30", "--to", "31",
                                         "--background", "none", "--output", output.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const PixelImage frame =
      video ? DecodeFirstFrame(output, kWidth, kHeight) : ReadPng(output / "frame-000030.png");
  ASSERT_EQ(frame.rgba.size(), static_cast<size_t>(kWidth * kHeight * 4));
  for (const auto& [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}}) {
    EXPECT_LE(AlphaAt(frame, x, y), c.tolerance) << "at " << x << "," << y;
  }
  // The character stands in the middle of the viewer's picture.
  EXPECT_GE(AlphaAt(frame, kWidth / 2, kHeight / 2), 255 - c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Outputs, RenderSceneTransparent,
                         ::testing::Values(AlphaCase{"PngFrames", "frames", 0},
                                           AlphaCase{"MovProRes4444", "alpha.mov", 1},
                                           AlphaCase{"WebmVp9", "alpha.webm", 2}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace gamelib::testing
