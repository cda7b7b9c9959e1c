// Keyframe evaluation: eased curves, the later key's curve, held ends, and poses that depend on
// the time alone.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "anim/bezier_curve.h"
#include "anim/track_sampling.h"
#include "anim_fixtures.h"

namespace gamelib::testing {
namespace {

// Bytes come as x1, y1, x2, y2, with 0 to 127 spanning the unit square, so 127 stands for 1.
BezierCurve Curve(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) { return {x1, y1, x2, y2}; }

struct CurveCase {
  BezierCurve curve;
  float s;
  float weight;
};

// With x1 = x2 = 0 and y1 = y2 = 1 the curve is x = u^3, y = 1 - (1 - u)^3; mirrored, x and y
// swap roles. The diagonal curves give s itself.
TEST(BezierWeight, MatchesHandComputedCurves) {
  // The expected weight as a function of the curve parameter u, not of s. For the first curve u is
  // the cube root of s, so s = 0.001 gives u = 0.1 and a weight of easeOut(0.1) = 0.271.
  const auto easeOut = [](float u) { return 1.0f - std::pow(1.0f - u, 3.0f); };
  // The mirrored rows feed easeOut(u) in and expect u^3 back: 0.488 in gives 0.2^3 = 0.008. The
  // last two rows pin both ends of an uneven curve to exactly 0 and 1.
  const CurveCase cases[] = {
      {Curve(20, 20, 107, 107), 0.3f, 0.3f},
      {Curve(0, 0, 127, 127), 0.71f, 0.71f},
      {Curve(0, 127, 0, 127), 0.125f, 0.875f},
      {Curve(0, 127, 0, 127), 0.001f, easeOut(0.1f)},
      {Curve(0, 127, 0, 127), 0.729f, easeOut(0.9f)},
      {Curve(127, 0, 127, 0), 0.875f, 0.125f},
      {Curve(127, 0, 127, 0), easeOut(0.2f), 0.008f},
      // x1 = 0, x2 = 1: x(1/2) = 1/2; y1 = y2 = 1: y(1/2) = 7/8.
      {Curve(0, 127, 127, 127), 0.5f, 0.875f},
      {Curve(64, 10, 90, 127), 0.0f, 0.0f},
      {Curve(64, 10, 90, 127), 1.0f, 1.0f},
  };
  for (const CurveCase& c : cases) {
    // The casts to int make the control bytes print as numbers; a uint8_t would be streamed as a
    // character.
    EXPECT_NEAR(BezierWeight(c.curve, c.s), c.weight, 2e-5f)
        << int(c.curve.x1) << "," << int(c.curve.y1) << "," << int(c.curve.x2) << ","
        << int(c.curve.y2) << " at " << c.s;
  }
}

// Bytes such as 255 put control points near 2, outside the unit square, where x need not rise
// steadily with u. Only the range is checked, and a NaN fails too because both comparisons are
// then false.
TEST(BezierWeight, StaysInRangeForControlBytesPast127) {
  for (float s = 0.0f; s <= 1.0f; s += 0.05f) {
    const float w = BezierWeight(Curve(255, 200, 3, 255), s);
    EXPECT_TRUE(w >= 0.0f && w <= 1.0f) << s << " -> " << w;
  }
}

// Channels 0 to 2 are the X, Y and Z translation and 3 is the rotation. Y and Z keep their default
// curves, so a test can tell an eased channel from a straight one within the same span.
BoneTrack TwoKeyTrack() {
  BoneTrack track;
  BoneKey k0;
  k0.frame = 10;
  k0.curves[0] = Curve(127, 0, 127, 0);  // must not be used: the span takes k1's curves
  BoneKey k1;
  k1.frame = 20;
  k1.translation = glm::vec3(8.0f, 4.0f, -2.0f);
  k1.rotation = Turn(90.0f, {0, 1, 0});
  k1.curves[0] = Curve(0, 127, 0, 127);  // X eased
  k1.curves[3] = Curve(0, 127, 0, 127);  // rotation eased the same way
  track.keys = {k0, k1};
  return track;
}

// Time 11.25 lies 1.25 into a span of 10 frames, so s = 0.125 and the eased weight is 0.875: X is
// 7 and the turn 78.75 degrees, while Y is only 0.5. Had the sampler used k0's curve, X would be
// nearly 0.
TEST(BoneTrackSampling, EachChannelFollowsTheLaterKeysCurve) {
  const BoneTrack track = TwoKeyTrack();
  uint32_t cursor = 0;
  const BoneSample s = SampleBoneTrack(track, 11.25f, cursor);  // s = 0.125
  EXPECT_TRUE(Near(s.translation, {8.0f * 0.875f, 4.0f * 0.125f, -2.0f * 0.125f}));
  EXPECT_TRUE(SameRotation(s.rotation, Turn(90.0f * 0.875f, {0, 1, 0})));
}

TEST(BoneTrackSampling, HoldsTheFirstAndLastKeysOutsideTheSpan) {
  const BoneTrack track = TwoKeyTrack();
  uint32_t cursor = 0;
  // Times before the first key and exactly on it must agree. The same cursor then goes on to the
  // second loop, past the last key.
  for (float t : {0.0f, 9.5f, 10.0f}) {
    const BoneSample s = SampleBoneTrack(track, t, cursor);
    EXPECT_TRUE(Near(s.translation, glm::vec3(0.0f))) << t;
    EXPECT_TRUE(SameRotation(s.rotation, glm::quat(1, 0, 0, 0))) << t;
  }
  for (float t : {20.0f, 35.0f}) {
    const BoneSample s = SampleBoneTrack(track, t, cursor);
    EXPECT_TRUE(Near(s.translation, {8.0f, 4.0f, -2.0f})) << t;
    EXPECT_TRUE(SameRotation(s.rotation, Turn(90.0f, {0, 1, 0}))) << t;
  }
}

TEST(BoneTrackSampling, SlerpTakesTheShortWayAndOneKeyHoldsEverywhere) {
  BoneTrack track;
  track.keys.resize(2);
  track.keys[1].frame = 4;
  // Without a sign flip, halfway would be a turn of -150 degrees instead of 30.
  track.keys[1].rotation = -Turn(60.0f, {1, 0, 0});  // the same turn with w < 0
  uint32_t cursor = 0;
  EXPECT_TRUE(SameRotation(SampleBoneTrack(track, 2.0f, cursor).rotation, Turn(30.0f, {1, 0, 0})));

  // The cursor keeps whatever the two-key track left in it, so the sampler has to cope with a
  // position that may not fit the shorter track.
  track.keys.resize(1);
  track.keys[0].frame = 7;
  track.keys[0].translation = glm::vec3(1, 2, 3);
  for (float t : {0.0f, 7.0f, 100.0f}) {
    EXPECT_TRUE(Near(SampleBoneTrack(track, t, cursor).translation, {1, 2, 3})) << t;
  }
}

// Morph keys hold just a frame and a weight, with no curve. Frame 10 is halfway from 0.2 to 1.0,
// hence 0.6.
TEST(MorphTrackSampling, InterpolatesLinearlyAndHoldsTheEnds) {
  MorphTrack track;
  track.keys = {{5, 0.2f}, {15, 1.0f}, {25, 0.0f}};
  uint32_t cursor = 0;
  EXPECT_FLOAT_EQ(SampleMorphTrack(track, 0.0f, cursor), 0.2f);
  EXPECT_FLOAT_EQ(SampleMorphTrack(track, 10.0f, cursor), 0.6f);
  EXPECT_FLOAT_EQ(SampleMorphTrack(track, 20.0f, cursor), 0.5f);
  EXPECT_FLOAT_EQ(SampleMorphTrack(track, 30.0f, cursor), 0.0f);
}

TEST(MotionPlayback, StraightDefaultCurvesMoveABoneLinearly) {
  ModelData model;
  const int32_t bone = PushBone(model, "センター", {0, 1, 0});
  MotionData motion;
  PushBoneKey(motion, "センター", 0);
  PushBoneKey(motion, "センター", 30, {3, 0, 6});
  Animated a(model, motion);
  // A key's translation is an offset from the rest position: at 7.5 a quarter of (3, 0, 6) is
  // added to (0, 1, 0), giving (0.75, 1, 1.5).
  for (float t : {0.0f, 7.5f, 15.0f, 29.0f, 30.0f}) {
    EXPECT_TRUE(Near(PositionOf(a.At(t), bone), glm::vec3(0, 1, 0) + glm::vec3(3, 0, 6) * (t / 30)))
        << t;
  }
  // The length is the last key's frame. SetTime still returns true for a time outside the motion
  // but clamps it, so 45 becomes 30 and -3 becomes 0.
  EXPECT_FLOAT_EQ(a.animator.TotalTime(a.slot), 30.0f);
  EXPECT_TRUE(a.animator.SetTime(a.slot, 45.0f));
  EXPECT_FLOAT_EQ(a.animator.Time(a.slot), 30.0f);
  EXPECT_TRUE(a.animator.SetTime(a.slot, -3.0f));
  EXPECT_FLOAT_EQ(a.animator.Time(a.slot), 0.0f);
}

TEST(MotionPlayback, PosesDependOnTheTimeAloneWhateverOrderTimesComeIn) {
  ModelData model;
  const int32_t root = PushBone(model, "root", {0, 0, 0});
  const int32_t arm = PushBone(model, "arm", {0, 1, 0}, root);
  PushBone(model, "hand", {0, 2, 0}, arm);
  MotionData motion;
  // The seed is fixed so that reruns draw the same angles. The values themselves don't matter,
  // since both players run the same motion and are compared with each other.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> angle(-90.0f, 90.0f);
  for (uint32_t f = 0; f <= 60; f += 3) {
    PushBoneKey(motion, "root", f, {0, 0, angle(random) / 90}, Turn(angle(random), {0, 1, 0}));
    // Of the multiples of 3 only every second one is even, so the arm has keys 6 frames apart and
    // the root 3; their tracks change span at different times.
    if (f % 2 == 0) PushBoneKey(motion, "arm", f, {}, Turn(angle(random), {1, 0, 1}));
  }
  std::vector<float> times;
  for (float t = 0.0f; t <= 60.0f; t += 0.4f) times.push_back(t);

  Animated forward(model, motion);
  std::vector<std::vector<glm::mat4>> expected;
  for (float t : times) expected.push_back(forward.At(t).globals);

  std::vector<size_t> order(times.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  // A fresh player, so nothing carries over from the forward run. The matrices are compared
  // exactly, without a tolerance: any result that depended on the previously sampled time would
  // show up here.
  Animated shuffled(model, motion);
  for (size_t i : order) {
    ASSERT_EQ(shuffled.At(times[i]).globals, expected[i]) << "time " << times[i];
  }
}

}  // namespace
}  // namespace gamelib::testing
