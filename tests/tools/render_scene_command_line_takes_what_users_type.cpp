// render-scene's command line as people type it: --help, -h and --version anywhere, extensions in
// any case, times as well as frames, NTSC rates; frame files numbered by their motion frame; the
// library's log in a file beside the output, not on standard error.
#include <gtest/gtest.h>

#include "common/fixtures.h"
#include "common/test_models.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;

struct InfoCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string printed;
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

class RenderSceneInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(RenderSceneInfo, IsPrintedWhateverElseIsGiven) {
  const ProgramRun run = RunRenderScene(GetParam().arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(GetParam().printed), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RenderSceneInfo,
    ::testing::Values(InfoCase{"HelpAlone", {"--help"}, "usage: render-scene"},
                      InfoCase{"ShortHelpAfterAnOption", {"--output", "-h"}, "usage: render-scene"},
                      InfoCase{"HelpAfterABadOption", {"--speed", "--help"}, "Exit codes"},
                      InfoCase{"VersionAtTheEnd", {"--size", "--version"}, "render-scene 1."}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RenderSceneCommandLine, TimesNameTheFramesAndFilesAreNumberedByMotionFrame) {
  const TempDir scratch;
  WriteDemoScene(scratch.Path() / "scene");
  const fs::path frames = scratch.Path() / "frames";
  const ProgramRun run =
      RunRenderScene({(scratch.Path() / "scene").string(), "--size", "64x48", "--from", "0:01",
                      "--to", "1.1s", "--output", frames.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> names;
  for (const fs::path& file : FrameFiles(frames)) names.push_back(file.filename().string());
  EXPECT_EQ(names,
            (std::vector<std::string>{"frame-000030.png", "frame-000031.png", "frame-000032.png"}));
  // The library's lines went into the log beside the frames, none to standard error.
  EXPECT_TRUE(fs::is_regular_file(scratch.Path() / "frames.log"));
  EXPECT_EQ(run.err.find("Model loaded"), std::string::npos) << run.err;
}

TEST(RenderSceneCommandLine, UpperCaseExtensionsAndNtscRatesMakeVideos) {
  if (!HaveFfmpeg()) END_TEST_FOR_WANT_OF("ffmpeg is not installed");
  const TempDir scratch;
  WriteDemoScene(scratch.Path() / "scene");
  const fs::path video = scratch.Path() / "DANCE.MP4";
  const ProgramRun run =
      RunRenderScene({(scratch.Path() / "scene").string(), "--size", "64x48", "--fps", "29.97",
                      "--to", "30", "--quiet", "--output", video.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::map<std::string, std::string> probe = ProbeStreams(video);
  EXPECT_EQ(probe["video.r_frame_rate"], "30000/1001");
  // One second of motion at 29.97 frames a second: 30 frames.
  EXPECT_EQ(probe["video.nb_read_frames"], "30");
}

}  // namespace
}  // namespace gamelib::testing
