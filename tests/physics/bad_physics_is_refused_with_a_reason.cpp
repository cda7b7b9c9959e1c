/*
 * Checks which models and motions BakePhysics turns down, and what it says when it does. A null
 * record with a text in `failure` means the input was refused, and a null record with an empty
 * text means there was nothing to simulate. Each test starts from a fresh hanging chain and alters
 * one thing about it or its motion. A joint linking a body to itself is the milder case: it is
 * dropped with a log line and the bake still succeeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "common/captured_log.h"
#include "physics/chain_fixture.h"
#include "physics/physics_bake.h"

namespace gamelib::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One way to damage a good chain. `spoil` edits the model in place before the bake, and `reason`
// need only occur somewhere in the failure text.
struct BadCase {
  std::string name;
  std::function<void(ModelData&)> spoil;
  std::string reason;  // a part of the failure text
};

class BadPhysics : public ::testing::TestWithParam<BadCase> {};

// The chain is built anew for each case, so one case's damage can't reach the next.
TEST_P(BadPhysics, GivesNoRecordAndSaysWhy) {
  auto model = HangingChainModel(2.0f, 2.0f);
  GetParam().spoil(*model);
  std::string failure;
  EXPECT_EQ(BakePhysics(model, StillClip(*model, 10), failure), nullptr);
  EXPECT_NE(failure.find(GetParam().reason), std::string::npos) << failure;
}

// Cases print as their names in test listings.
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

// The expected texts give the index and the count: bone 5 of 5 is the first index past the end, as
// valid ones run from 0 to 4. Group 16 is likewise one past the highest allowed, 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPhysics,
    ::testing::Values(
        BadCase{"JointNamesAMissingBody", [](ModelData& m) { m.joints[1].bodyB = 99; },
                "joint 1 \"joint2\" links rigid bodies 1 and 99 of 4"},
        BadCase{"JointNamesNoBody", [](ModelData& m) { m.joints[0].bodyA = -1; }, "joint 0"},
        BadCase{"JointLimitIsNaN", [](ModelData& m) { m.joints[0].rotationUpper.z = kNaN; },
                "joint 0 \"joint1\" has a non-finite"},
        BadCase{"BodyNamesAMissingBone", [](ModelData& m) { m.rigidBodies[2].bone = 5; },
                "rigid body 2 \"link2\" names bone 5 of 5"},
        BadCase{"SphereOfRadiusZero", [](ModelData& m) { m.rigidBodies[0].size.x = 0.0f; },
                "rigid body 0 \"anchor\" has degenerate size"},
        BadCase{"BoxWithANegativeSide",
                [](ModelData& m) {
                  // The shape is changed along with the size so that the negative y is judged as
                  // the side of a box.
                  m.rigidBodies[1].shape = RigidBodyShape::Box;
                  m.rigidBodies[1].size = glm::vec3(1.0f, -1.0f, 1.0f);
                },
                "rigid body 1 \"link1\" has degenerate size"},
        BadCase{"CapsuleOfNaNRadius", [](ModelData& m) { m.rigidBodies[3].size.x = kNaN; },
                "rigid body 3 \"link3\" has degenerate size"},
        BadCase{"InfinitePosition",
                [](ModelData& m) {
                  m.rigidBodies[1].position.y = std::numeric_limits<float>::infinity();
                },
                "non-finite position"},
        BadCase{"NaNMass", [](ModelData& m) { m.rigidBodies[1].mass = kNaN; }, "unusable mass"},
        BadCase{"SimulatedBodyWithoutMass", [](ModelData& m) { m.rigidBodies[2].mass = 0.0f; },
                "unusable mass"},
        BadCase{"CollisionGroupBeyondFifteen", [](ModelData& m) { m.rigidBodies[1].group = 16; },
                "collision group 16"}),
    [](const auto& param) { return param.param.name; });

// Such a joint holds nothing: it is left out with a log line, and the rest bakes as if it were not
// there at all.
TEST(BakingAJointToItself, LeavesOutThatJointAndKeepsTheRest) {
  // Both ends of joint 2 now name the same body. The comparison model has that joint erased
  // instead, so the two bakes should simulate the same thing.
  auto selfLinked = HangingChainModel(2.0f, 2.0f);
  selfLinked->joints[2].bodyA = selfLinked->joints[2].bodyB;
  auto without = HangingChainModel(2.0f, 2.0f);
  without->joints.erase(without->joints.begin() + 2);
  CapturedLog log;
  std::string failure;
  const auto baked = BakePhysics(selfLinked, StillClip(*selfLinked, 10), failure);
  ASSERT_NE(baked, nullptr) << failure;
  const auto expected = BakePhysics(without, StillClip(*without, 10), failure);
  ASSERT_NE(expected, nullptr) << failure;
  // Equal sizes are asserted first, since the loop reads both arrays by the same index.
  ASSERT_EQ(baked->samples.size(), expected->samples.size());
  for (size_t i = 0; i < baked->samples.size(); ++i) {
    // Compared bit for bit, with no tolerance: even a slight influence of the dropped joint on the
    // simulation would show.
    ASSERT_EQ(std::memcmp(&baked->samples[i], &expected->samples[i], sizeof baked->samples[i]), 0)
        << "sample entry " << i;
  }
  EXPECT_NE(log.Text().find("joint 2 \"joint3\" links rigid body 3 to itself: left out"),
            std::string::npos)
      << log.Text();
}

TEST(BakingWithoutPhysics, ModelWithoutRigidBodiesGivesNoRecordAndNoFailure) {
  auto model = HangingChainModel(2.0f, 2.0f);
  model->rigidBodies.clear();
  model->joints.clear();
  // Starts out filled so that the test shows BakePhysics emptying the text, not merely leaving it
  // alone. Otherwise an old message could pass for a new failure.
  std::string failure = "stale";
  EXPECT_EQ(BakePhysics(model, StillClip(*model, 10), failure), nullptr);
  EXPECT_EQ(failure, "");
}

// The bodies and joints are all still there, but with every body following its bone none is left
// to simulate, so this is no error either.
TEST(BakingWithoutPhysics, BodiesThatOnlyFollowBonesGiveNoRecordAndNoFailure) {
  auto model = HangingChainModel(2.0f, 2.0f);
  for (RigidBody& body : model->rigidBodies) body.mode = RigidBodyMode::FollowBone;
  std::string failure;
  EXPECT_EQ(BakePhysics(model, StillClip(*model, 10), failure), nullptr);
  EXPECT_EQ(failure, "");
}

// A single key far out would otherwise be simulated for minutes; an hour is 108000 frames.
TEST(BakingAbsurdMotions, AMotionOfOverAnHourIsRefusedAtOnce) {
  auto model = HangingChainModel(2.0f, 2.0f);
  // A copy is made so that totalTime can be set to each bad length in turn.
  auto clip = std::make_shared<MotionClip>(*StillClip(*model, 10));
  // 108001 is one frame past the hour, 3600 seconds at 30 frames each. NaN needs its own case
  // because every ordered comparison with it is false, so a plain "longer than the limit" test
  // would let it through.
  for (float length : {108001.0f, 1.0e6f, std::numeric_limits<float>::infinity(), kNaN, -1.0f}) {
    clip->totalTime = length;
    std::string failure;
    EXPECT_EQ(BakePhysics(model, clip, failure), nullptr) << length;
    EXPECT_NE(failure.find("beyond what is simulated"), std::string::npos) << failure;
  }
}

}  // namespace
}  // namespace gamelib::testing
