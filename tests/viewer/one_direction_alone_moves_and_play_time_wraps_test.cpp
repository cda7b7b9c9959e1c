// The viewer's frame rules: a step along the floor only for exactly one direction, and the play
// time advanced in double precision, wrapping to 0 when it reaches the total time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../viewer/frame_rules.h"

namespace {

constexpr double kMoveStep = 0.5;
constexpr double kPlayStep = 0.4;

struct MoveCase {
  const char* what;
  int bits;
  float dx;
  float dz;
};

TEST(MovementRule, OnlyExactlyOneDirectionMovesAndYNeverChanges) {
  const MoveCase cases[] = {
      {"nothing held", 0, 0.0f, 0.0f},
      {"down alone", kInputDown, 0.0f, -0.5f},
      {"up alone", kInputUp, 0.0f, 0.5f},
      {"left alone", kInputLeft, -0.5f, 0.0f},
      {"right alone", kInputRight, 0.5f, 0.0f},
      {"up and left", kInputUp | kInputLeft, 0.0f, 0.0f},
      {"down and up", kInputDown | kInputUp, 0.0f, 0.0f},
      {"up with Space", kInputUp | 0x2000, 0.0f, 0.0f},
      {"right with Z", kInputRight | 0x10, 0.0f, 0.0f},
      {"left with pad button 11", kInputLeft | 0x4000, 0.0f, 0.0f},
      {"Escape alone", 0x1000, 0.0f, 0.0f},
      {"every bit", -1, 0.0f, 0.0f},
  };
  const Vector3 start{1.25f, 7.5f, -3.0f};
  for (const MoveCase& c : cases) {
    const Vector3 moved = MoveByInput(start, c.bits, kMoveStep);
    EXPECT_EQ(moved.x, start.x + c.dx) << c.what;
    EXPECT_EQ(moved.y, start.y) << c.what;
    EXPECT_EQ(moved.z, start.z + c.dz) << c.what;
  }
}

TEST(MovementRule, StepsHaveNoLimitAndRoundToTheNearestFloat) {
  EXPECT_EQ(MoveByInput({1.0e6f, 0.0f, 0.0f}, kInputRight, kMoveStep).x, 1000000.5f);
  // 2^24 + 0.5 lies halfway between two floats: rounding to even keeps 2^24.
  EXPECT_EQ(MoveByInput({16777216.0f, 0.0f, 0.0f}, kInputRight, kMoveStep).x, 16777216.0f);
  EXPECT_EQ(MoveByInput({0.0f, 0.0f, -1.0e6f}, kInputDown, kMoveStep).z, -1000000.5f);
}

TEST(PlayTimeRule, AddsTheStepInDoublePrecision) {
  // 0.02f + 0.4 rounds to 0x1.ae147ap-2; adding the float 0.4f instead would give 0x1.ae147cp-2.
  EXPECT_EQ(AdvancePlayTime(0.02f, kPlayStep, 100.0f), 0x1.ae147ap-2f);
  float time = 0.0f;
  for (int frame = 0; frame < 10; ++frame) time = AdvancePlayTime(time, kPlayStep, 100.0f);
  EXPECT_EQ(time, 0x1.000002p+2f);
}

TEST(PlayTimeRule, WrapsToZeroOnReachingTheTotalAndNeverShowsIt) {
  struct Case {
    float total;
    float lastBeforeWrap;
  };
  for (const Case c : {Case{1.0f, 0.8f}, Case{0.8f, 0.4f}, Case{2.0f, 1.6f}}) {
    float time = 0.0f;
    float last = 0.0f;
    for (int frame = 0; frame < 20 && (frame == 0 || time != 0.0f); ++frame) {
      last = time;
      time = AdvancePlayTime(time, kPlayStep, c.total);
      EXPECT_LT(time, c.total);
    }
    EXPECT_EQ(time, 0.0f) << "total " << c.total;
    EXPECT_FLOAT_EQ(last, c.lastBeforeWrap) << "total " << c.total;
  }
}

TEST(PlayTimeRule, NoAnimationOrAnEmptyOneStaysAtZeroAndNotANumberStays) {
  // Without a character the total time is -1.0: every frame starts again at 0.
  EXPECT_EQ(AdvancePlayTime(0.0f, kPlayStep, -1.0f), 0.0f);
  EXPECT_EQ(AdvancePlayTime(0.0f, kPlayStep, 0.0f), 0.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(AdvancePlayTime(nan, kPlayStep, 100.0f)));
}

}  // namespace
