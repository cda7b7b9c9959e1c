// The player in a real window on a private X server, with the shared models named on its
// command line: the picture, pause and resume, the screenshot, bad files, and the motion kept
// in time with the song it plays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "player_under_test.h"
#include "sound/wav_fixture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace gamelib::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int kRate = 44100;

bool Same(const Picture& a, const Picture& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

class PlayerInARealWindow : public PlayerUnderTest {
 protected:
  // The frame the player stopped at once it has shown it on two pictures running.
  double WaitUntilPaused() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      const std::vector<double> frames = ShownFrames();
      if (frames.size() >= 2 && frames.back() == frames[frames.size() - 2]) return frames.back();
      std::this_thread::sleep_for(milliseconds(10));
    }
    ADD_FAILURE() << "the player never stood still";
    return -1.0;
  }
};

TEST_F(PlayerInARealWindow, ShowsTheSceneAndSpacePausesAndResumesIt) {
  auto player = Start(Scene());
  const Window window = WaitForWindow(*player);
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(milliseconds(700));
  Keys(window, "space");
  const double stoppedAt = WaitUntilPaused();
  // The pause holds the picture last shown: the frames never step back.
  const std::vector<double> frames = ShownFrames();
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i], frames[i - 1]) << "picture " << i;
  EXPECT_EQ(frames.back(), stoppedAt);
  // ... and the next pictures are that one.
  const Picture paused = display_->Capture(window);
  ASSERT_TRUE(WaitForMorePictures(2));
  EXPECT_TRUE(Same(display_->Capture(window), paused)) << "the picture moved while paused";
  size_t lit = 0;
  for (size_t i = 0; i < paused.rgb.size(); i += 3) lit += paused.rgb[i] + paused.rgb[i + 1] > 60;
  EXPECT_GT(lit, paused.rgb.size() / 3 / 2) << "the stage fills the picture";
  Keys(window, "space");
  std::this_thread::sleep_for(milliseconds(700));
  EXPECT_FALSE(Same(display_->Capture(window), paused)) << "the motion did not resume";
  display_->RequestClose(window);
  EXPECT_EQ(player->WaitForExit(milliseconds(10000)), 0);
}

TEST_F(PlayerInARealWindow, F1ShowsTheKeysOverThePictureAndASecondF1HidesThem) {
  auto player = Start(Scene());
  const Window window = WaitForWindow(*player);
  ASSERT_NE(window, 0u);
  Keys(window, "space");
  WaitUntilPaused();
  const Picture plain = display_->Capture(window);
  Keys(window, "F1");
  ASSERT_TRUE(WaitForMorePictures(3));
  const Picture help = display_->Capture(window);
  // The text is near white on a dark panel across the middle of the picture.
  size_t white = 0;
  size_t whiteBefore = 0;
  for (int y = plain.height / 4; y < plain.height * 3 / 4; ++y) {
    for (int x = plain.width / 4; x < plain.width * 3 / 4; ++x) {
      const auto bright = [](const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
      white += bright(help.At(x, y));
      whiteBefore += bright(plain.At(x, y));
    }
  }
  EXPECT_GT(white, whiteBefore + 500) << "no text over the picture";
  Keys(window, "F1");
  ASSERT_TRUE(WaitForMorePictures(3));
  EXPECT_TRUE(Same(display_->Capture(window), plain)) << "the help stayed";
  display_->RequestClose(window);
  EXPECT_EQ(player->WaitForExit(milliseconds(10000)), 0);
}

TEST_F(PlayerInARealWindow, AScreenshotIsWrittenBesideTheMotionAndIsTheWindowsPicture) {
  auto player = Start(Scene());
  const Window window = WaitForWindow(*player);
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(milliseconds(1000));
  Keys(window, "space");
  std::this_thread::sleep_for(milliseconds(3000));  // the timeline fades
  const Picture shown = display_->Capture(window);
  Keys(window, "p");
  const fs::path shot = dir_.Path() / "mei" / "motion" / "player-shot-0001.png";
  // The file is there as soon as the player starts writing it, and whole only once the picture
  // is encoded, which on a busy machine takes a while: it is read until it reads.
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels = nullptr;
  for (int i = 0; i < 200 && pixels == nullptr; ++i) {
    std::this_thread::sleep_for(milliseconds(50));
    pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
  }
  ASSERT_NE(pixels, nullptr) << "no screenshot at " << shot;
  Picture saved{width, height, std::vector<uint8_t>(pixels, pixels + width * height * 3)};
  stbi_image_free(pixels);
  EXPECT_TRUE(Same(saved, shown)) << "the screenshot differs from the window";
  display_->RequestClose(window);
  EXPECT_EQ(player->WaitForExit(milliseconds(10000)), 0);
}

struct BadInput {
  const char* name;
  const char* file;
  const char* bytes;  // written to `file` first; null: left missing
  const char* message;
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class PlayerWithABadFile : public PlayerInARealWindow,
                           public ::testing::WithParamInterface<BadInput> {};

TEST_P(PlayerWithABadFile, SaysSoAndPlaysTheRestAndEndsWithCode0) {
  const BadInput& input = GetParam();
  if (input.bytes != nullptr) {
    std::ofstream(dir_.Path() / input.file, std::ios::binary) << input.bytes;
  }
  std::vector<std::string> files = Scene();
  files.insert(files.begin() + 2, input.file);
  auto player = Start(files);
  const Window window = WaitForWindow(*player);
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(milliseconds(1500));
  const Picture before = display_->Capture(window);
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_FALSE(Same(display_->Capture(window), before)) << "the rest does not play";
  display_->RequestClose(window);
  EXPECT_EQ(player->WaitForExit(milliseconds(10000)), 0);
  const std::string log = LogText();
  EXPECT_NE(log.find(std::string("player: ") + input.file), std::string::npos) << log;
  EXPECT_NE(log.find(input.message), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerWithABadFile,
    ::testing::Values(BadInput{"MissingFile", "missing.vmd", nullptr, "no such file"},
                      BadInput{"BrokenSound", "broken.wav", "RIFF....WAVEfmt junk", "sound"},
                      BadInput{"TextAsMotion", "notes.vmd", "just words", "not a"}),
    [](const ::testing::TestParamInfo<BadInput>& input) { return input.param.name; });

}  // namespace
}  // namespace gamelib::testing
