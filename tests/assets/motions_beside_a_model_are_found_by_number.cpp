/*
 * Fills temporary folders with motion files, asks FindMotionsBeside which of them belong to a
 * model path, and compares the names it gives. The lookup tests need names alone, so the files
 * they write are empty and the model itself is often absent. The last test goes one step further:
 * it writes a readable model and motions and passes them to ReadModelAndMotions, since dropped
 * keys and unreadable motions come to light only on reading.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "assets/folder_helpers.h"
#include "assets/model_loader.h"
#include "common/captured_log.h"

namespace gamelib {
namespace {

struct MotionLookupCase {
  const char* what;
  const char* model;
  std::vector<std::string> files;  // a trailing '/' makes a folder
  // In number order: whole vectors are compared, so a right set in the wrong order fails too.
  std::vector<std::string> expected;
};

// Keeps the order of the paths but drops their folders, because the temporary folder's own path
// must not enter the comparison.
std::vector<std::string> FileNames(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> names;
  for (const auto& path : paths) names.push_back(Utf8FromPath(path.filename()));
  return names;
}

TEST(MotionsBesideAModel, AreTheFirstFileForEachNumberUntilOneIsMissing) {
  // In the case with dots in the model's name, dropping ".pmd" leaves "那珂ver1.0.1", and adding 000
  // gives "那珂ver1.0.1000". The file "那珂ver1.0000.vmd" would match only if ".1" were dropped as
  // well.
  const std::vector<MotionLookupCase> cases = {
      {"numbers in a row, stopping at the gap",
       "m.pmd",
       {"m000.vmd", "m001.vmd", "m002.vmd", "m004.vmd"},
       {"m000.vmd", "m001.vmd", "m002.vmd"}},
      {"no 000 means no animation even with 001", "m.pmd", {"m001.vmd", "m002.vmd"}, {}},
      {"characters after the digits",
       "m.pmd",
       {"m000_dance.vmd", "m001 (2).vmd"},
       {"m000_dance.vmd", "m001 (2).vmd"}},
      {"case is ignored in the name and extension",
       "Hana.pmx",
       {"HANA000.VMD", "hana001.Vmd"},
       {"HANA000.VMD", "hana001.Vmd"}},
      {"a name that merely starts alike",
       "hana.pmd",
       {"han000.vmd", "hanaX000.vmd", "hana00.vmd", "hana000.vmd.bak", "hana000vmd"},
       {}},
      {"the model's last extension only is dropped",
       "那珂ver1.0.1.pmd",
       {"那珂ver1.0000.vmd", "那珂ver1.0.1000_dance.vmd", "那珂ver1.0.1.pmd"},
       {"那珂ver1.0.1000_dance.vmd"}},
      {"folders are not motions", "m.pmd", {"m000.vmd/", "m000x.vmd"}, {"m000x.vmd"}},
      {"other models' motions are not taken", "a.pmd", {"b000.vmd", "a.pmd"}, {}},
  };
  for (const MotionLookupCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir folder;
    for (const std::string& file : c.files) {
      if (file.ends_with('/')) {
        testing::MakeFolder(folder, file);
      } else {
        testing::WriteText(folder, file);
      }
    }
    EXPECT_EQ(FileNames(FindMotionsBeside(folder.Path() / PathFromUtf8(c.model))), c.expected);
  }
}

TEST(MotionsBesideAModel, TwoFilesForOneNumberGiveOneOfThem) {
  testing::TempDir folder;
  testing::WriteText(folder, "m000.vmd");
  testing::WriteText(folder, "m000_extra.vmd");
  const auto names = FileNames(FindMotionsBeside(folder.Path() / "m.pmd"));
  ASSERT_EQ(names.size(), 1u);
  // Both names carry number 000. Either is accepted, so the test does not depend on the order in
  // which the system lists a folder.
  EXPECT_TRUE(names[0] == "m000.vmd" || names[0] == "m000_extra.vmd") << names[0];
}

TEST(MotionsBesideAModel, AreNoneWhenTheFolderIsMissing) {
  EXPECT_TRUE(FindMotionsBeside("/nonexistent-folder/m.pmd").empty());
}

TEST(MotionsBesideAModel, LogTheKeysTheirReaderDroppedAndCountOnlyWhenRead) {
  testing::TempDir folder;
  folder.Write("m.pmx", testing::ModelBytes(testing::MakeQuadModel()));
  MotionData motion;
  testing::AddBoneKey(motion, "センター", 0);
  // One key in each track has an unusable value. The finite センター key at frame 0 survives, which
  // leaves that track one key and gives the log its total of 2.
  testing::AddBoneKey(motion, "センター", 5, glm::vec3(std::numeric_limits<float>::quiet_NaN()));
  testing::AddMorphKey(motion, "smile", 9, std::numeric_limits<float>::infinity());
  folder.Write("m000.vmd", testing::MotionBytes(motion));
  // Number 001 exists but cannot be read. It keeps its place as a null pointer, hence two entries
  // in motions but "1 motions (1 not read)".
  testing::WriteText(folder, "m001.vmd", "not a motion");
  testing::CapturedLog log;
  ModelAsset asset;
  std::string error;
  ASSERT_TRUE(ReadModelAndMotions(folder.Path() / "m.pmx", asset, error)) << error;
  ASSERT_EQ(asset.motions.size(), 2u);
  ASSERT_NE(asset.motions[0], nullptr);
  EXPECT_EQ(asset.motions[0]->boneTracks.at(0).keys.size(), 1u);
  EXPECT_EQ(asset.motions[1], nullptr);
  EXPECT_NE(log.Text().find("m000.vmd: 2 keys with NaN, infinite or unusable values dropped, "
                            "from センター (1), smile (1)\n"),
            std::string::npos)
      << log.Text();
  EXPECT_NE(DescribeModelAsset(asset).find(", 1 motions (1 not read)"), std::string::npos)
      << DescribeModelAsset(asset);
}

}  // namespace
}  // namespace gamelib
