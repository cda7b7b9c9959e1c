// The demo-scene program: two runs write the same files, byte for byte, at the viewer's paths;
// without exactly one argument it refuses and writes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "common/fixtures.h"
#include "viewer_e2e/child_process.h"

namespace gamelib::testing {
namespace {

namespace fs = std::filesystem;

// Every regular file under `folder`, by relative path, with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), folder).string()] = {std::istreambuf_iterator<char>(in),
                                                          std::istreambuf_iterator<char>()};
  }
  return files;
}

TEST(DemoSceneProgram, WritesTheSameBytesOnEveryRunAtTheViewersPaths) {
  const TempDir scratch;
  const fs::path first = scratch.Path() / "first";
  const fs::path second = scratch.Path() / "second" / "nested";
  ASSERT_EQ(RunCommand({GAMELIB_DEMO_SCENE_PATH, first.string()}, {}), 0);
  ASSERT_EQ(RunCommand({GAMELIB_DEMO_SCENE_PATH, second.string()}, {}), 0);
  const auto a = FilesUnder(first);
  const auto b = FilesUnder(second);
  EXPECT_TRUE(a.contains("那珂ver1.01/那珂ver1.0.1.pmd"));
  EXPECT_TRUE(a.contains("那珂ver1.01/那珂ver1.0.1000_dance.vmd"));
  EXPECT_TRUE(a.contains("かぼちゃステージ/カボチャステージ(空セット）.pmx"));
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [path, bytes] : a) {
    ASSERT_TRUE(b.contains(path)) << path;
    EXPECT_TRUE(b.at(path) == bytes) << path << " differs between runs";
  }
}

// Without a folder it writes beside itself (tests/tools covers that, on a copy of the program).
TEST(DemoSceneProgram, RefusesMoreThanOneFolderArgument) {
  EXPECT_EQ(RunCommand({GAMELIB_DEMO_SCENE_PATH, "a", "b"}, {}), 2);
}

}  // namespace
}  // namespace gamelib::testing
