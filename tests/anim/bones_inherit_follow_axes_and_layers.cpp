// Bone solving: parents carrying children, inherited rotation and translation, fixed axes, deform
// layers, and baked physics records applied between the two passes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "anim_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr uint16_t kInheritRotation = BoneFlag::InheritRotation;
constexpr uint16_t kInheritTranslation = BoneFlag::InheritTranslation;

// Adds to the flags PushBone set, but replaces the source and ratio, so a bone has one inherit
// source here.
void Inherit(ModelData& model, int32_t bone, int32_t from, float ratio, uint16_t flags) {
  model.bones[bone].flags |= flags;
  model.bones[bone].inheritParent = from;
  model.bones[bone].inheritRatio = ratio;
}

// One row of the table: a skeleton with keys, and the global position and rotation the checked
// bone must have at `time`. The expected values are worked out by hand, not taken from the solver.
struct BoneCase {
  const char* what;
  // Builds the skeleton and its keys; returns the bone to check.
  std::function<int32_t(ModelData&, MotionData&)> build;
  glm::vec3 position;
  glm::quat rotation;
  float time = 0.0f;
};

// A root bone "twist" turning about X only.
void FixedAxisBone(ModelData& m) {
  // Must be the first bone pushed, since the next line and the cases using it address it as index
  // 0.
  PushBone(m, "twist", {0, 0, 0}, -1, BoneFlag::FixedAxis);
  m.bones[0].fixedAxis = {1, 0, 0};
}

// A unit axis in the XY plane, `degrees` from +X.
glm::vec3 AxisOffX(float degrees) {
  return {std::cos(Degrees(degrees)), std::sin(Degrees(degrees)), 0};
}

// Bone b is not a child of a, so the turn can reach it only through the inherit. Its position
// stays at its bind place for the same reason.
int32_t InheritedRotation(ModelData& m, MotionData& motion, float ratio) {
  PushBone(m, "a", {0, 0, 0});
  const int32_t b = PushBone(m, "b", {1, 0, 0});
  Inherit(m, b, 0, ratio, kInheritRotation);
  PushBoneKey(motion, "a", 0, {}, Turn(90, {0, 0, 1}));
  return b;
}

