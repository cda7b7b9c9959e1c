/*
 * Draws the replacement toon ramps and maps between their indices and file names. An image is
 * built row by row: RowColour picks the colour for a row from a two-tone step or a blend, and
 * BuiltInToonRamp repeats it across the width. DecodeTextures falls back on these images when a
 * folder has no usable ramp file.
 */
#include "assets/toon_ramps.h"

#include <array>
#include <cstdio>

#include "assets/ascii_case.h"

namespace gamelib {
namespace {

using Colour = std::array<uint8_t, 3>;

constexpr Colour kWhite{255, 255, 255};

Colour Hex(uint32_t rgb) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb)};
}

// a + (b - a) * t for t in 0..1, rounded.
Colour Lerp(const Colour& a, const Colour& b, float t) {
  Colour result{};
  for (size_t i = 0; i < 3; ++i) {
    // Adding 0.5 before the cast, which truncates, rounds to nearest: halfway from 97 to 225 is
    // 161.5 with it, stored as 161.
    result[i] =
        static_cast<uint8_t>(static_cast<float>(a[i]) +
                             (static_cast<float>(b[i]) - static_cast<float>(a[i])) * t + 0.5f);
  }
  return result;
}

// From `a` at row `from` to `b` at row `to`, constant outside.
Colour Ramp(int row, int from, int to, const Colour& a, const Colour& b) {
  if (row <= from) return a;
  if (row >= to) return b;
  return Lerp(a, b, static_cast<float>(row - from) / static_cast<float>(to - from));
}

// Rows 0 to 15 are white and rows 16 to 31 the shadow colour.
Colour TwoTone(int row, const Colour& shadow) { return row < kToonRampSize / 2 ? kWhite : shadow; }

Colour RowColour(int index, int row) {
  switch (index) {
    case 0:
      return TwoTone(row, Hex(0xCDCDCD));
    case 1:
      return TwoTone(row, Hex(0xF5E1E1));
    case 2:
      return TwoTone(row, Hex(0x9A9A9A));
    case 3:
      return TwoTone(row, Hex(0xF8EFEB));
    case 4:  // skin: white, then a soft fall to peach
      // Row 20 is 3/7 of the way down the fall, which gives 255, 245, 240.
      return Ramp(row, 17, 24, kWhite, Hex(0xFFE7DD));
    case 5: {  // gold: a bright band in the lit half, dark gold below
      const Colour gold = Hex(0xFFED61);
      if (row < 16) {
        const Colour band = Hex(0xFFFCE1);
        if (row < 8 || row > 11) return gold;
        // Rows 9 and 10 carry the full band; rows 8 and 11 are halfway to it, which softens its
        // edges.
        return row == 8 || row == 11 ? Lerp(gold, band, 0.5f) : band;
      }
      // Row 16 is still plain gold, so the fall joins the upper half without a step.
      return Ramp(row, 16, 24, gold, Hex(0xC3AC03));
    }
    default:
      return TwoTone(row, Hex(0xE6E6E6));
  }
}

}  // namespace

std::string SharedToonFileName(int index) {
  char name[24];
  std::snprintf(name, sizeof name, "toon%02d.bmp", index + 1);
  return name;
}

int SharedToonIndex(std::string_view name) {
  for (int index = 0; index < kSharedToonCount; ++index) {
    // Comparing with the generated names keeps both directions in step. The two digits are
    // required: "toon05.bmp" gives 4, "toon5.bmp" gives -1.
    if (EqualsIgnoringAsciiCase(name, SharedToonFileName(index))) return index;
  }
  return -1;
}

TextureImage BuiltInToonRamp(int index) {
  TextureImage image;
  image.width = kToonRampSize;
  image.height = kToonRampSize;
  image.rgba.resize(static_cast<size_t>(kToonRampSize * kToonRampSize * 4));
  for (int row = 0; row < kToonRampSize; ++row) {
    const Colour colour = RowColour(index, row);
    for (int column = 0; column < kToonRampSize; ++column) {
      uint8_t* pixel = &image.rgba[static_cast<size_t>((row * kToonRampSize + column) * 4)];
      pixel[0] = colour[0];
      pixel[1] = colour[1];
      pixel[2] = colour[2];
      pixel[3] = 255;
    }
  }
  image.loaded = true;
  return image;
}

}  // namespace gamelib
