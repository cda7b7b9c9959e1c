/*
 * Runs DecodeTextures on assets built in memory and checks what fills their texture and shared
 * toon slots: a decoded file from the model's folder, a built-in ramp, or a white pixel. The
 * remaining tests check the built-in ramps and the reserved toon names directly. File names count
 * toons from 01 while indices count from 0, so toon03.bmp is index 2 throughout.
 */
#include <gtest/gtest.h>

#include <array>

#include "assets/folder_helpers.h"
#include "assets/model_loader.h"
#include "assets/toon_ramps.h"
#include "common/image_fixtures.h"
#include "core/log.h"

namespace gamelib {
namespace {

using Colour = std::array<uint8_t, 3>;

// Rows follow one another without padding, 4 bytes a pixel: (1, 1) in an image 2 wide starts at
// byte 12. Alpha is left out. Nothing checks the range, so x and y must lie inside the image.
Colour PixelAt(const TextureImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
  return {p[0], p[1], p[2]};
}

const testing::Pixels kRed2x2{
    2, 2, {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}};

// Gives DecodeTextures what it starts from: a model with texture names and a file path whose
// folder is searched. model.pmx itself is not written.
ModelAsset AssetNaming(const testing::TempDir& folder, std::vector<std::string> textures) {
  auto model = std::make_shared<ModelData>();
  model->textures = std::move(textures);
  ModelAsset asset;
  asset.file = folder.Path() / "model.pmx";
  asset.model = model;
  return asset;
}

class TexturesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogToStderr(false); }
  void TearDown() override { SetLogToStderr(true); }
};

// Each name takes a different way: found in another case through a backslash, absent, present but
// undecodable, a PNG under another extension, and a reserved toon name with no file.
TEST_F(TexturesTest, AreDecodedFromTheModelsFolderAndUnreadableOnesTurnWhiteAndAreListed) {
  testing::TempDir folder;
  folder.Write("Tex/Red.BMP", testing::MakeBmp(kRed2x2, 24));
  folder.Write("sphere.spa", testing::MakePng(kRed2x2));  // content decides, not the name
  testing::WriteText(folder, "broken.png", "not a png");
  ModelAsset asset = AssetNaming(
      folder, {"tex\\red.bmp", "missing.png", "broken.png", "SPHERE.SPA", "toon02.bmp"});
  DecodeTextures(asset);
  ASSERT_EQ(asset.textures.size(), 5u);
  EXPECT_TRUE(asset.textures[0].loaded);
  EXPECT_EQ(asset.textures[0].width, 2);
  EXPECT_EQ(PixelAt(asset.textures[0], 1, 1), (Colour{255, 0, 0}));
  // Absent and undecodable files end alike, with one white pixel.
  for (size_t i : {1u, 2u}) {
    EXPECT_FALSE(asset.textures[i].loaded) << i;
    EXPECT_EQ(asset.textures[i].rgba, (std::vector<uint8_t>{255, 255, 255, 255})) << i;
  }
  EXPECT_TRUE(asset.textures[3].loaded);
  // A shared ramp's reserved name falls back on the built-in ramp, and is not missing.
  EXPECT_EQ(asset.textures[4].rgba, BuiltInToonRamp(1).rgba);
  // The list follows the order of the model's names.
  EXPECT_EQ(asset.missingTextures, (std::vector<std::string>{"missing.png", "broken.png"}));
}

TEST_F(TexturesTest, SharedToonsAreBuiltInUnlessTheFolderHoldsAFileOfThatName) {
  testing::TempDir folder;
  folder.Write("TOON03.BMP", testing::MakeBmp(kRed2x2, 24));
  // A file with a toon's name that cannot be decoded gives way to the built-in ramp and is not
  // listed as missing, unlike a broken texture.
  testing::WriteText(folder, "toon04.bmp", "broken");
  ModelAsset asset = AssetNaming(folder, {});
  DecodeTextures(asset);
  EXPECT_EQ(asset.sharedToons[2].width, 2);
  EXPECT_EQ(PixelAt(asset.sharedToons[2], 0, 0), (Colour{255, 0, 0}));
  for (int t = 0; t < kSharedToonCount; ++t) {
    // Index 2 is the one slot filled from the folder.
    if (t == 2) continue;
    EXPECT_EQ(asset.sharedToons[static_cast<size_t>(t)].rgba, BuiltInToonRamp(t).rgba) << t;
  }
  EXPECT_TRUE(asset.missingTextures.empty());
}

TEST(BuiltInToonRamps, AreVerticalRampsFromALitTopToTheirShadowColour) {
  const struct {
    int index;
    Colour top;
    Colour bottom;
  } cases[] = {
      {0, {255, 255, 255}, {0xCD, 0xCD, 0xCD}}, {1, {255, 255, 255}, {0xF5, 0xE1, 0xE1}},
      {2, {255, 255, 255}, {0x9A, 0x9A, 0x9A}}, {3, {255, 255, 255}, {0xF8, 0xEF, 0xEB}},
      {4, {255, 255, 255}, {0xFF, 0xE7, 0xDD}}, {5, {0xFF, 0xED, 0x61}, {0xC3, 0xAC, 0x03}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SharedToonFileName(c.index));
    const TextureImage ramp = BuiltInToonRamp(c.index);
    ASSERT_EQ(ramp.width, 32);
    ASSERT_EQ(ramp.height, 32);
    EXPECT_FALSE(ramp.hasTransparency);
    EXPECT_EQ(PixelAt(ramp, 16, 0), c.top);
    // Row 15 is the last of the upper half and still has the top colour; the bottom colour is
    // checked at row 31.
    EXPECT_EQ(PixelAt(ramp, 16, 15), c.top);
    EXPECT_EQ(PixelAt(ramp, 16, 31), c.bottom);
    // Comparing the outermost columns row by row shows that colour changes only downwards.
    for (int y = 0; y < 32; ++y) EXPECT_EQ(PixelAt(ramp, 0, y), PixelAt(ramp, 31, y)) << y;
  }
  // The gold ramp's bright band lies in its lit half.
  EXPECT_EQ(PixelAt(BuiltInToonRamp(5), 0, 9), (Colour{0xFF, 0xFC, 0xE1}));
  // The remaining ramps are checked loosely: white at the top, and no channel below 200 at the
  // bottom.
  for (int index = 6; index < kSharedToonCount; ++index) {
    const TextureImage ramp = BuiltInToonRamp(index);
    EXPECT_EQ(PixelAt(ramp, 0, 0), (Colour{255, 255, 255})) << index;
    for (uint8_t channel : PixelAt(ramp, 0, 31)) EXPECT_GE(channel, 200) << index;
  }
}

TEST(SharedToonNames, AreToon01ToToon10InAnyCase) {
  EXPECT_EQ(SharedToonFileName(0), "toon01.bmp");
  EXPECT_EQ(SharedToonFileName(9), "toon10.bmp");
  EXPECT_EQ(SharedToonIndex("TOON10.BMP"), 9);
  EXPECT_EQ(SharedToonIndex("toon05.bmp"), 4);
  // Near misses: numbers outside 01 to 10, a missing leading zero, another extension and an extra
  // letter in front. Each gives -1.
  for (const char* other : {"toon0.bmp", "toon11.bmp", "toon1.bmp", "toon01.png", "xtoon01.bmp"}) {
    EXPECT_EQ(SharedToonIndex(other), -1) << other;
  }
}

}  // namespace
}  // namespace gamelib
