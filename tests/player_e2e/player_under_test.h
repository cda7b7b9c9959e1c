// The player in a real window on a private X server, for end-to-end tests: started on files in a
// scratch folder, its window found, keys sent with xdotool, the frame it shows read from its
// frame log; and the same scene drawn by the library's headless view, to hold the window's
// picture against.
//
//   class MyTest : public PlayerUnderTest {};
//   auto player = Start(Scene());
//   const Window window = WaitForWindow(*player);
//   Keys(window, "space Home");
//   WaitForShownFrame(0.0);
//   const Picture shown = display_->Capture(window);
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/fixtures.h"
#include "gamelib/engine.h"
#include "viewer_e2e/child_process.h"
#include "viewer_e2e/x_display.h"

namespace gamelib::testing {

inline constexpr int kPlayerWidth = 640;
inline constexpr int kPlayerHeight = 360;

class PlayerUnderTest : public ::testing::Test {
 protected:
  // Xvfb, and copies of the character and the stage in the scratch folder (the player writes
  // its screenshots beside the motion).
  void SetUp() override;

  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& files);
  // The player's window once it has the size asked for; 0 when none came within 30 s.
  Window WaitForWindow(ChildProcess& player);
  void Keys(Window window, const std::string& keys);
  // Runs xdotool with these arguments on the test's display; its exit code.
  int Xdotool(const std::vector<std::string>& arguments);
  // Waits until the player has shown `frame` on a few pictures running; false after 20 s.
  bool WaitForShownFrame(double frame);
  // Waits until `count` more pictures have been shown; false after 20 s.
  bool WaitForMorePictures(size_t count);
  // The frames shown so far, one a picture.
  std::vector<double> ShownFrames() const;
  std::string LogText() const;

  // mei dancing her greeting on the tatami room.
  static std::vector<std::string> Scene() {
    return {"mei/mei.pmd", "mei/motion/mei_greeting.vmd", "stage/tatami_room.pmd"};
  }

  std::filesystem::path models_;
  TempDir dir_;
  std::unique_ptr<XDisplay> display_;
};

// Scene() drawn headless through the engine the way the player stages it: the stage, then the
// character at the origin playing its motion with physics.
class HeadlessScene {
 public:
  // Fails the test (with the reason) unless it loads and a headless view can be made.
  explicit HeadlessScene(const std::filesystem::path& folder);
  // The scene at `frame` through `camera` on a picture of that size.
  PixelImage At(double frame, const engine::Camera& camera, int width = kPlayerWidth,
                int height = kPlayerHeight, const engine::Light& light = {});
  // The player's free camera before it is moved.
  static engine::Camera FreeCamera();

 private:
  engine::Engine engine_;
  std::optional<engine::Actor> stage_;
  std::optional<engine::Actor> character_;
  std::optional<engine::HeadlessView> view_;
};

// The share of the pixels of two pictures of the same size that differ by more than a fifth of
// the range in some channel (1 when their sizes differ).
double DifferingShare(const Picture& window, const PixelImage& headless);

// Saves both pictures as PNGs in the system's temporary folder, for a look at a comparison that
// failed; says where.
std::string SaveForALook(const std::string& name, const Picture& window,
                         const PixelImage& headless);

}  // namespace gamelib::testing
