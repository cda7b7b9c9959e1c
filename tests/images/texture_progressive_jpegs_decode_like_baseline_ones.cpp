/*
 * Checks that DecodeTextureBytes reads JPEG files of several encodings to the same pixels. Each
 * test builds a small picture in memory, compresses it, decodes the bytes into a TextureImage and
 * compares chosen pixels with the colours put in. Comparisons allow a few levels of difference, as
 * JPEG is lossy. The first test runs one picture through baseline, progressive and
 * chroma-subsampled files, the second feeds in four-ink data and expects RGB back.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>

#include "common/image_fixtures.h"
#include "images/texture_decode.h"

namespace gamelib {
namespace {

using testing::Pixels;

constexpr int kWidth = 32;
constexpr int kHeight = 24;
constexpr uint8_t kTop[4] = {220, 40, 30, 255};
constexpr uint8_t kBottom[4] = {30, 60, 210, 255};

// Top half one colour, bottom half another, so that a flipped or shifted decode shows.
Pixels TwoBands() {
  Pixels pixels{kWidth, kHeight, {}};
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* colour = y < kHeight / 2 ? kTop : kBottom;
    for (int x = 0; x < kWidth; ++x) pixels.rgba.insert(pixels.rgba.end(), colour, colour + 4);
  }
  return pixels;
}

// `pixels` holds RGBA, or CMYK when `format` is TJPF_CMYK.
std::vector<uint8_t> CompressWithTurboJpeg(const Pixels& pixels, int subsampling, int flags,
                                           int format = TJPF_RGBA) {
  // With `jpeg` null the library allocates the output itself, so it has to go back through tjFree,
  // and only after the bytes are copied out. A pitch of 0 means tightly packed rows. On failure
  // the result is an empty vector, which callers must check for.
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int failed = tjCompress2(handle, pixels.rgba.data(), pixels.width, 0, pixels.height, format,
                                 &jpeg, &size, subsampling, 90, flags);
  std::vector<uint8_t> bytes;
  if (failed == 0) bytes.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(handle);
  return bytes;
}

TEST(JpegDecoding, GivesBandsInPlaceForBaselineProgressiveAndSubsampledFiles) {
  const Pixels bands = TwoBands();
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"baseline 4:4:4 (stb writer)", testing::MakeJpeg(bands)},
      {"baseline 4:2:0", CompressWithTurboJpeg(bands, TJSAMP_420, 0)},
      {"progressive 4:2:0", CompressWithTurboJpeg(bands, TJSAMP_420, TJFLAG_PROGRESSIVE)},
      {"progressive 4:4:4", CompressWithTurboJpeg(bands, TJSAMP_444, TJFLAG_PROGRESSIVE)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    TextureImage image;
    ASSERT_TRUE(DecodeTextureBytes(c.bytes, image));
    EXPECT_TRUE(image.loaded);
    EXPECT_FALSE(image.hasTransparency);
    ASSERT_EQ(image.width, kWidth);
    // Both sizes are asserted before any pixel is read, because the offsets below are worked out
    // from kWidth and kHeight.
    ASSERT_EQ(image.height, kHeight);
    // Rows 2 away from the band edge, clear of the chroma blur across it.
    for (const int y : {0, kHeight / 2 - 3, kHeight / 2 + 2, kHeight - 1}) {
      // The rows tried are 0, 9, 14 and 23, with the edge between 11 and 12, so the first two
      // expect kTop and the last two kBottom.
      const uint8_t* expected = y < kHeight / 2 ? kTop : kBottom;
      for (const int x : {0, kWidth / 2, kWidth - 1}) {
        const uint8_t* got = &image.rgba[static_cast<size_t>((y * kWidth + x) * 4)];
        for (int channel = 0; channel < 4; ++channel) {
          EXPECT_NEAR(got[channel], expected[channel], 8)
              << x << "," << y << " channel " << channel;
        }
      }
    }
  }
}

TEST(JpegDecoding, TurnsFourColourFilesIntoRgb) {
  // Inverted inks as such files store them: 255 is no ink. Key 255 leaves the other inks as
  // they are, key 128 halves them.
  const uint8_t inks[2][4] = {{255, 128, 0, 255}, {255, 255, 255, 128}};
  const uint8_t expected[2][4] = {{255, 128, 0, 255}, {128, 128, 128, 255}};
  // The `rgba` field carries C, M, Y, K here. Each ink fills 8 rows, so at 4:4:4 the change falls
  // on the border between 8 x 8 JPEG blocks and neither ink bleeds into the other's blocks.
  Pixels cmyk{16, 16, {}};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) cmyk.rgba.insert(cmyk.rgba.end(), inks[y / 8], inks[y / 8] + 4);
  }
  const std::vector<uint8_t> jpeg = CompressWithTurboJpeg(cmyk, TJSAMP_444, 0, TJPF_CMYK);
  TextureImage image;
  ASSERT_TRUE(DecodeTextureBytes(jpeg, image));
  ASSERT_EQ(image.width, 16);
  for (const int y : {1, 14}) {
    // Row 1 lies in the first ink and row 14 in the second. There the expected grey is 255 * 128 /
    // 255 = 128, and the fourth byte is now alpha, 255, not key.
    const uint8_t* got = &image.rgba[static_cast<size_t>(y * 16 + 4) * 4];
    for (int channel = 0; channel < 4; ++channel) {
      EXPECT_NEAR(got[channel], expected[y / 8][channel], 6) << y << " channel " << channel;
    }
  }
}

}  // namespace
}  // namespace gamelib
