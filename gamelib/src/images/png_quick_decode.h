// The PNGs models mostly come with (8-bit RGB or RGBA, not interlaced, no transparent colour)
// decoded without libpng: the image data inflated by libdeflate in one call into the image's own
// buffer, then unfiltered there in place, row by row, into RGBA. That is about twice as fast as
// libpng's row-by-row zlib inflate and generic row filters, and the image is the only block of
// its size that it touches.
#pragma once

#include <cstdint>
#include <span>

#include "images/texture_image.h"

namespace gamelib {

// For bytes that passed PngLayoutIsSound. Fills width, height and rgba and returns true, or
// returns false for any other kind of PNG and for damaged data (which libpng may still read).
bool DecodeCommonPng(std::span<const uint8_t> bytes, TextureImage& out);

}  // namespace gamelib
