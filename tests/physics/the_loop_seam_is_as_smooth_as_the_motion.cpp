#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "physics/chain_fixture.h"
#include "physics/physics_bake.h"

namespace gamelib::testing {
namespace {

// The viewer loops the motion, so the last recorded frame is followed by frame 0. For a motion
// whose last pose equals its first, that step must look like any other.
TEST(TheLoopSeam, IsNoLargerAChangeThanAnyStepInsideTheMotion) {
  auto model = HangingChainModel(2.0f, 2.0f);
  auto clip = SwayingClip(*model);
  std::string failure;
  auto record = BakePhysics(model, clip, failure);
  ASSERT_TRUE(record) << failure;
  ASSERT_EQ(record->sampleCount, 121u);

  float largestInside = 0.0f;
  for (uint32_t s = 0; s + 1 < record->sampleCount; ++s)
    largestInside = std::max(largestInside, LargestChange(*record, s, s + 1));
  ASSERT_GT(largestInside, 0.1f) << "the swaying root does not move the chain";
  const float seam = LargestChange(*record, record->sampleCount - 1, 0);
  EXPECT_LE(seam, largestInside + 1e-4f) << "largest step inside the motion: " << largestInside;
}

}  // namespace
}  // namespace gamelib::testing
