// A bounds-checked walk over a JPEG's marker segments, run before any decoder sees the bytes.
#pragma once

#include <cstdint>
#include <span>

namespace gamelib {

// True when the bytes start like a JPEG: 0xFF, any further 0xFF fill bytes, then SOI (0xD8).
bool LooksLikeJpeg(std::span<const uint8_t> bytes);

// True when, up to EOI, every segment fits in the bytes, every Huffman table is well formed (at
// most 256 codes, all inside its segment), there is exactly one baseline, extended or progressive
// Huffman-coded frame of 1 to 4 components followed by at least one scan, and the scans hold at
// least one bit for every 8 x 8 block of the frame, which any complete file does. The last check
// keeps a short file that claims a huge image from costing the memory and time of one.
bool JpegLayoutIsSound(std::span<const uint8_t> bytes);

}  // namespace gamelib
