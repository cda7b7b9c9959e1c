// Morphs of each kind at half weight, group weights passed on (cycles cut), and the CPU
// reference skinning, where SDEF keeps the volume that linear blending loses at a bend.
#include <gtest/gtest.h>

#include <cmath>

#include "anim_fixtures.h"
#include "common/skinned_model.h"

namespace gamelib::testing {
namespace {

// Two bones, three vertices, two materials and one morph of every kind the model can hold.
ModelData MorphModel() {
  // Group offsets and the tests refer to morphs by their index in the list at the end: vertex 0,
  // uv 1, extra 2, bone 3, darker 4, thicker 5, group 6, loop 7.
  ModelData m;
  m.additionalUvCount = 1;
  const int32_t root = PushBone(m, "root", {0, 0, 0});
  PushBone(m, "head", {0, 5, 0}, root);
  for (int i = 0; i < 3; ++i) {
    Vertex v;
    v.position = {float(i), 0, 0};
    v.uv = {0.5f, 0.5f};
    // Each vertex hangs on the root alone; -1 marks an empty bone place.
    v.bones = {root, -1, -1, -1};
    m.vertices.push_back(v);
  }
  m.additionalUvs.assign(3, glm::vec4(0.0f));
  Material a, b;
  a.diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
  a.edgeSize = 1.0f;
  b.diffuse = {1.0f, 1.0f, 1.0f, 0.5f};
  b.edgeSize = 2.0f;
  m.materials = {a, b};

  Morph vertex;
  vertex.name = "vertex";
  vertex.type = MorphType::Vertex;
  vertex.vertexOffsets = {{1, {2, 0, -4}}};
  Morph uv;
  uv.name = "uv";
  uv.type = MorphType::Uv;
  // Z and W are deliberately non-zero: the main UV has two components, so the 9s must not turn up
  // in the pose's deltas.
  uv.uvOffsets = {{2, {0.2f, -0.4f, 9, 9}}};
  Morph extra;
  extra.name = "extra uv";
  extra.type = MorphType::AdditionalUv1;
  extra.uvOffsets = {{2, {1, 2, 3, 4}}};
  Morph bone;
  bone.name = "bone";
  bone.type = MorphType::Bone;
  bone.boneOffsets = {{1, {0, 2, 0}, Turn(90, {0, 0, 1})}};
  Morph darker;
  darker.name = "darker";
  darker.type = MorphType::Material;
  MaterialMorphOffset mul;
  // Material -1 applies the offset to every material.
  mul.material = -1;
  mul.operation = MaterialMorphOperation::Multiply;
  mul.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
  // A multiplying offset leaves a channel alone only where it holds 1, so each channel not under
  // test has to be set to 1.
  mul.specular = mul.ambient = glm::vec3(1.0f);
  mul.specularPower = mul.edgeSize = 1.0f;
  mul.edgeColor = mul.textureTint = mul.sphereTint = mul.toonTint = glm::vec4(1.0f);
  // Replaces the neutral tint just set: black at full weight, 0.5 at half weight, with alpha kept.
  mul.textureTint = {0, 0, 0, 1};
  darker.materialOffsets = {mul};
  Morph thicker;
  thicker.name = "thicker";
  thicker.type = MorphType::Material;
  MaterialMorphOffset add;
  // An adding offset is neutral at 0, so the fields not set here are left at their defaults.
  add.material = 1;
  add.operation = MaterialMorphOperation::Add;
  add.edgeSize = 2.0f;
  add.toonTint = {0.2f, 0.2f, 0.2f, 0};
  thicker.materialOffsets = {add};
  Morph group;
  group.name = "group";
  group.type = MorphType::Group;
  // Pairs of morph index and ratio. Index 7 is a forward reference to "loop", which comes later in
  // the list.
  group.groupOffsets = {{0, 0.5f}, {7, 1.0f}};
  Morph loop;  // passes weight back to "group": the cycle must be cut
  loop.name = "loop";
  loop.type = MorphType::Group;
  loop.groupOffsets = {{6, 1.0f}, {1, 2.0f}};
  // Keep this order: the group offsets above and the indices in the tests depend on it.
  m.morphs = {vertex, uv, extra, bone, darker, thicker, group, loop};
  return m;
}

// The pose is returned by value, so it outlives the local player that made it.
Pose PoseWithMorph(const ModelData& model, const std::string& morph, float weight) {
  MotionData motion;
  PushMorphKey(motion, morph, 0, weight);
  Animated a(model, motion);
  return a.At(0.0f);
}

TEST(Morphs, VertexAndUvMorphsFillTheirSlotsAtHalfWeight) {
  const ModelData model = MorphModel();
  const MorphLayout layout = BuildMorphLayout(model);
  // Only vertices that some morph changes get a slot: 1 from the vertex morph, 2 from the UV
  // morphs. Vertex 0 has none, so the deltas must be looked up through slotOfVertex.
  ASSERT_EQ(layout.vertices, (std::vector<uint32_t>{1, 2}));

  const Pose vertex = PoseWithMorph(model, "vertex", 0.5f);
  EXPECT_TRUE(vertex.morphsActive);
  EXPECT_EQ(vertex.positionDeltas[layout.slotOfVertex[1]], glm::vec4(1, 0, -2, 0));
  const std::vector<SkinnedGpuVertex> skinned = SkinnedModel(model, layout, vertex);
  // Rest position (1, 0, 0) plus the half-weight delta (1, 0, -2).
  EXPECT_TRUE(Near(skinned[1].position, {2, 0, -2}));
  EXPECT_TRUE(Near(skinned[0].position, {0, 0, 0}));

  const Pose uv = PoseWithMorph(model, "uv", 0.5f);
  EXPECT_EQ(uv.uvDeltas[layout.slotOfVertex[2]], glm::vec4(0.1f, -0.2f, 0, 0));
  // A UV morph leaves the position delta of the other slot at zero.
  EXPECT_EQ(uv.positionDeltas[layout.slotOfVertex[1]], glm::vec4(0.0f));
  const Pose extra = PoseWithMorph(model, "extra uv", 0.5f);
  EXPECT_EQ(extra.additionalUvDeltas[layout.slotOfVertex[2]], glm::vec4(0.5f, 1, 1.5f, 2));

  // A morph keyed at weight 0 counts as inactive.
  const Pose none = PoseWithMorph(model, "vertex", 0.0f);
  EXPECT_FALSE(none.morphsActive);
}

TEST(Morphs, DeltasGoBackToZeroWhenTheWeightDoes) {
  const ModelData model = MorphModel();
  MotionData motion;
  PushMorphKey(motion, "vertex", 0, 1.0f);
  PushMorphKey(motion, "vertex", 10, 0.0f);
  Animated a(model, motion);
  // This layout is built apart from the player's own, so the test relies on the same model giving
  // the same slots each time.
  const int32_t slot = BuildMorphLayout(model).slotOfVertex[1];
  EXPECT_EQ(a.At(0.0f).positionDeltas[slot], glm::vec4(2, 0, -4, 0));
  // Copied into a local before the next At, because At returns a reference to a pose that may be
  // updated in place. The revision has to grow even when the deltas merely return to zero, as that
  // is a change too.
  const uint64_t revision = a.animator.CurrentPose().revision;
  const Pose& after = a.At(10.0f);
  EXPECT_EQ(after.positionDeltas[slot], glm::vec4(0.0f));
  EXPECT_FALSE(after.morphsActive);
  EXPECT_GT(after.revision, revision);
}

// The head rests at (0, 5, 0); half of (0, 2, 0) lifts it to 6, and half of the 90 degree turn is
// 45.
TEST(Morphs, BoneMorphsMoveAndTurnTheirBoneByHalf) {
  const ModelData model = MorphModel();
  const Pose pose = PoseWithMorph(model, "bone", 0.5f);
  EXPECT_TRUE(Near(PositionOf(pose, 1), {0, 6, 0}));
  EXPECT_TRUE(SameRotation(RotationOf(pose, 1), Turn(45, {0, 0, 1})));
}

TEST(Morphs, MaterialMorphsMultiplyThenAdd) {
  const ModelData model = MorphModel();
  MotionData motion;
  PushMorphKey(motion, "darker", 0, 0.5f);
  PushMorphKey(motion, "thicker", 0, 0.5f);
  Animated a(model, motion);
  const Pose& pose = a.At(0.0f);
  // Multiply by lerp(1, 0.5, 0.5) = 0.75 on every material; add 2 * 0.5 to material 1's edge.
  EXPECT_TRUE(Near(pose.materials[0].diffuse, glm::vec4(0.6f, 0.45f, 0.3f, 1.0f)));
  // Alpha stays at 0.5 because the multiplier's alpha is 1.
  EXPECT_TRUE(Near(pose.materials[1].diffuse, glm::vec4(0.75f, 0.75f, 0.75f, 0.5f)));
  EXPECT_FLOAT_EQ(pose.materials[0].edgeSize, 1.0f);
  // The base edge size 2 is multiplied by 1, then gains 2 * 0.5.
  EXPECT_FLOAT_EQ(pose.materials[1].edgeSize, 3.0f);
  // Texture and toon tints reach the pose as separate multiply and add terms: lerp(1, 0, 0.5) =
  // 0.5 here, and 0.2 * 0.5 = 0.1 for the toon below.
  EXPECT_TRUE(Near(pose.materials[0].textureMul, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)));
  EXPECT_TRUE(Near(pose.materials[1].toonAdd, glm::vec4(0.1f, 0.1f, 0.1f, 0.0f)));
  EXPECT_TRUE(Near(pose.materials[0].toonAdd, glm::vec4(0.0f)));
}

TEST(Morphs, GroupsPassTheirWeightOnAndCyclesAreCut) {
  const ModelData model = MorphModel();
  const MorphLayout layout = BuildMorphLayout(model);
  const Pose pose = PoseWithMorph(model, "group", 0.5f);
  // group 0.5 -> vertex 0.25, loop 0.5 -> uv 1.0 (loop's way back to group is cut).
  EXPECT_FLOAT_EQ(pose.morphWeights[0], 0.25f);
  EXPECT_FLOAT_EQ(pose.morphWeights[7], 0.5f);
  // Stays at the keyed 0.5; if the loop's weight came back it would be 1.0.
  EXPECT_FLOAT_EQ(pose.morphWeights[6], 0.5f);
  // Ratios above 1 are allowed and not clamped: 0.5 * 1.0 * 2.0.
  EXPECT_FLOAT_EQ(pose.morphWeights[1], 1.0f);
  EXPECT_EQ(pose.positionDeltas[layout.slotOfVertex[1]], glm::vec4(0.5f, 0, -1, 0));
  EXPECT_EQ(pose.uvDeltas[layout.slotOfVertex[2]], glm::vec4(0.2f, -0.4f, 0, 0));
}

// Group k lists group k + 1 twice; the last group lists the vertex morph twice. Every level
// doubles the paths, so weights add up along each of them while the work stays bounded.
ModelData NestedGroups(int levels) {
  // The nested groups are appended after the eight morphs of MorphModel, so "nested 0" is index 8
  // and "nested 1" is 9.
  ModelData m = MorphModel();
  const auto first = static_cast<int32_t>(m.morphs.size());
  for (int k = 0; k < levels; ++k) {
    Morph group;
    group.name = "nested " + std::to_string(k);
    group.type = MorphType::Group;
    // Each level but the last points one index further on; the last points at morph 0, the vertex
    // morph.
    const int32_t next = k + 1 < levels ? first + k + 1 : 0;
    group.groupOffsets = {{next, 1.0f}, {next, 1.0f}};
    m.morphs.push_back(group);
  }
  return m;
}

TEST(Morphs, SharedGroupMembersAddUpAndHostileNestingStillEnds) {
  const ModelData twoLevels = NestedGroups(2);
  const Pose shared = PoseWithMorph(twoLevels, "nested 0", 0.25f);
  // nested 0 (0.25) -> nested 1 twice (0.5) -> vertex twice (1.0).
  EXPECT_FLOAT_EQ(shared.morphWeights[9], 0.5f);
  EXPECT_FLOAT_EQ(shared.morphWeights[0], 1.0f);

  // 2^60 paths: the expansion must give up rather than walk them all.
  const Pose hostile = PoseWithMorph(NestedGroups(60), "nested 0", 1.0f);
  // Only finiteness is asserted, as the weights left when an expansion stops early aren't fixed by
  // this test. Finishing at all is the main check.
  for (float w : hostile.morphWeights) EXPECT_TRUE(std::isfinite(w));
}

// Bone A at the origin, bone B (its child) at (0, 1, 0), B turned 90 degrees about Z.
std::vector<glm::mat4> BentElbow() {
  // These are skinning matrices, taking rest positions to posed ones, not bone transforms. B moves
  // the joint to the origin, turns and moves back, so the joint itself stays put: (0.5, 1, 0) goes
  // to (0, 1.5, 0).
  const glm::mat4 a(1.0f);
  const glm::mat4 b = glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0)) *
                      glm::mat4_cast(Turn(90, {0, 0, 1})) *
                      glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 0));
  return {a, b};
}

