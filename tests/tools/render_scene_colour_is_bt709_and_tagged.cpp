// render-scene's colour: every container says its video is BT.709 in TV range, the frames are
// converted with that matrix (a saturated colour decodes back to itself, not shifted as the SD
// matrix would), and PNG frames say they are sRGB.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/fixtures.h"
#include "common/test_models.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;

// Renders a plain orange background and reads it back by two routes. The parameterized test
// encodes it into each container, checks the colour tags, then decodes the first frame and
// compares its first pixel within two levels; the PNG test needs no ffmpeg and expects the bytes
// exactly. The colour is repeated in both --background arguments (#e8851f is 232, 133, 31) and in
// the PNG expectation, so a change must reach them all.
constexpr uint8_t kOrange[3] = {232, 133, 31};

struct ColourCase {
  const char* name;
  const char* file;
};

// GoogleTest prints a parameter through this; without it a case would show as raw bytes, here
// pointer values.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class RenderSceneColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(RenderSceneColour, IsTaggedAndDecodesBackWithinTwoLevels) {
  if (!HaveFfmpeg()) END_TEST_FOR_WANT_OF("ffmpeg is not installed");
  const TempDir scratch;
  WriteDemoScene(scratch.Path() / "scene");
  const fs::path video = scratch.Path() / GetParam().file;
  // The stage left out: the picture's corners show the background alone.
  const ProgramRun run =
      RunRenderScene({(scratch.Path() / "scene").string(), "--stage", "none", "--size", "64x48",
                      "--to", "1", "--background", "232,133,31", "--output", video.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string tags = CommandOutput(
      "ffprobe -v error -select_streams v -show_entries "
      "stream=color_range,color_space,color_primaries,color_transfer -of csv=p=0 '" +
      video.string() + "'");
  EXPECT_EQ(tags, "tv,bt709,bt709,bt709\n");
  const PixelImage frame = DecodeFirstFrame(video, 64, 48);
  ASSERT_EQ(frame.rgba.size(), 64u * 48u * 4u);
  // The first three bytes are the top-left pixel. Encoding with BT.601 and decoding with BT.709
  // would bring red back as about 242, ten levels from 232, so a tolerance of 2 allows for
  // rounding and still catches the wrong matrix. The bytes promote to int, so a difference below
  // zero stays negative until std::abs.
  for (int c = 0; c < 3; ++c) {
    EXPECT_LE(std::abs(frame.rgba[c] - kOrange[c]), 2) << "channel " << c << " of the corner";
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, RenderSceneColour,
                         ::testing::Values(ColourCase{"Mp4", "card.mp4"},
                                           ColourCase{"Mkv", "card.mkv"},
                                           ColourCase{"Webm", "card.webm"},
                                           ColourCase{"MovProRes", "card.mov"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RenderSceneColour, PngFramesAreSrgbWithTheExactBackground) {
  const TempDir scratch;
  WriteDemoScene(scratch.Path() / "scene");
  const fs::path frames = scratch.Path() / "frames";
  const ProgramRun run =
      RunRenderScene({(scratch.Path() / "scene").string(), "--stage", "none", "--size", "64x48",
                      "--to", "1", "--background", "#e8851f", "--output", frames.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const fs::path file = frames / "frame-000000.png";
  const std::vector<uint8_t> bytes = ReadFileBytes(file);
  // Built from an iterator pair, the string keeps the PNG's zero bytes, so find searches the whole
  // file.
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("sRGB"), std::string::npos);
  const PixelImage frame = ReadPng(file);
  ASSERT_FALSE(frame.rgba.empty());
  EXPECT_EQ(std::vector<uint8_t>(frame.rgba.begin(), frame.rgba.begin() + 4),
            (std::vector<uint8_t>{232, 133, 31, 255}));
}

}  // namespace
}  // namespace gamelib::testing
