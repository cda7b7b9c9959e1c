// On a stage 300 units across, the self shadow of a thin pole of the stage beside a
// character-sized box is as dark as any full shadow along its middle, where a map spread over the
// whole stage leaves a faint blur; and as the character moves a little, the pole's shadow keeps
// its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>

#include "picture_compare.h"
#include "render/light.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

// Builds a stage and a character in memory, uploads both, and draws them twice through one lambda
// that changes nothing but the character's x. The first picture is checked for shadow depth at a
// floor point under the pole's shadow. The second is compared with the first pixel by pixel around
// another point of that shadow. The fixture turns self shadows on before the target is set up.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint8_t kShadowFlags = MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow;

class LargeStage : public RenderTest {
 protected:
  void SetUp() override {
    RenderSettings settings = PlainSettings();
    settings.selfShadow = true;
    UseTarget(kWidth, kHeight, ColorFormat::Rgba8, settings);
  }
};

TEST_F(LargeStage, AThinPolesShadowIsFullyDarkAndStaysPutAsTheCharacterMoves) {
  ModelData stage;
  Material floor = FlatMaterial(glm::vec3(1.0f));
  floor.flags = kShadowFlags | MaterialFlag::DoubleSided;
  AddQuad(stage, floor, {glm::vec3(-150, 0, 150), {150, 0, 150}, {150, 0, -150}, {-150, 0, -150}});
  AddBox(stage, FlatMaterial(glm::vec3(0.2f, 0.2f, 0.8f)), {40, 0, 40}, {60, 30, 60});
  Material red = FlatMaterial(glm::vec3(1.0f, 0.0f, 0.0f));
  red.flags = kShadowFlags;
  // The pole is 0.2 wide on a floor 300 wide, a ratio of 1 to 1500, so a 2048-texel map stretched
  // over the floor would give it little more than one texel.
  AddBox(stage, red, {2.9f, 0, -3.1f}, {3.1f, 3, -2.9f});
  ModelData character;
  AddBox(character, red, {-1, 0, -1}, {1, 16, 1});
  const ModelAsset stageAsset = AssetOf(stage);
  const ModelAsset characterAsset = AssetOf(character);
  const MorphLayout stageLayout = BuildMorphLayout(*stageAsset.model);
  const MorphLayout characterLayout = BuildMorphLayout(*characterAsset.model);
  const Pose stagePose = MakeRestPose(*stageAsset.model, stageLayout);
  const Pose characterPose = MakeRestPose(*characterAsset.model, characterLayout);
  std::unique_ptr<GpuModel> stageGpu = renderer_->Upload(stageAsset, stageLayout);
  std::unique_ptr<GpuModel> characterGpu = renderer_->Upload(characterAsset, characterLayout);
  ASSERT_NE(stageGpu, nullptr);
  ASSERT_NE(characterGpu, nullptr);
  const ViewSetup view = Camera({0, 9, -22}, {0, 5, 0}, 60.0f, kWidth, kHeight, 0.1f, 10000.0f);
  // Poses, view and stage matrix are shared by both calls, so a pixel that differs on the stage
  // comes from the character's move.
  const auto draw = [&](float characterX) {
    target_->Clear(kBackground);
    renderer_->Submit(*stageGpu, stagePose, glm::mat4(1.0f), view);
    renderer_->Submit(*characterGpu, characterPose,
                      glm::translate(glm::mat4(1.0f), glm::vec3(characterX, 0, 0)), view);
    renderer_->Flush();
    return target_->ReadPixels();
  };
  const PixelImage picture = draw(0.0f);
  const glm::ivec2 middle(ToPixel(view, glm::mat4(1.0f), OnFloor({3.0f, 1.5f, -3.0f})));
  int darkest = 255;
  // Taking the minimum over seven pixels tolerates a small offset in the projected point. Green
  // works because the white floor has it in full, while the red pole and character have none and
  // would pull the minimum to 0.
  for (int dx = -3; dx <= 3; ++dx)
    darkest = std::min(darkest, PixelAt(picture, middle.x + dx, middle.y).g);
  // 0.75 x 255 is about 191, so 183 to 199 passes; a blurred, fainter shadow reads higher.
  EXPECT_NEAR(darkest, 191, 8) << "the pole's shadow, a quarter darker than the lit floor";
  EXPECT_EQ(PixelAt(picture, middle.x, middle.y - 40).g, 255) << "lit floor beside it";

  const PixelImage moved = draw(0.01f);
  const glm::ivec2 pole(ToPixel(view, glm::mat4(1.0f), OnFloor({3.0f, 2.0f, -3.0f})));
  int changed = 0;
  // The 25 x 25 window must stay clear of the character and its own shadow, which do move.
  for (int y = pole.y - 12; y <= pole.y + 12; ++y) {
    for (int x = pole.x - 12; x <= pole.x + 12; ++x) {
      changed += PixelAt(picture, x, y) != PixelAt(moved, x, y) ? 1 : 0;
    }
  }
  EXPECT_EQ(changed, 0) << "pixels of the pole's shadow that changed as the character moved";
}

}  // namespace
}  // namespace gamelib::testing
