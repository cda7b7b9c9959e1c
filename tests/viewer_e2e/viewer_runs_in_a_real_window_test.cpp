// The viewer in a real window on a private X server: its window, its picture, its keys, one copy
// at a time, pausing without the focus and ending when the window closes. The scene is assembled
// from the shared models at the paths the viewer opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <thread>

#include "common/test_models.h"
#include "viewer_e2e/viewer_session.h"

namespace gamelib::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Copies, not links: a texture may not lead out of its model's folder.
void CopyFolderContents(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
  }
}

// The character (Mei, with its greeting as motion 000) and the stage (the tatami room) under
// the names the viewer opens; without the character when `withCharacter` is false.
void AssembleScene(const fs::path& models, const fs::path& scene, bool withCharacter) {
  const fs::path stage = scene / u8"かぼちゃステージ";
  CopyFolderContents(models / "tatami_room", stage);
  fs::rename(stage / "tatami_room.pmd", stage / u8"カボチャステージ(空セット）.pmx");
  if (!withCharacter) return;
  const fs::path character = scene / u8"那珂ver1.01";
  CopyFolderContents(models / "mei", character);
  fs::rename(character / "mei.pmd", character / u8"那珂ver1.0.1.pmd");
  fs::copy_file(models / "mei" / "motion" / "mei_greeting.vmd",
                character / u8"那珂ver1.0.1000_greeting.vmd");
}

class ViewerInARealWindow : public ViewerSessionTest {
 protected:
  void SetUp() override {
    const auto models = ModelsDir();
    if (!models) END_TEST_FOR_WANT_OF("GAMELIB_MODELS is not set to the models folder");
    models_ = *models;
    ViewerSessionTest::SetUp();
  }

  fs::path Scene(const std::string& name, bool withCharacter) {
    const fs::path scene = root_ / name;
    if (!fs::exists(scene)) AssembleScene(models_, scene, withCharacter);
    return scene;
  }

  // The picture of the stage alone, from a run without the character.
  Picture StageAlone() {
    const fs::path scene = Scene("stage-alone", false);
    auto viewer = StartViewer(scene);
    const Window window = WaitForWindow(*viewer);
    if (window == 0) return {};
    Picture picture = WaitForSteadyPicture(window);
    display_->RequestClose(window);
    viewer->WaitForExit(milliseconds(10000));
    Keep("stage-alone.png", picture);
    return picture;
  }

  bool NoRenderer(const fs::path& scene) {
    return ReadFileText(scene / "Log.txt").find("no renderer") != std::string::npos;
  }

  // Waits until `count` new pictures have been shown (the character's animation changes every
  // frame), so that at least that many frames have run. False if they did not come.
  bool WaitForFrames(Window window, int count) {
    Picture last = display_->Capture(window);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int seen = 0;
    while (seen < count && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(milliseconds(20));
      Picture next = display_->Capture(window);
      if (!SamePicture(next, last)) ++seen;
      last = std::move(next);
    }
    return seen == count;
  }

  void Keep(const std::string& name, const Picture& picture) {
    if (std::getenv("GAMELIB_E2E_KEEP") != nullptr) WritePng(root_ / name, picture);
  }

  fs::path models_;
};

TEST_F(ViewerInARealWindow, OpensA640By480WindowCaptionedGameLibInTheMiddleOfTheDisplay) {
  auto viewer = StartViewer(Scene("scene", true));
  const Window window = WaitForWindow(*viewer);
  ASSERT_NE(window, 0u) << "no 640 x 480 window named GameLib appeared";
  EXPECT_EQ(display_->WindowName(window), kViewerCaption);
  // Centred: exactly on a bare X server; with a window manager, within its frame's margins, as
  // systems differ in whether the frame or the window inside goes in the middle. A window
  // manager places the window in its own time, so this waits for the place to settle.
  WindowGeometry g;
  WindowGeometry frame;
  const auto centred = [&] {
    g = display_->Geometry(window);
    frame = display_->OuterGeometry(window);
    return std::abs(2 * g.x + g.width - 1280) <= 2 * (frame.width - g.width) &&
           std::abs(2 * g.y + g.height - 1024) <= 2 * (frame.height - g.height);
  };
  for (int tries = 0; tries < 50 && !centred(); ++tries)
    std::this_thread::sleep_for(milliseconds(100));
  EXPECT_LE(std::abs(2 * g.x + g.width - 1280), 2 * (frame.width - g.width)) << g.x;
  EXPECT_LE(std::abs(2 * g.y + g.height - 1024), 2 * (frame.height - g.height)) << g.y;
  EXPECT_EQ(display_->WindowsNamed(kViewerCaption).size(), 1u);
}

