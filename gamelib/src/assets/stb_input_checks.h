// Checks made on PNG, BMP and TGA files before stb_image sees them. stb trusts chunk lengths and
// reads past the end of short files as zeros, so a small file could otherwise make it allocate
// and fill an image far larger than the file could hold.
#pragma once

#include <cstdint>
#include <span>

namespace gamelib {

// PNG: every chunk up to IEND fits in the file, the first IDAT chunk is not empty, and the IDAT
// data could inflate to the rows IHDR describes (deflate expands at most 1032 : 1).
// BMP and TGA: the pixel data the header describes is present (for run-length TGA, at least one
// byte per 128 pixels). Other bytes pass: stb refuses them itself.
bool StbInputIsPlausible(std::span<const uint8_t> bytes);

}  // namespace gamelib
