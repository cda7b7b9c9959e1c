// Every PMX feature the real files lack survives writing and reading: each deform type, each morph
// type, additional UVs, UTF-8 text, index sizes 1/2/4 with their "none" values, PMX 2.1 extras.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/fixtures.h"
#include "formats/readers.h"
#include "formats/writers.h"
#include "model_compare.h"

namespace gamelib {
namespace {

using testing::AddBone;
using testing::ExpectSameModel;
using testing::MakeQuadModel;

// A small model that uses every field PMX has (PMX 2.1 with soft bodies when `v21`).
ModelData MakeFullPmxModel(TextEncoding encoding, bool v21) {
  // The quad supplies bone 0, material 0 and the first vertices; the rest of the function extends
  // them, and later tables refer to earlier ones by index.
  ModelData m = MakeQuadModel(ModelFormat::Pmx);
  m.encoding = encoding;
  m.version = v21 ? 2.1f : 2.0f;
  m.nameEnglish = "Quad";
  m.commentEnglish = "コメント";

  const int32_t root = 0;
  const int32_t arm = AddBone(m, "腕", {1.0f, 2.0f, 0.0f}, root);
  const int32_t ik = AddBone(m, "足ＩＫ", {0.0f, 0.5f, 1.0f}, root);
  // Both bones are added before a reference into m.bones is taken, because growing the vector
  // could move its storage and leave the reference dangling.
  Bone& armBone = m.bones[arm];
  // Assigned rather than or-ed, so TailIsBone is off and the tail is stored as tailOffset. PMX
  // writes the inherit, axis and external-parent fields only when their flag is set, so a value
  // given below without its flag would be lost in the round trip.
  armBone.flags = BoneFlag::Rotatable | BoneFlag::Translatable | BoneFlag::InheritRotation |
                  BoneFlag::InheritTranslation | BoneFlag::LocalInherit | BoneFlag::FixedAxis |
                  BoneFlag::LocalAxes | BoneFlag::ExternalParent | BoneFlag::AfterPhysics;
  armBone.nameEnglish = "arm";
  armBone.deformLayer = 2;
  armBone.tailOffset = {0.0f, 1.0f, 0.0f};
  armBone.inheritParent = root;
  armBone.inheritRatio = -0.5f;
  armBone.fixedAxis = {0.0f, 1.0f, 0.0f};
  armBone.localAxisX = {0.0f, 0.0f, 1.0f};
  armBone.localAxisZ = {1.0f, 0.0f, 0.0f};
  armBone.externalParentKey = 7;
  Bone& ikBone = m.bones[ik];
  ikBone.flags |= BoneFlag::Ik | BoneFlag::Translatable;
  ikBone.tailBone = arm;
  ikBone.ikTarget = arm;
  ikBone.ikLoopCount = 40;
  ikBone.ikLimitAngle = 2.0f;
  // One link without limits and one with them, because PMX stores the two limit vectors only for a
  // limited link. The first link's limits stay zero, as nothing in the file would carry other
  // values.
  ikBone.ikLinks = {IkLink{root, false, {}, {}},
                    IkLink{arm, true, {-3.0f, 0.0f, 0.0f}, {-0.25f, 0.0f, 0.0f}}};

  // One vertex of each deform type, with two additional UVs each.
  m.additionalUvCount = 2;
  // PMX stores only the first weight of a two-bone vertex, so the second has to be 1 - 0.25 = 0.75
  // to compare equal after reading. The second bone is -1 to send "none" through a vertex.
  m.vertices[1].deform = DeformType::Bdef2;
  m.vertices[1].bones = {root, -1, -1, -1};
  m.vertices[1].weights = {0.25f, 0.75f, 0.0f, 0.0f};
  m.vertices[2].deform = DeformType::Bdef4;
  m.vertices[2].bones = {root, arm, ik, -1};
  // Four-bone vertices store all four weights, so the 0.125 on the empty fourth slot has to come
  // back too.
  m.vertices[2].weights = {0.5f, 0.25f, 0.125f, 0.125f};
  m.vertices[2].edgeScale = 0.5f;
  m.vertices[3].deform = DeformType::Sdef;
  m.vertices[3].bones = {root, arm, -1, -1};
  m.vertices[3].weights = {0.5f, 0.5f, 0.0f, 0.0f};
  m.vertices[3].sdefC = {0.5f, 1.0f, 0.0f};
  m.vertices[3].sdefR0 = {0.0f, 1.0f, 0.0f};
  m.vertices[3].sdefR1 = {1.0f, 1.0f, 0.0f};
  // A copy, not a reference, so push_back cannot invalidate it. It becomes vertex 4, which the
  // vertex morph below moves.
  Vertex qdef = m.vertices[0];
  qdef.deform = DeformType::Qdef;
  qdef.bones = {arm, ik, -1, -1};
  qdef.weights = {0.5f, 0.5f, 0.0f, 0.0f};
  m.vertices.push_back(qdef);
  // Runs after the last vertex is added, since the table needs two entries per vertex: 5 vertices
  // give 10. The x value counts 0 to 9, so a shifted or swapped entry shows up as a difference.
  for (size_t i = 0; i < m.vertices.size() * 2; ++i) {
    m.additionalUvs.push_back(glm::vec4(static_cast<float>(i), 0.5f, -1.0f, 2.0f));
  }

  m.textures = {"tex\\skin.png", "sphere.spa", "toon_own.bmp"};
  Material& first = m.materials[0];
  first.nameEnglish = "material";
  first.indexCount = 3;
  first.texture = 0;
  first.sphereTexture = 1;
  first.sphereMode = SphereMode::Add;
  first.toon = 2;
  first.memo = "memo";
  first.flags |= MaterialFlag::Edge | MaterialFlag::DoubleSided;
  first.edgeColor = {1.0f, 0.0f, 0.0f, 0.5f};
  first.edgeSize = 2.0f;
  // The copy keeps indexCount 3, so the two materials together cover six indices. Fields not
  // overridden below, such as the memo and edge color, are the same in both.
  Material second = first;
  second.name = "二";
  second.texture = -1;
  second.sphereTexture = 0;
  second.sphereMode = SphereMode::SubTexture;
  second.sharedToon = true;
  // With sharedToon set this is a ramp number from 0 to 9, not a texture index; the first
  // material's toon 2 does index the three textures.
  second.toon = 9;
  second.flags = MaterialFlag::VertexColor | MaterialFlag::Points | MaterialFlag::Lines;
  m.materials.push_back(second);

  // One morph of each type.
  for (uint8_t type = 0; type <= static_cast<uint8_t>(MorphType::Impulse); ++type) {
    Morph morph;
    morph.name = "モーフ" + std::to_string(type);
    morph.nameEnglish = "morph" + std::to_string(type);
    // Cycles through panels 0 to 4; type 7, for example, lands on panel 2.
    morph.panel = static_cast<uint8_t>(type % 5);
    morph.type = static_cast<MorphType>(type);
    switch (morph.type) {
      case MorphType::Group:
      case MorphType::Flip:
        morph.groupOffsets = {{1, 0.5f}, {2, -1.0f}};
        break;
      case MorphType::Vertex:
        morph.vertexOffsets = {{3, {0.0f, 0.25f, 0.0f}}, {4, {1.0f, 0.0f, 0.0f}}};
        break;
      case MorphType::Bone:
        morph.boneOffsets = {{arm, {0.0f, 1.0f, 0.0f}, glm::quat(0.5f, 0.5f, 0.5f, 0.5f)}};
        break;
      case MorphType::Material: {
        MaterialMorphOffset all;
        // In a material morph -1 addresses all materials instead of meaning "none", and it has to
        // survive at each index size. The second offset copies this one and changes its target,
        // operation and edge size.
        all.material = -1;
        all.diffuse = {1.0f, 0.5f, 0.5f, 1.0f};
        all.toonTint = {0.25f, 0.25f, 0.25f, 0.25f};
        MaterialMorphOffset add = all;
        add.material = 1;
        add.operation = MaterialMorphOperation::Add;
        add.edgeSize = 1.5f;
        morph.materialOffsets = {all, add};
        break;
      }
      case MorphType::Impulse:
        morph.impulseOffsets = {{1, true, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}}};
        break;
      // The UV morph types, base and additional, share uvOffsets, so they need no cases of their
      // own.
      default:
        morph.uvOffsets = {{0, {0.5f, 0.25f, 0.0f, 1.0f}}};
        break;
    }
    m.morphs.push_back(morph);
  }

