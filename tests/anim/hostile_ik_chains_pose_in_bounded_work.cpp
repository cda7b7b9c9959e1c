// Valid but hostile bone set-ups — one IK solver with thousands of links down a deep chain,
// thousands of solvers all walking the same deep chain, a deep chain of bones each inheriting
// its parent's rotation — still pose, and correctly where that is cheap to know (each once cost
// minutes, hours or gigabytes per frame).
#include <cmath>
#include <cstdint>
#include <limits>

#include "anim_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr int32_t kChainBones = 20000;

// A vertical chain of `kChainBones` bones, 0.01 apart, the last being the effector.
ModelData DeepChain() {
  ModelData model;
  model.format = ModelFormat::Pmx;
  for (int32_t b = 0; b < kChainBones; ++b) {
    PushBone(model, "b" + std::to_string(b), glm::vec3(0.0f, 0.01f * static_cast<float>(b), 0.0f),
             b - 1);
  }
  return model;
}

int32_t PushIk(ModelData& model, const std::string& name, glm::vec3 goal,
               const std::vector<int32_t>& links) {
  const int32_t ik = PushBone(model, name, goal, -1, BoneFlag::Ik);
  Bone& bone = model.bones[static_cast<size_t>(ik)];
  bone.ikTarget = kChainBones - 1;
  bone.ikLoopCount = std::numeric_limits<int32_t>::max();
  bone.ikLimitAngle = 0.01f;
  for (int32_t l : links) bone.ikLinks.push_back(IkLink{l, false, {}, {}});
  return ik;
}

bool Finite(const Pose& pose) {
  for (const glm::mat4& g : pose.globals) {
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        if (!std::isfinite(g[c][r])) return false;
      }
    }
  }
  return true;
}

TEST(HostileIk, ASolverWithThousandsOfLinksPosesAndStillMovesTheEffector) {
  ModelData model = DeepChain();
  std::vector<int32_t> links;
  for (int32_t b = kChainBones - 2; b >= 0; --b) links.push_back(b);
  const glm::vec3 goal(50.0f, 50.0f, 0.0f);  // out of reach: the solver never stops early
  PushIk(model, "ik", goal, links);
  const glm::vec3 rest(0.0f, 0.01f * (kChainBones - 1), 0.0f);

  Animated animated(model, MotionData{});
  const Pose& pose = animated.At(0.0f);
  ASSERT_TRUE(Finite(pose));
  const glm::vec3 reached = PositionOf(pose, kChainBones - 1);
  EXPECT_LT(glm::length(reached - goal), glm::length(rest - goal) - 1.0f);
}

TEST(HostileIk, ThousandsOfSolversOnOneDeepChainPose) {
  ModelData model = DeepChain();
  for (int k = 0; k < 20000; ++k) {
    PushIk(model, "ik" + std::to_string(k), glm::vec3(1.0f, 1.0f, 0.0f), {0});
  }
  Animated animated(model, MotionData{});
  EXPECT_TRUE(Finite(animated.At(0.0f)));
}

ModelData InheritingChain() {
  ModelData model = DeepChain();
  for (int32_t b = 1; b < kChainBones; ++b) {
    Bone& bone = model.bones[static_cast<size_t>(b)];
    bone.flags |= BoneFlag::InheritRotation;
    bone.inheritParent = b - 1;
    bone.inheritRatio = 1.0f;
  }
  return model;
}

TEST(HostileInherit, ADeepChainOfInheritingBonesPosesLikeTheSumOfItsTurns) {
  const ModelData model = InheritingChain();
  // Bone 0 turns 0.01 degrees; each bone below copies it, so bone k is turned (k + 1) times.
  MotionData motion;
  PushBoneKey(motion, "b0", 0, glm::vec3(0.0f), Turn(0.01f, {0, 0, 1}));
  Animated animated(model, motion);
  const Pose& pose = animated.At(0.0f);
  ASSERT_TRUE(Finite(pose));
  EXPECT_TRUE(
      SameRotation(RotationOf(pose, kChainBones - 1), Turn(0.01f * kChainBones, {0, 0, 1}), 1e-4f));
  EXPECT_TRUE(SameRotation(RotationOf(pose, 99), Turn(1.0f, {0, 0, 1})));
}

TEST(HostileInherit, RotationsInheritedDownADeepChainStayRotations) {
  // Every bone turns and passes its whole turn on: the inherited rotation is a product of
  // thousands of quaternions, whose rounding once compounded into scales of infinity.
  const ModelData model = InheritingChain();
  MotionData motion;
  for (int32_t b = 0; b < kChainBones; ++b) {
    PushBoneKey(motion, "b" + std::to_string(b), 0, glm::vec3(0.0f), Turn(7.0f, {1, 0.5f, 0.2f}));
  }
  Animated animated(model, motion);
  const glm::mat4& last = animated.At(0.0f).globals[kChainBones - 1];
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(glm::length(glm::vec3(last[c])), 1.0f, 0.02f) << c;
}

}  // namespace
}  // namespace gamelib::testing
