/*
 * Walks a PNG's chunks and judges, without inflating anything, whether its compressed data could
 * fill the image its header claims. ForEachPngChunk checks the signature and each chunk's bounds
 * and hands the chunks to a visitor. PngLayoutIsSound uses it to gather the expected row bytes and
 * the IDAT total, then compares the two.
 */
#include "images/png_check.h"

#include <algorithm>
#include <array>
#include <limits>

#include "images/texture_decode.h"

namespace gamelib {
namespace {

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint64_t kDeflateMaxRatio = 1032;
constexpr uint64_t kSpareInflatedBytes = 4096;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr uint64_t kTooMany = std::numeric_limits<uint64_t>::max();

// Bytes of filtered rows for a non-interlaced image (an interlaced one needs more).
uint64_t RowBytes(std::span<const uint8_t> header) {
  const uint64_t width = PngUint32(header);
  const uint64_t height = PngUint32(header.subspan(4));
  const auto maxSide = static_cast<uint64_t>(kMaxTextureSide);
  if (width > maxSide || height > maxSide) return kTooMany;
  const uint64_t depth = header[8];
  uint64_t channels = 1;
  switch (header[9]) {
    case 2:
      channels = 3;
      break;
    case 4:
      channels = 2;
      break;
    case 6:
      channels = 4;
      break;
    default:
      break;
  }
  // Each row has one filter byte, then its bits rounded up to bytes: 10 one-bit grey pixels take 1
  // + 2 = 3 bytes.
  return height * (1 + (width * channels * depth + 7) / 8);
}

}  // namespace

uint32_t PngUint32(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

bool LooksLikePng(std::span<const uint8_t> bytes) {
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

bool ForEachPngChunk(std::span<const uint8_t> bytes, const PngChunkVisitor& visit) {
  if (!LooksLikePng(bytes)) return false;
  for (size_t at = kPngSignature.size();;) {
    // A chunk needs 12 bytes besides its data: length, tag and CRC, 4 each. This test also keeps
    // the subtraction of 12 below from wrapping.
    if (bytes.size() - at < 12) return false;
    const uint32_t length = PngUint32(bytes.subspan(at));
    if (length > kMaxChunkLength || bytes.size() - at - 12 < length) return false;
    const std::string_view tag(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
    // The visitor also sees chunks that come before a later failure, so what it gathers counts
    // only when the walk returns true.
    visit(tag, bytes.subspan(at + 8, length));
    if (tag == "IEND") return true;
    at += 12 + static_cast<size_t>(length);
  }
}

bool PngLayoutIsSound(std::span<const uint8_t> bytes) {
  uint64_t rowBytes = 0;
  uint64_t compressedBytes = 0;
  bool sawImageData = false;
  bool emptyFirstImageData = false;
  const bool complete =
      ForEachPngChunk(bytes, [&](std::string_view tag, std::span<const uint8_t> data) {
        if (tag == "IHDR" && data.size() >= 13) rowBytes = RowBytes(data);
        if (tag == "IDAT") {
          if (!sawImageData && data.empty()) emptyFirstImageData = true;
          sawImageData = true;
          compressedBytes += data.size();
        }
      });
  // Deflate expands data at most about 1032 times, so 1000 compressed bytes allow 1032000 + 4096
  // row bytes.
  return complete && !emptyFirstImageData && rowBytes != kTooMany &&
         rowBytes <= kDeflateMaxRatio * compressedBytes + kSpareInflatedBytes;
}

}  // namespace gamelib