  m.displayFrames = {
      {"Root", "Root", true, {{DisplayFrameElement::Kind::Bone, root}}},
      {"表情", "Exp", true, {{DisplayFrameElement::Kind::Morph, 1}}},
      {"腕",
       "Arm",
       false,
       {{DisplayFrameElement::Kind::Bone, arm}, {DisplayFrameElement::Kind::Bone, ik}}}};

  RigidBody body;
  body.name = "体";
  body.nameEnglish = "body";
  body.bone = arm;
  body.group = 15;
  // Bits 0 and 15 are clear and the rest set, so swapped bytes (0xFE7F) would not compare equal.
  body.collisionMask = 0x7FFE;
  body.shape = RigidBodyShape::Capsule;
  body.size = {0.5f, 2.0f, 0.0f};
  body.position = {1.0f, 2.0f, 3.0f};
  body.rotation = {0.25f, 0.5f, 0.75f};
  body.mass = 2.0f;
  body.linearDamping = 0.5f;
  body.angularDamping = 0.25f;
  body.restitution = 0.125f;
  body.friction = 0.75f;
  body.mode = RigidBodyMode::PhysicsWithBonePosition;
  RigidBody free = body;
  free.name = "自由";
  // Covers a body attached to no bone, next to one that has a bone.
  free.bone = -1;
  free.shape = RigidBodyShape::Box;
  free.mode = RigidBodyMode::Physics;
  m.rigidBodies = {body, free};