// The SDEF centre and both reference points sit on the joint, and the two bones weigh the same, so
// the expected result is a plain half turn of the bend about that point.
Vertex ElbowVertex(DeformType deform) {
  Vertex v;
  v.position = {0.5f, 1, 0};  // on the surface, half a unit from the joint
  v.normal = {1, 0, 0};
  v.deform = deform;
  v.bones = {0, 1, -1, -1};
  v.weights = {0.5f, 0.5f, 0, 0};
  v.sdefC = {0, 1, 0};
  v.sdefR0 = {0, 1, 0};
  v.sdefR1 = {0, 1, 0};
  return v;
}

TEST(Skinning, SdefKeepsTheVolumeWhereLinearBlendingCollapses) {
  const std::vector<glm::mat4> skinning = BentElbow();
  const glm::vec3 joint(0, 1, 0);
  const SkinnedGpuVertex linear = SkinnedVertex(ElbowVertex(DeformType::Bdef2), skinning);
  const SkinnedGpuVertex sdef = SkinnedVertex(ElbowVertex(DeformType::Sdef), skinning);
  const SkinnedGpuVertex qdef = SkinnedVertex(ElbowVertex(DeformType::Qdef), skinning);
  // Linear: the mean of (0.5, 1, 0) and (0, 1.5, 0), 0.354 from the joint.
  EXPECT_TRUE(Near(linear.position, {0.25f, 1.25f, 0}));
  EXPECT_NEAR(glm::length(linear.position - joint), std::sqrt(0.125f), 1e-5f);
  // SDEF turns the vertex 45 degrees about the joint and keeps its distance.
  const glm::vec3 halfway = joint + Turn(45, {0, 0, 1}) * glm::vec3(0.5f, 0, 0);
  // Halfway is about (0.354, 1.354, 0), still 0.5 from the joint, where linear blending shrinks
  // that to 0.354. QDEF must land on the same spot.
  EXPECT_TRUE(Near(sdef.position, halfway));
  EXPECT_TRUE(Near(sdef.normal, Turn(45, {0, 0, 1}) * glm::vec3(1, 0, 0)));
  EXPECT_TRUE(Near(qdef.position, halfway));
}

