// The ground shadow: a flagged box above a floor darkens the floor once, in the box's outline
// thrown along the light onto y = 0; an unflagged box casts nothing, and the floor at y = 0 (also
// flagged) does not darken itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "picture_compare.h"
#include "render/light.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr int kSize = 160;
constexpr float kFloorGrey = 0.8f;
constexpr float kBoxBottom = 2.0f;
constexpr float kBoxTop = 4.0f;
constexpr float kHalfWidth = 1.0f;
constexpr float kUnflaggedBoxX = 7.0f;  // the unflagged box's centre; the flagged one is at 0

// Where a floor point (x, z) lies against the shadow of the box centred at x = `centreX`: each
// box point (bx, by, bz) lands at (bx, bz) - (Dx, Dz) * by / Dy. Inside or outside by at least
// `margin` world units, or neither.
enum class Side { Inside, Outside, Edge };
Side ShadowSide(float x, float z, float centreX, float margin) {
  const glm::vec3 d = kDefaultLight.direction;
  const auto within = [&](float m) {
    // Heights t in the box whose shadow can reach x and z, as one interval intersection.
    float lo = kBoxBottom + m;
    float hi = kBoxTop - m;
    for (const auto& [point, centre, slope] :
         {std::tuple{x, centreX, -d.x / d.y}, std::tuple{z, 0.0f, -d.z / d.y}}) {
      // point = b + slope * t with b within centre +- (half - m).
      const float bLo = centre - kHalfWidth + m;
      const float bHi = centre + kHalfWidth - m;
      const float t1 = (point - bHi) / slope;
      const float t2 = (point - bLo) / slope;
      lo = std::max(lo, std::min(t1, t2));
      hi = std::min(hi, std::max(t1, t2));
    }
    return lo <= hi;
  };
  if (within(margin)) return Side::Inside;
  if (!within(-margin)) return Side::Outside;
  return Side::Edge;
}

class GroundShadow : public RenderTest {
 protected:
  void SetUp() override {
    RenderSettings settings = PlainSettings();
    settings.groundShadow = true;
    UseTarget(kSize, kSize, ColorFormat::Rgba8, settings);
  }
};

TEST_F(GroundShadow, FlaggedBoxDarkensTheFloorOnceInItsOutlineAlongTheLight) {
  // The floor is a model of its own: a model's ground shadow falls on the models drawn before it.
  ModelData stage;
  Material floor = FlatMaterial(glm::vec3(kFloorGrey));
  floor.flags = MaterialFlag::GroundShadow | MaterialFlag::DoubleSided;
  AddQuad(stage, floor, {glm::vec3(-12, 0, 12), {12, 0, 12}, {12, 0, -12}, {-12, 0, -12}});
  ModelData model;
  Material flagged = FlatMaterial(glm::vec3(1.0f, 0.0f, 0.0f));
  flagged.flags = MaterialFlag::GroundShadow;
  AddBox(model, flagged, {-kHalfWidth, kBoxBottom, -kHalfWidth}, {kHalfWidth, kBoxTop, kHalfWidth});
  AddBox(model, FlatMaterial(glm::vec3(1.0f, 0.0f, 0.0f)),
         {kUnflaggedBoxX - kHalfWidth, kBoxBottom, -kHalfWidth},
         {kUnflaggedBoxX + kHalfWidth, kBoxTop, kHalfWidth});
  const ViewSetup view = Camera({3.0f, 16.0f, -8.0f}, {2.0f, 0.0f, 1.0f}, 60.0f, kSize, kSize);
  const ModelAsset stageAsset = AssetOf(stage);
  const ModelAsset boxesAsset = AssetOf(model);
  const MorphLayout stageLayout = BuildMorphLayout(*stageAsset.model);
  const MorphLayout boxesLayout = BuildMorphLayout(*boxesAsset.model);
  const Pose stagePose = MakeRestPose(*stageAsset.model, stageLayout);
  const Pose boxesPose = MakeRestPose(*boxesAsset.model, boxesLayout);
  std::unique_ptr<GpuModel> stageGpu = renderer_->Upload(stageAsset, stageLayout);
  std::unique_ptr<GpuModel> boxesGpu = renderer_->Upload(boxesAsset, boxesLayout);
  ASSERT_NE(stageGpu, nullptr);
  ASSERT_NE(boxesGpu, nullptr);
  target_->Clear(kBackground);
  renderer_->Submit(*stageGpu, stagePose, glm::mat4(1.0f), view);
  renderer_->Submit(*boxesGpu, boxesPose, glm::mat4(1.0f), view);
  renderer_->Flush();
  const PixelImage picture = ReadFrame();

  const int lit = static_cast<int>(kFloorGrey * 255.0f + 0.5f);
  const int shadowed = static_cast<int>(kFloorGrey * (1.0f - kGroundShadowColor.a) * 255.0f + 0.5f);
  int inside = 0;
  int outside = 0;
  int unflaggedShadow = 0;
  for (float x = -4.0f; x <= 10.0f; x += 0.25f) {
    for (float z = -3.0f; z <= 5.0f; z += 0.25f) {
      const glm::vec2 pixel = ToPixel(view, glm::mat4(1.0f), {x, 0.0f, z});
      const int px = static_cast<int>(pixel.x);
      const int py = static_cast<int>(pixel.y);
      if (px < 0 || py < 0 || px >= kSize || py >= kSize) continue;
      const glm::ivec4 seen = PixelAt(picture, px, py);
      if (seen.r > seen.g + 40) continue;  // a box is in front of this point
      const Side flaggedSide = ShadowSide(x, z, 0.0f, 0.15f);
      const Side unflaggedSide = ShadowSide(x, z, kUnflaggedBoxX, 0.15f);
      if (flaggedSide == Side::Inside) {
        ++inside;
        EXPECT_NEAR(seen.g, shadowed, 3) << "in the shadow at x " << x << ", z " << z;
      } else if (flaggedSide == Side::Outside && unflaggedSide != Side::Edge) {
        ++outside;
        if (unflaggedSide == Side::Inside) ++unflaggedShadow;
        EXPECT_NEAR(seen.g, lit, 3) << "lit floor at x " << x << ", z " << z;
      }
    }
  }
  EXPECT_GT(inside, 15) << "floor points inside the flagged box's shadow in sight";
  EXPECT_GT(outside, 400) << "floor points outside it in sight";
  EXPECT_GT(unflaggedShadow, 20) << "floor points where the unflagged box's shadow would be";
}

}  // namespace
}  // namespace gamelib::testing
