// The player's window against the library's headless picture of the same scene: a seek shows the
// pose of that time, files dropped together play as if named together, the camera motion moves
// the view and C gives the free camera back, and a resized window shows the scene at its new
// shape rather than the old picture stretched, and the light keys light the scene.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "formats/motion_data.h"
#include "player_under_test.h"
#include "x_file_drop.h"

namespace gamelib::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The window and the headless view draw with one renderer; what is left is the held stage
// picture's rounding along edges.
constexpr double kSameScene = 0.001;
// The character bowing or seen from elsewhere moves far more of the picture.
constexpr double kOtherScene = 0.01;

class TheWindowShowsTheScene : public PlayerUnderTest {
 protected:
  // The window's picture once the player shows `frame`, with the timeline long faded.
  Picture ShownAt(Window window, double frame) {
    EXPECT_TRUE(WaitForShownFrame(frame)) << "the player never showed frame " << frame;
    return display_->Capture(window);
  }

  void ExpectSame(const Picture& shown, const PixelImage& expected, const std::string& name) {
    const double apart = DifferingShare(shown, expected);
    EXPECT_LT(apart, kSameScene) << name << ": " << SaveForALook(name, shown, expected);
  }
  void ExpectOther(const Picture& shown, const PixelImage& other, const std::string& name) {
    const double apart = DifferingShare(shown, other);
    EXPECT_GT(apart, kOtherScene) << name << ": " << SaveForALook(name, shown, other);
  }
};

TEST_F(TheWindowShowsTheScene, ASeekShowsThePoseOfThatTime) {
  auto player = Start(Scene());
  const Window window = WaitForWindow(*player);
  ASSERT_NE(window, 0u);
  HeadlessScene scene(dir_.Path());
  // The greeting is 60 frames long: stood, bowing at 30, stood again.
  Keys(window, "space End Left");
  const Picture at30 = ShownAt(window, 30.0);
  ExpectSame(at30, scene.At(30.0, HeadlessScene::FreeCamera()), "frame30");
  ExpectOther(at30, scene.At(0.0, HeadlessScene::FreeCamera()), "frame30_not0");
  Keys(window, "Home period period period period period");
  ExpectSame(ShownAt(window, 5.0), scene.At(5.0, HeadlessScene::FreeCamera()), "frame5");
  display_->RequestClose(window);
  EXPECT_EQ(player->WaitForExit(milliseconds(10000)), 0);
}

TEST_F(TheWindowShowsTheScene, FilesDroppedTogetherPlayAsIfNamedTogetherOnTheCommandLine) {
  auto player = Start({});
  const Window window = WaitForWindow(*player);
  ASSERT_NE(window, 0u);
  std::vector<fs::path> files;
  for (const std::string& file : Scene()) files.push_back(dir_.Path() / file);
  std::string why;
  ASSERT_TRUE(DropFiles(display_->Name(), window, files, why)) << why;
  HeadlessScene scene(dir_.Path());
  Keys(window, "space End Left");
  ExpectSame(ShownAt(window, 30.0), scene.At(30.0, HeadlessScene::FreeCamera()), "dropped30");
  display_->RequestClose(window);
  EXPECT_EQ(player->WaitForExit(milliseconds(10000)), 0);
}

// Two camera keys two seconds apart: from before the character, then from her right.
fs::path WriteCameraMotion(const TempDir& folder) {
  MotionData motion;
  CameraKey front;
  front.target = {0.0f, 10.0f, 0.0f};
  front.distance = -25.0f;
  CameraKey side = front;
  side.frame = 60;
  side.rotation = {0.2f, 1.5707964f, 0.0f};
  motion.cameraKeys = {front, side};
  return folder.Write("camera.vmd", MotionBytes(motion));
}

