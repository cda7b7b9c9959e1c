// The frame of every end-to-end test of the viewer: a private X server, a scratch folder, the
// viewer started in a scene folder, and the waits and looks the tests share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "viewer_e2e/child_process.h"
#include "viewer_e2e/x_display.h"

namespace gamelib::testing {

inline constexpr const char* kViewerCaption = "GameLib";

// SetUp starts Xvfb (failing the test when it cannot), with the window manager that
// GAMELIB_E2E_WINDOW_MANAGER names if set (Wine's windows need one to take the focus), and makes
// a scratch folder; TearDown
// removes it unless GAMELIB_E2E_KEEP is set. A derived SetUp that calls this one should return
// when HasFatalFailure().
class ViewerSessionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The viewer (GAMELIB_VIEWER_PATH) in `scene` as its working folder, on the private display,
  // with `environment` ("NAME=value") added.
  std::unique_ptr<ChildProcess> StartViewer(const std::filesystem::path& scene,
                                            const std::vector<std::string>& environment = {});
  // The viewer's window once it is an ordinary 640 x 480 window captioned kViewerCaption, or 0
  // when none comes within 30 s or the viewer ends.
  Window WaitForWindow(ChildProcess& viewer);
  // A picture once something is drawn and two captures 0.3 s apart are the same, or the last
  // one after 15 s.
  Picture WaitForSteadyPicture(Window window);
  // Runs `xdotool action keys...` on the private display.
  void Keys(const std::string& action, const std::vector<std::string>& keys);

  std::filesystem::path root_;
  std::unique_ptr<XDisplay> display_;
};

// Where a picture differs from the stage alone: the character.
struct Silhouette {
  size_t pixels = 0;
  double centreX = 0.0;
  double centreY = 0.0;
  int top = 1 << 30;
  int bottom = -1;
};

// Nothing when the two pictures differ in size.
Silhouette FindCharacter(const Picture& picture, const Picture& stageAlone);

// The share of pixels that are not (nearly) black.
double LitShare(const Picture& picture);

bool SamePicture(const Picture& a, const Picture& b);

// The whole file as text, or "" when it cannot be read.
std::string ReadFileText(const std::filesystem::path& file);

}  // namespace gamelib::testing
