// Tiny image files made in code, so texture tests know every pixel they should get back.
// Pixels are given top row first, four bytes (RGBA) each.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gamelib::testing {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// 24-bit (alpha dropped) or 32-bit (alpha kept, stored BGRA) BMP, rows bottom-up and padded.
std::vector<uint8_t> MakeBmp(const Pixels& pixels, int bitsPerPixel);
// Uncompressed 32-bit TGA; `topDown` sets the origin bit, else rows are stored bottom-up.
std::vector<uint8_t> MakeTga(const Pixels& pixels, bool topDown);
std::vector<uint8_t> MakePng(const Pixels& pixels);

// What a PNG of any colour type, bit depth and interlacing holds, for MakePngOf.
struct PngLayout {
  int width = 0;
  int height = 0;
  int colourType = 0;  // PNG_COLOR_TYPE_*
  int depth = 8;
  bool interlaced = false;
  // The channels of each pixel in file order, top row first, each below 2^depth.
  std::vector<uint16_t> samples;
  std::vector<uint8_t> palette;       // RGB triples
  std::vector<uint8_t> paletteAlpha;  // alphas of the first palette entries (tRNS)
  std::vector<uint16_t> transparent;  // the transparent grey or RGB samples (tRNS)
  int filters = PNG_ALL_FILTERS;      // the row filters (PNG_FILTER_*) the writer may choose from
};
// Written by libpng, its image data split over several chunks as real files often have it.
std::vector<uint8_t> MakePngOf(const PngLayout& layout);
std::vector<uint8_t> MakeJpeg(const Pixels& pixels);
// A DDS header for a compressed (fourCc "DXT1", "DXT3", "DXT5") texture followed by `data`.
std::vector<uint8_t> MakeDds(int width, int height, const std::string& fourCc,
                             const std::vector<uint8_t>& data);
// A DDS header for uncompressed pixels described by masks, followed by `data`.
std::vector<uint8_t> MakeMaskedDds(int width, int height, uint32_t bitCount, uint32_t red,
                                   uint32_t green, uint32_t blue, uint32_t alpha,
                                   const std::vector<uint8_t>& data);

// Expects the decoder to refuse `bytes` and leave a 1 x 1 plain white image, not loaded.
void ExpectRefusedAsPlainWhite(const std::vector<uint8_t>& bytes);

}  // namespace gamelib::testing
