// The real models and motions load, and what they hold matches what their documentation says.
#include <gtest/gtest.h>

#include <set>

#include "common/fixtures.h"
#include "common/test_models.h"
#include "formats/readers.h"

namespace gamelib {
namespace {

using testing::ReadFileBytes;

// Reads model and motion files from a folder and checks their contents against fixed figures.
// REQUIRE_MODELS comes first in each test, as the paths are built on the folder it names.
// LoadModel returns a value, which rules out fatal ASSERT checks, so after a failed read the test
// goes on with whatever the model holds and later checks may fail as well. The motion test instead
// reads each file itself and stops at the first that fails.
ModelData LoadModel(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  EXPECT_FALSE(bytes.empty()) << path;
  ModelData model;
  ReadError error;
  EXPECT_TRUE(ReadModel(bytes, model, error)) << path << ": " << error.Describe();
  return model;
}

size_t CountIkBones(const ModelData& model) {
  size_t count = 0;
  for (const Bone& bone : model.bones) count += (bone.flags & BoneFlag::Ik) ? 1 : 0;
  return count;
}

TEST(RealModels, GeneLoadsAsPmx20WithItsDocumentedCounts) {
  REQUIRE_MODELS(models);
  const auto path = models / "gene_light" / "Gene_light.pmx";
  const ModelData gene = LoadModel(path);
  EXPECT_EQ(gene.format, ModelFormat::Pmx);
  EXPECT_EQ(gene.version, 2.0f);
  EXPECT_EQ(gene.encoding, TextEncoding::Utf16Le);
  EXPECT_EQ(gene.additionalUvCount, 0);
  EXPECT_EQ(gene.vertices.size(), 28646u);
  EXPECT_EQ(gene.indices.size(), 47106u * 3);
  EXPECT_EQ(gene.materials.size(), 13u);
  EXPECT_EQ(gene.bones.size(), 224u);
  EXPECT_EQ(gene.morphs.size(), 184u);
  EXPECT_EQ(gene.rigidBodies.size(), 87u);
  EXPECT_EQ(gene.joints.size(), 92u);
  EXPECT_EQ(gene.name, "ジェネ / Gene");
  // Index sizes: vertex 2, texture 1, material 1, bone 2, morph 2, rigid body 1.
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  // Guards the iterators below. The expected sizes follow from the counts: 28646 vertices exceed
  // one byte, 224 bones and 184 morphs exceed the signed limit of 127, and 87 rigid bodies fit.
  ASSERT_GE(bytes.size(), 17u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 11, bytes.begin() + 17),
            (std::vector<uint8_t>{2, 1, 1, 2, 2, 1}));
  // Materials take consecutive runs of the index list, so their counts must add up to its whole
  // length.
  uint64_t drawn = 0;
  for (const Material& mat : gene.materials) drawn += mat.indexCount;
  EXPECT_EQ(drawn, gene.indices.size());
}

TEST(RealModels, MeiLoadsAsPmdWithIkKneesEnglishNamesAndSharedToons) {
  REQUIRE_MODELS(models);
  const ModelData mei = LoadModel(models / "mei" / "mei.pmd");
  EXPECT_EQ(mei.format, ModelFormat::Pmd);
  EXPECT_EQ(mei.vertices.size(), 8983u);
  EXPECT_EQ(mei.indices.size(), 43911u);
  EXPECT_EQ(mei.materials.size(), 17u);
  EXPECT_EQ(mei.bones.size(), 142u);
  EXPECT_EQ(CountIkBones(mei), 4u);
  // The documented 29 morphs include the base morph, which PMD keeps as morph 0 with no offsets.
  ASSERT_EQ(mei.morphs.size(), 29u);
  EXPECT_EQ(mei.morphs[0].panel, 0);
  EXPECT_TRUE(mei.morphs[0].vertexOffsets.empty());
  // Panel 0 is kept for the base morph, so no other morph may have it.
  for (size_t i = 1; i < mei.morphs.size(); ++i) EXPECT_NE(mei.morphs[i].panel, 0) << i;
  EXPECT_EQ(mei.rigidBodies.size(), 31u);
  EXPECT_EQ(mei.joints.size(), 20u);
  EXPECT_FALSE(mei.nameEnglish.empty());
  EXPECT_EQ(mei.bones[1].nameEnglish, "センター");

  // Material 3 names a texture that is not in the folder; the name is kept as it stands.
  ASSERT_GE(mei.materials[2].texture, 0);
  EXPECT_EQ(mei.textures[mei.materials[2].texture], "blouse.png");
  std::set<int32_t> toons;
  for (const Material& mat : mei.materials) {
    EXPECT_TRUE(mat.sharedToon);
    toons.insert(mat.toon);
  }
  // Ramps count from 0, so these are toon01 and toon05.
  EXPECT_EQ(toons, (std::set<int32_t>{0, 4}));

  size_t knees = 0;
  for (const Bone& bone : mei.bones) {
    if (!(bone.flags & BoneFlag::Ik)) continue;
    EXPECT_GE(bone.ikTarget, 0);
    EXPECT_FLOAT_EQ(bone.ikLimitAngle, 0.4f);  // 0.1 in the file, in units of 4 radians
    for (const IkLink& link : bone.ikLinks) {
      // Matches part of the name, so knees with a left or right prefix are both found. Links of
      // other bones must stay unlimited.
      if (mei.bones[link.bone].name.find("ひざ") == std::string::npos) {
        EXPECT_FALSE(link.hasLimit);
        continue;
      }
      ++knees;
      EXPECT_TRUE(link.hasLimit);
      EXPECT_FLOAT_EQ(link.lowerLimit.x, -3.14159265f);
      EXPECT_FLOAT_EQ(link.upperLimit.x, glm::radians(-0.5f));
    }
  }
  // Without this count the loop would also pass if no link had been recognised as a knee.
  EXPECT_EQ(knees, 2u);
}

TEST(RealModels, TatamiRoomLoadsAsAStageWithoutMorphsOrPhysics) {
  REQUIRE_MODELS(models);
  const ModelData room = LoadModel(models / "tatami_room" / "tatami_room.pmd");
  EXPECT_EQ(room.vertices.size(), 4056u);
  EXPECT_EQ(room.materials.size(), 20u);
  EXPECT_EQ(room.bones.size(), 3u);
  EXPECT_TRUE(room.morphs.empty());
  EXPECT_TRUE(room.rigidBodies.empty());
  EXPECT_TRUE(room.joints.empty());
  size_t withoutToon = 0;
  // A negative toon means the material has none.
  for (const Material& mat : room.materials) withoutToon += mat.toon < 0 ? 1 : 0;
  EXPECT_GT(withoutToon, 0u);
  EXPECT_NE(std::find(room.textures.begin(), room.textures.end(), "TV.JPG"), room.textures.end());
}

// Raises lastFrame and never resets it, so calls for bone and morph tracks can share one running
// maximum. The ASSERT leaves only this helper, not the calling test.
template <typename Track>
void ExpectSortedUniqueTracks(const std::vector<Track>& tracks, uint32_t& lastFrame,
                              const std::string& file) {
  std::set<std::string> names;
  for (const Track& track : tracks) {
    EXPECT_TRUE(names.insert(track.rawName).second) << file << ": " << track.name;
    ASSERT_FALSE(track.keys.empty()) << file;
    for (size_t i = 1; i < track.keys.size(); ++i) {
      // Strictly less, so two keys on the same frame fail just as keys out of order do.
      EXPECT_LT(track.keys[i - 1].frame, track.keys[i].frame) << file << ": " << track.name;
    }
    // The last key holds the track's highest frame because the keys are sorted; back() also relies
    // on the check for empty tracks above.
    lastFrame = std::max(lastFrame, track.keys.back().frame);
  }
}

TEST(RealModels, EveryMotionLoadsWithSortedUniqueTracks) {
  REQUIRE_MODELS(models);
  size_t motions = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(models)) {
    if (entry.path().extension() != ".vmd") continue;
    ++motions;
    const std::string file = entry.path().filename().string();
    MotionData motion;
    ReadError error;
    ASSERT_TRUE(ReadVmd(ReadFileBytes(entry.path()), motion, error))
        << file << ": " << error.Describe();
    EXPECT_FALSE(motion.boneTracks.empty() && motion.morphTracks.empty()) << file;
    uint32_t lastFrame = 0;
    ExpectSortedUniqueTracks(motion.boneTracks, lastFrame, file);
    ExpectSortedUniqueTracks(motion.morphTracks, lastFrame, file);
    for (const PropertyKey& key : motion.propertyKeys) lastFrame = std::max(lastFrame, key.frame);
    // totalFrames is the highest frame number, not a count: keys at frames 0 and 30 give 30.
    EXPECT_EQ(motion.totalFrames, lastFrame) << file;
    size_t boneKeys = 0;
    for (const BoneTrack& track : motion.boneTracks) boneKeys += track.keys.size();
    // The tracks may hold fewer keys than boneKeyCount, but not more.
    EXPECT_LE(boneKeys, motion.boneKeyCount) << file;
  }
  // Also catches a folder in which no motion was found, where the loop would check nothing.
  EXPECT_EQ(motions, 12u);
}

}  // namespace
}  // namespace gamelib
