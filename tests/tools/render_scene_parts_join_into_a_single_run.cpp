// render-scene --part K/N and --join: three parts give the frames a single run gives, PNG files
// byte for byte (sharing one folder, each refusing only earlier frames among its own), videos with
// the same frame count, timestamps and decoded pixels; the sound is added once, over the whole.
#include <gtest/gtest.h>

#include "common/fixtures.h"
#include "common/test_models.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;

// Renders the same 120-frame scene once whole and once as three parts, then compares the results.
// Scene builds the command line both share, so only the output and the part option, which WithPart
// adds, differ. PNG parts write straight into one folder and need no joining; video parts go to a
// file each, and a further run joins them. The sound test uses two pieces and a command line of
// its own, and gives the tone only to the joining run.
std::vector<std::string> Scene(const fs::path& dir, const std::string& output) {
  // The demo dance's 120 frames at 29.97 frames per second: 120 frames, four keyframe spans.
  return {(dir / "scene").string(), "--size", "160x120", "--fps", "30000/1001", "--output", output};
}

// Takes the arguments by value and extends its own copy: k = 2 appends --part 2/3. The total of
// three is fixed here, so callers must loop k from 1 to 3 to cover the whole scene.
std::vector<std::string> WithPart(std::vector<std::string> arguments, int k) {
  arguments.insert(arguments.end(), {"--part", std::to_string(k) + "/3"});
  return arguments;
}

TEST(RenderSceneParts, PngFramesOfThreePartsAreThoseOfOneRun) {
  const TempDir scratch;
  WriteDemoScene(scratch.Path() / "scene");
  const fs::path whole = scratch.Path() / "whole";
  const fs::path parts = scratch.Path() / "parts";
  ASSERT_EQ(RunRenderScene(Scene(scratch.Path(), whole.string())).exitCode, 0);
  // The parts share one folder, so the second and third must accept the files the others have
  // already put there.
  for (int k = 1; k <= 3; ++k) {
    const ProgramRun run = RunRenderScene(WithPart(Scene(scratch.Path(), parts.string()), k));
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const std::vector<fs::path> wholeFiles = FrameFiles(whole);
  const std::vector<fs::path> partFiles = FrameFiles(parts);
  // Both counts matter because the loop below walks only the single run's files: with 120 on each
  // side and each name matched, the parts folder can hold no extra frame.
  ASSERT_EQ(wholeFiles.size(), 120u);
  ASSERT_EQ(partFiles.size(), 120u);
  for (const fs::path& file : wholeFiles) {
    EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(parts / file.filename())) << file.filename();
  }
  // Run again, a part finds its own frames there: an earlier render's, refused and kept.
  const ProgramRun again = RunRenderScene(WithPart(Scene(scratch.Path(), parts.string()), 2));
  EXPECT_EQ(again.exitCode, kRenderOutputError) << again.err;
  EXPECT_NE(again.err.find("holds frames of an earlier run"), std::string::npos) << again.err;
  EXPECT_EQ(FrameFiles(parts), partFiles);
}

struct JoinCase {
  const char* name;
  const char* extension;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class RenderSceneJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(RenderSceneJoin, ThreePiecesJoinIntoTheFramesOfOneRun) {
  if (!HaveFfmpeg()) END_TEST_FOR_WANT_OF("ffmpeg is not installed");
  // A std::string, since a literal such as "whole" cannot be added to a const char pointer.
  const std::string extension = GetParam().extension;
  const TempDir scratch;
  WriteDemoScene(scratch.Path() / "scene");
  const fs::path whole = scratch.Path() / ("whole" + extension);
  const fs::path joined = scratch.Path() / ("joined" + extension);
  const ProgramRun single = RunRenderScene(Scene(scratch.Path(), whole.string()));
  ASSERT_EQ(single.exitCode, 0) << single.err;
  std::vector<std::string> join = {"--join"};
  // Each piece is pushed as soon as it is rendered, so the --join command line lists them in
  // playing order.
  for (int k = 1; k <= 3; ++k) {
    const fs::path piece = scratch.Path() / ("piece-" + std::to_string(k) + extension);
    const ProgramRun run = RunRenderScene(WithPart(Scene(scratch.Path(), piece.string()), k));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    join.push_back(piece.string());
  }
  join.insert(join.end(), {"--output", joined.string()});
  const ProgramRun joining = RunRenderScene(join);
  ASSERT_EQ(joining.exitCode, 0) << joining.err;

  const std::vector<std::string> frames = DecodedFrameSums(whole);
  // Checking the count as well keeps two empty lists from passing as equal.
  EXPECT_EQ(frames.size(), 120u);
  EXPECT_EQ(DecodedFrameSums(joined), frames);
  // Equal pixels alone would not show a gap or an overlap in time where two pieces meet; the
  // packet times do.
  EXPECT_EQ(PacketTimes(joined), PacketTimes(whole));
}

INSTANTIATE_TEST_SUITE_P(Containers, RenderSceneJoin,
                         ::testing::Values(JoinCase{"Mp4", ".mp4"}, JoinCase{"MovProRes", ".mov"}),
                         [](const auto& test) { return std::string(test.param.name); });

// A plain TEST, built on ::testing::Test and not on the fixture class of the same name, so
// GetParam is not available. The parameterized suite is registered as Containers/RenderSceneJoin,
// which keeps the two suites apart.
TEST(RenderSceneJoin, AddsTheSoundOnceOverTheWholeVideo) {
  if (!HaveFfmpeg()) END_TEST_FOR_WANT_OF("ffmpeg is not installed");
  const TempDir scratch;
  WriteDemoScene(scratch.Path() / "scene");
  // A 3-second tone: longer than the pieces, shorter than nothing.
  ASSERT_EQ(std::system(("ffmpeg -v error -f lavfi -i sine=d=3 '" +
                         (scratch.Path() / "tone.wav").string() + "'")
                            .c_str()),
            0);
  std::vector<std::string> join = {"--join"};
  for (int k = 1; k <= 2; ++k) {
    const fs::path piece = scratch.Path() / ("piece-" + std::to_string(k) + ".mp4");
    std::vector<std::string> arguments = {(scratch.Path() / "scene").string(),
                                          "--size",
                                          "160x120",
                                          "--to",
                                          "60",
                                          "--part",
                                          std::to_string(k) + "/2",
                                          "--output",
                                          piece.string()};
    ASSERT_EQ(RunRenderScene(arguments).exitCode, 0);
    join.push_back(piece.string());
  }
  const fs::path joined = scratch.Path() / "joined.mp4";
  join.insert(join.end(),
              {"--audio", (scratch.Path() / "tone.wav").string(), "--output", joined.string()});
  const ProgramRun run = RunRenderScene(join);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::map<std::string, std::string> probe = ProbeStreams(joined);
  EXPECT_EQ(probe["video.nb_read_frames"], "60");
  // With no audio stream the map gives an empty string, which atoi reads as 0, so the check fails.
  // The 60 frames last 2 seconds, so the 3-second tone has to lose its last second to pass the
  // duration check below.
  EXPECT_GT(std::atoi(probe["audio.nb_read_frames"].c_str()), 0);
  // The sound ends with the last frame.
  EXPECT_NEAR(std::atof(probe["format.duration"].c_str()), 2.0, 0.05);
}

}  // namespace
}  // namespace gamelib::testing
