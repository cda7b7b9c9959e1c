// render-scene creates each file it writes itself: whatever holds the name of a video's .part
// file (a link to a file elsewhere, a FIFO, a folder) is refused with exit code 4 and left as it
// was, without waiting; a frame folder that holds an earlier run's frames is refused, not mixed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "common/fixtures.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;

struct PartPlace {
  const char* name;
  std::function<void(const fs::path& part, const fs::path& outside)> make;
  std::string message;  // after "<output>.part: "
};

void PrintTo(const PartPlace& c, std::ostream* out) { *out << c.name; }

class VideoPartFileIn : public ::testing::TestWithParam<PartPlace> {};

TEST_P(VideoPartFileIn, ThePlaceOfAnythingButARegularFileIsRefused) {
  const TempDir scratch;
  const fs::path dir = scratch.Path();
  WriteDemoScene(dir / "scene");
  const std::string before = "the file outside";
  const fs::path outside = scratch.Write(
      "outside.txt", std::span(reinterpret_cast<const uint8_t*>(before.data()), before.size()));
  const fs::path output = dir / "out.mp4";
  const fs::path part = dir / "out.mp4.part";
  GetParam().make(part, outside);
  const fs::file_type type = fs::symlink_status(part).type();

  alarm(120);  // a wait on the FIFO ends the test program with a failure
  const ProgramRun run = RunRenderScene(
      {(dir / "scene").string(), "--to", "3", "--size", "64x48", "--output", output.string()});
  alarm(0);
  EXPECT_EQ(run.exitCode, kRenderOutputError) << run.err;
  EXPECT_NE(run.err.find(part.string() + ": " + GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(fs::symlink_status(part).type(), type);
  EXPECT_FALSE(fs::exists(fs::symlink_status(output)));
  const std::vector<uint8_t> after = ReadFileBytes(outside);
  EXPECT_EQ(std::string(after.begin(), after.end()), before);
}

INSTANTIATE_TEST_SUITE_P(Places, VideoPartFileIn,
                         ::testing::Values(PartPlace{"LinkToAFileOutside",
                                                     [](const fs::path& part,
                                                        const fs::path& outside) {
                                                       fs::create_symlink(outside, part);
                                                     },
                                                     "cannot be created (it is a symbolic link)"},
                                           PartPlace{"Fifo",
                                                     [](const fs::path& part, const fs::path&) {
                                                       ASSERT_EQ(mkfifo(part.c_str(), 0600), 0);
                                                     },
                                                     "is not a regular file"},
                                           PartPlace{"Folder",
                                                     [](const fs::path& part, const fs::path&) {
                                                       fs::create_directory(part);
                                                     },
                                                     "cannot be created"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Ten new frames among thirty older ones of another size would leave twenty stale frames mixed
// with the new ones.
TEST(RenderSceneIntoAFolderOfEarlierFrames, IsRefusedAndLeavesThemAsTheyWere) {
  const TempDir scratch;
  const fs::path dir = scratch.Path();
  WriteDemoScene(dir / "scene");
  const fs::path frames = dir / "frames";
  ASSERT_EQ(RunRenderScene({(dir / "scene").string(), "--to", "30", "--size", "32x24", "--output",
                            frames.string()})
                .exitCode,
            0);
  const std::vector<fs::path> earlier = FrameFiles(frames);
  ASSERT_EQ(earlier.size(), 30u);
  const std::vector<uint8_t> first = ReadFileBytes(earlier[0]);

  const ProgramRun run = RunRenderScene(
      {(dir / "scene").string(), "--to", "10", "--size", "64x48", "--output", frames.string()});
  EXPECT_EQ(run.exitCode, kRenderOutputError) << run.err;
  EXPECT_NE(run.err.find(frames.string() + ": holds frames of an earlier run"), std::string::npos)
      << run.err;
  EXPECT_EQ(FrameFiles(frames), earlier);
  EXPECT_EQ(ReadFileBytes(earlier[0]), first);
}

// Names with a colon, given relative to the current folder, are files to ffmpeg too, not
// protocols.
TEST(RenderSceneVideo, TakesOutputAndSoundNamesWithAColon) {
  const TempDir scratch;
  const fs::path dir = scratch.Path();
  WriteDemoScene(dir / "scene");
  ASSERT_EQ(std::system(("cd '" + dir.string() +
                         "' && ffmpeg -v error -f lavfi -i sine=duration=1 'file:a:song.wav'")
                            .c_str()),
            0);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  const ProgramRun run = RunRenderScene(
      {"scene", "--to", "3", "--size", "64x48", "--audio", "a:song.wav", "--output", "mix:1.mp4"});
  fs::current_path(previous);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  fs::rename(dir / "mix:1.mp4", dir / "probed.mp4");  // the probe takes names as they are
  const auto streams = ProbeStreams(dir / "probed.mp4");
  EXPECT_EQ(streams.at("video.width"), "64");
  EXPECT_TRUE(streams.contains("audio.nb_read_frames"));
}

}  // namespace
}  // namespace gamelib::testing