TEST(Skinning, EveryDeformAgreesWithLinearBlendingWithoutARotationDifference) {
  const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
  const glm::mat4 turned = glm::mat4_cast(Turn(30, {0, 1, 0}));
  // Both bones share one rotation and differ only by a shift. The turn is applied first, so the
  // shift (1, 2, 3) is not itself rotated.
  const std::vector<glm::mat4> skinning = {turned, moved * turned};
  for (DeformType d : {DeformType::Bdef2, DeformType::Sdef, DeformType::Qdef}) {
    // The weights 0 and 1 cover a vertex that belongs wholly to one bone. At w = 0.3 the second
    // bone has 0.7, so the vertex shifts by (0.7, 1.4, 2.1).
    for (float w : {0.0f, 0.3f, 1.0f}) {
      Vertex v = ElbowVertex(d);
      v.weights = {w, 1.0f - w, 0, 0};
      const SkinnedGpuVertex s = SkinnedVertex(v, skinning);
      const glm::vec3 expected = Turn(30, {0, 1, 0}) * v.position + glm::vec3(1, 2, 3) * (1 - w);
      EXPECT_TRUE(Near(s.position, expected)) << int(d) << " w " << w;
      EXPECT_TRUE(Near(s.normal, Turn(30, {0, 1, 0}) * v.normal)) << int(d) << " w " << w;
    }
  }
  Vertex four = ElbowVertex(DeformType::Bdef4);
  // Bone 1 is listed twice and its weights add up to 0.5.
  four.bones = {0, 1, 1, -1};
  four.weights = {0.25f, 0.25f, 0.25f, 0.25f};  // the "none" bone contributes nothing
  const glm::vec3 p = Turn(30, {0, 1, 0}) * four.position;
  // The remaining weights are not scaled back up to 1: bones 0 and 1 together carry 0.75 of the
  // turned position, and bone 1 alone brings in half of the shift.
  EXPECT_TRUE(Near(SkinnedVertex(four, skinning).position, p * 0.75f + glm::vec3(1, 2, 3) * 0.5f));
}

}  // namespace
}  // namespace gamelib::testing