  Joint joint;
  joint.name = "関節";
  joint.nameEnglish = "joint";
  // PMX 2.0 knows only joint type 0; the higher types came with 2.1.
  joint.type = v21 ? 5 : 0;
  joint.bodyA = 0;
  joint.bodyB = 1;
  joint.position = {1.0f, 1.0f, 1.0f};
  joint.rotation = {0.0f, 0.5f, 0.0f};
  joint.translationLower = {-1.0f, 0.0f, 0.0f};
  joint.translationUpper = {1.0f, 0.0f, 0.0f};
  joint.rotationLower = {-0.5f, -0.5f, 0.0f};
  joint.rotationUpper = {0.5f, 0.5f, 0.0f};
  joint.springTranslation = {10.0f, 0.0f, 0.0f};
  joint.springRotation = {0.0f, 100.0f, 0.0f};
  m.joints = {joint};

  if (v21) m.softBodies = {SoftBody{"布", "cloth"}, SoftBody{"紐", "rope"}};
  return m;
}

struct RoundTripCase {
  TextEncoding encoding;
  bool v21;
  int indexSize;
};

// Joins the parts into names such as "Utf8Version21Indices2Bytes". GoogleTest accepts only
// letters, digits and underscores in a parameter name and needs each to be unique, so a new field
// in the case struct must show up here if rows differ only by it.
std::string CaseName(const RoundTripCase& c) {
  return std::string(c.encoding == TextEncoding::Utf8 ? "Utf8" : "Utf16Le") +
         (c.v21 ? "Version21" : "Version20") + "Indices" + std::to_string(c.indexSize) + "Bytes";
}

// Cases print as their names in test listings.
void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << CaseName(c); }

class PmxRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PmxRoundTrip, EveryFieldReadsBackAsWritten) {
  const RoundTripCase c = GetParam();
  const ModelData model = MakeFullPmxModel(c.encoding, c.v21);
  const std::vector<uint8_t> bytes = WritePmx(model, c.indexSize);
  // The header is a 4-byte signature, a 4-byte version, a count byte and eight setting bytes, 17
  // in all. Byte 9 is the encoding and bytes 11 to 16 are the six index sizes.
  ASSERT_GE(bytes.size(), 17u);
  EXPECT_EQ(bytes[9], c.encoding == TextEncoding::Utf8 ? 1 : 0);
  for (size_t k = 11; k < 17; ++k) EXPECT_EQ(bytes[k], c.indexSize) << "index size " << k - 11;

