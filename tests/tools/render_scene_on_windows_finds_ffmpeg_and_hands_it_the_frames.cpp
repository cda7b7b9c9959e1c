// render-scene.exe and ffmpeg: without ffmpeg.exe beside it or on PATH it says so with its own
// exit code and leaves nothing behind; with one beside it (a stand-in that records what it was
// given) the program gets the frames on its standard input, its arguments whole, and the .part
// file by a name held for it, which becomes the video.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/utf8_path.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(RenderSceneOnWindows, WithoutFfmpegSaysWhereToPutItWithExitCode6) {
  const TempDir scratch;
  WriteDemoScene(scratch.Path() / "scene");
  const fs::path video = scratch.Path() / "out.mp4";
  const ProgramRun run = RunRenderScene(
      {Utf8FromPath(scratch.Path() / "scene"), "--output", Utf8FromPath(video), "--to", "2"});
  EXPECT_EQ(run.exitCode, kRenderNoEncoder) << run.err;
  EXPECT_NE(run.err.find("ffmpeg.exe is not installed: put it beside render-scene.exe or in a "
                         "folder on PATH"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(video));
  EXPECT_FALSE(fs::exists(scratch.Path() / "out.mp4.part"));
}

TEST(RenderSceneOnWindows, FfmpegBesideItGetsTheFramesAndWritesTheVideoThroughThePart) {
  const TempDir scratch;
  WriteDemoScene(scratch.Path() / "scene");
  const fs::path bin = scratch.Path() / "bin";
  fs::create_directory(bin);
  fs::copy_file(ToolPath("render-scene"), bin / "render-scene.exe");
  fs::copy_file(fs::path(GAMELIB_BINARY_DIR) / "tests" / "fake-ffmpeg" / "ffmpeg.exe",
                bin / "ffmpeg.exe");
  // Spaces and Japanese in the folder and the name: the command line carries them whole.
  const fs::path folder = scratch.Path() / PathFromUtf8("動画 出力");
  fs::create_directory(folder);
  const fs::path video = folder / PathFromUtf8("踊り 1.mp4");
  const ProgramRun run =
      RunProgram(bin / "render-scene.exe", {Utf8FromPath(scratch.Path() / "scene"), "--output",
                                            Utf8FromPath(video), "--size", "64x48", "--to", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(folder / PathFromUtf8("踊り 1.mp4.part")));
  const std::vector<std::string> lines = Lines(video);
  ASSERT_FALSE(lines.empty());
  const std::vector<std::string> start = {"-nostdin", "-hide_banner", "-loglevel", "error",
                                          "-y",       "-f",           "rawvideo",  "-pix_fmt",
                                          "rgba",     "-video_size",  "64x48"};
  ASSERT_GE(lines.size(), start.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + start.size()), start);
  EXPECT_TRUE(Holds(lines, "pipe:0"));
  EXPECT_TRUE(Holds(lines, "file:" + Utf8FromPath(video) + ".part"));
  EXPECT_TRUE(Holds(lines, "stdin bytes: " + std::to_string(64 * 48 * 4 * 3)));
  EXPECT_TRUE(Holds(lines, "name held: yes"));
}

}  // namespace
}  // namespace gamelib::testing
