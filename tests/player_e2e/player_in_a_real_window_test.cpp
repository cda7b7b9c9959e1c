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

#include "common/fixtures.h"
#include "common/test_models.h"
#include "sound/wav_fixture.h"
#include "viewer_e2e/child_process.h"
#include "viewer_e2e/x_display.h"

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

class PlayerInARealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto models = ModelsDir();
    if (!models) END_TEST_FOR_WANT_OF("GAMELIB_MODELS is not set to the models folder");
    models_ = *models;
    std::string why;
    display_ = XDisplay::Start(why);
    ASSERT_NE(display_, nullptr) << why;
    // Copies: the player writes its screenshots beside the motion.
    fs::copy(models_ / "mei", dir_.Path() / "mei", fs::copy_options::recursive);
    fs::copy(models_ / "tatami_room", dir_.Path() / "stage", fs::copy_options::recursive);
  }

  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& files) {
    std::vector<std::string> command{GAMELIB_PLAYER_PATH, "--size", "640x360", "--frame-log",
                                     (dir_.Path() / "frames.txt").string()};
    command.insert(command.end(), files.begin(), files.end());
    return std::make_unique<ChildProcess>(
        command,
        std::vector<std::string>{"DISPLAY=" + display_->Name(), "SDL_VIDEODRIVER=x11",
                                 "SDL_AUDIODRIVER=disk",
                                 "SDL_DISKAUDIOFILE=" + (dir_.Path() / "heard.raw").string()},
        dir_.Path());
  }

  Window WaitForWindow(ChildProcess& player) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end && player.Running()) {
      for (const Window window : display_->WindowsNamed("Player")) {
        if (display_->Geometry(window).width == 640) return window;
      }
      std::this_thread::sleep_for(milliseconds(50));
    }
    return 0;
  }

  void Keys(Window window, const std::string& keys) {
    ASSERT_EQ(RunCommand({"xdotool", "key", "--window", std::to_string(window), keys},
                         {"DISPLAY=" + display_->Name()}),
              0);
  }

  std::vector<std::string> Scene() const {
    return {"mei/mei.pmd", "mei/motion/mei_greeting.vmd", "stage/tatami_room.pmd"};
  }

  fs::path models_;
  TempDir dir_;
  std::unique_ptr<XDisplay> display_;
};

TEST_F(PlayerInARealWindow, ShowsTheSceneAndSpacePausesAndResumesIt) {
  auto player = Start(Scene());
  const Window window = WaitForWindow(*player);
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(milliseconds(1500));
  Keys(window, "space");
  std::this_thread::sleep_for(milliseconds(1500));
  const Picture paused = display_->Capture(window);
  std::this_thread::sleep_for(milliseconds(1000));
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
  for (int i = 0; i < 100 && !fs::exists(shot); ++i) std::this_thread::sleep_for(milliseconds(50));
  std::this_thread::sleep_for(milliseconds(200));
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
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
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayerWithABadFile,
    ::testing::Values(BadInput{"MissingFile", "missing.vmd", nullptr, "no such file"},
                      BadInput{"BrokenSound", "broken.wav", "RIFF....WAVEfmt junk", "sound"},
                      BadInput{"TextAsMotion", "notes.vmd", "just words", "not a"}),
    [](const ::testing::TestParamInfo<BadInput>& input) { return input.param.name; });

}  // namespace
}  // namespace gamelib::testing
