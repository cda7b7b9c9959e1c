// PNGs of every colour type, bit depth and interlacing, and every PNG of the real models, decode
// to RGBA8 exactly as stb_image decodes them.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/image_fixtures.h"
#include "common/test_models.h"
#include "images/reference_png_decoder.h"
#include "images/texture_decode.h"

namespace gamelib {
namespace {

using testing::Pixels;
using testing::PngLayout;
using Bytes = std::vector<uint8_t>;

// Encodes small pictures with known samples as PNGs, decodes them with DecodeTextureBytes and
// compares the RGBA bytes. The expected bytes come from two sources: values worked out here from
// the samples, and stb_image through ExpectSamePixelsAsStb. The table of cases is used for both,
// so a wrong expectation in it shows up as a disagreement between the two tests. Filters and
// interlacing have generated samples instead, because they need pictures of many rows. The last
// test leaves the made-up files and walks the model folder.
struct PngCase {
  const char* what;
  PngLayout layout;
  Bytes expected;  // RGBA, top row first
};

// A layout lists width, height, colour type, bit depth, interlacing, samples, palette, palette
// alphas and transparent colour. Samples are written at the file's own depth, and the expected
// bytes show the scaling: 2-bit grey is multiplied by 255 / 3 = 85 and 4-bit grey by 17, while
// 16-bit samples keep their high byte without rounding, so 0x12FF gives 0x12. A transparent colour
// is matched before scaling: key 2 makes the grey that becomes 170 transparent. Palette entries
// beyond the list of alphas are opaque.
const PngCase kCases[] = {
    {"1-bit grey",
     {8, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0, 1, 1, 0, 1, 0, 0, 1}, {}, {}, {}},
     {0,   0,   0,   255, 255, 255, 255, 255, 255, 255, 255, 255, 0,   0,   0,   255,
      255, 255, 255, 255, 0,   0,   0,   255, 0,   0,   0,   255, 255, 255, 255, 255}},
    {"2-bit grey with a transparent grey",
     {4, 1, PNG_COLOR_TYPE_GRAY, 2, false, {0, 1, 2, 3}, {}, {}, {2}},
     {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 0, 255, 255, 255, 255}},
    {"4-bit grey",
     {2, 1, PNG_COLOR_TYPE_GRAY, 4, false, {1, 15}, {}, {}, {}},
     {17, 17, 17, 255, 255, 255, 255, 255}},
    {"16-bit grey",
     {2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0x12FF, 0xAB00}, {}, {}, {}},
     {0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255}},
    {"grey with alpha",
     {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {10, 20, 30, 40}, {}, {}, {}},
     {10, 10, 10, 20, 30, 30, 30, 40}},
    {"16-bit grey with alpha",
     {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {0x1234, 0x5678}, {}, {}, {}},
     {0x12, 0x12, 0x12, 0x56}},
    {"RGB with a transparent colour",
     {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {1, 2, 3, 4, 5, 6}, {}, {}, {4, 5, 6}},
     {1, 2, 3, 255, 4, 5, 6, 0}},
    // Only the first pixel matches the key in all 16 bits of each sample.
    {"16-bit RGB with a transparent colour",
     {2,
      1,
      PNG_COLOR_TYPE_RGB,
      16,
      false,
      {0x0100, 0x0200, 0x0300, 0x0101, 0x0200, 0x0300},
      {},
      {},
      {0x0100, 0x0200, 0x0300}},
     {1, 2, 3, 0, 1, 2, 3, 255}},
    {"16-bit RGBA",
     {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {0x1011, 0x2022, 0x3033, 0x4044}, {}, {}, {}},
     {0x10, 0x20, 0x30, 0x40}},
    {"2-bit palette with alphas for its first entries",
     {4,
      1,
      PNG_COLOR_TYPE_PALETTE,
      2,
      false,
      {0, 1, 2, 3},
      {10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42},
      {0, 128},
      {}},
     {10, 11, 12, 0, 20, 21, 22, 128, 30, 31, 32, 255, 40, 41, 42, 255}},
    {"8-bit palette",
     {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {1, 0}, {1, 2, 3, 4, 5, 6}, {}, {}},
     {4, 5, 6, 255, 1, 2, 3, 255}},
};

