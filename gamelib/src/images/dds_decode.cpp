/*
 * Decodes the first image in a DDS file into rows of RGBA8 pixels. DecodeDds checks the magic, the
 * header length and the image sides, then lets the pixel format flags choose between DecodeBlocks
 * for the compressed kinds and DecodeMasked for plain pixels. DecodeBlocks unpacks each block into
 * a 4 x 4 scratch array and copies the part that lies inside the image. Both decoders fill a local
 * vector that reaches the caller's image only after they succeed.
 */
#include "images/dds_decode.h"

#include <array>
#include <bit>

#include "images/texture_decode.h"

namespace gamelib {
namespace {

// Byte offsets in the file (the 4-byte magic, then the 124-byte header).
constexpr uint32_t kMagic = 0x20534444;  // "DDS "
constexpr size_t kHeaderEnd = 128;
constexpr size_t kHeight = 12;
constexpr size_t kWidth = 16;
constexpr size_t kPixelFormatFlags = 80;
constexpr size_t kFourCc = 84;
constexpr size_t kBitCount = 88;
constexpr size_t kMasks = 92;  // red, green, blue, alpha

constexpr uint32_t kFlagAlphaPixels = 0x1;
constexpr uint32_t kFlagFourCc = 0x4;
constexpr uint32_t kFlagRgb = 0x40;

// The first character lands in the lowest byte, so the result compares directly with what U32
// reads from the file: 'D', 'X', 'T', '1' gives 0x31545844.
constexpr uint32_t FourCc(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

// Reads little-endian without a bounds check, so the caller must know that four bytes exist at
// `at`.
uint32_t U32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t U16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

using Rgba = std::array<uint8_t, 4>;

// The top bits are repeated in the empty low bits so that the full range is reached: red 31
// becomes 248 | 7 = 255, and 0 stays 0.
Rgba Expand565(uint16_t c) {
  const uint32_t r = (c >> 11) & 31;
  const uint32_t g = (c >> 5) & 63;
  const uint32_t b = c & 31;
  return {static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
          static_cast<uint8_t>(b << 3 | b >> 2), 255};
}

Rgba Mix(const Rgba& a, const Rgba& b, uint32_t wa, uint32_t wb) {
  Rgba result{};
  for (size_t i = 0; i < 3; ++i) {
    result[i] = static_cast<uint8_t>((wa * a[i] + wb * b[i]) / (wa + wb));
  }
  result[3] = 255;
  return result;
}

// The 8-byte colour part of a block: two 565 end points and 2-bit indices, row by row.
// `allowPunchThrough`: DXT1's three-colour mode (c0 <= c1) with index 3 transparent.
void DecodeColourBlock(std::span<const uint8_t> block, bool allowPunchThrough,
                       std::array<Rgba, 16>& pixels) {
  const uint16_t c0 = U16(block, 0);
  const uint16_t c1 = U16(block, 2);
  std::array<Rgba, 4> palette{Expand565(c0), Expand565(c1), Rgba{}, Rgba{}};
  // The raw 16-bit values choose the mode, so the order of the end points carries meaning. DXT3
  // and DXT5 pass false and get four colours whatever the order.
  if (c0 > c1 || !allowPunchThrough) {
    palette[2] = Mix(palette[0], palette[1], 2, 1);
    palette[3] = Mix(palette[0], palette[1], 1, 2);
  } else {
    palette[2] = Mix(palette[0], palette[1], 1, 1);
    palette[3] = Rgba{0, 0, 0, 0};
  }
  const uint32_t indices = U32(block, 4);
  for (size_t i = 0; i < 16; ++i) pixels[i] = palette[(indices >> (2 * i)) & 3];
}

// DXT3: 4-bit alpha per pixel, row by row.
void DecodeExplicitAlpha(std::span<const uint8_t> block, std::array<Rgba, 16>& pixels) {
  for (size_t i = 0; i < 16; ++i) {
    // The first pixel of each pair is in the low nibble; multiplying by 17 spreads 0..15 over
    // 0..255 exactly.
    const uint8_t nibble = static_cast<uint8_t>((block[i / 2] >> (4 * (i % 2))) & 15);
    pixels[i][3] = static_cast<uint8_t>(nibble * 17);
  }
}

// DXT5: two alpha end points and 3-bit indices into eight interpolated values.
void DecodeInterpolatedAlpha(std::span<const uint8_t> block, std::array<Rgba, 16>& pixels) {
  const uint32_t a0 = block[0];
  const uint32_t a1 = block[1];
  std::array<uint8_t, 8> palette{static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
  // With a0 > a1 six values are blended between the end points: 255 and 0 give 218 for palette[2].
  // Otherwise, equal end points included, four are blended and the last two entries are fixed at 0
  // and 255.
  if (a0 > a1) {
    for (uint32_t i = 1; i <= 6; ++i) {
      palette[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1) / 7);
    }
  } else {
    for (uint32_t i = 1; i <= 4; ++i) {
      palette[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1) / 5);
    }
    palette[6] = 0;
    palette[7] = 255;
  }
  // Sixteen 3-bit indices take 48 bits, hence the 64-bit accumulator.
  uint64_t indices = 0;
  for (size_t i = 0; i < 6; ++i) indices |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
  for (size_t i = 0; i < 16; ++i) pixels[i][3] = palette[(indices >> (3 * i)) & 7];
}

enum class BlockKind { Dxt1, Dxt3, Dxt5 };

bool DecodeBlocks(std::span<const uint8_t> data, BlockKind kind, int width, int height,
                  std::vector<uint8_t>& rgba) {
  const size_t blockBytes = kind == BlockKind::Dxt1 ? 8 : 16;
  // Partial blocks count as whole ones: a width of 5 needs two blocks across.
  const size_t blocksX = (static_cast<size_t>(width) + 3) / 4;
  const size_t blocksY = (static_cast<size_t>(height) + 3) / 4;
  // Too little data is refused before the output is allocated and before subspan takes a block;
  // extra bytes, such as smaller mip levels, are ignored.
  if (data.size() / blockBytes < blocksX * blocksY) return false;
  rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  std::array<Rgba, 16> pixels{};
  for (size_t by = 0; by < blocksY; ++by) {
    for (size_t bx = 0; bx < blocksX; ++bx) {
      const auto block = data.subspan((by * blocksX + bx) * blockBytes, blockBytes);
      switch (kind) {
        case BlockKind::Dxt1:
          DecodeColourBlock(block, true, pixels);
          break;
        case BlockKind::Dxt3:
          // Alpha fills the first 8 bytes and colour the last 8. Colour must be decoded first
          // because it sets every pixel's alpha to 255, which the alpha step then overwrites.
          DecodeColourBlock(block.subspan(8), false, pixels);
          DecodeExplicitAlpha(block, pixels);
          break;
        case BlockKind::Dxt5:
          DecodeColourBlock(block.subspan(8), false, pixels);
          DecodeInterpolatedAlpha(block, pixels);
          break;
      }
      for (size_t py = 0; py < 4; ++py) {
        const size_t y = by * 4 + py;
        if (y >= static_cast<size_t>(height)) break;
        for (size_t px = 0; px < 4; ++px) {
          const size_t x = bx * 4 + px;
          if (x >= static_cast<size_t>(width)) break;
          const Rgba& p = pixels[py * 4 + px];
          std::copy(p.begin(), p.end(), rgba.begin() + static_cast<ptrdiff_t>((y * width + x) * 4));
        }
      }
    }
  }
  return true;
}

// One channel taken out of a pixel by its mask and scaled to 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask, uint8_t absent) {
  // A zero mask must leave early: the shift would be 32 and `max` could not be a divisor.
  if (mask == 0) return absent;
  const int shift = std::countr_zero(mask);
  const uint32_t max = mask >> shift;
  const uint32_t value = (pixel & mask) >> shift;
  // Rounds to nearest, in 64 bits because a wide mask could overflow the product. With mask
  // 0xF800, a value of 16 out of 31 gives (4080 + 15) / 31 = 132.
  return static_cast<uint8_t>((static_cast<uint64_t>(value) * 255 + max / 2) / max);
}

bool DecodeMasked(std::span<const uint8_t> bytes, std::span<const uint8_t> data, uint32_t flags,
                  int width, int height, std::vector<uint8_t>& rgba) {
  const uint32_t bitCount = U32(bytes, kBitCount);
  if (bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
  const uint32_t red = U32(bytes, kMasks);
  const uint32_t green = U32(bytes, kMasks + 4);
  const uint32_t blue = U32(bytes, kMasks + 8);
  // Without the alpha flag the mask field is ignored, and the zero makes Channel return 255, so
  // the image is opaque.
  const uint32_t alpha = (flags & kFlagAlphaPixels) != 0 ? U32(bytes, kMasks + 12) : 0;
  const size_t pixelBytes = bitCount / 8;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (data.size() / pixelBytes < count) return false;
  rgba.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    uint32_t pixel = 0;
    for (size_t b = 0; b < pixelBytes; ++b)
      pixel |= static_cast<uint32_t>(data[i * pixelBytes + b]) << (8 * b);
    rgba[i * 4 + 0] = Channel(pixel, red, 0);
    rgba[i * 4 + 1] = Channel(pixel, green, 0);
    rgba[i * 4 + 2] = Channel(pixel, blue, 0);
    rgba[i * 4 + 3] = Channel(pixel, alpha, 255);
  }
  return true;
}

}  // namespace

