#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "assets/file_bytes.h"
#include "assets/model_loader.h"
#include "common/fixtures.h"
#include "core/log.h"
#include "core/utf8_path.h"
#include "windows/shift_jis_paths.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;

// Run with a system code page that has no Japanese (the test scripts set Wine's to 1252): the
// narrow C run time would read these names in it and miss the files.
TEST(JapanesePaths, OpenWhateverTheSystemCodePage) {
  RecordProperty("system_code_page", static_cast<int>(GetACP()));
  if (GetACP() == 932) GTEST_SKIP() << "the system code page is Japanese; run with another one";
  testing::TempDir folder;
  const ModelData model = testing::MakeQuadModel(ModelFormat::Pmd);
  const fs::path written =
      folder.Write(PathFromUtf8(testing::kCharacterPathUtf8), testing::ModelBytes(model));

  const fs::path previous = fs::current_path();
  fs::current_path(folder.Path());
  const fs::path narrow = NarrowPathToFileSystem(testing::kCharacterPathSjis, 932);
  ModelAsset asset;
  std::string error;
  const bool loaded = ReadModelAndMotions(narrow, asset, error);
  const bool logOpened = OpenLogFile(narrow.parent_path() / PathFromUtf8("ログ.txt"));
  CloseLogFile();
  fs::current_path(previous);

  EXPECT_TRUE(fs::equivalent(narrow, written));
  ASSERT_TRUE(loaded) << error;
  ASSERT_TRUE(asset.model);
  EXPECT_EQ(asset.model->vertices.size(), model.vertices.size());
  EXPECT_TRUE(logOpened);
  EXPECT_TRUE(fs::exists(written.parent_path() / PathFromUtf8("ログ.txt")));
}

}  // namespace
}  // namespace gamelib
