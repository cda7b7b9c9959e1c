// DDS files: the top mip level of DXT1, DXT3 and DXT5 textures and of uncompressed RGB / RGBA
// ones described by bit masks. Every size is checked against the bytes present.
#pragma once

#include <cstdint>
#include <span>

#include "images/texture_image.h"

namespace gamelib {

bool IsDds(std::span<const uint8_t> bytes);
// Fills width, height and rgba; leaves `out` untouched on failure.
bool DecodeDds(std::span<const uint8_t> bytes, TextureImage& out);

}  // namespace gamelib
