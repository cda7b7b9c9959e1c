/*
 * Checks two steps that lead from a path stored in a model or program to a file on disk: decoding
 * narrow bytes in a given code page to an absolute path, then matching each component against the
 * real folder entries without regard to ASCII case. The early tests take the steps one at a time,
 * with plain values or small temporary folders. The last one chains them, as a caller would, from
 * Shift-JIS bytes to an existing file.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

#include "assets/folder_helpers.h"
#include "assets/model_loader.h"
#include "assets/path_resolve.h"
#include "core/utf8_path.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;

// The viewer's two built-in paths, as Shift-JIS bytes.
constexpr char kCharacterPath[] =
    "\x93\xDF\x89\xCF\x76\x65\x72\x31\x2E\x30\x31\x2F\x93\xDF\x89\xCF\x76\x65\x72\x31\x2E\x30\x2E"
    "\x31\x2E\x70\x6D\x64";
constexpr char kStagePath[] =
    "\x82\xA9\x82\xDA\x82\xBF\x82\xE1\x83\x58\x83\x65\x81\x5B\x83\x57\x2F\x83\x4A\x83\x7B\x83\x60"
    "\x83\x83\x83\x58\x83\x65\x81\x5B\x83\x57\x28\x8B\xF3\x83\x5A\x83\x62\x83\x67\x81\x6A\x2E\x70"
    "\x6D\x78";

// A value outside the accepted set gives 932 instead of an error: 0, 437, 65001 and -1 all end
// there.
TEST(LibraryCodePage, IsTheOemCodePageOnlyWhenItIsOneOfFive) {
  const std::pair<int, int> cases[] = {{0, 932},     {932, 932},   {936, 936},     {949, 949},
                                       {950, 950},   {1252, 1252}, {32764, 32764}, {437, 932},
                                       {65001, 932}, {-1, 932}};
  for (const auto& [oem, expected] : cases) EXPECT_EQ(LibraryCodePage(oem), expected) << oem;
}

TEST(NarrowPathToFileSystem, DecodesShiftJisBeforeSplittingAndResolvesAgainstTheCurrentFolder) {
  // sizeof counts the closing zero, hence the minus one. A mistyped escape that changes a length
  // stops the build.
  static_assert(sizeof kCharacterPath - 1 == 28 && sizeof kStagePath - 1 == 48);
  const fs::path current = fs::current_path();
  const std::pair<const char*, fs::path> cases[] = {
      {kCharacterPath, current / PathFromUtf8("那珂ver1.01/那珂ver1.0.1.pmd")},
      {kStagePath, current / PathFromUtf8("かぼちゃステージ/カボチャステージ(空セット）.pmx")},
      // "ソ" is 83 5C: its second byte is not a separator; the plain 5C after it is.
      {"\x83\x5C\x95\x5C\\model.pmd", current / PathFromUtf8("ソ表/model.pmd")},
      {"a\\b/c.pmd", current / "a/b/c.pmd"},
      // Absolute on Linux; on Windows on the current drive.
      {"/abs/x.pmd", fs::absolute("/abs/x.pmd")},
  };
  for (const auto& [narrow, expected] : cases) {
    EXPECT_EQ(NarrowPathToFileSystem(narrow, 932), expected) << expected;
  }
}

// E9 opens a two-byte character in code page 932, so this name comes out right only if the code
// page argument is really used.
TEST(NarrowPathToFileSystem, ReadsOtherCodePages) {
  // 0xE9 is "é" in code page 1252.
  EXPECT_EQ(NarrowPathToFileSystem("caf\xE9.pmx", 1252),
            fs::current_path() / PathFromUtf8("café.pmx"));
}

TEST(ModelRelativePaths, MatchEachComponentIgnoringAsciiCase) {
  testing::TempDir folder;
  testing::WriteText(folder, "Tex/Skin.PNG", "a");
  testing::WriteText(folder, "TV.JPG", "b");
  testing::WriteText(folder, "ソ表/Face.bmp", "c");
  testing::WriteText(folder, "Tex/sub/deep.tga", "d");
  // A folder with an image's name: "Tex\\dir.png" matches it by spelling, yet must resolve to
  // nothing.
  testing::MakeFolder(folder, "Tex/dir.png");
  const fs::path& root = folder.Path();
  const std::pair<std::string, std::optional<fs::path>> cases[] = {
      {"Tex\\Skin.PNG", root / "Tex/Skin.PNG"},
      {"tex\\skin.png", root / "Tex/Skin.PNG"},
      {"TEX/SKIN.png", root / "Tex/Skin.PNG"},
      {"tv.jpg", root / "TV.JPG"},
      {"ソ表\\face.BMP", root / PathFromUtf8("ソ表/Face.bmp")},
      {"TEX\\SUB\\DEEP.TGA", root / "Tex/sub/deep.tga"},
      {".\\tex\\.\\skin.png", root / "Tex/Skin.PNG"},
      {"missing.png", std::nullopt},
      {"tex\\missing\\skin.png", std::nullopt},
      {"Tex\\dir.png", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    std::string why;
    const std::optional<fs::path> resolved = ResolveModelRelativePath(root, name, why);
    // Ends the test when just one side has a value, so the dereferences below meet filled
    // optionals.
    ASSERT_EQ(resolved.has_value(), expected.has_value());
    if (expected) {
      // Normalising removes "." components that the result may have kept from a name such as
      // ".\\tex\\.\\skin.png". The spelling of the other components still has to be the one on
      // disk.
      EXPECT_EQ(resolved->lexically_normal(), expected->lexically_normal());
    }
  }
}

TEST(ModelRelativePaths, PreferTheExactNameThenTheFirstInSortedOrder) {
  testing::TempDir folder;
  testing::WriteText(folder, "x.png", "lower");
  testing::WriteText(folder, "X.PNG", "upper");
  testing::WriteText(folder, "X.png", "mixed");
  const fs::path& root = folder.Path();
  // Where case is ignored, the three writes land in one file and there is nothing to choose
  // between. Counting the entries detects this whatever the platform.
  if (std::distance(fs::directory_iterator(root), fs::directory_iterator()) != 3) {
    GTEST_SKIP() << "this file system keeps one name for all three spellings";
  }
  std::string why;
  // "x.png" sorts last of the three, so it can win only by being the exact name.
  EXPECT_EQ(ResolveModelRelativePath(root, "x.png", why), root / "x.png");
  EXPECT_EQ(ResolveModelRelativePath(root, "X.png", why), root / "X.png");
  // "X.PNG" < "X.png" < "x.png" byte by byte.
  EXPECT_EQ(ResolveModelRelativePath(root, "x.PNG", why), root / "X.PNG");
}

TEST(ModelPaths, ResolveTheViewersShiftJisPathsToFilesOfAnyCase) {
  testing::TempDir folder;
  // The extension on disk is ".PMD" while kCharacterPath ends in ".pmd", so an exact lookup would
  // not find it on a file system that tells case apart.
  const fs::path character = testing::WriteText(folder, "那珂ver1.01/那珂ver1.0.1.PMD", "pmd");
  const fs::path stage =
      testing::WriteText(folder, "かぼちゃステージ/カボチャステージ(空セット）.pmx", "pmx");
  const fs::path previous = fs::current_path();
  // Narrow paths resolve against the current folder, which belongs to the whole process, so it is
  // moved just for the two lookups.
  fs::current_path(folder.Path());
  const auto resolvedCharacter =
      ResolvePathIgnoringCase(NarrowPathToFileSystem(kCharacterPath, 932));
  const auto resolvedStage = ResolvePathIgnoringCase(NarrowPathToFileSystem(kStagePath, 932));
  // Restored before the assertions: a failing ASSERT returns at once and would leave later tests
  // in a folder that is about to be removed.
  fs::current_path(previous);
  ASSERT_TRUE(resolvedCharacter.has_value());
  ASSERT_TRUE(resolvedStage.has_value());
  // Compares the files themselves, not their paths: the current folder may be spelled differently
  // from the temporary folder's path, for instance when a link leads to it.
  EXPECT_TRUE(fs::equivalent(*resolvedCharacter, character));
  EXPECT_TRUE(fs::equivalent(*resolvedStage, stage));
}

}  // namespace
}  // namespace gamelib