TEST_F(ViewerInARealWindow, ShowsTheCharacterStandingOnTheStageAndTheStageAloneWithoutIt) {
  const Picture stage = StageAlone();
  ASSERT_GT(stage.width, 0) << "the stage-only run showed no window";
  const fs::path scene = Scene("scene", true);
  auto viewer = StartViewer(scene);
  const Window window = WaitForWindow(*viewer);
  ASSERT_NE(window, 0u);
  WaitForFrames(window, 3);
  const Picture picture = display_->Capture(window);
  Keep("scene.png", picture);
  ASSERT_FALSE(NoRenderer(scene)) << "the log says there is no renderer";

  EXPECT_GT(LitShare(stage), 0.3) << "the stage fills most of the picture";
  const Silhouette character = FindCharacter(picture, stage);
  const double share = static_cast<double>(character.pixels) / (640.0 * 480.0);
  EXPECT_GT(share, 0.02);
  EXPECT_LT(share, 0.5);
  EXPECT_NEAR(character.centreX, 320.0, 48.0) << "the character stands in the middle";
  EXPECT_GT(character.bottom, 300) << "its feet are in the lower part of the picture";
}

TEST_F(ViewerInARealWindow, HoldingRightMovesTheCharacterRightAndUpWithLeftMovesNothing) {
  const Picture stage = StageAlone();
  ASSERT_GT(stage.width, 0);
  const fs::path scene = Scene("scene", true);
  auto viewer = StartViewer(scene);
  const Window window = WaitForWindow(*viewer);
  ASSERT_NE(window, 0u);
  WaitForFrames(window, 3);
  ASSERT_FALSE(NoRenderer(scene)) << "the log says there is no renderer";
  const Silhouette before = FindCharacter(display_->Capture(window), stage);
  ASSERT_GT(before.pixels, 1000u);

  Keys("keydown", {"Up", "Left"});
  ASSERT_TRUE(WaitForFrames(window, 6));
  Keys("keyup", {"Up", "Left"});
  WaitForFrames(window, 2);
  const Silhouette both = FindCharacter(display_->Capture(window), stage);
  EXPECT_NEAR(both.centreX, before.centreX, 12.0);
  // Six frames of Up alone would take it 3 units further away, its feet some 20 pixels higher.
  EXPECT_NEAR(both.bottom, before.bottom, 6);

  // One frame of Right is 0.5 units, some 9 pixels at the character's distance.
  Keys("keydown", {"Right"});
  ASSERT_TRUE(WaitForFrames(window, 4));
  Keys("keyup", {"Right"});
  WaitForFrames(window, 2);
  const Silhouette moved = FindCharacter(display_->Capture(window), stage);
  EXPECT_GT(moved.centreX, both.centreX + 20.0);
  EXPECT_NEAR(moved.bottom, both.bottom, 12.0) << "it stays on the floor";
}

TEST_F(ViewerInARealWindow, EscapeDoesNotEndIt) {
  const fs::path scene = Scene("scene", true);
  auto viewer = StartViewer(scene);
  const Window window = WaitForWindow(*viewer);
  ASSERT_NE(window, 0u);
  Keys("keydown", {"Escape"});
  if (NoRenderer(scene)) {
    std::this_thread::sleep_for(milliseconds(500));
  } else {
    EXPECT_TRUE(WaitForFrames(window, 3)) << "frames go on with Escape held";
  }
  Keys("keyup", {"Escape"});
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_TRUE(viewer->Running());
  EXPECT_EQ(display_->WindowsNamed(kViewerCaption).size(), 1u);
}