bool IsDds(std::span<const uint8_t> bytes) { return bytes.size() >= 4 && U32(bytes, 0) == kMagic; }

bool DecodeDds(std::span<const uint8_t> bytes, TextureImage& out) {
  if (bytes.size() < kHeaderEnd || !IsDds(bytes)) return false;
  const uint32_t height = U32(bytes, kHeight);
  const uint32_t width = U32(bytes, kWidth);
  // Tested while still unsigned, so that huge values are refused before the casts to int.
  if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
    return false;
  }
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  const uint32_t flags = U32(bytes, kPixelFormatFlags);
  const auto data = bytes.subspan(kHeaderEnd);
  std::vector<uint8_t> rgba;
  bool decoded = false;
  // The four-character code wins when both flags are set. An unknown code, or neither flag, leaves
  // `decoded` false.
  if ((flags & kFlagFourCc) != 0) {
    const uint32_t fourCc = U32(bytes, kFourCc);
    if (fourCc == FourCc('D', 'X', 'T', '1')) {
      decoded = DecodeBlocks(data, BlockKind::Dxt1, w, h, rgba);
    } else if (fourCc == FourCc('D', 'X', 'T', '3')) {
      decoded = DecodeBlocks(data, BlockKind::Dxt3, w, h, rgba);
    } else if (fourCc == FourCc('D', 'X', 'T', '5')) {
      decoded = DecodeBlocks(data, BlockKind::Dxt5, w, h, rgba);
    }
  } else if ((flags & kFlagRgb) != 0) {
    decoded = DecodeMasked(bytes, data, flags, w, h, rgba);
  }
  if (!decoded) return false;
  out.width = w;
  out.height = h;
  out.rgba = std::move(rgba);
  return true;
}

}  // namespace gamelib
