// Checks made on BMP and TGA files before stb_image sees them. stb reads past the end of short
// files as zeros, so a small file could otherwise make it allocate and fill an image far larger
// than the file could hold.
#pragma once

#include <cstdint>
#include <span>

namespace gamelib {

// BMP and TGA: the pixel data the header describes is present (for run-length TGA, at least one
// byte per 128 pixels). Other bytes pass: stb refuses them itself.
bool StbInputIsPlausible(std::span<const uint8_t> bytes);

}  // namespace gamelib
