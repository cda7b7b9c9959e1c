// The demo character: a standard-boned, skinned, morphed figure standing at the origin.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "character_model.h"
#include "character_skeleton.h"

namespace gamelib::demo {
namespace {

// Built on the first call and shared by the tests in this process; it is const, so no test can
// change what another sees.
const ModelData& Character() {
  static const ModelData model = BuildCharacter();
  return model;
}

// The first material of that name, or -1 when there is none; check for -1 before using the result
// as an index.
int32_t MaterialIndex(const ModelData& model, std::string_view name) {
  for (size_t i = 0; i < model.materials.size(); ++i) {
    if (model.materials[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

// The vertices drawn by one material.
std::set<uint32_t> VerticesOf(const ModelData& model, std::string_view material) {
  // Materials own consecutive runs of the index list, so a run starts at the sum of the counts
  // before it: after materials of 6 and 9 indices the third starts at 15. The set folds vertices
  // shared by several triangles into one, and an unknown name gives an empty set.
  uint32_t first = 0;
  for (const Material& m : model.materials) {
    if (m.name == material) {
      return {model.indices.begin() + first, model.indices.begin() + first + m.indexCount};
    }
    first += m.indexCount;
  }
  return {};
}

TEST(DemoCharacter, HasTheStandardBonesUnderTheirUsualParents) {
  const ModelData& model = Character();
  const std::pair<const char*, const char*> childAndParent[] = {
      {"上半身", "センター"},
      {"下半身", "センター"},
      {"首", "上半身"},
      {"頭", "首"},
      {"両目", "頭"},
      {"左目", "頭"},
      {"右目", "頭"},
      {"左肩", "上半身"},
      {"左腕", "左肩"},
      {"左ひじ", "左腕"},
      {"左手首", "左ひじ"},
      {"右肩", "上半身"},
      {"右腕", "右肩"},
      {"右ひじ", "右腕"},
      {"右手首", "右ひじ"},
      {"左足", "下半身"},
      {"左ひざ", "左足"},
      {"左足首", "左ひざ"},
      {"左つま先", "左足首"},
      {"右足", "下半身"},
      {"右ひざ", "右足"},
      {"右足首", "右ひざ"},
      {"右つま先", "右足首"},
      {"左つま先ＩＫ", "左足ＩＫ"},
      {"右つま先ＩＫ", "右足ＩＫ"},
      {"左人指１", "左手首"},
      {"右小指３", "右小指２"},
  };
  for (const auto& [child, parent] : childAndParent) {
    SCOPED_TRACE(child);
    EXPECT_EQ(model.bones[BoneIndex(model, child)].parent, BoneIndex(model, parent));
  }
  // The parent table compares indices only; this also pins the centre bone to the first place.
  EXPECT_EQ(model.bones[0].name, "センター");
  for (const char* root : {"センター", "左足ＩＫ", "右足ＩＫ"}) {
    EXPECT_EQ(model.bones[BoneIndex(model, root)].parent, -1) << root;
  }
  // Left is +X.
  EXPECT_GT(BonePosition(model, "左手首").x, 4.0f);
  EXPECT_LT(BonePosition(model, "右手首").x, -4.0f);
}

TEST(DemoCharacter, HasLegIkChainsAsStandardModelsDo) {
  const ModelData& model = Character();
  // A std::string rather than a const char*, so that side + "..." below joins the two into a bone
  // name.
  for (const std::string side : {"左", "右"}) {
    SCOPED_TRACE(side);
    const Bone& leg = model.bones[BoneIndex(model, side + "足ＩＫ")];
    EXPECT_TRUE(leg.flags & BoneFlag::Ik);
    EXPECT_EQ(leg.ikTarget, BoneIndex(model, side + "足首"));
    EXPECT_EQ(leg.ikLoopCount, 40);
    EXPECT_FLOAT_EQ(leg.ikLimitAngle, 2.0f);
    // Links run from the ankle's parent upwards, knee before leg. The count is asserted first
    // because the lines below index into the list. Only the knee carries an angle limit; the leg
    // turns freely.
    ASSERT_EQ(leg.ikLinks.size(), 2u);
    EXPECT_EQ(leg.ikLinks[0].bone, BoneIndex(model, side + "ひざ"));
    EXPECT_TRUE(leg.ikLinks[0].hasLimit);
    EXPECT_EQ(leg.ikLinks[1].bone, BoneIndex(model, side + "足"));
    EXPECT_FALSE(leg.ikLinks[1].hasLimit);
    // The goal starts on the ankle, so the rest pose needs no IK.
    EXPECT_EQ(leg.position, BonePosition(model, side + "足首"));

    // The toe chain turns just the ankle to bring the toe tip to its goal.
    const Bone& toe = model.bones[BoneIndex(model, side + "つま先ＩＫ")];
    EXPECT_EQ(toe.ikTarget, BoneIndex(model, side + "つま先"));
    EXPECT_EQ(toe.ikLoopCount, 3);
    EXPECT_FLOAT_EQ(toe.ikLimitAngle, 4.0f);
    ASSERT_EQ(toe.ikLinks.size(), 1u);
    EXPECT_EQ(toe.ikLinks[0].bone, BoneIndex(model, side + "足首"));
  }
}

TEST(DemoCharacter, StandsAtTheOriginAboutTwentyUnitsTallFacingMinusZ) {
  const ModelData& model = Character();
  // The bounds start inside out, so the first vertex sets both of them.
  glm::vec3 low(INFINITY), high(-INFINITY);
  for (const Vertex& v : model.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  EXPECT_NEAR(low.y, 0.0f, 0.1f);
  EXPECT_GT(high.y, 19.0f);
  EXPECT_LT(high.y, 21.5f);
  // Extremes of -6 and 6 add up to 0. This compares only the outermost points, not each vertex
  // with its mirror image.
  EXPECT_NEAR(low.x + high.x, 0.0f, 0.01f);  // symmetric about x = 0
  // The face is on the -Z side of the head.
  for (const char* feature : {"目", "口"}) {
    for (uint32_t v : VerticesOf(model, feature)) {
      ASSERT_LT(model.vertices[v].position.z, -1.5f) << feature;
    }
  }
}

TEST(DemoCharacter, TrianglesFaceTheWayTheirNormalsPointAndMaterialsCoverThem) {
  const ModelData& model = Character();
  // The triangle loop reads t + 1 and t + 2, so a leftover index would take it past the end.
  ASSERT_EQ(model.indices.size() % 3, 0u);
  ASSERT_LT(model.vertices.size(), 65536u);  // PMD indices are 16 bits
  uint32_t covered = 0;
  for (const Material& m : model.materials) covered += m.indexCount;
  // VerticesOf relies on this sum: counts adding up to more than the index list would carry its
  // range past the end.
  EXPECT_EQ(covered, model.indices.size());
  for (size_t t = 0; t < model.indices.size(); t += 3) {
    const Vertex& a = model.vertices.at(model.indices[t]);
    const Vertex& b = model.vertices.at(model.indices[t + 1]);
    const Vertex& c = model.vertices.at(model.indices[t + 2]);
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // Only the sign matters, so neither side is normalised. A triangle without area has a zero
    // cross product and fails too, and summing the three normals lets a single one lean away on a
    // curved surface.
    ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3;
  }
}

TEST(DemoCharacter, SkinWeightsAreWholePercentsAndBlendAtElbowsAndKnees) {
  const ModelData& model = Character();
  std::set<std::pair<int32_t, int32_t>> blended;
  for (const Vertex& v : model.vertices) {
    ASSERT_GE(v.bones[0], 0);
    ASSERT_LT(v.bones[0], static_cast<int32_t>(model.bones.size()));
    // Only the upper bound is checked for the second bone, so -1 may stand for none, while the
    // first bone must be real.
    ASSERT_LT(v.bones[1], static_cast<int32_t>(model.bones.size()));
    const float percent = v.weights[0] * 100.0f;
    // PMD keeps a weight as a whole percent: 0.35 gives 35 and passes, 0.355 gives 35.5 and fails.
    ASSERT_NEAR(percent, std::round(percent), 1e-3f);
    ASSERT_NEAR(v.weights[0] + v.weights[1], 1.0f, 1e-6f);
    // Vertices wholly on one bone are left out, so a pair enters the set only where two bones
    // really share a vertex.
    if (v.deform == DeformType::Bdef2 && v.weights[0] > 0.0f && v.weights[0] < 1.0f) {
      blended.insert({v.bones[0], v.bones[1]});
    }
  }
  for (const std::string side : {"左", "右"}) {
    // Pairs are ordered, first bone then second, so the upper bone of the joint has to be in slot
    // 0.
    EXPECT_TRUE(blended.contains({BoneIndex(model, side + "腕"), BoneIndex(model, side + "ひじ")}))
        << side;
    EXPECT_TRUE(blended.contains({BoneIndex(model, side + "足"), BoneIndex(model, side + "ひざ")}))
        << side;
  }
}

TEST(DemoCharacter, BlinkClosesTheEyesAndEveryMorphMovesOnlyFaceVertices) {
  const ModelData& model = Character();
  ASSERT_GE(model.morphs.size(), 3u);
  EXPECT_TRUE(model.morphs[0].vertexOffsets.empty());  // the base morph
  // Nothing but the eyes and the mouth moves.
  std::set<uint32_t> body;
  // A vertex that the eyes or mouth share with another material counts as body, so a morph that
  // moves it fails.
  for (const Material& m : model.materials) {
    if (m.name == "目" || m.name == "口") continue;
    const std::set<uint32_t> part = VerticesOf(model, m.name);
    body.insert(part.begin(), part.end());
  }
  // Starts at 1 because morph 0 is the empty base checked above.
  for (size_t m = 1; m < model.morphs.size(); ++m) {
    SCOPED_TRACE(model.morphs[m].name);
    EXPECT_FALSE(model.morphs[m].vertexOffsets.empty());
    for (const VertexMorphOffset& offset : model.morphs[m].vertexOffsets) {
      ASSERT_LT(offset.vertex, model.vertices.size());
      ASSERT_FALSE(body.contains(offset.vertex));
    }
  }

  const auto blink = std::find_if(model.morphs.begin(), model.morphs.end(),
                                  [](const Morph& m) { return m.name == "まばたき"; });
  ASSERT_NE(blink, model.morphs.end());
  // The face with the blink at full weight: rest positions first, then the morph's offsets added
  // on top.
  std::vector<glm::vec3> closed(model.vertices.size());
  for (size_t v = 0; v < closed.size(); ++v) closed[v] = model.vertices[v].position;
  for (const VertexMorphOffset& offset : blink->vertexOffsets)
    closed[offset.vertex] += offset.offset;
  // Height of the left eye, open and shut.
  float openLow = INFINITY, openHigh = -INFINITY, shutLow = INFINITY, shutHigh = -INFINITY;
  for (uint32_t v : VerticesOf(model, "目")) {
    // Left is +X. Measuring both eyes together would hide one that stays open or sits at another
    // height.
    if (model.vertices[v].position.x < 0.0f) continue;
    openLow = std::min(openLow, model.vertices[v].position.y);
    openHigh = std::max(openHigh, model.vertices[v].position.y);
    shutLow = std::min(shutLow, closed[v].y);
    shutHigh = std::max(shutHigh, closed[v].y);
  }
  // With no vertex found the height would be minus infinity and fail here. An eye 1.0 high when
  // open must shut to less than 0.2.
  EXPECT_GT(openHigh - openLow, 0.9f);
  EXPECT_LT(shutHigh - shutLow, 0.2f * (openHigh - openLow));
  for (const char* name : {"笑い", "あ"}) {
    EXPECT_TRUE(std::any_of(model.morphs.begin(), model.morphs.end(), [name](const Morph& m) {
      return m.name == name;
    })) << name;
  }
}

TEST(DemoCharacter, MaterialsUseSharedToonsAndOutlineAllButTheFace) {
  const ModelData& model = Character();
  for (const Material& m : model.materials) {
    SCOPED_TRACE(m.name);
    const bool face = m.name == "目" || m.name == "口";
    EXPECT_EQ((m.flags & MaterialFlag::Edge) != 0, !face);
    if (!face) {
      EXPECT_TRUE(m.sharedToon);
      // The shared toons are a fixed set of ten, numbered from 0.
      EXPECT_GE(m.toon, 0);
      EXPECT_LE(m.toon, 9);
    }
    // A PMD material names its texture and sphere map in 20 bytes ("tex*sphere").
    std::string names;
    if (m.texture >= 0) names += model.textures[m.texture];
    if (m.sphereTexture >= 0) names += "*" + model.textures[m.sphereTexture];
    // Strictly less than 20, which leaves room for a terminating zero; the star counts as well.
    EXPECT_LT(names.size(), 20u);
  }
  EXPECT_GE(MaterialIndex(model, "髪"), 0);
  EXPECT_EQ(model.materials[MaterialIndex(model, "髪")].sphereMode, SphereMode::Multiply);
}

TEST(DemoCharacter, TwinTailsHangOnSimulatedBodiesJointedToTheHead) {
  const ModelData& model = Character();
  // Gives the first body on the bone, or null. The return type is spelled out because &body and
  // nullptr would deduce differently, and the loop takes a reference so that the pointer leads
  // into the model's own list, which lets the head's index be found by subtraction below.
  const auto bodyOn = [&model](std::string_view bone) -> const RigidBody* {
    for (const RigidBody& body : model.rigidBodies) {
      if (body.bone == BoneIndex(model, bone)) return &body;
    }
    return nullptr;
  };
  ASSERT_NE(bodyOn("頭"), nullptr);
  EXPECT_EQ(bodyOn("頭")->mode, RigidBodyMode::FollowBone);
  for (const char* hair : {"左髪１", "左髪２", "右髪１", "右髪２"}) {
    ASSERT_NE(bodyOn(hair), nullptr) << hair;
    EXPECT_EQ(bodyOn(hair)->mode, RigidBodyMode::Physics) << hair;
  }
  // Each simulated body hangs, joint by joint, from the head's body.
  const auto head = static_cast<int32_t>(bodyOn("頭") - model.rigidBodies.data());
  for (size_t b = 0; b < model.rigidBodies.size(); ++b) {
    if (model.rigidBodies[b].mode != RigidBodyMode::Physics) continue;
    int32_t current = static_cast<int32_t>(b);
    // Climbs from a body to the one it hangs from. The step limit ends the search when joints form
    // a ring or never reach the head.
    for (int step = 0; step < 4 && current != head; ++step) {
      for (const Joint& joint : model.joints) {
        // bodyB hangs from bodyA. The scan goes on with the new body, so one pass can climb
        // several joints: two listed outermost first take one pass, listed the other way round
        // they take two.
        if (joint.bodyB == current) current = joint.bodyA;
      }
    }
    EXPECT_EQ(current, head) << model.rigidBodies[b].name;
  }
}

}  // namespace
}  // namespace gamelib::demo
