// The demo stage: a round floor with its top at y = 0, pumpkins behind the character and a
// backdrop, as one-bone PMX 2.0 with UTF-16 text.
#include <gtest/gtest.h>

#include <cmath>

#include "stage_model.h"

namespace gamelib::demo {
namespace {

// Lowest and highest corner of the vertices drawn by one material.
std::pair<glm::vec3, glm::vec3> BoundsOf(const ModelData& model, std::string_view material) {
  glm::vec3 low(INFINITY), high(-INFINITY);
  uint32_t first = 0;
  for (const Material& m : model.materials) {
    if (m.name == material) {
      for (uint32_t i = first; i < first + m.indexCount; ++i) {
        low = glm::min(low, model.vertices[model.indices[i]].position);
        high = glm::max(high, model.vertices[model.indices[i]].position);
      }
    }
    first += m.indexCount;
  }
  return {low, high};
}

TEST(DemoStage, IsOneBonePmx20WithUtf16Text) {
  const ModelData stage = BuildStage();
  EXPECT_EQ(stage.format, ModelFormat::Pmx);
  EXPECT_EQ(stage.version, 2.0f);
  EXPECT_EQ(stage.encoding, TextEncoding::Utf16Le);
  ASSERT_EQ(stage.bones.size(), 1u);
  EXPECT_EQ(stage.bones[0].parent, -1);
  for (const Vertex& v : stage.vertices) {
    ASSERT_EQ(v.deform, DeformType::Bdef1);
    ASSERT_EQ(v.bones[0], 0);
  }
}

TEST(DemoStage, FloorIsARoundDiscOfRadius25WithItsTopAtZero) {
  const ModelData stage = BuildStage();
  const auto [low, high] = BoundsOf(stage, "床");
  EXPECT_EQ(low.y, 0.0f);
  EXPECT_EQ(high.y, 0.0f);
  EXPECT_NEAR(high.x, kStageRadius, 0.01f);
  EXPECT_NEAR(low.z, -kStageRadius, 0.01f);
  // Nothing of the stage rises above the floor where the character stands.
  for (const Vertex& v : stage.vertices) {
    if (std::hypot(v.position.x, v.position.z) < 5.0f) {
      ASSERT_LE(v.position.y, 0.0f);
    }
  }
}

TEST(DemoStage, PumpkinsSitOnTheFloorBehindTheCharacterBeforeTheBackdrop) {
  const ModelData stage = BuildStage();
  const auto [pumpkinLow, pumpkinHigh] = BoundsOf(stage, "カボチャ");
  EXPECT_GT(pumpkinLow.z, 0.0f);
  EXPECT_NEAR(pumpkinLow.y, 0.0f, 0.1f);
  const auto [backdropLow, backdropHigh] = BoundsOf(stage, "背景");
  EXPECT_GT(backdropHigh.z, pumpkinHigh.z);
  EXPECT_GT(backdropHigh.y, 30.0f);
}

}  // namespace
}  // namespace gamelib::demo