TEST_F(TheWindowShowsTheScene, TheCameraMotionMovesTheViewAndCGivesTheFreeCameraBack) {
  const fs::path cameraFile = WriteCameraMotion(dir_);
  engine::Result<engine::Motion> camera = engine::Motion::Load(cameraFile);
  ASSERT_TRUE(camera) << camera.Error();
  std::vector<std::string> files = Scene();
  files.push_back("camera.vmd");
  auto player = Start(files);
  const Window window = WaitForWindow(*player);
  ASSERT_NE(window, 0u);
  HeadlessScene scene(dir_.Path());
  Keys(window, "space Home");
  const PixelImage free0 = scene.At(0.0, HeadlessScene::FreeCamera());
  const Picture moving0 = ShownAt(window, 0.0);
  ExpectSame(moving0, scene.At(0.0, camera->CameraAt(0.0f, 0.1f, 10000.0f)), "camera0");
  ExpectOther(moving0, free0, "camera0_not_free");
  Keys(window, "Right");
  const Picture moving30 = ShownAt(window, 30.0);
  ExpectSame(moving30, scene.At(30.0, camera->CameraAt(30.0f, 0.1f, 10000.0f)), "camera30");
  ExpectOther(moving30, scene.At(30.0, camera->CameraAt(0.0f, 0.1f, 10000.0f)), "camera30_moved");
  Keys(window, "c");
  ASSERT_TRUE(WaitForMorePictures(4));
  ExpectSame(display_->Capture(window), scene.At(30.0, HeadlessScene::FreeCamera()), "free30");
  display_->RequestClose(window);
  EXPECT_EQ(player->WaitForExit(milliseconds(10000)), 0);
}

// Two light keys two seconds apart: from the character's left, then from her right.
fs::path WriteLightMotion(const TempDir& folder) {
  MotionData motion;
  LightKey left;
  left.direction = {1.0f, -0.4f, 0.3f};
  LightKey right;
  right.frame = 60;
  right.color = glm::vec3(0.8f, 0.7f, 0.6f);
  right.direction = {-1.0f, -0.4f, 0.3f};
  motion.lightKeys = {left, right};
  return folder.Write("light.vmd", MotionBytes(motion));
}

TEST_F(TheWindowShowsTheScene, TheLightKeysLightTheSceneFromWhereTheySay) {
  const fs::path lightFile = WriteLightMotion(dir_);
  engine::Result<engine::Motion> light = engine::Motion::Load(lightFile);
  ASSERT_TRUE(light) << light.Error();
  std::vector<std::string> files = Scene();
  files.push_back("light.vmd");
  auto player = Start(files);
  const Window window = WaitForWindow(*player);
  ASSERT_NE(window, 0u);
  HeadlessScene scene(dir_.Path());
  const engine::Camera camera = HeadlessScene::FreeCamera();
  Keys(window, "space Home");
  const Picture fromLeft = ShownAt(window, 0.0);
  ExpectSame(fromLeft, scene.At(0.0, camera, kPlayerWidth, kPlayerHeight, light->LightAt(0.0f)),
             "light0");
  ExpectOther(fromLeft, scene.At(0.0, camera, kPlayerWidth, kPlayerHeight, light->LightAt(60.0f)),
              "light0_not_from_the_right");
  Keys(window, "End");
  ExpectSame(ShownAt(window, 60.0),
             scene.At(60.0, camera, kPlayerWidth, kPlayerHeight, light->LightAt(60.0f)), "light60");
  display_->RequestClose(window);
  EXPECT_EQ(player->WaitForExit(milliseconds(10000)), 0);
}

struct WindowShape {
  const char* name;
  int width;
  int height;
};

TEST_F(TheWindowShowsTheScene, AResizedWindowShowsTheSceneAtItsNewShape) {
  auto player = Start(Scene());
  const Window window = WaitForWindow(*player);
  ASSERT_NE(window, 0u);
  HeadlessScene scene(dir_.Path());
  Keys(window, "space Home");
  ASSERT_TRUE(WaitForShownFrame(0.0));
  for (const WindowShape shape : {WindowShape{"Square", 360, 360}, WindowShape{"Wide", 800, 240},
                                  WindowShape{"Tall", 240, 420}}) {
    SCOPED_TRACE(shape.name);
    ASSERT_EQ(Xdotool({"windowsize", std::to_string(window), std::to_string(shape.width),
                       std::to_string(shape.height)}),
              0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (display_->Geometry(window).width != shape.width &&
           std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(milliseconds(20));
    }
    ASSERT_TRUE(WaitForMorePictures(4));
    const Picture shown = display_->Capture(window);
    ASSERT_EQ(shown.width, shape.width);
    ASSERT_EQ(shown.height, shape.height);
    ExpectSame(shown, scene.At(0.0, HeadlessScene::FreeCamera(), shape.width, shape.height),
               std::string("resized_") + shape.name);
  }
  display_->RequestClose(window);
  EXPECT_EQ(player->WaitForExit(milliseconds(10000)), 0);
}

}  // namespace
}  // namespace gamelib::testing