TEST(PngDecoding, ExpandsEveryColourTypeAndDepthToRgba8) {
  for (const PngCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TextureImage image;
    ASSERT_TRUE(DecodeTextureBytes(testing::MakePngOf(c.layout), image));
    EXPECT_EQ(image.width, c.layout.width);
    EXPECT_EQ(image.height, c.layout.height);
    // Comparing whole vectors also catches a missing or surplus pixel.
    EXPECT_EQ(image.rgba, c.expected);
  }
}

// Rows of 1 pixel, and of 37 (an odd number of bytes, no multiple of 16), under every filter.
TEST(PngDecoding, UndoesEveryRowFilterOfRgbAndRgbaFiles) {
  // Sub, Average and Paeth look back one whole pixel, which is 3 bytes in one type and 4 in the
  // other. At width 1 there is no pixel to the left, so they must take zeros there.
  for (const int colourType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
    const size_t channels = colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    for (const int width : {1, 37}) {
      for (const int filter :
           {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH}) {
        // The number in the trace is libpng's mask bit, such as 16 for Sub, not the filter byte 1
        // that a row of the file starts with.
        SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(width) +
                     " wide, filter " + std::to_string(filter));
        PngLayout layout{width, 9, colourType, 8, false, {}, {}, {}, {}, filter};
        Bytes expected;
        for (size_t i = 0; i < static_cast<size_t>(width) * 9 * channels; ++i) {
          // Few distinct values, so that the Paeth predictor meets its ties.
          const auto sample = static_cast<uint8_t>((i * i * 31 + i / 7) % 5 * 61);
          // The remainder by 5 times 61 gives 0, 61, 122, 183 or 244, which all fit a byte.
          layout.samples.push_back(sample);
          expected.push_back(sample);
          // RGB files have no alpha, so an opaque one follows every third sample, first after i =
          // 2.
          if (channels == 3 && i % 3 == 2) expected.push_back(255);
        }
        TextureImage image;
        ASSERT_TRUE(DecodeTextureBytes(testing::MakePngOf(layout), image));
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, 9);
        EXPECT_EQ(image.rgba, expected);
      }
    }
  }
}

// 13 x 11, so that every one of the seven passes has pixels and some rows and columns are short.
PngLayout Interlaced(int colourType, int depth) {
  // Only RGBA gets four samples per pixel and the rest get one, so this suits grey, palette and
  // RGBA but not RGB or grey with alpha.
  PngLayout layout{13, 11, colourType, depth, true, {}, {}, {}, {}};
  const size_t channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
  const int top = (1 << depth) - 1;
  // The remainder keeps samples within the depth, 0 to 15 for 4 bits. Sample 13 is (481 + 1) % 16
  // = 2.
  for (size_t i = 0; i < 13 * 11 * channels; ++i) {
    layout.samples.push_back(
        static_cast<uint16_t>((i * 37 + i / 13) % static_cast<size_t>(top + 1)));
  }
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    // One entry for every value a sample can take, so no index points past the palette. At depth 4
    // the last is entry 15, with the colour 240, 240, 105.
    for (int entry = 0; entry <= top; ++entry) {
      layout.palette.insert(layout.palette.end(),
                            {static_cast<uint8_t>(entry * 16), static_cast<uint8_t>(255 - entry),
                             static_cast<uint8_t>(entry * 7)});
    }
  }
  return layout;
}

TEST(PngDecoding, PutsInterlacedFilesTogether) {
  const PngLayout rgba = Interlaced(PNG_COLOR_TYPE_RGB_ALPHA, 8);
  TextureImage image;
  ASSERT_TRUE(DecodeTextureBytes(testing::MakePngOf(rgba), image));
  ASSERT_EQ(image.width, 13);
  ASSERT_EQ(image.height, 11);
  // With both ends given, std::equal also compares the lengths. The 8-bit samples are kept in 16
  // bits but compare by value.
  EXPECT_TRUE(
      std::equal(image.rgba.begin(), image.rgba.end(), rgba.samples.begin(), rgba.samples.end()));

  const PngLayout palette = Interlaced(PNG_COLOR_TYPE_PALETTE, 4);
  // The same image is filled again. Both pictures take 13 * 11 * 4 = 572 bytes, so the new pixels
  // must replace the old ones, not follow them.
  ASSERT_TRUE(DecodeTextureBytes(testing::MakePngOf(palette), image));
  ASSERT_EQ(image.rgba.size(), palette.samples.size() * 4);
  Bytes expected;
  for (const uint16_t entry : palette.samples) {
    // Entry n's colour starts at 3n, so entry 15 takes bytes 45 to 47.
    const auto colour = palette.palette.begin() + 3 * entry;
    expected.insert(expected.end(), colour, colour + 3);
    expected.push_back(255);
  }
  EXPECT_EQ(image.rgba, expected);
}

