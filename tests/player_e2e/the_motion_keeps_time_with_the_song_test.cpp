// The motion keeps time with the song: a song with a click at every second (motion frame 30,
// 60, ...; click k loud by k) plays through SDL's disk driver, which writes what it plays to a
// file at a device's pace. The file's growth, watched here, tells when each click was played;
// the player's frame log tells which motion frame was on screen then. Through a pause and a
// seek, each click must meet its own frame within one frame.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/fixtures.h"
#include "common/test_models.h"
#include "sound/wav_fixture.h"
#include "viewer_e2e/child_process.h"
#include "viewer_e2e/x_display.h"

namespace gamelib::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int kRate = 44100;
constexpr int kSeconds = 8;
constexpr int16_t kClickStep = 2000;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Click k (1, 2, ...) at second k: 10 ms held at k * kClickStep on both sides.
std::vector<int16_t> Clicks() {
  std::vector<int16_t> samples(static_cast<size_t>(kRate) * kSeconds * 2, 0);
  for (int k = 1; k < kSeconds; ++k) {
    for (int i = 0; i < kRate / 100; ++i) {
      const size_t at = (static_cast<size_t>(k) * kRate + i) * 2;
      samples[at] = samples[at + 1] = static_cast<int16_t>(k * kClickStep);
    }
  }
  return samples;
}

struct Heard {
  int click;          // which one
  size_t byteOffset;  // where it starts in the played file
};

std::vector<Heard> FindClicks(const std::vector<uint8_t>& played) {
  std::vector<Heard> clicks;
  int16_t last = 0;
  for (size_t at = 0; at + 4 <= played.size(); at += 4) {
    const auto left = static_cast<int16_t>(played[at] | (played[at + 1] << 8));
    // Read a little way in: after a seek, the first sample may lie between silence and click.
    const size_t inside = at + 4 * 20;
    if (last == 0 && left != 0 && inside + 2 <= played.size()) {
      const auto held = static_cast<int16_t>(played[inside] | (played[inside + 1] << 8));
      clicks.push_back({static_cast<int>(std::lround(double(held) / kClickStep)), at});
    }
    last = left;
  }
  return clicks;
}

TEST(MotionAndSong, EachClickMeetsItsFrameWithinOneFrameThroughAPauseAndASeek) {
  REQUIRE_MODELS(models);
  std::string why;
  const auto display = XDisplay::Start(why);
  ASSERT_NE(display, nullptr) << why;
  TempDir dir;
  const fs::path song = dir.Write("clicks.wav", WavBytes(kRate, 2, Clicks()));
  const fs::path heard = dir.Path() / "heard.raw";
  const fs::path frames = dir.Path() / "frames.txt";
  ChildProcess player({GAMELIB_PLAYER_PATH, "--size", "320x240", "--frame-log", frames.string(),
                       (models / "mei" / "mei.pmd").string(),
                       (models / "mei" / "motion" / "mei_greeting.vmd").string(), song.string()},
                      {"DISPLAY=" + display->Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
                       "SDL_DISKAUDIOFILE=" + heard.string()},
                      dir.Path());
  // The played file's size over time.
  std::vector<std::pair<int64_t, off_t>> growth;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(7);
  bool paused = false, resumed = false, sought = false;
  const auto keys = [&](const char* key) {
    RunCommand({"xdotool", "search", "--name", "^Player$", "key", key},
               {"DISPLAY=" + display->Name()});
  };
  int64_t start = 0;
  while (std::chrono::steady_clock::now() < end) {
    struct stat status {};
    if (stat(heard.c_str(), &status) == 0) {
      if (growth.empty() || growth.back().second != status.st_size) {
        growth.emplace_back(NowNs(), status.st_size);
        if (start == 0) start = NowNs();
      }
    }
    const double played = start == 0 ? 0.0 : double(NowNs() - start) / 1e9;
    if (!paused && played > 1.6) paused = (keys("space"), true);
    if (paused && !resumed && played > 2.4) resumed = (keys("space"), true);
    if (resumed && !sought && played > 3.1) sought = (keys("Right"), true);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  RunCommand({"xdotool", "search", "--name", "^Player$", "windowclose"},
             {"DISPLAY=" + display->Name()});
  player.WaitForExit(milliseconds(10000));
  ASSERT_TRUE(sought) << "the played file never grew";

  std::vector<std::pair<int64_t, double>> shown;  // when, which frame
  std::ifstream log(frames);
  for (std::string line; std::getline(log, line);) {
    std::istringstream words(line);
    int64_t ns = 0;
    double frame = 0.0;
    if (words >> ns >> frame) shown.emplace_back(ns, frame);
  }
  ASSERT_FALSE(shown.empty());
  const std::vector<Heard> clicks = FindClicks(ReadFileBytes(heard));
  ASSERT_GE(clicks.size(), 4u) << "clicks before and after the pause and the seek";
  std::vector<double> offsets;
  for (const Heard& click : clicks) {
    const auto grown = std::find_if(growth.begin(), growth.end(), [&](const auto& g) {
      return static_cast<size_t>(g.second) > click.byteOffset;
    });
    if (grown == growth.end()) continue;
    // The frame on screen when the click was played: the last one shown before.
    const auto after = std::upper_bound(shown.begin(), shown.end(), grown->first,
                                        [](int64_t t, const auto& s) { return t < s.first; });
    if (after == shown.begin()) continue;
    const double frame = std::prev(after)->second;
    offsets.push_back(frame - 30.0 * click.click);
    EXPECT_NEAR(frame, 30.0 * click.click, 1.0) << "click " << click.click;
  }
  ASSERT_GE(offsets.size(), 4u);
  std::sort(offsets.begin(), offsets.end());
  std::cout << "click offsets in frames: median " << offsets[offsets.size() / 2] << ", from "
            << offsets.front() << " to " << offsets.back() << " over " << offsets.size()
            << " clicks\n";
}

}  // namespace
}  // namespace gamelib::testing