const BoneCase kCases[] = {
    {"a rotated parent carries a translated child and grandchild",
     [](ModelData& m, MotionData& motion) {
       const int32_t parent = PushBone(m, "parent", {0, 0, 0});
       const int32_t child = PushBone(m, "child", {0, 1, 0}, parent);
       const int32_t grandchild = PushBone(m, "grandchild", {0, 2, 0}, child);
       PushBoneKey(motion, "parent", 0, {}, Turn(90, {0, 0, 1}));
       // The child's offset (0, 1, 0) plus this key is (1, 1, 0), which the parent's quarter turn
       // takes to (-1, 1, 0). The grandchild's own offset (0, 1, 0) turns into (-1, 0, 0), giving
       // (-2, 1, 0).
       PushBoneKey(motion, "child", 0, {1, 0, 0});
       return grandchild;
     },
     {-2, 1, 0},
     Turn(90, {0, 0, 1})},
    {"inherited rotation at ratio 1",
     [](ModelData& m, MotionData& motion) { return InheritedRotation(m, motion, 1.0f); },
     {1, 0, 0},
     Turn(90, {0, 0, 1})},
    {"inherited rotation at ratio 0.5",
     [](ModelData& m, MotionData& motion) { return InheritedRotation(m, motion, 0.5f); },
     {1, 0, 0},
     Turn(45, {0, 0, 1})},
    {"inherited rotation at ratio -1",
     [](ModelData& m, MotionData& motion) { return InheritedRotation(m, motion, -1.0f); },
     {1, 0, 0},
     Turn(-90, {0, 0, 1})},
    {"a chain of inherits adds the middle bone's own motion",
     [](ModelData& m, MotionData& motion) {
       PushBone(m, "a", {0, 0, 0});
       const int32_t b = PushBone(m, "b", {1, 0, 0});
       const int32_t c = PushBone(m, "c", {2, 0, 0});
       Inherit(m, b, 0, 1.0f, kInheritRotation);
       // Bone b ends at 60 inherited plus 30 of its own, 90 degrees, and c takes half, 45. Passing
       // on only the inherited part would give 30, only b's own key 15.
       Inherit(m, c, b, 0.5f, kInheritRotation);
       PushBoneKey(motion, "a", 0, {}, Turn(60, {0, 0, 1}));
       PushBoneKey(motion, "b", 0, {}, Turn(30, {0, 0, 1}));
       return c;
     },
     {2, 0, 0},
     Turn(45, {0, 0, 1})},
    {"inherited translation scales the source's motion offset",
     [](ModelData& m, MotionData& motion) {
       PushBone(m, "a", {0, 0, 0});
       const int32_t b = PushBone(m, "b", {1, 0, 0});
       Inherit(m, b, 0, 0.5f, kInheritTranslation);
       // Half of (0, 2, 4) is (0, 1, 2), added to b's bind position (1, 0, 0).
       PushBoneKey(motion, "a", 0, {0, 2, 4});
       return b;
     },
     {1, 1, 2},
     glm::quat(1, 0, 0, 0)},
    {"a key off a fixed axis turns by its whole angle about the axis",
     [](ModelData& m, MotionData& motion) {
       FixedAxisBone(m);
       // The whole 50 degrees must survive. Keeping only the part of the rotation about X would
       // leave about 41.8.
       PushBoneKey(motion, "twist", 0, {}, Turn(50, AxisOffX(35)));
       return 0;
     },
     {0, 0, 0},
     Turn(50, {1, 0, 0})},
    {"a key whose axis points against the fixed axis turns the other way",
     [](ModelData& m, MotionData& motion) {
       FixedAxisBone(m);
       // At 145 degrees from +X the key's axis has a negative X component, which flips the sign of
       // the turn.
       PushBoneKey(motion, "twist", 0, {}, Turn(50, AxisOffX(145)));
       return 0;
     },
     {0, 0, 0},
     Turn(-50, {1, 0, 0})},
    {"between keys off a fixed axis the turn eases between their whole angles",
     [](ModelData& m, MotionData& motion) {
       FixedAxisBone(m);
       PushBoneKey(motion, "twist", 0, {}, Turn(50, AxisOffX(35)));
       // Both keys turn by 50 degrees, about axes 35 degrees off X in different planes, so halfway
       // the angle is still 50. Blending the raw rotations first would shrink it to about 46.
       PushBoneKey(motion, "twist", 10, {},
                   Turn(50, {std::cos(Degrees(35)), 0, std::sin(Degrees(35))}));
       return 0;
     },
     {0, 0, 0},
     Turn(50, {1, 0, 0}),
     5.0f},
    {"deform layers run an inherit source's own inherit first",
     [](ModelData& m, MotionData& motion) {
       const int32_t a = PushBone(m, "a", {0, 0, 0});
       const int32_t b = PushBone(m, "b", {0, 1, 0});
       const int32_t c = PushBone(m, "c", {0, 2, 0});
       // The bones are listed in the reverse of the order needed: c's turn must reach b before a
       // reads b. In list order a would inherit from a bone that has not yet turned.
       m.bones[a].deformLayer = 2;
       m.bones[b].deformLayer = 1;
       Inherit(m, a, b, 1.0f, kInheritRotation);
       Inherit(m, b, c, 1.0f, kInheritRotation);
       PushBoneKey(motion, "c", 0, {}, Turn(90, {0, 1, 0}));
       return a;
     },
     {0, 0, 0},
     Turn(90, {0, 1, 0})},
    {"a child listed before its parent, on a lower layer, still follows it",
     [](ModelData& m, MotionData& motion) {
       // Parent index 1 does not exist yet; the next push creates it.
       const int32_t child = PushBone(m, "child", {0, 3, 0}, 1);
       const int32_t parent = PushBone(m, "parent", {0, 1, 0});
       m.bones[parent].deformLayer = 1;
       // The child sits (0, 2, 0) from its parent, which the half turn makes (0, -2, 0). The
       // parent moves to (1, 1, 0), so the child lands on (1, -1, 0).
       PushBoneKey(motion, "parent", 0, {1, 0, 0}, Turn(180, {0, 0, 1}));
       return child;
     },
     {1, -1, 0},
     Turn(180, {0, 0, 1})},
    {"a parent cycle is cut instead of hanging",
     [](ModelData& m, MotionData& motion) {
       // The two bones name each other as parent. The expected (2, 1, 0) means b still follows a,
       // while a is solved as a root.
       PushBone(m, "a", {0, 0, 0}, 1);
       const int32_t b = PushBone(m, "b", {0, 1, 0}, 0);
       PushBoneKey(motion, "a", 0, {2, 0, 0});
       return b;
     },
     {2, 1, 0},
     glm::quat(1, 0, 0, 0)},
};

// Checks each case in three ways: position, rotation and skinning matrix. `what` is printed on
// failure, as all cases share one test.
TEST(BoneSolve, GivesHandComputedTransforms) {
  for (const BoneCase& c : kCases) {
    ModelData model;
    MotionData motion;
    const int32_t bone = c.build(model, motion);
    Animated a(model, motion);
    const Pose& pose = a.At(c.time);
    EXPECT_TRUE(Near(PositionOf(pose, bone), c.position)) << c.what;
    EXPECT_TRUE(SameRotation(RotationOf(pose, bone), c.rotation)) << c.what;
    // Skinning matrices undo the bind position: the bone's own head lands on its global position.
    const glm::vec4 head = pose.skinning[bone] * glm::vec4(model.bones[bone].position, 1.0f);
    EXPECT_TRUE(Near(glm::vec3(head), c.position)) << c.what;
  }
}

