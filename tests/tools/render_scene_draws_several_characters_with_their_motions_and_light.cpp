// render-scene's scene: several characters, one playing two motions together (the later one
// overriding the earlier on the bones both key), placed where asked, through a camera motion
// whose light keys light the scene. The frame is the library's own headless picture of that
// scene, and the light's direction decides which side of the figure is lit.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "common/fixtures.h"
#include "common/scene_pictures.h"
#include "common/test_models.h"
#include "demo_scene.h"
#include "formats/motion_data.h"
#include "gamelib/engine.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;
namespace engine = gamelib::engine;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFrame = 30.0f;

// A camera key looking at the characters from the front, and a light key from `direction`.
MotionData CameraAndLight(glm::vec3 direction) {
  MotionData motion;
  CameraKey camera;
  camera.distance = -40.0f;
  camera.target = glm::vec3(0.0f, 10.0f, 0.0f);
  motion.cameraKeys.push_back(camera);
  LightKey light;
  light.color = glm::vec3(0.9f, 0.7f, 0.6f);
  light.direction = direction;
  motion.lightKeys.push_back(light);
  return motion;
}

// The right arm raised for the whole dance.
MotionData RaisedArm() {
  MotionData motion;
  const glm::quat raised = glm::angleAxis(1.2f, glm::vec3(0.0f, 0.0f, 1.0f));
  AddBoneKey(motion, "右腕", 0, glm::vec3(0.0f), raised);
  AddBoneKey(motion, "右腕", 120, glm::vec3(0.0f), raised);
  return motion;
}

struct Files {
  fs::path character, dance, arm, camera;
};

Files WriteScene(const TempDir& scratch, glm::vec3 lightDirection) {
  WriteDemoScene(scratch.Path() / "scene");
  const fs::path folder = scratch.Path() / "scene";
  return Files{folder / fs::u8path(demo::kCharacterPath), folder / fs::u8path(demo::kDancePath),
               scratch.Write("arm.vmd", MotionBytes(RaisedArm())),
               scratch.Write("camera.vmd", MotionBytes(CameraAndLight(lightDirection)))};
}

PixelImage RenderFrame(const TempDir& scratch, const Files& files, const std::string& name) {
  const fs::path frames = scratch.Path() / name;
  const ProgramRun run = RunRenderScene({"--character", files.character.string(),
                                         "--place",     "-6,0,0",
                                         "--character", files.character.string(),
                                         "--motion",    files.dance.string(),
                                         "--motion",    files.arm.string(),
                                         "--place",     "6,0,0",
                                         "--camera",    files.camera.string(),
                                         "--size",      "160x120",
                                         "--from",      "30",
                                         "--to",        "31",
                                         "--output",    frames.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return ReadPng(frames / "frame-000030.png");
}

// The library's picture of the same scene, drawn through the engine's public interface.
PixelImage LibraryPicture(const Files& files) {
  const engine::Engine bakes;
  // Each character a model of its own, as render-scene loads them: one model drawn twice with two
  // poses would be drawn as two scenes, neither's shadow on the other.
  engine::Result<engine::Model> model = engine::Model::Load(files.character);
  engine::Result<engine::Model> again = engine::Model::Load(files.character);
  engine::Result<engine::Motion> dance = engine::Motion::Load(files.dance);
  engine::Result<engine::Motion> arm = engine::Motion::Load(files.arm);
  engine::Result<engine::Motion> camera = engine::Motion::Load(files.camera);
  EXPECT_TRUE(model && again && dance && arm && camera);
  if (!model || !again || !dance || !arm || !camera) return {};
  // The first character plays the motion beside it, the second the dance with the arm over it.
  engine::Actor first(bakes, *model);
  first.SetPosition({-6.0f, 0.0f, 0.0f});
  EXPECT_TRUE(first.Attach(*model->MotionBeside(0)).Ok());
  engine::Actor second(bakes, *again);
  second.SetPosition({6.0f, 0.0f, 0.0f});
  EXPECT_TRUE(second.Attach(*dance, engine::AttachOptions{false}).Ok());
  EXPECT_TRUE(second.Attach(*arm).Ok());
  first.PoseAt(kFrame);
  second.PoseAt(kFrame);
  // Four samples a pixel, as render-scene draws by default.
  engine::Result<engine::HeadlessView> view =
      engine::HeadlessView::Create(kWidth, kHeight, engine::AntiAliasing::Samples4);
  EXPECT_TRUE(view) << view.Error();
  if (!view) return {};
  const engine::SceneModel models[] = {{&first}, {&second}};
  engine::Scene scene;
  scene.models = models;
  scene.camera = camera->CameraAt(kFrame, 0.1f, 10000.0f);  // render-scene's clip range
  scene.light = camera->LightAt(kFrame);
  engine::Result<PixelImage> picture = view->Draw(scene);
  EXPECT_TRUE(picture) << picture.Error();
  return picture ? *picture : PixelImage{};
}

TEST(RenderSceneScene, TwoCharactersOneWithTwoMotionsAreTheLibrarysPicture) {
  const TempDir scratch;
  const Files files = WriteScene(scratch, glm::vec3(-0.5f, -1.0f, 0.5f));
  const PixelImage frame = RenderFrame(scratch, files, "frames");
  ExpectSamePicture(LibraryPicture(files), frame, "duet");
}

// The summed brightness of the figure's left and right halves (every pixel off the black).
std::pair<double, double> HalvesBrightness(const PixelImage& image) {
  std::pair<double, double> sums{0.0, 0.0};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      const double brightness = pixel[0] + pixel[1] + pixel[2];
      (x < image.width / 2 ? sums.first : sums.second) += brightness;
    }
  }
  return sums;
}

TEST(RenderSceneScene, TheLightsDirectionTurnsTheLitSide) {
  const TempDir fromLeft;
  const TempDir fromRight;
  // Light keys point from the light into the scene: towards +x lights the figures' left sides.
  const auto [leftLitLeft, leftLitRight] = HalvesBrightness(
      RenderFrame(fromLeft, WriteScene(fromLeft, glm::vec3(1.0f, -0.3f, 0.0f)), "frames"));
  const auto [rightLitLeft, rightLitRight] = HalvesBrightness(
      RenderFrame(fromRight, WriteScene(fromRight, glm::vec3(-1.0f, -0.3f, 0.0f)), "frames"));
  // Each half of the picture is brighter under the light on its side.
  EXPECT_GT(leftLitLeft, rightLitLeft);
  EXPECT_GT(rightLitRight, leftLitRight);
}

}  // namespace
}  // namespace gamelib::testing
