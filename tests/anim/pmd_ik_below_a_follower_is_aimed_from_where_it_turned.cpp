// PMD: an IK chain hanging below a bone that follows another's rotation is solved after the
// follower has turned, so its effector ends on the goal wherever the follower takes it.
#include <gtest/gtest.h>

#include "anim_fixtures.h"

namespace gamelib::testing {
namespace {

struct FollowerRig {
  ModelData model;
  int32_t source, follower, effector, ik;
};

// A follower at (0, 10, 0) copying the whole rotation of "source" (its tail bone, as a PMD
// follow-rotation bone with ratio 100 reads); below it a free two-link arm, shoulder at (2, 10, 0),
// elbow at (6, 10, 0), wrist at (10, 10, 0); the IK bone "armIK" pulls the wrist.
FollowerRig MakeRig() {
  FollowerRig rig;
  ModelData& m = rig.model;
  m.format = ModelFormat::Pmd;
  rig.source = PushBone(m, "source", {0, 10, 0});
  rig.follower = PushBone(m, "follower", {0, 10, 0}, -1, BoneFlag::InheritRotation);
  m.bones[rig.follower].tailBone = rig.source;
  m.bones[rig.follower].inheritParent = rig.source;
  m.bones[rig.follower].inheritRatio = 1.0f;
  const int32_t shoulder = PushBone(m, "shoulder", {2, 10, 0}, rig.follower);
  const int32_t elbow = PushBone(m, "elbow", {6, 10, 0}, shoulder);
  rig.effector = PushBone(m, "wrist", {10, 10, 0}, elbow);
  rig.ik = PushBone(m, "armIK", {10, 10, 0}, -1, BoneFlag::Ik);
  Bone& ik = m.bones[rig.ik];
  ik.ikTarget = rig.effector;
  ik.ikLoopCount = 100;
  ik.ikLimitAngle = 2.0f;
  ik.ikLinks = {IkLink{.bone = elbow}, IkLink{.bone = shoulder}};
  return rig;
}

TEST(PmdIk, AChainBelowAFollowerReachesGoalsOnlyItsTurnedPositionReaches) {
  const FollowerRig rig = MakeRig();
  // The source turns 90 degrees about Z over 10 frames. The goal moves with it from (8, 13, 0),
  // 6.7 from the shoulder, to (-3, 18, 0): 6.7 from where the turned follower puts the shoulder,
  // (0, 12, 0), and 9.4 from where it stands unturned, beyond the arm's reach of 8.
  MotionData motion;
  PushBoneKey(motion, "source", 0);
  PushBoneKey(motion, "source", 10, {}, Turn(90, {0, 0, 1}));
  PushBoneKey(motion, "armIK", 0, {-2, 3, 0});
  PushBoneKey(motion, "armIK", 10, {-13, 8, 0});
  Animated a(rig.model, motion);
  for (uint32_t frame = 0; frame <= 10; ++frame) {
    const Pose& pose = a.At(static_cast<float>(frame));
    const glm::quat turn = Turn(9.0f * static_cast<float>(frame), {0, 0, 1});
    EXPECT_TRUE(SameRotation(RotationOf(pose, rig.follower), turn)) << "frame " << frame;
    EXPECT_TRUE(Near(PositionOf(pose, rig.effector), PositionOf(pose, rig.ik), 0.01f))
        << "frame " << frame;
  }
}

}  // namespace
}  // namespace gamelib::testing
