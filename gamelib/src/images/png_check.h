// A bounds-checked walk over a PNG's chunks, run before the decoder sees the bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace gamelib {

// The PNG integer (4 bytes, most significant first) at the start of the bytes.
uint32_t PngUint32(std::span<const uint8_t> bytes);

// True when the bytes start with the PNG signature.
bool LooksLikePng(std::span<const uint8_t> bytes);

// Calls `visit` with each chunk's tag and data, up to and including IEND. False when the bytes
// do not start like a PNG or a chunk runs past their end before IEND.
using PngChunkVisitor = std::function<void(std::string_view tag, std::span<const uint8_t> data)>;
bool ForEachPngChunk(std::span<const uint8_t> bytes, const PngChunkVisitor& visit);

// True when every chunk up to IEND fits in the bytes, the first IDAT chunk is not empty, the
// sides IHDR gives are at most kMaxTextureSide, and the IDAT data could inflate to the rows IHDR
// describes (deflate expands at most 1032 : 1). The last check keeps a short file that claims a
// huge image from costing the memory and time of one.
bool PngLayoutIsSound(std::span<const uint8_t> bytes);

}  // namespace gamelib
