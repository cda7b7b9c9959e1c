/*
 * Loads real models through LoadModelAsset and ReadModelAndMotions and checks textures, shared
 * toons, motions and error messages. Some tests read the models in place; others copy their bytes
 * into a temporary folder under changed names, to show that letter case and a wrong extension do
 * no harm. Each test starts with REQUIRE_MODELS, which supplies the folder they are read from.
 * Textures, motions and their source lists are parallel, so one index serves both sides.
 */
#include <gtest/gtest.h>

#include "assets/folder_helpers.h"
#include "assets/model_loader.h"
#include "common/test_models.h"
#include "core/log.h"

namespace gamelib {
namespace {
namespace fs = std::filesystem;

// Several tests provoke log messages on purpose, so stderr output is off while a test runs and on
// again after it.
class RealModelsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogToStderr(false); }
  void TearDown() override { SetLogToStderr(true); }
};

// EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. After a
// failure the asset still comes back, so callers check its model before they dereference it.
ModelAsset Load(const fs::path& file) {
  ModelAsset asset;
  std::string error;
  EXPECT_TRUE(LoadModelAsset(file, asset, error)) << error;
  return asset;
}

TEST_F(RealModelsTest, MeisBlouseTextureIsMissingSoItIsWhiteAndReported) {
  REQUIRE_MODELS(models);
  const ModelAsset mei = Load(models / "mei/mei.pmd");
  ASSERT_TRUE(mei.model);
  EXPECT_EQ(mei.missingTextures, std::vector<std::string>{"blouse.png"});
  // The third material (index 2).
  const int blouse = mei.model->materials.at(2).texture;
  // A negative index would turn into a huge one in the size_t casts below.
  ASSERT_GE(blouse, 0);
  EXPECT_EQ(mei.model->textures[static_cast<size_t>(blouse)], "blouse.png");
  const TextureImage& white = mei.textures[static_cast<size_t>(blouse)];
  EXPECT_FALSE(white.loaded);
  EXPECT_EQ(white.rgba, (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_TRUE(mei.motions.empty());  // its motions are not named after it
  // Its materials use shared toons 01 and 05, which its folder lacks: the built-in ramps.
  EXPECT_TRUE(mei.sharedToons[0].loaded);
  // The red byte of the first pixel in the bottom row: row 31 of a ramp 32 pixels wide, 4 bytes
  // each, is offset 3968. The bottom row holds the ramp's shadow colour.
  EXPECT_EQ(mei.sharedToons[0].rgba[(31 * 32) * 4], 0xCD);
}

TEST_F(RealModelsTest, EveryOtherTextureOfEveryRealModelLoads) {
  REQUIRE_MODELS(models);
  for (const char* file :
       {"mei/mei.pmd", "tatami_room/tatami_room.pmd", "gene_light/Gene_light.pmx"}) {
    SCOPED_TRACE(file);
    const ModelAsset asset = Load(models / file);
    ASSERT_TRUE(asset.model);
    // The loop below uses one index for both lists, so their sizes must agree first.
    ASSERT_EQ(asset.textures.size(), asset.model->textures.size());
    EXPECT_FALSE(asset.textures.empty());
    for (size_t i = 0; i < asset.textures.size(); ++i) {
      // The one texture known to be missing; the test before this one covers it.
      if (asset.model->textures[i] == "blouse.png") continue;
      const TextureImage& texture = asset.textures[i];
      EXPECT_TRUE(texture.loaded) << asset.model->textures[i];
      EXPECT_EQ(texture.rgba.size(), static_cast<size_t>(texture.width * texture.height * 4));
    }
    for (const TextureImage& toon : asset.sharedToons) EXPECT_EQ(toon.width, 32);
  }
}

// Upper and lower case lie 32 apart in ASCII: 'T' is 84 and 't' is 116. Bytes of multi-byte UTF-8
// characters fall in neither range and stay as they are. The else matters, since a letter just
// changed must not be changed back.
std::string SwapAsciiCase(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return name;
}

TEST_F(RealModelsTest, TatamiRoomTexturesResolveWhateverTheCaseOfTheirFiles) {
  REQUIRE_MODELS(models);
  // The room with every file name in the other case: "TV.JPG" becomes "tv.jpg" and so on.
  testing::TempDir folder;
  for (const auto& entry : fs::directory_iterator(models / "tatami_room")) {
    folder.Write(SwapAsciiCase(entry.path().filename().string()),
                 testing::ReadFileBytes(entry.path()));
  }
  // The model file was renamed too, and is asked for by its new name. The mismatch under test is
  // between the texture names inside the model and the files on disk.
  const ModelAsset room = Load(folder.Path() / "TATAMI_ROOM.PMD");
  ASSERT_TRUE(room.model);
  EXPECT_TRUE(room.missingTextures.empty());
  // A fixed count keeps the loop below from passing on an empty list.
  ASSERT_EQ(room.textures.size(), 11u);
  for (size_t i = 0; i < room.textures.size(); ++i) {
    EXPECT_TRUE(room.textures[i].loaded) << room.model->textures[i];
  }
}

TEST_F(RealModelsTest, AModelIsRecognisedByContentAndItsNumberedMotionsStayAligned) {
  REQUIRE_MODELS(models);
  testing::TempDir folder;
  // A PMD under a .pmx name, asked for in another case than the file's.
  folder.Write("stage.pmx", testing::ReadFileBytes(models / "mei/mei.pmd"));
  folder.Write("stage000_walk.vmd", testing::ReadFileBytes(models / "motions/walk.vmd"));
  // An unreadable motion in the middle. It must leave a null pointer at index 1; if it were left
  // out, motion 002 would move up and no longer match its entry in motionFiles.
  testing::WriteText(folder, "stage001.vmd", "not a motion");
  folder.Write("STAGE002.VMD", testing::ReadFileBytes(models / "motions/onehandwave.vmd"));
  ModelAsset asset;
  std::string error;
  ASSERT_TRUE(ReadModelAndMotions(folder.Path() / "STAGE.PMX", asset, error)) << error;
  // The asset records the spelling found on disk, not the one asked for.
  EXPECT_EQ(asset.file, folder.Path() / "stage.pmx");
  ASSERT_TRUE(asset.model);
  EXPECT_EQ(asset.model->format, ModelFormat::Pmd);
  ASSERT_EQ(asset.motionFiles.size(), 3u);
  ASSERT_EQ(asset.motions.size(), 3u);
  EXPECT_EQ(asset.motionFiles[2].filename(), "STAGE002.VMD");
  EXPECT_TRUE(asset.motions[0]);
  EXPECT_FALSE(asset.motions[1]);
  ASSERT_TRUE(asset.motions[2]);
  EXPECT_FALSE(asset.motions[2]->boneTracks.empty());
  EXPECT_TRUE(asset.textures.empty()) << "textures are left for DecodeTextures";
}

TEST_F(RealModelsTest, AFileThatIsNoModelFailsWithItsNameAndReason) {
  REQUIRE_MODELS(models);
  testing::TempDir folder;
  std::vector<uint8_t> cut = testing::ReadFileBytes(models / "gene_light/Gene_light.pmx");
  // The start of the file stays, so it is still recognised as a PMX and fails later, while its
  // contents are read. That is why the expected reason names a byte position.
  cut.resize(5000);
  const struct {
    const char* what;
    fs::path file;
    const char* reason;
  } cases[] = {
      {"missing", folder.Path() / "none.pmd", "not found"},
      {"a folder", testing::MakeFolder(folder, "dir.pmd"), "is not a regular file"},
      {"a motion", models / "motions/walk.vmd", "is a motion"},
      {"not a model", testing::WriteText(folder, "text.pmd", "hello, world"),
       "neither a PMD nor a PMX"},
      {"cut short", folder.Write("cut.pmx", cut), " at byte "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ModelAsset asset;
    // Old contents must not outlive a failed load, so the list is filled beforehand and has to be
    // empty afterwards.
    asset.missingTextures = {"left over"};
    std::string error;
    EXPECT_FALSE(LoadModelAsset(c.file, asset, error));
    // The message must name the file as well as the reason, so the two are searched for
    // separately.
    EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(asset.model);
    EXPECT_TRUE(asset.missingTextures.empty());
  }
}

}  // namespace
}  // namespace gamelib
