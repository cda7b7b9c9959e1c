// stb_image's PNG decoder, compiled here on its own: a second opinion on every pixel the
// library's PNG decoder gives, and the baseline its speed is measured against.
#pragma once

#include <cstdint>
#include <span>

#include "assets/image_fixtures.h"

namespace gamelib::testing {

// RGBA8, top row first; false when stb_image refuses the bytes.
bool DecodePngWithStb(std::span<const uint8_t> bytes, Pixels& out);

}  // namespace gamelib::testing
