// Texture files to pixels: BMP (24- and 32-bit, the latter with alpha; .spa/.sph are BMPs), PNG,
// TGA, JPEG and DDS (DXT1/3/5 and uncompressed RGB/RGBA), recognised from the bytes, never from
// the name. The result is RGBA8 with row 0 the top of the image.
#pragma once

#include <cstdint>
#include <span>

#include "images/texture_image.h"

namespace gamelib {

// Images wider or taller than this are refused before any pixel memory is allocated.
inline constexpr int kMaxTextureSide = 16384;

// On failure `out` is plain white with loaded == false.
bool DecodeTextureBytes(std::span<const uint8_t> bytes, TextureImage& out);

}  // namespace gamelib
