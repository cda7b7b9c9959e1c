// JPEG files to top-down RGBA8 pixels, decoded by libjpeg-turbo (baseline and progressive).
#pragma once

#include <cstdint>
#include <span>

#include "assets/model_asset.h"

namespace gamelib {

// Fills width, height and rgba; leaves `out` untouched on failure. Corrupt or truncated data,
// frames larger than kMaxTextureSide and frames the data is too short to fill are refused.
bool DecodeJpeg(std::span<const uint8_t> bytes, TextureImage& out);

}  // namespace gamelib
