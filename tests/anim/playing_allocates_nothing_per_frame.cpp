// Once an animator is built and its motions attached, posing it allocates nothing.
#include <gtest/gtest.h>

#include "anim_fixtures.h"
#include "common/allocation_counter.h"

namespace gamelib::testing {
namespace {

// A leg with IK, an inheriting bone, a physics-driven bone, and vertex, material and group
// morphs, played by two blended attachments.
TEST(Animator, PosingAllocatesNothingOnceBuilt) {
  ModelData model;
  const int32_t hip = PushBone(model, "hip", {0, 10, 0});
  const int32_t knee = PushBone(model, "knee", {0, 5, 0}, hip);
  const int32_t ankle = PushBone(model, "ankle", {0, 0, 0}, knee);
  const int32_t ik = PushBone(model, "leg ik", {0, 0, 0}, -1, BoneFlag::Ik);
  model.bones[ik].ikTarget = ankle;
  model.bones[ik].ikLoopCount = 10;
  model.bones[ik].ikLimitAngle = 1.0f;
  // The knee is a limited link, held to X angles from -pi to -0.01, while the hip link is free, so
  // the solve meets both kinds.
  IkLink kneeLink{knee, true, {-kPi, 0, 0}, {-0.01f, 0, 0}};
  model.bones[ik].ikLinks = {kneeLink, IkLink{hip, false, {}, {}}};
  const int32_t twist = PushBone(model, "twist", {0, 7, 0}, hip, BoneFlag::InheritRotation);
  model.bones[twist].inheritParent = knee;
  model.bones[twist].inheritRatio = 0.5f;
  const int32_t hair = PushBone(model, "hair", {0, 12, 0}, hip);
  model.vertices.resize(3);
  model.materials.resize(1);
  Morph vertex;
  vertex.name = "vertex";
  vertex.vertexOffsets = {{0, {1, 0, 0}}, {2, {0, 1, 0}}};
  Morph material;
  material.name = "material";
  material.type = MorphType::Material;
  material.materialOffsets.resize(1);
  material.materialOffsets[0].operation = MaterialMorphOperation::Add;
  Morph group;
  group.name = "group";
  group.type = MorphType::Group;
  // Offsets name morphs by their index in the list below, so its order matters: 0 is the vertex
  // morph at full ratio, 1 the material morph at half.
  group.groupOffsets = {{0, 1.0f}, {1, 0.5f}};
  model.morphs = {vertex, material, group};

  MotionData walk, wave;
  for (uint32_t f = 0; f <= 60; f += 10) {
    // The goal's y offset is 2 + 10/10 = 3 at frame 10 and 2 again at frame 20, so the leg keeps
    // bending; the group weight swings between 0 and 0.5 in step.
    PushBoneKey(walk, "leg ik", f, {0, 2.0f + float(f % 20) / 10, -1}, glm::quat(1, 0, 0, 0));
    PushBoneKey(wave, "hip", f, {}, Turn(float(f), {0, 1, 0}));
    PushMorphKey(walk, "group", f, float(f % 20) / 20);
  }
  auto physics = std::make_shared<BakedPhysics>();
  physics->bones = {hair};
  physics->sampleCount = 61;
  physics->samples.assign(61, BakedTransform{{0, 12, 0}, glm::quat(1, 0, 0, 0)});
  physics->progress.Publish(physics->sampleCount);

  Animated a(model, walk);
  // The bound clip is copied into one this test owns, so that its physics can be set before it is
  // attached.
  auto clip =
      std::make_shared<MotionClip>(*BindMotion(*a.data, std::make_shared<MotionData>(wave)));
  clip->physics = physics;
  const int second = a.animator.Attach(clip);
  a.animator.SetWeight(second, 0.5f);
  // Posing once here keeps whatever the first pose allocates out of the count.
  a.At(0.0f);

  const uint64_t before = AllocationsSoFar();
  // The two attachments run in opposite directions (at t = 12 the second stands at 48), so both
  // forward and backward steps through the keys are counted. No expectation sits inside the loop,
  // where its own allocations could be counted too.
  for (float t = 0.0f; t <= 60.0f; t += 0.4f) {
    a.animator.SetTime(a.slot, t);
    a.animator.SetTime(second, 60.0f - t);
    a.animator.CurrentPose();
  }
  EXPECT_EQ(AllocationsSoFar() - before, 0u);
}

}  // namespace
}  // namespace gamelib::testing
