// IK: a two-link leg with a PMD-style knee limit reaches, stretches towards, and ignores goals.
#include <gtest/gtest.h>

#include <cmath>

#include "anim/rotation_math.h"
#include "anim_fixtures.h"

namespace gamelib::testing {
namespace {

struct Leg {
  ModelData model;
  int32_t hip, knee, ankle, follower = -1, ik;
};

// Hip at height 10, knee at 5, ankle at 0; the IK bone sits on the ankle. Models face -Z, so a
// knee bending forward moves to negative z. With `follower`, a bone listed before the IK bone
// copies the knee's rotation.
Leg MakeLeg(bool follower = false) {
  Leg leg;
  ModelData& m = leg.model;
  leg.hip = PushBone(m, "右足", {0, 10, 0});
  leg.knee = PushBone(m, "右ひざ", {0, 5, 0}, leg.hip);
  leg.ankle = PushBone(m, "右足首", {0, 0, 0}, leg.knee);
  if (follower) {
    leg.follower = PushBone(m, "follower", {2, 5, 0}, -1, BoneFlag::InheritRotation);
    m.bones[leg.follower].inheritParent = leg.knee;
    m.bones[leg.follower].inheritRatio = 1.0f;
  }
  leg.ik = PushBone(m, "右足ＩＫ", {0, 0, 0}, -1, BoneFlag::Ik);
  Bone& ik = m.bones[leg.ik];
  ik.ikTarget = leg.ankle;
  ik.ikLoopCount = 40;
  ik.ikLimitAngle = 2.0f;
  IkLink knee;
  knee.bone = leg.knee;
  knee.hasLimit = true;
  knee.lowerLimit = {-kPi, 0, 0};
  knee.upperLimit = {Degrees(-0.5f), 0, 0};
  IkLink hip;
  hip.bone = leg.hip;
  ik.ikLinks = {knee, hip};
  return leg;
}

// The knee's rotation relative to the thigh, as Euler angles.
glm::vec3 KneeAngles(const Pose& pose, const Leg& leg) {
  return EulerXyzOf(glm::inverse(RotationOf(pose, leg.hip)) * RotationOf(pose, leg.knee));
}

TEST(Ik, ReachableGoalsAreReachedWithTheKneeBendingForward) {
  const glm::vec3 goals[] = {{0, 2, -1}, {0, 2, 1}, {0, 3, 0}, {1.5f, 4, -2}, {0, 9.5f, 0}};
  const Leg leg = MakeLeg();
  for (const glm::vec3& goal : goals) {
    MotionData motion;
    PushBoneKey(motion, "右足ＩＫ", 0, goal);
    Animated a(leg.model, motion);
    const Pose& pose = a.At(0.0f);
    EXPECT_TRUE(Near(PositionOf(pose, leg.ankle), goal, 1e-3f)) << goal.z;
    EXPECT_LT(PositionOf(pose, leg.knee).z, PositionOf(pose, leg.hip).z) << goal.y << goal.z;
    const glm::vec3 knee = KneeAngles(pose, leg);
    EXPECT_LE(knee.x, Degrees(-0.5f) + 1e-4f);
    EXPECT_NEAR(knee.y, 0.0f, 1e-4f);
    EXPECT_NEAR(knee.z, 0.0f, 1e-4f);
    // Bone lengths survive the solve.
    EXPECT_NEAR(glm::length(PositionOf(pose, leg.ankle) - PositionOf(pose, leg.knee)), 5.0f, 1e-4f);
  }
}

// The knee's bend (its X angle, negative forward) that puts a goal `distance` from the hip, with
// both leg segments 5 long.
float KneeBendFor(float distance) { return -(kPi - 2.0f * std::asin(distance / 10.0f)); }

// A PMD leg as the reader leaves it: a step of 4 x 0.1 rad, far less than a deep crouch's bend,
// so the knee gets there over several rounds. Crouching from standing until the goal is 4.6 from
// the hip: the knee bends about 126 degrees, every frame on the goal, one frame like the next.
TEST(Ik, APmdKneeStepsSteadilyIntoADeepCrouch) {
  Leg leg = MakeLeg();
  leg.model.format = ModelFormat::Pmd;
  leg.model.bones[leg.ik].ikLimitAngle = 0.4f;
  MotionData motion;
  PushBoneKey(motion, "右足ＩＫ", 0, {0, 0.5f, -0.5f});
  PushBoneKey(motion, "右足ＩＫ", 30, {0, 5.5f, -1.0f});
  PushBoneKey(motion, "右足ＩＫ", 40, {0, 5.5f, -1.0f});
  Animated a(leg.model, motion);
  for (uint32_t frame = 0; frame <= 40; ++frame) {
    const Pose& pose = a.At(static_cast<float>(frame));
    const glm::vec3 goal = PositionOf(pose, leg.ik);
    ASSERT_TRUE(Near(PositionOf(pose, leg.ankle), goal, 1e-3f)) << "frame " << frame;
    const float bend = KneeBendFor(glm::length(goal - PositionOf(pose, leg.hip)));
    ASSERT_NEAR(KneeAngles(pose, leg).x, bend, Degrees(0.1f)) << "frame " << frame;
  }
  EXPECT_LT(KneeAngles(a.At(40.0f), leg).x, Degrees(-120.0f));
}

TEST(Ik, AnUnreachableGoalStretchesTheLegStraightTowardsIt) {
  const Leg leg = MakeLeg();
  const glm::vec3 goal(0, -5, -3);
  MotionData motion;
  PushBoneKey(motion, "右足ＩＫ", 0, goal);
  Animated a(leg.model, motion);
  const Pose& pose = a.At(0.0f);
  const glm::vec3 hip = PositionOf(pose, leg.hip);
  const glm::vec3 toAnkle = PositionOf(pose, leg.ankle) - hip;
  const glm::vec3 toGoal = goal - hip;
  EXPECT_GT(glm::dot(glm::normalize(toAnkle), glm::normalize(toGoal)), std::cos(Degrees(1.0f)));
  EXPECT_GT(glm::length(toAnkle), 9.99f);
  const glm::vec3 knee = KneeAngles(pose, leg);
  EXPECT_LE(knee.x, Degrees(-0.5f) + 1e-4f);
  EXPECT_GE(knee.x, Degrees(-5.0f));
}

TEST(Ik, APropertyKeyTurningIkOffLeavesTheKeyedPose) {
  const Leg leg = MakeLeg();
  MotionData motion;
  PushBoneKey(motion, "右足ＩＫ", 0, {0, 2, -1});
  PushBoneKey(motion, "右足", 0, {}, Turn(20, {1, 0, 0}));
  PushBoneKey(motion, "右ひざ", 0, {}, Turn(-30, {1, 0, 0}));
  PushBoneKey(motion, "右足ＩＫ", 20, {0, 2, -1});
  PropertyKey off;
  off.frame = 0;
  off.ik = {{"右足ＩＫ", RawName("右足ＩＫ", 20), false}};
  PropertyKey on = off;
  on.frame = 10;
  on.ik[0].enabled = true;
  motion.propertyKeys = {off, on};

  Animated a(leg.model, motion);
  const Pose& keyed = a.At(9.5f);
  EXPECT_TRUE(SameRotation(RotationOf(keyed, leg.hip), Turn(20, {1, 0, 0})));
  EXPECT_TRUE(SameRotation(RotationOf(keyed, leg.knee), Turn(-10, {1, 0, 0})));
  EXPECT_TRUE(Near(PositionOf(a.At(10.0f), leg.ankle), {0, 2, -1}, 1e-3f));
}

TEST(Ik, PmdBonesCopyingALinksRotationSeeTheSolvedPose) {
  Leg leg = MakeLeg(true);
  leg.model.format = ModelFormat::Pmd;
  MotionData motion;
  PushBoneKey(motion, "右足ＩＫ", 0, {0, 2, -1});
  Animated a(leg.model, motion);
  const Pose& pose = a.At(0.0f);
  ASSERT_TRUE(Near(PositionOf(pose, leg.ankle), {0, 2, -1}, 1e-3f));
  const glm::quat kneeLocal = glm::inverse(RotationOf(pose, leg.hip)) * RotationOf(pose, leg.knee);
  EXPECT_GT(std::abs(EulerXyzOf(kneeLocal).x), Degrees(30.0f));
  EXPECT_TRUE(SameRotation(RotationOf(pose, leg.follower), kneeLocal));
}

}  // namespace
}  // namespace gamelib::testing
