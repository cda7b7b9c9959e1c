// render-scene to a video: ffmpeg encodes the frames at the size and rate asked for, with the
// sound file when one is given, and a Ctrl+C leaves a playable video of the frames so far.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "common/fixtures.h"
#include "common/test_models.h"
#include "tools/render_scene_runs.h"

extern char** environ;

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Two seconds of a 440 Hz tone, 16-bit mono PCM at 8000 samples per second.
std::vector<uint8_t> ToneWav() {
  constexpr uint32_t kRate = 8000;
  constexpr uint32_t kSamples = 2 * kRate;
  std::vector<uint8_t> wav;
  wav.reserve(44 + kSamples * 2);
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto u16 = [&](uint16_t v) {
    wav.push_back(static_cast<uint8_t>(v));
    wav.push_back(static_cast<uint8_t>(v >> 8));
  };
  const auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
  tag("RIFF");
  u32(36 + kSamples * 2);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(kSamples * 2);
  for (uint32_t i = 0; i < kSamples; ++i) {
    u16(static_cast<uint16_t>(
        static_cast<int16_t>(8000.0 * std::sin(i * 2.0 * 3.14159 * 440.0 / kRate))));
  }
  return wav;
}

struct VideoCase {
  const char* name;
  const char* file;
  bool withAudio;
};

void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }

class RenderSceneVideo : public ::testing::TestWithParam<VideoCase> {};

TEST_P(RenderSceneVideo, HasTheSizeRateFramesAndSoundAskedFor) {
  if (!HaveFfmpeg()) END_TEST_FOR_WANT_OF("ffmpeg is not installed");
  const VideoCase& c = GetParam();
  const TempDir scratch;
  WriteDemoScene(scratch.Path());
  const fs::path video = scratch.Path() / c.file;
  // Motion frames 30 to 60 at 24 frames per second: 24 frames, one second.
  std::vector<std::string> arguments = {scratch.Path().string(),
                                        "--size",
                                        "320x240",
                                        "--fps",
                                        "24",
                                        "--from",
                                        "30",
                                        "--to",
                                        "60",
                                        "--output",
                                        video.string()};
  if (c.withAudio) {
    arguments.insert(arguments.end(), {"--audio", scratch.Write("tone.wav", ToneWav()).string()});
  }
  const ProgramRun run = RunRenderScene(arguments);
  ASSERT_NE(run.exitCode, 5) << "no headless OpenGL: " << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(video.string() + ".part"));
  std::map<std::string, std::string> probe = ProbeStreams(video);
  EXPECT_EQ(probe["video.width"], "320");
  EXPECT_EQ(probe["video.height"], "240");
  EXPECT_EQ(probe["video.r_frame_rate"], "24/1");
  EXPECT_EQ(probe["video.nb_read_frames"], "24");
  EXPECT_NEAR(std::atof(probe["format.duration"].c_str()), 1.0, 0.05);
  // The tone starts at motion frame 0: frames 30 to 60 carry its second second.
  EXPECT_EQ(probe.count("audio.nb_read_frames"), c.withAudio ? 1u : 0u);
  if (c.withAudio) {
    EXPECT_GT(std::atoi(probe["audio.nb_read_frames"].c_str()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, RenderSceneVideo,
                         ::testing::Values(VideoCase{"Mp4", "dance.mp4", false},
                                           VideoCase{"Mp4WithSound", "dance.mp4", true},
                                           VideoCase{"WebmWithSound", "dance.webm", true},
                                           VideoCase{"MkvWithSound", "dance.mkv", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(RenderSceneVideo, InterruptedLeavesAPlayableVideoOfTheFramesSoFarWithItsSoundCut) {
  if (!HaveFfmpeg()) END_TEST_FOR_WANT_OF("ffmpeg is not installed");
  const TempDir scratch;
  WriteDemoScene(scratch.Path());
  const fs::path video = scratch.Path() / "dance.mp4";
  const std::string program = GAMELIB_BINARY_DIR "/tools/render-scene";
  const std::string folder = scratch.Path().string();
  const std::string output = video.string();
  const std::string tone = scratch.Write("tone.wav", ToneWav()).string();
  // Far more frames than it renders in the time the test waits.
  std::vector<const char*> argv = {program.c_str(), folder.c_str(), "--to",     "108000",
                                   "--size",        "160x120",      "--output", output.c_str(),
                                   "--audio",       tone.c_str(),   nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr,
                        const_cast<char* const*>(argv.data()), environ),
            0);
  posix_spawn_file_actions_destroy(&actions);
  // ffmpeg makes the file once the first frames arrive.
  const fs::path part = output + ".part";
  for (int i = 0; i < 600 && !fs::exists(part); ++i) std::this_thread::sleep_for(100ms);
  std::this_thread::sleep_for(500ms);
  kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kRenderInterrupted);
  EXPECT_FALSE(fs::exists(part));
  std::map<std::string, std::string> probe = ProbeStreams(video);
  const int frames = std::atoi(probe["video.nb_read_frames"].c_str());
  EXPECT_GT(frames, 0);
  EXPECT_LT(frames, 108000 - 1);
  // The sound stops with the last frame written, not at the end of the song: to within one of
  // its packets (1024 samples at 44.1 kHz).
  EXPECT_NEAR(std::atof(probe["audio.duration"].c_str()),
              std::atof(probe["video.duration"].c_str()), 0.025);
  EXPECT_FALSE(fs::exists(output + ".cut.part"));
}

}  // namespace
}  // namespace gamelib::testing
