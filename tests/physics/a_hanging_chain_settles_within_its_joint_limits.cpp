#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "physics/chain_fixture.h"
#include "physics/physics_bake.h"

namespace gamelib::testing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct ChainCase {
  std::string name;
  float firstLimit;
  uint32_t frames;
  float firstLinkDrop;  // expected angle of link 1 below the horizontal
  RigidBodyMode mode = RigidBodyMode::Physics;
};

class HangingChain : public ::testing::TestWithParam<ChainCase> {};

float DegreesBelowHorizontal(const glm::vec3& direction) {
  return std::atan2(-direction.y, std::hypot(direction.x, direction.z)) * 180.0f / kPi;
}

TEST_P(HangingChain, HangsFromFrameZeroOnWithinItsLimits) {
  const ChainCase& c = GetParam();
  auto model = HangingChainModel(c.firstLimit, 2.0f, c.mode);
  std::string failure;
  auto record = BakePhysics(model, StillClip(*model, c.frames), failure);
  ASSERT_TRUE(record) << failure;
  EXPECT_EQ(record->bones, (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(record->sampleCount, c.frames + 1);
  ASSERT_EQ(record->samples.size(), record->sampleCount * record->bones.size());

  for (uint32_t s = 0; s < record->sampleCount; ++s) {
    SCOPED_TRACE("sample " + std::to_string(s));
    // The first link hangs from the anchor: pinned at its start, bent down to its limit or to
    // the vertical; the links after it hang straight down.
    const BakedTransform& first = Sample(*record, s, 0);
    EXPECT_LT(glm::distance(first.translation, glm::vec3(0, 20, 0)), 0.05f);
    EXPECT_NEAR(DegreesBelowHorizontal(LinkDirection(first)), c.firstLinkDrop, 4.0f);
    for (size_t i = 1; i < record->bones.size(); ++i) {
      const BakedTransform& link = Sample(*record, s, i);
      EXPECT_NEAR(DegreesBelowHorizontal(LinkDirection(link)), 90.0f, 4.0f) << "link " << i + 1;
      // Each link starts where the one before it ends.
      const BakedTransform& before = Sample(*record, s, i - 1);
      const glm::vec3 end = before.translation + kLinkLength * LinkDirection(before);
      EXPECT_LT(glm::distance(link.translation, end), 0.05f) << "link " << i + 1;
    }
  }
}

// Cases print as their names in test listings.
void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, HangingChain,
    ::testing::Values(ChainCase{"FreeToHangStraightDown", 2.0f, 200, 90.0f},
                      ChainCase{"FirstJointStopsAtFortyFiveDegrees", kPi / 4, 30, 45.0f},
                      ChainCase{"MotionOfLengthZeroGivesOneSample", 2.0f, 0, 90.0f},
                      // Bones that keep their position stay joined to the links above them.
                      ChainCase{"LinksThatKeepTheirBonePositions", 2.0f, 30, 90.0f,
                                RigidBodyMode::PhysicsWithBonePosition}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace gamelib::testing