// Bakes two samples for `hair` by hand and checks the chain at frame 5: root above the record, tip
// below it, and `late`, which is solved after physics.
TEST(BoneSolve, BakedPhysicsRecordsDriveTheirBonesAndWhatHangsFromThem) {
  ModelData model;
  const int32_t root = PushBone(model, "root", {0, 0, 0});
  const int32_t hair = PushBone(model, "hair", {0, 1, 0}, root);
  const int32_t tip = PushBone(model, "tip", {0, 2, 0}, hair);
  const int32_t late = PushBone(model, "late", {0, 3, 0}, tip, BoneFlag::AfterPhysics);
  MotionData motion;
  PushBoneKey(motion, "root", 0);
  PushBoneKey(motion, "root", 20, {5, 0, 0});
  PushBoneKey(motion, "late", 0, {}, Turn(90, {1, 0, 0}));

  auto physics = std::make_shared<BakedPhysics>();
  physics->bones = {hair};
  physics->framesPerSample = 10.0f;
  physics->sampleCount = 2;
  // Samples lie 10 frames apart, so frame 5 is halfway: the position is (0, 2, 0) and the turn 45
  // degrees.
  physics->samples = {{{0, 1, 0}, glm::quat(1, 0, 0, 0)}, {{0, 3, 0}, Turn(90, {0, 0, 1})}};
  physics->progress.Publish(physics->sampleCount);

  Animated a(model, motion);
  // The bound clip is held as const, so the physics goes into a copy.
  auto clip = std::make_shared<MotionClip>(*a.clip);
  clip->physics = physics;
  // Frees slot 0 for the copy. At() keeps using a.slot, so the new clip has to land in that same
  // slot, which the assertion below checks.
  a.animator.Detach(a.slot);
  ASSERT_EQ(a.animator.Attach(clip), 0);

  const Pose& pose = a.At(5.0f);
  // A quarter of the way from frame 0 to 20, so a quarter of 5.
  EXPECT_TRUE(Near(PositionOf(pose, root), {1.25f, 0, 0}));
  // No 1.25 in X: the record gives the bone's place in model space, and root's movement is not
  // added to it.
  EXPECT_TRUE(Near(PositionOf(pose, hair), {0, 2, 0}));
  EXPECT_TRUE(SameRotation(RotationOf(pose, hair), Turn(45, {0, 0, 1})));
  const glm::vec3 tipAt = glm::vec3(0, 2, 0) + Turn(45, {0, 0, 1}) * glm::vec3(0, 1, 0);
  EXPECT_TRUE(Near(PositionOf(pose, tip), tipAt));
  // The bone's own turn about X leaves its head in place; only tip's 45 degrees move it.
  EXPECT_TRUE(Near(PositionOf(pose, late), tipAt + Turn(45, {0, 0, 1}) * glm::vec3(0, 1, 0)));
  // The parent's rotation stands on the left, since the bone's own turn applies first.
  EXPECT_TRUE(SameRotation(RotationOf(pose, late), Turn(45, {0, 0, 1}) * Turn(90, {1, 0, 0})));

  // Past the last sample the last one holds.
  EXPECT_TRUE(Near(PositionOf(a.At(20.0f), hair), {0, 3, 0}));
}

// Plays two motions on one bone with weights 3 and 1, which count as 3/4 and 1/4, so X is 4 * 3/4
// = 3. Unscaled weights would give 12.
TEST(BoneSolve, AttachmentsBlendByNormalisedWeights) {
  ModelData model;
  const int32_t bone = PushBone(model, "b", {0, 0, 0});
  MotionData first, second;
  PushBoneKey(first, "b", 0, {4, 0, 0}, Turn(90, {0, 1, 0}));
  PushBoneKey(second, "b", 0, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  Animated a(model, first);
  // Bound to the same model data that the animator was built from.
  const int other = a.animator.Attach(BindMotion(*a.data, std::make_shared<MotionData>(second)));
  ASSERT_EQ(other, 1);
  a.animator.SetWeight(a.slot, 3.0f);
  a.animator.SetWeight(other, 1.0f);
  const Pose& pose = a.animator.CurrentPose();
  EXPECT_TRUE(Near(PositionOf(pose, bone), {3, 0, 0}));
  // Normalised weighted sum of (cos 45, sin 45 Y) and identity, weights 3/4 and 1/4.
  const glm::quat expected =
      glm::normalize(Turn(90, {0, 1, 0}) * 0.75f + glm::quat(1, 0, 0, 0) * 0.25f);
  EXPECT_TRUE(SameRotation(RotationOf(pose, bone), expected));

  // Detaching frees the slot; the next attach takes the lowest free one.
  EXPECT_TRUE(a.animator.Detach(a.slot));
  EXPECT_FALSE(a.animator.IsAttached(a.slot));
  // A free slot reports -1 as its total time.
  EXPECT_FLOAT_EQ(a.animator.TotalTime(a.slot), -1.0f);
  // With the first motion gone, the second counts in full and its key puts the bone at the origin.
  EXPECT_TRUE(Near(PositionOf(a.animator.CurrentPose(), bone), {0, 0, 0}));
  // Slot 1 is still taken, so 0 shows that the freed slot is reused.
  EXPECT_EQ(a.animator.Attach(a.clip), 0);
}

}  // namespace
}  // namespace gamelib::testing