  ModelData read;
  ReadError error;
  // Fatal, so a failed read shows its own error and not a list of differences from a half-filled
  // model.
  ASSERT_TRUE(ReadPmx(bytes, read, error)) << error.Describe();
  ExpectSameModel(read, model);
}

// Six rows instead of all twelve combinations: each encoding meets both versions, and each index
// size appears twice.
INSTANTIATE_TEST_SUITE_P(EncodingsVersionsAndIndexSizes, PmxRoundTrip,
                         ::testing::Values(RoundTripCase{TextEncoding::Utf16Le, false, 1},
                                           RoundTripCase{TextEncoding::Utf16Le, false, 2},
                                           RoundTripCase{TextEncoding::Utf16Le, false, 4},
                                           RoundTripCase{TextEncoding::Utf8, false, 1},
                                           RoundTripCase{TextEncoding::Utf8, true, 2},
                                           RoundTripCase{TextEncoding::Utf16Le, true, 4}),
                         [](const auto& test) { return CaseName(test.param); });

// Vertex indices are unsigned at 1 and 2 bytes: 0xFF and 0xFFFF are vertices, not "none".
TEST(PmxIndexSizes, VertexIndicesUseTheFullUnsignedRange) {
  struct Case {
    size_t vertexCount;
    uint8_t expectedSize;
  };
  // Pairs on both sides of each limit: 256 vertices end at index 255, which fits one byte, while
  // 257 need index 256 and so two bytes. The same step comes at 65535 and 65536.
  for (const Case c : {Case{256, 1}, Case{257, 2}, Case{65536, 2}, Case{65537, 4}}) {
    SCOPED_TRACE(c.vertexCount);
    ModelData model = MakeQuadModel(ModelFormat::Pmx);
    model.vertices.resize(c.vertexCount, model.vertices[0]);
    const uint32_t last = static_cast<uint32_t>(c.vertexCount - 1);
    model.indices = {last, 0, last - 1};
    model.materials[0].indexCount = 3;
    Morph morph;
    // Faces and morph offsets both store vertex indices, so the highest one is sent through each;
    // read as signed, 255 would come back as -1.
    morph.vertexOffsets = {{last, {0.0f, 1.0f, 0.0f}}};
    model.morphs = {morph};
    const std::vector<uint8_t> bytes = WritePmx(model);
    EXPECT_EQ(bytes[11], c.expectedSize);
    ModelData read;
    ReadError error;
    ASSERT_TRUE(ReadPmx(bytes, read, error)) << error.Describe();
    EXPECT_EQ(read.indices[0], last);
    EXPECT_EQ(read.morphs[0].vertexOffsets[0].vertex, last);
  }
}

// Other indices are signed: the writer moves to a larger size before a count would need 0xFF.
TEST(PmxIndexSizes, OtherIndicesKeepMinusOneFreeForNone) {
  ModelData model = MakeQuadModel(ModelFormat::Pmx);
  // Bone 0 comes with the quad, so this makes 128 bones whose highest index is 127, the largest
  // signed byte. Byte 14 of the header is the bone index size.
  for (int i = 1; i < 128; ++i) AddBone(model, "b" + std::to_string(i), glm::vec3(0.0f), 0);
  EXPECT_EQ(WritePmx(model)[14], 1);
  // The 129th bone has index 128, which a signed byte would read as -128, so the size must grow to
  // 2.
  AddBone(model, "b128", glm::vec3(0.0f), 0);
  model.vertices[0].bones[0] = 128;
  const std::vector<uint8_t> bytes = WritePmx(model);
  EXPECT_EQ(bytes[14], 2);
  ModelData read;
  ReadError error;
  ASSERT_TRUE(ReadPmx(bytes, read, error)) << error.Describe();
  EXPECT_EQ(read.vertices[0].bones[0], 128);
  // The root's missing parent must still read as -1 at the wider size.
  EXPECT_EQ(read.bones[0].parent, -1);
}

}  // namespace
}  // namespace gamelib
