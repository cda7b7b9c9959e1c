// The smaller levels of a texture are made on the CPU; they hold what the GL's own
// glGenerateMipmap would (to its rounding), for even and odd sides, down to 1 x 1.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <ostream>
#include <string>

#include "images/texture_mips.h"
#include "render/gl_texture.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

struct Size {
  int width;
  int height;
};

std::string SizeName(const ::testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// Pixels with detail at every scale, alpha included.
TextureImage Noise(Size size) {
  TextureImage image;
  image.width = size.width;
  image.height = size.height;
  image.rgba.resize(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4);
  uint32_t state = 12345u;
  for (uint8_t& byte : image.rgba) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  image.loaded = true;
  return image;
}

std::vector<uint8_t> ReadLevel(unsigned texture, int level, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

class TextureLevels : public RenderTest, public ::testing::WithParamInterface<Size> {};

TEST_P(TextureLevels, MatchTheGlsOwnMipmaps) {
  const TextureImage image = Noise(GetParam());
  const unsigned ours = UploadTexture(image);
  GLuint theirs = 0;
  glGenTextures(1, &theirs);
  glBindTexture(GL_TEXTURE_2D, theirs);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);

  const int levels = MipLevelCount(image.width, image.height);
  EXPECT_EQ(
      levels,
      std::max(std::bit_width(unsigned(image.width)), std::bit_width(unsigned(image.height))) - 1);
  for (int k = 0; k <= levels; ++k) {
    SCOPED_TRACE("level " + std::to_string(k));
    const int width = std::max(1, image.width >> k);
    const int height = std::max(1, image.height >> k);
    const std::vector<uint8_t> expected = ReadLevel(theirs, k, width, height);
    const std::vector<uint8_t> actual = ReadLevel(ours, k, width, height);
    int largest = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      largest = std::max(largest, std::abs(int(expected[i]) - int(actual[i])));
    }
    // The GL's linear filter rounds its weights coarser than ours; the levels below inherit it.
    EXPECT_LE(largest, 2) << "largest difference from the GL's level";
  }
  ExpectNoGlErrors();
  glDeleteTextures(1, &theirs);
  glDeleteTextures(1, &ours);
}

// Cases print as their names in test listings.
void PrintTo(const Size& c, std::ostream* out) { *out << c.width << "x" << c.height; }

INSTANTIATE_TEST_SUITE_P(Sizes, TextureLevels,
                         ::testing::Values(Size{8, 8}, Size{16, 4}, Size{5, 3}, Size{7, 1},
                                           Size{1, 9}, Size{33, 20}, Size{1, 1}),
                         SizeName);

// An odd side blends the middle of the three texels it covers; pixels that do not fit the size
// give no levels.
TEST(TextureLevels, OfAnOddSideTakeItsMiddle) {
  const TextureImage image = Noise({6, 3});
  const std::vector<uint8_t> mips = MipLevels(image);
  // 3 x 1, then 1 x 1.
  ASSERT_EQ(mips.size(), MipChainBytes(6, 3));
  EXPECT_EQ(mips.size(), (3 * 1 + 1 * 1) * 4u);
  for (size_t c = 0; c < 4; ++c) {
    // The first texel of 3 x 1: the two texels it covers in the middle one of the three rows.
    const unsigned sum = image.rgba[24 + c] + image.rgba[28 + c];
    EXPECT_EQ(mips[c], (sum + 1) / 2) << "channel " << c;
  }
  TextureImage wrongSize = image;
  wrongSize.rgba.pop_back();
  EXPECT_TRUE(MipLevels(wrongSize).empty());
}

}  // namespace
}  // namespace gamelib::testing