uint32_t BigEndian32(const Bytes& bytes, size_t at) {
  // The bytes are widened before the shift because a byte of 128 or more shifted by 24 would not
  // fit a signed int. Four bytes must be there from `at` on.
  return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
         static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// stb_image never checked them, and files it showed keep showing.
TEST(PngDecoding, ShowsThePictureOfAFileWhoseChecksumsAreWrong) {
  Pixels pixels{5, 3, {}};
  for (size_t i = 0; i < 5 * 3 * 4; ++i) pixels.rgba.push_back(static_cast<uint8_t>(i * 41));
  Bytes png = testing::MakePng(pixels);
  // Chunks start after the 8-byte signature, and each is a length, a type, the data and a CRC, 12
  // bytes more than its data. IHDR has 13 bytes of data, so its CRC is at 29 and the next chunk at
  // 33.
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = BigEndian32(png, at);
    const size_t checksum = at + 8 + length;
    // Each chunk's CRC, and the Adler-32 that ends the image data's deflate stream.
    for (size_t i = 0; i < 4; ++i) png[checksum + i] ^= 0x5A;
    if (std::equal(png.begin() + static_cast<ptrdiff_t>(at) + 4,
                   png.begin() + static_cast<ptrdiff_t>(at) + 8, "IDAT")) {
      // The Adler-32 is the last four bytes before the CRC only if the whole stream is in one IDAT
      // chunk. With several, this would damage pixel data in the earlier ones.
      for (size_t i = 1; i <= 4; ++i) png[checksum - i] ^= 0x5A;
    }
    at = checksum + 4;
  }
  TextureImage image;
  ASSERT_TRUE(DecodeTextureBytes(png, image));
  EXPECT_EQ(image.rgba, pixels.rgba);
}

void ExpectSamePixelsAsStb(const Bytes& png) {
  int width = 0;
  int height = 0;
  const testing::StbPixels reference = testing::DecodePngWithStb(png, width, height);
  // The reference is read below, so a null one has to end the function here. An ASSERT leaves only
  // this helper, and the calling loop goes on to its next file.
  ASSERT_TRUE(reference);
  TextureImage image;
  ASSERT_TRUE(DecodeTextureBytes(png, image));
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  // The block from stb_image has no length of its own, and std::equal reads as many bytes from it
  // as the image has. The size checks above must come first.
  EXPECT_TRUE(std::equal(image.rgba.begin(), image.rgba.end(), reference.get()));
}

TEST(PngDecoding, GivesStbImagesPixelsForEveryKind) {
  for (const PngCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ExpectSamePixelsAsStb(testing::MakePngOf(c.layout));
  }
  // The 1-bit grey case has passes whose rows end inside a byte: the first pass takes columns 0
  // and 8, so its rows are 2 bits long.
  for (const auto& [type, depth] :
       {std::pair{PNG_COLOR_TYPE_RGB_ALPHA, 8}, std::pair{PNG_COLOR_TYPE_PALETTE, 4},
        std::pair{PNG_COLOR_TYPE_GRAY, 1}}) {
    SCOPED_TRACE("interlaced, colour type " + std::to_string(type));
    ExpectSamePixelsAsStb(testing::MakePngOf(Interlaced(type, depth)));
  }
}

bool HasPngExtension(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // std::tolower is undefined for negative values, which a plain char may have for bytes outside
  // ASCII, so the lambda takes an unsigned char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png";
}

TEST(PngDecoding, GivesStbImagesPixelsForEveryPngOfTheRealModels) {
  REQUIRE_MODELS(models);
  size_t compared = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(models)) {
    if (!entry.is_regular_file() || !HasPngExtension(entry.path())) continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream file(entry.path(), std::ios::binary);
    // The braces keep this from being parsed as a function declaration. Stream iterators cannot
    // become bytes, so the vector still takes them as a range.
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ExpectSamePixelsAsStb(bytes);
    ++compared;
  }
  // Without this, a folder in which no PNG was found would pass.
  EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace gamelib
