// PNG files to top-down RGBA8 pixels, straight into the image's buffer: the common kind through
// DecodeCommonPng, the rest by libpng row by row, with palettes, grey, low bit depths and
// transparency keys expanded, 16-bit samples cut to their high byte, interlaced files put
// together.
#pragma once

#include <cstdint>
#include <span>

#include "images/texture_image.h"

namespace gamelib {

// Fills width, height and rgba; returns false for files that fail PngLayoutIsSound or that
// libpng cannot decode (rgba may then hold part of an image). Chunk checksums are not checked,
// and chunks other than those that make the picture are skipped unread.
bool DecodePng(std::span<const uint8_t> bytes, TextureImage& out);

}  // namespace gamelib
