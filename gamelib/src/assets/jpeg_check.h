// A bounds-checked walk over a JPEG's marker segments, run before the bytes reach the decoder.
// It refuses files whose segments run past the end or whose Huffman tables are malformed (more
// than 256 codes, or a table longer than its segment), which the decoder would otherwise trust.
#pragma once

#include <cstdint>
#include <span>

namespace gamelib {

// True when the bytes start like a JPEG: 0xFF, any further 0xFF fill bytes, then SOI (0xD8).
bool LooksLikeJpeg(std::span<const uint8_t> bytes);

// True when every segment up to EOI fits in the bytes and every Huffman table is well formed.
// Entropy-coded data after each SOS is skipped up to the next marker that is not a stuffed 0xFF
// or a restart marker. Bytes between segments that are not 0xFF are skipped like padding.
bool JpegSegmentsAreSound(std::span<const uint8_t> bytes);

}  // namespace gamelib
