// stb_image's PNG decoder, compiled here on its own: a second opinion on every pixel the
// library's PNG decoder gives, and the baseline its speed is measured against.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace gamelib::testing {

struct StbFree {
  void operator()(uint8_t* pixels) const;
};
using StbPixels = std::unique_ptr<uint8_t[], StbFree>;

// RGBA8, top row first, in the block stb_image allocated; null when it refuses the bytes.
StbPixels DecodePngWithStb(std::span<const uint8_t> bytes, int& width, int& height);

}  // namespace gamelib::testing
