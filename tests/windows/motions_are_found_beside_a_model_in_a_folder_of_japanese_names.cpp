/*
 * Checks that FindMotionsBeside picks numbered motions by the model's file name when that name
 * reaches it as Shift-JIS bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/model_loader.h"
#include "common/fixtures.h"
#include "core/utf8_path.h"
#include "windows/shift_jis_paths.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;

TEST(MotionLookup, FindsNumberedMotionsAmongJapaneseNamesGivenInShiftJis) {
  testing::TempDir folder;
  const std::vector<uint8_t> none;
  // The model's stem ends in 1.0.1, so 1.0.1000 is that stem plus 000. The last two names have a
  // number but not the stem.
  for (const char* name : {"那珂ver1.01/那珂ver1.0.1.pmd", "那珂ver1.01/那珂ver1.0.1000_ダンス.vmd",
                           "那珂ver1.01/那珂ver1.0.1001.VMD", "那珂ver1.01/那珂ver1.0.1003.vmd",
                           "那珂ver1.01/那珂ver1.0000.vmd", "那珂ver1.01/カメラ000.vmd"}) {
    folder.Write(PathFromUtf8(name), none);
  }
  // The model's path is relative, so the scratch folder must be current during the search.
  const fs::path previous = fs::current_path();
  fs::current_path(folder.Path());
  const std::vector<fs::path> motions =
      FindMotionsBeside(NarrowPathToFileSystem(testing::kCharacterPathSjis, 932));
  fs::current_path(previous);

  std::vector<std::string> names;
  for (const fs::path& motion : motions) names.push_back(Utf8FromPath(motion.filename()));
  // 000 and 001 (any case), then the gap at 002 ends the search.
  EXPECT_EQ(names, (std::vector<std::string>{"那珂ver1.0.1000_ダンス.vmd", "那珂ver1.0.1001.VMD"}));
}

}  // namespace
}  // namespace gamelib
