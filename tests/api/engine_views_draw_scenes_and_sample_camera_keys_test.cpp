// The engine's headless view draws a scene of actors through a camera onto its background, and a
// motion's camera and light keys give the camera and light at a frame.
#include <gtest/gtest.h>

#include <cmath>

#include "common/fixtures.h"
#include "gamelib/engine.h"

namespace {

namespace engine = gamelib::engine;
using gamelib::testing::TempDir;

// Pixels are stored row by row, four bytes each: (32, 24) in an image 64 wide starts at byte (24 *
// 64 + 32) * 4 = 6272. The coordinates are not checked, and the pointer is good only while the
// image lives.
const uint8_t* PixelAt(const gamelib::PixelImage& image, int x, int y) {
  return &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                      static_cast<size_t>(x)) *
                     4];
}

TEST(EngineViews, DrawAQuadBeforeTheCameraOnATransparentBackground) {
  const TempDir folder;
  const engine::Result<engine::Model> model = engine::Model::Load(
      folder.Write("quad.pmx", gamelib::testing::ModelBytes(gamelib::testing::MakeQuadModel())));
  ASSERT_TRUE(model) << model.Error();
  engine::Result<engine::HeadlessView> view = engine::HeadlessView::Create(64, 48);
  ASSERT_TRUE(view) << view.Error();
  const engine::Engine workers;
  engine::Actor quad(workers, *model);
  quad.SetPosition({0.0f, -0.5f, 0.0f});  // the unit quad centred on the view axis

  // The scene refers to the actor by address, so the actor must outlive each Draw.
  const engine::SceneModel models[] = {{&quad}};
  engine::Scene scene;
  scene.models = models;
  scene.camera.eye = {0.0f, 0.0f, -2.0f};
  scene.camera.target = {0.0f, 0.0f, 0.0f};
  // With alpha 0 behind it, a pixel's alpha alone tells whether the quad covers it.
  scene.background = {0.0f, 0.0f, 0.0f, 0.0f};
  const engine::Result<gamelib::PixelImage> picture = view->Draw(scene);
  ASSERT_TRUE(picture) << picture.Error();
  ASSERT_EQ(picture->width, 64);
  ASSERT_EQ(picture->height, 48);
  EXPECT_EQ(PixelAt(*picture, 32, 24)[3], 255) << "the quad covers the middle";
  EXPECT_EQ(PixelAt(*picture, 1, 1)[3], 0) << "the background stays transparent";

  // Each bad scene is a fresh copy of the one that just drew, with one value spoiled, so the
  // failure can only come from that value.
  engine::Scene lit = scene;
  lit.light.direction = {0.0f, 0.0f, 0.0f};
  EXPECT_FALSE(view->Draw(lit)) << "a light without a direction";
  engine::Scene blind = scene;
  blind.camera.target = blind.camera.eye;
  EXPECT_FALSE(view->Draw(blind)) << "a camera without a direction";
  // A view with no width is refused at creation.
  EXPECT_FALSE(engine::HeadlessView::Create(0, 48));
}

TEST(EngineMotions, CameraAndLightKeysGiveTheCameraAndLightAtAFrame) {
  const TempDir folder;
  gamelib::MotionData data;
  gamelib::CameraKey camera;
  camera.target = {0.0f, 10.0f, 0.0f};
  // The distance is added along Z from the target: with no rotation, a target of (0, 10, 0) and
  // -45 put the eye at (0, 10, -45).
  camera.distance = -45.0f;
  // The key holds degrees, while the sampled camera gives radians: 30 becomes about 0.524.
  camera.viewAngle = 30;
  data.cameraKeys = {camera};
  // Each light key is a frame, a colour and a direction.
  data.lightKeys = {{0, glm::vec3(0.0f), glm::vec3(0.0f, -1.0f, 0.0f)},
                    {10, glm::vec3(1.0f), glm::vec3(1.0f, -1.0f, 0.0f)}};
  data.totalFrames = 10;
  const engine::Result<engine::Motion> motion =
      engine::Motion::Load(folder.Write("keys.vmd", gamelib::testing::MotionBytes(data)));
  ASSERT_TRUE(motion) << motion.Error();

  ASSERT_TRUE(motion->HasCamera());
  // The near and far distances are the caller's and come back unchanged. With a single camera key,
  // frame 3 gives that key's values.
  const engine::Camera at = motion->CameraAt(3.0f, 0.5f, 500.0f);
  EXPECT_EQ(at.eye, (engine::Vec3{0.0f, 10.0f, -45.0f})) << "in front of the target";
  EXPECT_EQ(at.target, (engine::Vec3{0.0f, 10.0f, 0.0f}));
  EXPECT_EQ(at.up, (engine::Vec3{0.0f, 1.0f, 0.0f}));
  EXPECT_FLOAT_EQ(at.fieldOfViewY, 30.0f * 3.14159265f / 180.0f);
  EXPECT_EQ(at.nearDistance, 0.5f);
  EXPECT_EQ(at.farDistance, 500.0f);

  ASSERT_TRUE(motion->HasLight());
  // Frame 5 is halfway between the keys at 0 and 10, so the colour is 0.5 throughout and the
  // direction's x is 0.5. The direction is not normalised: its y stays -1.
  const engine::Light half = motion->LightAt(5.0f);
  EXPECT_EQ(half.color, (engine::Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(half.direction, (engine::Vec3{0.5f, -1.0f, 0.0f}));
  EXPECT_EQ(motion->LightAt(50.0f).color, (engine::Vec3{1.0f, 1.0f, 1.0f})) << "held after";
}

}  // namespace
