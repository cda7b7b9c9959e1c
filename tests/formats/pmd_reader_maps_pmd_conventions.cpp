// The PMD reader states PMD's packed conventions the way ModelData holds them: bone types as
// flags, the IK list on its IK bones, knees limited, base-morph indices resolved, toon list and
// "texture*sphere" names split, derived material flags, rigid bodies in model space, and the
// optional trailing sections.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "formats/byte_writer.h"
#include "formats/readers.h"
#include "formats/writers.h"
#include "model_compare.h"

namespace gamelib {
namespace {

// The sections of a hand-made PMD file, numbered as in the format: 10 is the bone display list,
// 11 the English names, 12 the toon list, 13 rigid bodies, 14 joints.
std::vector<uint8_t> SamplePmd(int lastSection) {
  ByteWriter w;
  w.Bytes("Pmd");
  w.F32(1.0f);
  w.FixedText("sample", 20);
  w.FixedText("comment", 256);

  // Vertices: position, normal, uv, bones, weight percent, edge flag.
  w.U32(3);
  const struct {
    float x;
    uint16_t b0, b1;
    uint8_t weight, noEdge;
  } vertices[3] = {{0.0f, 0, 1, 100, 0}, {1.0f, 1, 2, 30, 1}, {2.0f, 2, 2, 0, 0}};
  for (const auto& v : vertices) {
    w.Vec3({v.x, 0.0f, 0.0f});
    w.Vec3({0.0f, 0.0f, -1.0f});
    w.Vec2({0.5f, 0.5f});
    w.U16(v.b0);
    w.U16(v.b1);
    w.U8(v.weight);
    w.U8(v.noEdge);
  }
  w.U32(3);
  for (const uint16_t i : {uint16_t{0}, uint16_t{1}, uint16_t{2}}) w.U16(i);

  // Materials: alpha, toon slot, edge flag, texture field. "ソ" is 83 5C in Shift-JIS.
  const struct {
    float alpha;
    uint8_t toon, edge;
    uint32_t indexCount;
    std::string_view texture;
  } materials[3] = {{0.98f, 1, 1, 3, "\x83\x5C.bmp*env.SPA"},
                    {0.5f, 255, 0, 0, "only.sph"},
                    {1.0f, 3, 0, 0, "plain.png"}};
  w.U32(3);
  for (const auto& m : materials) {
    w.Vec4({1.0f, 0.5f, 0.25f, m.alpha});
    w.F32(5.0f);                 // specular power
    w.Vec3({0.1f, 0.2f, 0.3f});  // specular
    w.Vec3({0.4f, 0.5f, 0.6f});  // ambient
    w.U8(m.toon);
    w.U8(m.edge);
    w.U32(m.indexCount);
    w.FixedText(m.texture, 20);
  }

  // Bones: name, parent, tail, type, IK/target field, position.
  const struct {
    std::string_view name;
    uint16_t parent, tail;
    uint8_t type;
    uint16_t target;
    glm::vec3 position;
  } bones[8] = {
      {"\x83\x5A\x83\x93\x83\x5E\x81\x5B", 0xFFFF, 0, 1, 0, {0, 8, 0}},  // センター, tail 0 = none
      {"\x8D\xB6\x82\xD0\x82\xB4", 0, 2, 4, 3, {1, 4, 0}},               // 左ひざ
      {"ankle", 1, 0xFFFF, 0, 0, {1, 1, 0}},
      {"ik", 0, 2, 2, 0, {1, 1, 0.5f}},
      {"twist", 0, 5, 8, 0, {2, 8, 0}},
      {"end", 4, 0xFFFF, 7, 0, {2, 8, 3}},
      {"follow", 0, 1, 9, static_cast<uint16_t>(int16_t{-50}), {0, 10, 0}},
      {"copy", 0, 0xFFFF, 5, 1, {0, 11, 0}},
  };
  w.U16(8);
  for (const auto& b : bones) {
    w.FixedText(b.name, 20);
    w.U16(b.parent);
    w.U16(b.tail);
    w.U8(b.type);
    w.U16(b.target);
    w.Vec3(b.position);
  }

  // IK list: goal 3 moves effector 2 through the knee.
  w.U16(1);
  w.U16(3);
  w.U16(2);
  w.U8(1);
  w.U16(40);
  w.F32(0.5f);
  w.U16(1);

  // Morphs: the base lists vertices 2 and 0; "a" moves its entries 1 and 0.
  w.U16(2);
  w.FixedText("base", 20);
  w.U32(2);
  w.U8(0);
  w.U32(2);
  w.Vec3({2.0f, 0.0f, 0.0f});
  w.U32(0);
  w.Vec3({0.0f, 0.0f, 0.0f});
  w.FixedText("a", 20);
  w.U32(2);
  w.U8(3);
  w.U32(1);
  w.Vec3({0.0f, 1.0f, 0.0f});
  w.U32(0);
  w.Vec3({0.0f, 2.0f, 0.0f});

  w.U8(1);  // morph display list
  w.U16(1);
  w.U8(1);  // bone display frame names
  w.FixedText("legs\n", 50);
  w.U32(2);  // bone display list: ik in frame 1, the centre in the root frame
  w.U16(3);
  w.U8(1);
  w.U16(0);
  w.U8(0);
  if (lastSection == 10) return w.Take();

  w.U8(1);
  w.FixedText("sample en", 20);
  w.FixedText("comment en", 256);
  for (int i = 0; i < 8; ++i) w.FixedText("bone" + std::to_string(i), 20);
  w.FixedText("a en", 20);  // the base morph has no English name
  w.FixedText("legs en", 50);
  if (lastSection == 11) return w.Take();

  const char* toons[10] = {"toon01.bmp", "TOON02.BMP", "toon03.bmp", "own toon.bmp", "toon05.bmp",
                           "toon06.bmp", "toon07.bmp", "toon08.bmp", "toon09.bmp",   "toon10.bmp"};
  for (const char* toon : toons) w.FixedText(toon, 100);
  if (lastSection == 12) return w.Take();

  w.U32(2);
  for (const uint16_t bone : {uint16_t{1}, uint16_t{0xFFFF}}) {
    w.FixedText("body", 20);
    w.U16(bone);
    w.U8(3);        // group
    w.U16(0xFFF0);  // mask
    w.U8(2);        // capsule
    w.Vec3({0.5f, 1.0f, 0.0f});
    w.Vec3({0.0f, 1.0f, 0.0f});  // offset from the bone
    w.Vec3({0.0f, 0.0f, 0.5f});
    for (const float f : {1.0f, 0.5f, 0.5f, 0.0f, 0.5f}) w.F32(f);
    w.U8(1);
  }
  if (lastSection == 13) return w.Take();

  w.U32(1);
  w.FixedText("joint", 20);
  w.U32(0);
  w.U32(1);
  for (int i = 0; i < 8; ++i) w.Vec3({0.0f, static_cast<float>(i), 0.0f});
  return w.Take();
}

ModelData Read(const std::vector<uint8_t>& bytes) {
  ModelData model;
  ReadError error;
  EXPECT_TRUE(ReadPmd(bytes, model, error)) << error.Describe();
  return model;
}

TEST(PmdReader, MaterialNamesSplitAfterDecodingAndFlagsAreDerived) {
  const ModelData m = Read(SamplePmd(14));
  ASSERT_EQ(m.materials.size(), 3u);
  const Material& first = m.materials[0];
  ASSERT_GE(first.texture, 0);
  ASSERT_GE(first.sphereTexture, 0);
  EXPECT_EQ(m.textures[first.texture], "ソ.bmp");
  EXPECT_EQ(m.textures[first.sphereTexture], "env.SPA");
  EXPECT_EQ(first.sphereMode, SphereMode::Add);
  EXPECT_EQ(first.flags, MaterialFlag::DoubleSided | MaterialFlag::GroundShadow |
                             MaterialFlag::ReceiveShadow | MaterialFlag::Edge);  // 0.98: no cast
  EXPECT_EQ(first.edgeColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(first.edgeSize, 1.0f);
  EXPECT_EQ(first.specularPower, 5.0f);
  EXPECT_EQ(first.specular, glm::vec3(0.1f, 0.2f, 0.3f));

  const Material& sphereOnly = m.materials[1];
  EXPECT_EQ(sphereOnly.texture, -1);
  EXPECT_EQ(m.textures[sphereOnly.sphereTexture], "only.sph");
  EXPECT_EQ(sphereOnly.sphereMode, SphereMode::Multiply);
  EXPECT_EQ(sphereOnly.flags, MaterialFlag::DoubleSided | MaterialFlag::GroundShadow |
                                  MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow);
  EXPECT_EQ(m.materials[2].flags,
            MaterialFlag::GroundShadow | MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow);

  // Unique names in first-use order; toon textures follow the material textures.
  EXPECT_EQ(m.textures, (std::vector<std::string>{"ソ.bmp", "env.SPA", "only.sph", "plain.png",
                                                  "own toon.bmp"}));
}

TEST(PmdReader, ToonListEntriesBecomeSharedRampsOrTextures) {
  const ModelData m = Read(SamplePmd(14));
  EXPECT_TRUE(m.materials[0].sharedToon);  // "TOON02.BMP": the case does not matter
  EXPECT_EQ(m.materials[0].toon, 1);
  EXPECT_FALSE(m.materials[1].sharedToon);  // 255: no toon
  EXPECT_EQ(m.materials[1].toon, -1);
  EXPECT_FALSE(m.materials[2].sharedToon);
  EXPECT_EQ(m.textures[m.materials[2].toon], "own toon.bmp");

  // Without the toon list the default toon01 .. toon10 applies.
  const ModelData withoutList = Read(SamplePmd(11));
  EXPECT_TRUE(withoutList.materials[2].sharedToon);
  EXPECT_EQ(withoutList.materials[2].toon, 3);
}

TEST(PmdReader, VerticesGetTwoBoneWeightsAndEdgeScales) {
  const ModelData m = Read(SamplePmd(14));
  ASSERT_EQ(m.vertices.size(), 3u);
  EXPECT_EQ(m.vertices[1].deform, DeformType::Bdef2);
  EXPECT_EQ(m.vertices[1].bones, (std::array<int32_t, 4>{1, 2, -1, -1}));
  EXPECT_FLOAT_EQ(m.vertices[1].weights[0], 0.3f);
  EXPECT_FLOAT_EQ(m.vertices[1].weights[1], 0.7f);
  EXPECT_EQ(m.vertices[0].edgeScale, 1.0f);
  EXPECT_EQ(m.vertices[1].edgeScale, 0.0f);
}

TEST(PmdReader, BoneTypesBecomeFlagsAndTheIkListMovesIntoTheIkBone) {
  const ModelData m = Read(SamplePmd(14));
  ASSERT_EQ(m.bones.size(), 8u);
  const uint16_t base =
      BoneFlag::TailIsBone | BoneFlag::Rotatable | BoneFlag::Visible | BoneFlag::Operable;
  EXPECT_EQ(m.bones[0].name, "センター");
  EXPECT_EQ(m.bones[0].flags, base | BoneFlag::Translatable);
  EXPECT_EQ(m.bones[0].tailBone, -1);  // 0 stands for none
  EXPECT_EQ(m.bones[1].flags, base);   // under IK: no flag of its own
  EXPECT_EQ(m.bones[1].parent, 0);
  EXPECT_EQ(m.bones[1].tailBone, 2);

  const Bone& ik = m.bones[3];
  EXPECT_EQ(ik.flags, base | BoneFlag::Translatable | BoneFlag::Ik);
  EXPECT_EQ(ik.ikTarget, 2);
  EXPECT_EQ(ik.ikLoopCount, 40);
  EXPECT_FLOAT_EQ(ik.ikLimitAngle, 2.0f);
  ASSERT_EQ(ik.ikLinks.size(), 1u);
  EXPECT_EQ(ik.ikLinks[0].bone, 1);
  EXPECT_TRUE(ik.ikLinks[0].hasLimit);  // "左ひざ" is a knee
  EXPECT_EQ(ik.ikLinks[0].lowerLimit, glm::vec3(-glm::pi<float>(), 0.0f, 0.0f));
  EXPECT_EQ(ik.ikLinks[0].upperLimit, glm::vec3(glm::radians(-0.5f), 0.0f, 0.0f));

  EXPECT_EQ(m.bones[4].flags, base | BoneFlag::FixedAxis);
  EXPECT_EQ(m.bones[4].fixedAxis, glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(m.bones[5].flags, BoneFlag::TailIsBone | BoneFlag::Rotatable);  // hidden
  EXPECT_EQ(m.bones[6].flags, base | BoneFlag::InheritRotation);
  EXPECT_EQ(m.bones[6].inheritParent, 1);  // the tail bone
  EXPECT_FLOAT_EQ(m.bones[6].inheritRatio, -0.5f);
  EXPECT_EQ(m.bones[7].flags, base | BoneFlag::InheritRotation);
  EXPECT_EQ(m.bones[7].inheritParent, 1);  // the target field
  EXPECT_EQ(m.bones[7].inheritRatio, 1.0f);
}

TEST(PmdReader, MorphsResolveThroughTheBaseMorphWhichStaysInPlace) {
  const ModelData m = Read(SamplePmd(14));
  ASSERT_EQ(m.morphs.size(), 2u);
  EXPECT_EQ(m.morphs[0].name, "base");
  EXPECT_EQ(m.morphs[0].panel, 0);
  EXPECT_TRUE(m.morphs[0].vertexOffsets.empty());
  EXPECT_EQ(m.morphs[1].panel, 3);
  ASSERT_EQ(m.morphs[1].vertexOffsets.size(), 2u);
  EXPECT_EQ(m.morphs[1].vertexOffsets[0].vertex, 0u);
  EXPECT_EQ(m.morphs[1].vertexOffsets[0].offset, glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(m.morphs[1].vertexOffsets[1].vertex, 2u);
  EXPECT_EQ(m.morphs[1].nameEnglish, "a en");
  EXPECT_EQ(m.morphs[0].nameEnglish, "");
}

TEST(PmdReader, DisplayListsBecomeRootExpressionAndBoneFrames) {
  const ModelData m = Read(SamplePmd(14));
  ASSERT_EQ(m.displayFrames.size(), 3u);
  EXPECT_EQ(m.displayFrames[0].name, "Root");
  EXPECT_TRUE(m.displayFrames[0].special);
  EXPECT_EQ(m.displayFrames[0].elements,
            (std::vector<DisplayFrameElement>{{DisplayFrameElement::Kind::Bone, 0}}));
  EXPECT_TRUE(m.displayFrames[1].special);
  EXPECT_EQ(m.displayFrames[1].elements,
            (std::vector<DisplayFrameElement>{{DisplayFrameElement::Kind::Morph, 1}}));
  EXPECT_EQ(m.displayFrames[2].name, "legs\n");
  EXPECT_EQ(m.displayFrames[2].nameEnglish, "legs en");
  EXPECT_EQ(m.displayFrames[2].elements,
            (std::vector<DisplayFrameElement>{{DisplayFrameElement::Kind::Bone, 3}}));
}

TEST(PmdReader, RigidBodiesAreMadeModelSpaceFromTheirBoneOrBoneZero) {
  const ModelData m = Read(SamplePmd(14));
  ASSERT_EQ(m.rigidBodies.size(), 2u);
  EXPECT_EQ(m.rigidBodies[0].bone, 1);
  EXPECT_EQ(m.rigidBodies[0].position, glm::vec3(1.0f, 5.0f, 0.0f));
  EXPECT_EQ(m.rigidBodies[1].bone, -1);
  EXPECT_EQ(m.rigidBodies[1].position, glm::vec3(0.0f, 9.0f, 0.0f));
  EXPECT_EQ(m.rigidBodies[0].shape, RigidBodyShape::Capsule);
  EXPECT_EQ(m.rigidBodies[0].mode, RigidBodyMode::Physics);
  EXPECT_EQ(m.rigidBodies[0].group, 3);
  EXPECT_EQ(m.rigidBodies[0].collisionMask, 0xFFF0);
  ASSERT_EQ(m.joints.size(), 1u);
  EXPECT_EQ(m.joints[0].bodyB, 1);
  EXPECT_EQ(m.joints[0].springRotation, glm::vec3(0.0f, 7.0f, 0.0f));
}

TEST(PmdReader, FilesMayEndAfterEachOptionalSection) {
  struct Case {
    int lastSection;
    bool english;
    bool ownToon;
    size_t bodies, joints;
  };
  for (const Case c :
       {Case{10, false, false, 0, 0}, Case{11, true, false, 0, 0}, Case{12, true, true, 0, 0},
        Case{13, true, true, 2, 0}, Case{14, true, true, 2, 1}}) {
    SCOPED_TRACE(c.lastSection);
    const ModelData m = Read(SamplePmd(c.lastSection));
    EXPECT_EQ(m.bones.size(), 8u);
    EXPECT_EQ(m.nameEnglish, c.english ? "sample en" : "");
    EXPECT_EQ(m.bones[2].nameEnglish, c.english ? "bone2" : "");
    EXPECT_EQ(m.materials[2].sharedToon, !c.ownToon);
    EXPECT_EQ(m.rigidBodies.size(), c.bodies);
    EXPECT_EQ(m.joints.size(), c.joints);
  }
}

TEST(PmdWriter, WritesBackEveryConventionTheReaderMapped) {
  const ModelData m = Read(SamplePmd(14));
  testing::ExpectSameModel(Read(WritePmd(m)), m);
}

// A model made for PMX: the writer adds the base morph PMD needs in front of the vertex morphs.
TEST(PmdWriter, AddsABaseMorphWhenTheModelHasNone) {
  ModelData m = Read(SamplePmd(14));
  m.morphs.erase(m.morphs.begin());
  m.displayFrames[1].elements[0].index = 0;
  const ModelData read = Read(WritePmd(m));
  ASSERT_EQ(read.morphs.size(), 2u);
  EXPECT_EQ(read.morphs[0].panel, 0);
  EXPECT_EQ(read.morphs[1].vertexOffsets, m.morphs[0].vertexOffsets);
  EXPECT_EQ(read.displayFrames[1].elements[0].index, 1);
}

}  // namespace
}  // namespace gamelib
