// Shadows on the floor: a box above a white floor darkens it by a quarter in every shadow mode
// (self shadow with or without ground shadow, ground shadow alone), never twice; and a model's
// ground shadow falls on other models only, so a stage's walls throw no flattened copy of
// themselves onto the stage's own floor while a character's shadow still lands on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "picture_compare.h"
#include "render/light.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr int kSize = 160;

constexpr uint8_t kEveryShadowFlag =
    MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow | MaterialFlag::GroundShadow;

ModelData Floor(float halfSize) {
  ModelData floor;
  Material white = FlatMaterial(glm::vec3(1.0f));
  white.flags = kEveryShadowFlag | MaterialFlag::DoubleSided;
  AddQuad(floor, white,
          {glm::vec3(-halfSize, 0, halfSize),
           {halfSize, 0, halfSize},
           {halfSize, 0, -halfSize},
           {-halfSize, 0, -halfSize}});
  return floor;
}

ModelData Box(glm::vec3 centre, float half) {
  ModelData box;
  Material red = FlatMaterial(glm::vec3(1.0f, 0.0f, 0.0f));
  red.flags = kEveryShadowFlag;
  AddBox(box, red, centre - glm::vec3(half), centre + glm::vec3(half));
  return box;
}

// Median green of the 5 x 5 pixels around where `point` shows.
int GreenAround(const PixelImage& picture, const ViewSetup& view, glm::vec3 point) {
  const glm::ivec2 centre(ToPixel(view, glm::mat4(1.0f), point));
  std::vector<int> greens;
  for (int y = centre.y - 2; y <= centre.y + 2; ++y) {
    for (int x = centre.x - 2; x <= centre.x + 2; ++x) greens.push_back(PixelAt(picture, x, y).g);
  }
  std::nth_element(greens.begin(), greens.begin() + 12, greens.end());
  return greens[12];
}

class FloorShadow : public RenderTest {
 protected:
  // The models, one scene, in order.
  PixelImage DrawScene(const RenderSettings& settings, const std::vector<ModelAsset>& assets,
                       const ViewSetup& view) {
    UseTarget(kSize, kSize, ColorFormat::Rgba8, settings);
    std::vector<MorphLayout> layouts;
    std::vector<Pose> poses;
    std::vector<std::unique_ptr<GpuModel>> models;
    for (const ModelAsset& asset : assets) {
      layouts.push_back(BuildMorphLayout(*asset.model));
      poses.push_back(MakeRestPose(*asset.model, layouts.back()));
      models.push_back(renderer_->Upload(asset, layouts.back()));
      EXPECT_NE(models.back(), nullptr);
    }
    target_->Clear(kBackground);
    for (size_t i = 0; i < models.size(); ++i) {
      renderer_->Submit(*models[i], poses[i], glm::mat4(1.0f), view);
    }
    renderer_->Flush();
    return target_->ReadPixels();
  }
};

struct ModeCase {
  const char* name;
  bool selfShadow;
  bool groundShadow;
};

class ShadowMode : public FloorShadow, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ShadowMode, DarkensAWhiteFloorByAQuarter) {
  RenderSettings settings = PlainSettings();
  settings.selfShadow = GetParam().selfShadow;
  settings.groundShadow = GetParam().groundShadow;
  const glm::vec3 boxCentre(0.0f, 3.0f, 0.0f);
  const ViewSetup view = Camera({0, 14, -8}, {0, 0, 0}, 60.0f, kSize, kSize);
  const PixelImage picture =
      DrawScene(settings, {AssetOf(Floor(12.0f)), AssetOf(Box(boxCentre, 1.0f))}, view);
  const int lit = GreenAround(picture, view, {4.0f, 0.0f, -4.0f});
  const int shadowed = GreenAround(picture, view, OnFloor(boxCentre));
  EXPECT_EQ(lit, 255);
  EXPECT_NEAR(1.0 - shadowed / 255.0, 0.25, 0.05) << "shadowed floor green " << shadowed;
}

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Modes, ShadowMode,
                         ::testing::Values(ModeCase{"SelfAndGroundShadow", true, true},
                                           ModeCase{"SelfShadowOnly", true, false},
                                           ModeCase{"GroundShadowOnly", false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(FloorShadow, AStageThrowsNoGroundShadowOnItsOwnFloorButACharactersFallsOnIt) {
  RenderSettings settings = PlainSettings();
  settings.groundShadow = true;
  // A stage: a floor and a wall standing on it, every material flagged as a stage's are.
  ModelData stage = Floor(12.0f);
  Material wall = FlatMaterial(glm::vec3(0.0f, 0.0f, 1.0f));
  wall.flags = kEveryShadowFlag;
  AddBox(stage, wall, {2.0f, 0.0f, -3.0f}, {2.2f, 3.0f, 3.0f});
  const glm::vec3 characterCentre(-3.0f, 3.0f, 0.0f);
  const ViewSetup view = Camera({-6, 12, -8}, {0, 0, 0}, 60.0f, kSize, kSize);
  const PixelImage picture =
      DrawScene(settings, {AssetOf(stage), AssetOf(Box(characterCentre, 0.7f))}, view);
  const glm::vec3 underWallsShadow = OnFloor({2.0f, 1.6f, -0.3f});
  EXPECT_EQ(GreenAround(picture, view, underWallsShadow), 255)
      << "the floor where the wall's flattened copy would fall";
  EXPECT_NEAR(1.0 - GreenAround(picture, view, OnFloor(characterCentre)) / 255.0, 0.25, 0.05)
      << "the floor under the character";
}

}  // namespace
}  // namespace gamelib::testing