TEST_F(ViewerInARealWindow, ASecondCopyEndsAtOnceWithCode0WithoutAWindowAndLeavesTheLogAlone) {
  const fs::path scene = Scene("scene", true);
  auto first = StartViewer(scene);
  const Window window = WaitForWindow(*first);
  ASSERT_NE(window, 0u);
  WaitForFrames(window, 2);
  const std::string log = ReadFileText(scene / "Log.txt");

  auto second = StartViewer(scene);
  const auto started = std::chrono::steady_clock::now();
  const std::optional<int> code = second->WaitForExit(milliseconds(10000));
  ASSERT_TRUE(code.has_value()) << "the second copy kept running";
  EXPECT_EQ(*code, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  EXPECT_EQ(display_->WindowsNamed(kViewerCaption).size(), 1u);
  EXPECT_TRUE(first->Running());
  EXPECT_EQ(ReadFileText(scene / "Log.txt").substr(0, log.size()), log);
}

TEST_F(ViewerInARealWindow, FocusElsewhereFreezesThePictureAndFocusBackResumesIt) {
  const fs::path scene = Scene("scene", true);
  auto viewer = StartViewer(scene);
  const Window window = WaitForWindow(*viewer);
  ASSERT_NE(window, 0u);
  ASSERT_FALSE(NoRenderer(scene)) << "the log says there is no renderer";
  ASSERT_TRUE(WaitForFrames(window, 3)) << "the picture does not change while the window is active";

  display_->OpenOtherWindow();
  std::this_thread::sleep_for(milliseconds(500));  // the frame in flight ends
  const Picture frozen = display_->Capture(window);
  std::this_thread::sleep_for(milliseconds(1000));
  EXPECT_TRUE(SamePicture(display_->Capture(window), frozen)) << "the picture went on changing";
  EXPECT_TRUE(viewer->Running());

  display_->Focus(window);
  bool changed = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!changed && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(50));
    changed = !SamePicture(display_->Capture(window), frozen);
  }
  EXPECT_TRUE(changed) << "the animation did not resume";
}

// Mesa's drivers offer no more than the version they are told to: 3.0 has no core profile.
TEST_F(ViewerInARealWindow, WithoutOpenGl33ItSaysSoInAMessageBoxAndEndsWithCode1) {
  const fs::path scene = Scene("scene", true);
  auto viewer = StartViewer(scene, {"MESA_GL_VERSION_OVERRIDE=3.0"});
  // The window it opened full screen goes once the log tells why; the box is smaller than both.
  Window box = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (box == 0 && viewer->Running() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(50));
    const std::string log = ReadFileText(scene / "Log.txt");
    if (log.find("no OpenGL 3.3 core context") == std::string::npos) continue;
    for (const Window window : display_->WindowsNamed(kViewerCaption)) {
      const WindowGeometry g = display_->Geometry(window);
      if (g.width < 1280 && g.height < 1024 && (g.width != 640 || g.height != 480)) box = window;
    }
  }
  ASSERT_NE(box, 0u) << "no message box came; the log says:\n" << ReadFileText(scene / "Log.txt");
  EXPECT_TRUE(viewer->Running()) << "it ended before the message was read";

  display_->RequestClose(box);
  const std::optional<int> code = viewer->WaitForExit(milliseconds(10000));
  ASSERT_TRUE(code.has_value()) << "the viewer did not end with the message box";
  EXPECT_EQ(*code, 1);
  EXPECT_TRUE(display_->WindowsNamed(kViewerCaption).empty());
}

enum class CloseWay { CloseBox, AltF4 };

class ViewerWindowClosed : public ViewerInARealWindow,
                           public ::testing::WithParamInterface<CloseWay> {};

TEST_P(ViewerWindowClosed, EndsTheProcessWithCode0) {
  const fs::path scene = Scene("scene", true);
  auto viewer = StartViewer(scene);
  const Window window = WaitForWindow(*viewer);
  ASSERT_NE(window, 0u);
  WaitForFrames(window, 2);
  if (GetParam() == CloseWay::AltF4) {
    Keys("key", {"alt+F4"});
  } else {
    display_->RequestClose(window);
  }
  const std::optional<int> code = viewer->WaitForExit(milliseconds(10000));
  ASSERT_TRUE(code.has_value()) << "the viewer did not end";
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(display_->WindowsNamed(kViewerCaption).empty());
  EXPECT_NE(ReadFileText(scene / "Log.txt").find("GameLib ended"), std::string::npos);
}

// Cases print as their names in test listings.
void PrintTo(CloseWay way, std::ostream* out) {
  *out << (way == CloseWay::AltF4 ? "AltF4" : "CloseBox");
}

INSTANTIATE_TEST_SUITE_P(ByCloseBoxOrAltF4, ViewerWindowClosed,
                         ::testing::Values(CloseWay::CloseBox, CloseWay::AltF4),
                         [](const ::testing::TestParamInfo<CloseWay>& way) {
                           return way.param == CloseWay::AltF4 ? "AltF4" : "CloseBox";
                         });

}  // namespace
}  // namespace gamelib::testing
