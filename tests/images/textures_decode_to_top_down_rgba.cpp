/*
 * Checks that DecodeTextureBytes turns BMP, TGA, PNG, JPEG and DDS bytes into RGBA with the top
 * row first. The inputs are built in memory from known pixels or from hand-packed DXT blocks, so
 * the expected output can be worked out by hand. Lossless formats are compared byte for byte
 * through Decode and ExpectPixels, and JPEG within a tolerance. The last test feeds in broken or
 * oversized files, which have to be refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "common/image_fixtures.h"
#include "images/texture_decode.h"

namespace gamelib {
namespace {

using testing::Pixels;

// Three columns (so that 24-bit BMP rows need padding), two rows, alpha varying.
const Pixels kSample{3, 2, {255, 0,   0,   255, 0, 255, 0, 128, 0,  0,  255, 0,  //
                            255, 255, 255, 255, 0, 0,   0, 255, 10, 20, 30,  200}};

// Takes its argument by value, so kSample itself keeps its varying alpha.
Pixels Opaque(Pixels pixels) {
  for (size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
  return pixels;
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed decode
// the image is still returned, and the caller's own checks run on it.
TextureImage Decode(const std::vector<uint8_t>& bytes) {
  TextureImage image;
  EXPECT_TRUE(DecodeTextureBytes(bytes, image));
  return image;
}

// A failed ASSERT leaves only this helper, so the calling test goes on with its next check.
void ExpectPixels(const TextureImage& image, const Pixels& expected) {
  EXPECT_TRUE(image.loaded);
  ASSERT_EQ(image.width, expected.width);
  ASSERT_EQ(image.height, expected.height);
  EXPECT_EQ(image.rgba, expected.rgba);
}

// A 24-bit row of three pixels is 9 bytes, padded to 12 in the file, so a reader that ignores
// padding shifts the second row. Both TGA row orders must come out as the same picture.
TEST(TextureDecoding, GivesTheFilesPixelsTopRowFirst) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    Pixels expected;
    bool transparent;
  } cases[] = {
      {"24-bit BMP", testing::MakeBmp(kSample, 24), Opaque(kSample), false},
      {"32-bit BMP keeps alpha", testing::MakeBmp(kSample, 32), kSample, true},
      {"TGA stored bottom-up", testing::MakeTga(kSample, false), kSample, true},
      {"TGA stored top-down", testing::MakeTga(kSample, true), kSample, true},
      {"PNG", testing::MakePng(kSample), kSample, true},
      {"opaque PNG", testing::MakePng(Opaque(kSample)), Opaque(kSample), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TextureImage image = Decode(c.bytes);
    ExpectPixels(image, c.expected);
    EXPECT_EQ(image.hasTransparency, c.transparent);
  }
}

// Only an alpha that is zero in every pixel counts as absent. kSample has one pixel of alpha 0
// among others, and the test above expects that one to be kept.
TEST(TextureDecoding, TreatsA32BitBmpWhoseAlphaIsAllZeroAsOpaque) {
  Pixels clear = kSample;
  for (size_t i = 3; i < clear.rgba.size(); i += 4) clear.rgba[i] = 0;
  const TextureImage image = Decode(testing::MakeBmp(clear, 32));
  ExpectPixels(image, Opaque(kSample));
  EXPECT_FALSE(image.hasTransparency);
}

TEST(TextureDecoding, ReadsJpegCloseToItsColour) {
  Pixels flat{8, 8, {}};
  for (int i = 0; i < 64; ++i) flat.rgba.insert(flat.rgba.end(), {200, 100, 50, 255});
  const TextureImage image = Decode(testing::MakeJpeg(flat));
  ASSERT_EQ(image.width, 8);
  ASSERT_EQ(image.height, 8);
  for (size_t i = 0; i < image.rgba.size(); ++i) {
    EXPECT_NEAR(image.rgba[i], flat.rgba[i], 6) << "byte " << i;
  }
}

// One DXT colour block: two 565 end points, then one byte of 2-bit indices per row.
std::vector<uint8_t> ColourBlock(uint16_t c0, uint16_t c1, std::array<uint8_t, 4> rows) {
  // End points are stored low byte first, so 0xF800 becomes 0x00, 0xF8. In each index byte the
  // lowest two bits belong to the leftmost pixel.
  return {static_cast<uint8_t>(c0),
          static_cast<uint8_t>(c0 >> 8),
          static_cast<uint8_t>(c1),
          static_cast<uint8_t>(c1 >> 8),
          rows[0],
          rows[1],
          rows[2],
          rows[3]};
}

// Row r of a 4 x 4 block, all of whose pixels use index r.
constexpr std::array<uint8_t, 4> kIndexPerRow{0x00, 0x55, 0xAA, 0xFF};
// In 5-6-5 the top five bits are red and the lowest five blue, so each of these has one channel
// full and the others at zero.
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;

Pixels RowsOf(std::array<std::array<uint8_t, 4>, 4> rowColours) {
  Pixels pixels{4, 4, {}};
  for (const auto& colour : rowColours) {
    for (int x = 0; x < 4; ++x) pixels.rgba.insert(pixels.rgba.end(), colour.begin(), colour.end());
  }
  return pixels;
}

// The order of the end points selects the palette. With red first, 0xF800 > 0x001F, index 2 is two
// thirds red: 2 * 255 / 3 = 170 and 255 / 3 = 85. Swapping them selects the three-colour form.
TEST(DdsDecoding, Dxt1InterpolatesFourColoursOrThreeAndTransparentBlack) {
  // c0 > c1: thirds between the end points.
  ExpectPixels(
      Decode(testing::MakeDds(4, 4, "DXT1", ColourBlock(kRed565, kBlue565, kIndexPerRow))),
      RowsOf({{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}}));
  // c0 <= c1: the midpoint, then transparent black.
  const TextureImage punchThrough =
      Decode(testing::MakeDds(4, 4, "DXT1", ColourBlock(kBlue565, kRed565, kIndexPerRow)));
  // The midpoint of 0 and 255 is expected rounded down, 127, since ExpectPixels allows no
  // difference.
  ExpectPixels(punchThrough,
               RowsOf({{{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, {0, 0, 0, 0}}}));
  EXPECT_TRUE(punchThrough.hasTransparency);
}

TEST(DdsDecoding, Dxt1CutsBlocksAtTheImagesEdge) {
  std::vector<uint8_t> blocks = ColourBlock(kRed565, 0, {0, 0, 0, 0});
  const std::vector<uint8_t> blue = ColourBlock(kBlue565, 0, {0, 0, 0, 0});
  blocks.insert(blocks.end(), blue.begin(), blue.end());
  // Five columns need two blocks and three rows need one, 16 bytes in all. Only the first column
  // of the blue block is inside the image, and the fourth row of both blocks is dropped.
  const TextureImage image = Decode(testing::MakeDds(5, 3, "DXT1", blocks));
  ASSERT_EQ(image.width, 5);
  ASSERT_EQ(image.height, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const uint8_t* p = &image.rgba[static_cast<size_t>((y * 5 + x) * 4)];
      EXPECT_EQ(p[0], x < 4 ? 255 : 0) << x << "," << y;
      EXPECT_EQ(p[2], x < 4 ? 0 : 255) << x << "," << y;
    }
  }
}

// A white DXT3/DXT5 block whose pixel i has alpha alphaOf(i).
void ExpectAlphas(const TextureImage& image, const std::function<uint8_t(size_t)>& alphaOf) {
  // The size is asserted first because the loop indexes 16 pixels of 4 bytes without further
  // checks.
  ASSERT_EQ(image.rgba.size(), 64u);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(image.rgba[i * 4], 255) << i;
    EXPECT_EQ(image.rgba[i * 4 + 3], alphaOf(i)) << i;
  }
}

TEST(DdsDecoding, Dxt3TakesFourBitAlphaPerPixel) {
  std::vector<uint8_t> block;
  // Two pixels share a byte, the earlier one in the low half, so pixel i stores the value i. For j
  // = 3 the byte is 6 | 7 << 4 = 0x76. Widening to eight bits multiplies by 17, so 15 becomes 255.
  for (uint8_t j = 0; j < 8; ++j) block.push_back(static_cast<uint8_t>((2 * j) | (2 * j + 1) << 4));
  const std::vector<uint8_t> white = ColourBlock(0xFFFF, 0, {0, 0, 0, 0});
  // The eight alpha bytes come before the colour block, in DXT5 as well.
  block.insert(block.end(), white.begin(), white.end());
  ExpectAlphas(Decode(testing::MakeDds(4, 4, "DXT3", block)),
               [](size_t i) { return static_cast<uint8_t>(i * 17); });
}

// With a0 > a1 the six values between are sevenths, such as 6 * 255 / 7 = 218. Otherwise four are
// fifths, such as 255 / 5 = 51, and the last two indices mean 0 and 255.
TEST(DdsDecoding, Dxt5InterpolatesEightOrSixAlphasWithZeroAndFull) {
  const struct {
    uint8_t a0, a1;
    std::array<uint8_t, 8> palette;
  } cases[] = {
      {255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
      {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.a0));
    std::vector<uint8_t> block{c.a0, c.a1};
    uint64_t indices = 0;
    // Pixel i uses index i % 8, packed as three bits from bit 3 * i: pixel 9 puts index 1 at bit
    // 27. The 16 indices fill 48 bits, so the shifts need a 64-bit type.
    for (uint64_t i = 0; i < 16; ++i) indices |= (i % 8) << (3 * i);
    for (int b = 0; b < 6; ++b) block.push_back(static_cast<uint8_t>(indices >> (8 * b)));
    const std::vector<uint8_t> white = ColourBlock(0xFFFF, 0, {0, 0, 0, 0});
    block.insert(block.end(), white.begin(), white.end());
    ExpectAlphas(Decode(testing::MakeDds(4, 4, "DXT5", block)),
                 [&](size_t i) { return c.palette[i % 8]; });
  }
}

TEST(DdsDecoding, ReadsUncompressedPixelsThroughTheirMasks) {
  // Pixels are little-endian: bytes 3, 2, 1, 4 read as 0x04010203, from which the masks take red
  // 1, green 2, blue 3 and alpha 4. Where the alpha mask is 0, alpha must come out as 255.
  ExpectPixels(Decode(testing::MakeMaskedDds(2, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000,
                                             {3, 2, 1, 4, 30, 20, 10, 40})),
               Pixels{2, 1, {1, 2, 3, 4, 10, 20, 30, 40}});
  ExpectPixels(
      Decode(testing::MakeMaskedDds(2, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0, {3, 2, 1, 30, 20, 10})),
      Pixels{2, 1, {1, 2, 3, 255, 10, 20, 30, 255}});
  // 5-6-5: full red and full blue.
  ExpectPixels(
      Decode(testing::MakeMaskedDds(2, 1, 16, 0xF800, 0x07E0, 0x1F, 0, {0x00, 0xF8, 0x1F, 0x00})),
      Pixels{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}});
}

std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = testing::MakePng(kSample);
  // IHDR's width and height, big-endian, right after the signature and the chunk header.
  for (int i = 0; i < 4; ++i) {
    // Only these eight bytes change, so the pixel data is still that of a 3 x 2 image. A width of
    // 20000 is 0x4E20 and is written as 00 00 4E 20.
    png[16 + static_cast<size_t>(i)] = static_cast<uint8_t>(width >> (24 - 8 * i));
    png[20 + static_cast<size_t>(i)] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  return png;
}

TEST(TextureDecoding, RefusesBrokenAndAbsurdFilesAndLeavesPlainWhite) {
  std::vector<uint8_t> truncatedPng = testing::MakePng(kSample);
  truncatedPng.resize(truncatedPng.size() / 2);
  // The 20000-wide DDS carries all its data, 5000 blocks of 8 bytes, so a shortage of bytes can't
  // be the reason to refuse it. The 8 x 4 one needs two blocks and has one.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"no bytes", {}},
      {"not an image", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"truncated PNG", truncatedPng},
      {"PNG claiming 20000 x 1", PngClaiming(20000, 1)},
      {"PNG claiming 1 x 70000", PngClaiming(1, 70000)},
      {"DDS header only", testing::MakeDds(4, 4, "DXT1", {})},
      {"DDS block missing", testing::MakeDds(8, 4, "DXT1", ColourBlock(0, 0, {0, 0, 0, 0}))},
      {"DDS 20000 wide", testing::MakeDds(20000, 4, "DXT1", std::vector<uint8_t>(40000))},
      {"DDS of zero size", testing::MakeDds(0, 4, "DXT1", {})},
      {"DDS of an unknown kind", testing::MakeDds(4, 4, "ATI2", std::vector<uint8_t>(16))},
      {"DDS with 8-bit pixels", testing::MakeMaskedDds(1, 1, 8, 0xE0, 0x1C, 0x3, 0, {0xFF})},
      {"DDS pixels cut short", testing::MakeMaskedDds(2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0, {1})},
      {"DDS header cut short", std::vector<uint8_t>{'D', 'D', 'S', ' ', 124, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ExpectRefusedAsPlainWhite(c.bytes);
  }
}

}  // namespace
}  // namespace gamelib
