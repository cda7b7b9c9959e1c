// Damaged files fail with one ReadError naming the section, and never crash, hang or allocate
// hugely: corrupt counts, indices past their tables, and files cut anywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>

#include "common/fixtures.h"
#include "formats/readers.h"
#include "formats/writers.h"

namespace gamelib {
namespace {

using testing::AddBoneKey;
using testing::AddMorphKey;
using testing::MakeQuadModel;

// Takes the bytes by value, so the caller's file stays intact, and overwrites four of them in the
// machine's byte order. The caller must keep offset + 4 within the file, since nothing here checks
// it.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t offset, int32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(value));
  return bytes;
}

// A PMX quad without names, so its vertex count sits right after the four empty header texts.
ModelData PmxQuad() {
  ModelData m = MakeQuadModel(ModelFormat::Pmx);
  m.name.clear();
  m.comment.clear();
  return m;
}
// 17 bytes of signature, version and index-size settings, then four empty texts that are each just
// a 4-byte length: 17 + 16 = 33. A non-empty text would move the count.
constexpr size_t kPmxVertexCount = 17 + 4 * 4;
// 3 bytes of magic, 4 of version, a 20-byte name and a 256-byte comment. These fields have fixed
// widths, so the quad's name need not be cleared as it is for PMX.
constexpr size_t kPmdVertexCount = 283;

// Damages the model before writing it, so the writer lays out the file normally and only the
// changed value is wrong. Patching bytes is kept for damage a model cannot express, such as a
// false count.
std::vector<uint8_t> Pmx(const std::function<void(ModelData&)>& change) {
  ModelData m = PmxQuad();
  change(m);
  return WritePmx(m);
}

// The PMD counterpart of Pmx(), starting from the quad with its names left in place.
std::vector<uint8_t> Pmd(const std::function<void(ModelData&)>& change) {
  ModelData m = MakeQuadModel(ModelFormat::Pmd);
  change(m);
  return WritePmd(m);
}

// Holds exactly one bone key, one morph key and one property key with one IK switch. The VMD
// offsets below are computed from this content, so adding a key here means recomputing them.
MotionData TwoKeyMotion() {
  MotionData motion;
  AddBoneKey(motion, "bone", 0);
  AddMorphKey(motion, "morph", 0, 1.0f);
  PropertyKey property;
  property.ik = {IkSwitch{"ik", "ik", true}};
  motion.propertyKeys = {property};
  return motion;
}
// A 30-byte signature and 20-byte model name put the bone key count at 50; its 4 bytes and one
// 111-byte bone key put the morph count at 165.
constexpr size_t kVmdMorphCount = 50 + 4 + 111;
// Past the morph count (4) and one 23-byte morph key come four 4-byte counts: camera, light, self
// shadow and property. The property key's frame number (4) and visibility byte (1) then lead to
// its IK count, at 213.
constexpr size_t kVmdPropertyIkCount = kVmdMorphCount + 4 + 23 + 4 * 4 + 5;

RigidBody BodyOnBone(int32_t bone) {
  RigidBody body;
  body.bone = bone;
  return body;
}

Joint JointBetween(int32_t a, int32_t b) {
  Joint joint;
  joint.bodyA = a;
  joint.bodyB = b;
  return joint;
}

// One damaged file and the section its error must name. `bytes` is a function, so the file is
// built when its test runs, not while the table is initialised. `what` also supplies the test's
// name.
struct DamageCase {
  const char* what;
  FileKind kind;
  std::function<std::vector<uint8_t>()> bytes;
  const char* section;
};

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

// Each read goes into an object that already holds data, so the emptiness checks show that a
// failed read also discards what was there before, not merely that it added nothing.
TEST_P(DamagedFile, FailsNamingTheSection) {
  const DamageCase& c = GetParam();
  const std::vector<uint8_t> bytes = c.bytes();
  ReadError error;
  bool ok = false;
  if (c.kind == FileKind::Vmd) {
    MotionData motion;
    AddBoneKey(motion, "left over", 1);
    ok = ReadVmd(bytes, motion, error);
    EXPECT_TRUE(motion.boneTracks.empty());  // a failed read leaves nothing half-filled
  } else {
    ModelData model = MakeQuadModel();
    ok = c.kind == FileKind::Pmd ? ReadPmd(bytes, model, error) : ReadPmx(bytes, model, error);
    EXPECT_TRUE(model.vertices.empty());
  }
  // Stops here if the read succeeded, because the error's fields mean something only after a
  // failure.
  ASSERT_FALSE(ok);
  EXPECT_EQ(error.section, c.section) << error.Describe();
  // Equality is allowed: an error at the very end of the file, or in an empty one, has an offset
  // equal to the size.
  EXPECT_LE(error.offset, bytes.size());
  EXPECT_FALSE(error.message.empty());
}

// Many bad indices are the first invalid value, which catches an off-by-one check: the quad has
// four vertices, so index 4 is just past the end. Its six face indices make a material count of 9
// or 7 too large.
const DamageCase kCases[] = {
    {"empty PMX", FileKind::Pmx, [] { return std::vector<uint8_t>{}; }, "header"},
    {"PMX with a PMD magic", FileKind::Pmx, [] { return WritePmd(MakeQuadModel()); }, "header"},
    {"PMX index size 3", FileKind::Pmx,
     [] {
       // Byte 13 is one of the index sizes in the header, which may only be 1, 2 or 4.
       auto b = WritePmx(PmxQuad());
       b[13] = 3;
       return b;
     },
     "header"},
    {"PMX name longer than the file", FileKind::Pmx,
     [] { return Patched(WritePmx(PmxQuad()), 17, 0x7FFFFFFF); }, "header"},
    {"PMX vertex count past the file", FileKind::Pmx,
     [] { return Patched(WritePmx(PmxQuad()), kPmxVertexCount, 0x10000000); }, "vertices"},
    {"PMX negative vertex count", FileKind::Pmx,
     [] { return Patched(WritePmx(PmxQuad()), kPmxVertexCount, -1); }, "vertices"},
    {"PMX vertex bone past the bones", FileKind::Pmx,
     [] { return Pmx([](ModelData& m) { m.vertices[2].bones[0] = 1; }); }, "vertices"},
    {"PMX face index past the vertices", FileKind::Pmx,
     [] { return Pmx([](ModelData& m) { m.indices[4] = 4; }); }, "face indices"},
    {"PMX materials draw more indices than exist", FileKind::Pmx,
     [] { return Pmx([](ModelData& m) { m.materials[0].indexCount = 9; }); }, "materials"},
    {"PMX texture index past the textures", FileKind::Pmx,
     [] { return Pmx([](ModelData& m) { m.materials[0].texture = 0; }); }, "materials"},
    {"PMX bone parent past the bones", FileKind::Pmx,
     [] { return Pmx([](ModelData& m) { m.bones[0].parent = 1; }); }, "bones"},
    {"PMX IK bone without a target", FileKind::Pmx,
     [] { return Pmx([](ModelData& m) { m.bones[0].flags |= BoneFlag::Ik; }); }, "bones"},
    {"PMX morph vertex past the vertices", FileKind::Pmx,
     [] {
       return Pmx([](ModelData& m) {
         m.morphs.resize(1);
         m.morphs[0].vertexOffsets = {{4, glm::vec3(1.0f)}};
       });
     },
     "morphs"},
    {"PMX group member past the morphs", FileKind::Pmx,
     [] {
       // With a single morph only index 0 exists, so member 1 is out of range.
       return Pmx([](ModelData& m) {
         m.morphs.resize(1);
         m.morphs[0].type = MorphType::Group;
         m.morphs[0].groupOffsets = {{1, 1.0f}};
       });
     },
     "morphs"},
    {"PMX display element past the morphs", FileKind::Pmx,
     [] {
       // The quad has no morphs, so even index 0 is past the end.
       return Pmx([](ModelData& m) {
         m.displayFrames = {{"f", "", false, {{DisplayFrameElement::Kind::Morph, 0}}}};
       });
     },
     "display frames"},
    {"PMX rigid body bone past the bones", FileKind::Pmx,
     [] { return Pmx([](ModelData& m) { m.rigidBodies = {BodyOnBone(1)}; }); }, "rigid bodies"},
    {"PMX joint body past the bodies", FileKind::Pmx,
     [] {
       // Body 0 exists and body 1 does not, so the joint's second end is the bad one; the PMD case
       // swaps the ends.
       return Pmx([](ModelData& m) {
         m.rigidBodies.resize(1);
         m.joints = {JointBetween(0, 1)};
       });
     },
     "joints"},

    {"PMD vertex count past the file", FileKind::Pmd,
     [] { return Patched(WritePmd(MakeQuadModel(ModelFormat::Pmd)), kPmdVertexCount, 0x7FFFFFFF); },
     "vertices"},
    {"PMD face index past the vertices", FileKind::Pmd,
     [] { return Pmd([](ModelData& m) { m.indices[0] = 4; }); }, "face indices"},
    {"PMD materials draw more indices than exist", FileKind::Pmd,
     [] { return Pmd([](ModelData& m) { m.materials[0].indexCount = 7; }); }, "materials"},
    {"PMD toon index past the toon list", FileKind::Pmd,
     [] {
       auto b = WritePmd(MakeQuadModel(ModelFormat::Pmd));
       // Steps over the vertex count and four 38-byte vertices, the index count and six 2-byte
       // indices, the material count, and 44 bytes of material colours to reach its toon index.
       // The list has ten entries, 0 to 9, so 10 is the first invalid one.
       b[kPmdVertexCount + 4 + 4 * 38 + 4 + 6 * 2 + 4 + 44] = 10;
       return b;
     },
     "materials"},
    {"PMD bone parent past the bones", FileKind::Pmd,
     [] { return Pmd([](ModelData& m) { m.bones[0].parent = 3; }); }, "bones"},
    {"PMD vertex bone past the bones", FileKind::Pmd,
     [] { return Pmd([](ModelData& m) { m.vertices[1].bones[1] = 2; }); }, "vertices"},
    {"PMD IK link past the bones", FileKind::Pmd,
     [] {
       // The IK target is valid, so the link to bone 9 is the only fault.
       return Pmd([](ModelData& m) {
         m.bones[0].flags |= BoneFlag::Ik;
         m.bones[0].ikTarget = 0;
         m.bones[0].ikLinks.resize(1);
         m.bones[0].ikLinks[0].bone = 9;
       });
     },
     "IK list"},
    {"PMD base morph vertex past the vertices", FileKind::Pmd,
     [] {
       // In PMD only the base morph stores model vertex indices, and other morphs index into its
       // list. Vertex 4, given here to the second morph, therefore has to be refused through the
       // base.
       return Pmd([](ModelData& m) {
         m.morphs.resize(2);
         m.morphs[1].panel = 1;
         m.morphs[1].vertexOffsets = {{4, glm::vec3(1.0f)}};
       });
     },
     "morphs"},
    {"PMD displayed bone past the bones", FileKind::Pmd,
     [] {
       return Pmd([](ModelData& m) {
         m.displayFrames.push_back({"f", "", false, {{DisplayFrameElement::Kind::Bone, 1}}});
       });
     },
     "bone display list"},
    {"PMD cut inside the toon list", FileKind::Pmd,
     [] {
       auto b = WritePmd(MakeQuadModel(ModelFormat::Pmd));
       // The file ends with 1000 bytes of toon names and two 4-byte zero counts, for rigid bodies
       // and joints. Dropping 8 + 950 bytes leaves 50, half of the first 100-byte name.
       b.resize(b.size() - 8 - 950);
       return b;
     },
     "toon textures"},
    {"PMD rigid body bone past the bones", FileKind::Pmd,
     [] { return Pmd([](ModelData& m) { m.rigidBodies = {BodyOnBone(1)}; }); }, "rigid bodies"},
    {"PMD joint body past the bodies", FileKind::Pmd,
     [] {
       return Pmd([](ModelData& m) {
         m.rigidBodies.resize(1);
         m.joints = {JointBetween(1, 0)};
       });
     },
     "joints"},

    {"VMD with a wrong signature", FileKind::Vmd,
     [] {
       auto b = WriteVmd(TwoKeyMotion());
       b[0] = 'X';
       return b;
     },
     "header"},
    {"VMD bone key count past the file", FileKind::Vmd,
     [] { return Patched(WriteVmd(TwoKeyMotion()), 50, 0x7FFFFFFF); }, "bone keys"},
    {"VMD morph key count past the file", FileKind::Vmd,
     [] { return Patched(WriteVmd(TwoKeyMotion()), kVmdMorphCount, 1000); }, "morph keys"},
    {"VMD cut inside a count", FileKind::Vmd,
     [] {
       auto b = WriteVmd(TwoKeyMotion());
       // Keeps two of the morph count's four bytes, so the count itself cannot be read.
       b.resize(kVmdMorphCount + 2);
       return b;
     },
     "morph keys"},
    {"VMD IK switch count past the file", FileKind::Vmd,
     [] { return Patched(WriteVmd(TwoKeyMotion()), kVmdPropertyIkCount, 0x40000000); },
     "property keys"},
};

// Cases print as their names in test listings.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.what; }

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique.
// "empty PMX" becomes "emptyPMX", so two descriptions must differ in more than spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DamageCase>& param) {
                           std::string name;
                           for (const char c : std::string(param.param.what)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// Every prefix of a file is read without crashing; a PMX model has no optional sections in 2.0,
// so every proper prefix fails.
TEST(DamagedFile, EveryTruncationIsRefusedOrReadCleanly) {
  // The loop stops one byte short of the whole file, which would be read successfully and break
  // the assertion.
  const std::vector<uint8_t> pmx = WritePmx(MakeQuadModel());
  for (size_t size = 0; size < pmx.size(); ++size) {
    ModelData model;
    ReadError error;
    ASSERT_FALSE(ReadPmx(std::span(pmx.data(), size), model, error)) << size;
    EXPECT_LE(error.offset, size);
  }
  // PMD has optional sections at its end, so a prefix that stops at such a boundary can be a valid
  // file. Success is therefore accepted, and only a failure's offset is checked.
  const std::vector<uint8_t> pmd = WritePmd(MakeQuadModel(ModelFormat::Pmd));
  for (size_t size = 0; size < pmd.size(); ++size) {
    ModelData model;
    ReadError error;
    if (!ReadPmd(std::span(pmd.data(), size), model, error)) {
      EXPECT_LE(error.offset, size);
    }
  }
  // VMD gets the same allowance, since a motion may end before its later sections.
  const std::vector<uint8_t> vmd = WriteVmd(TwoKeyMotion());
  for (size_t size = 0; size < vmd.size(); ++size) {
    MotionData motion;
    ReadError error;
    if (!ReadVmd(std::span(vmd.data(), size), motion, error)) {
      EXPECT_LE(error.offset, size);
    }
  }
}

}  // namespace
}  // namespace gamelib
