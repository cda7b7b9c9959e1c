// JPEG files to top-down RGBA8 pixels, decoded by libjpeg-turbo (baseline and progressive).
#pragma once

#include <cstdint>
#include <span>

#include "images/texture_image.h"

namespace gamelib {

// Fills width, height and rgba; leaves `out` untouched on failure. Files that fail
// JpegLayoutIsSound, frames larger than kMaxTextureSide and data the decoder cannot make sense
// of are refused.
bool DecodeJpeg(std::span<const uint8_t> bytes, TextureImage& out);

}  // namespace gamelib
