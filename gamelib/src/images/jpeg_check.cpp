#include "images/jpeg_check.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace gamelib {
namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kHuffmanTables = 0xC4;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;
constexpr uint8_t kTemporary = 0x01;
constexpr size_t kHuffmanCountsSize = 16;
constexpr unsigned kMaxHuffmanCodes = 256;
// Blocks a frame may have beyond one per bit of scan data: room for the byte padding of tiny
// images.
constexpr uint64_t kSpareBlocks = 64;

bool IsRestart(uint8_t code) { return code >= kFirstRestart && code <= kLastRestart; }

// Baseline, extended sequential and progressive frames with Huffman coding.
bool IsSupportedFrame(uint8_t code) { return code >= 0xC0 && code <= 0xC2; }
// Any other frame kind: lossless, hierarchical or arithmetic-coded (0xC4 and 0xCC are tables).
bool IsOtherFrame(uint8_t code) {
  return code >= 0xC3 && code <= 0xCF && code != kHuffmanTables && code != 0xCC;
}

// Position just past the run of 0xFF bytes that starts at `at`.
size_t SkipFill(std::span<const uint8_t> bytes, size_t at) {
  while (at < bytes.size() && bytes[at] == kMarkerPrefix) ++at;
  return at;
}

// A DHT segment's payload: one or more tables, each a class/slot byte, 16 code counts and the
// symbols those counts add up to.
bool HuffmanTablesAreSound(std::span<const uint8_t> payload) {
  if (payload.empty()) return false;
  size_t at = 0;
  while (at < payload.size()) {
    if (payload.size() - at < 1 + kHuffmanCountsSize) return false;
    const uint8_t classAndSlot = payload[at];
    if ((classAndSlot >> 4) > 1 || (classAndSlot & 15) > 3) return false;
    const auto counts = payload.subspan(at + 1, kHuffmanCountsSize);
    const unsigned codes = std::accumulate(counts.begin(), counts.end(), 0u);
    if (codes > kMaxHuffmanCodes) return false;
    at += 1 + kHuffmanCountsSize;
    if (payload.size() - at < codes) return false;
    at += codes;
  }
  return true;
}

// The number of 8 x 8 blocks a frame header's components cover, or nothing when the header is
// malformed: precision byte, height, width, component count, then id / sampling / table each.
std::optional<uint64_t> FrameBlocks(std::span<const uint8_t> payload) {
  if (payload.size() < 6) return std::nullopt;
  const uint64_t height = static_cast<uint64_t>(payload[1]) << 8 | payload[2];
  const uint64_t width = static_cast<uint64_t>(payload[3]) << 8 | payload[4];
  const size_t components = payload[5];
  if (width == 0 || height == 0 || components < 1 || components > 4) return std::nullopt;
  if (payload.size() != 6 + 3 * components) return std::nullopt;
  const auto sampling = payload.subspan(6);
  uint64_t maxH = 1;
  uint64_t maxV = 1;
  for (size_t c = 0; c < components; ++c) {
    const uint64_t h = sampling[3 * c + 1] >> 4;
    const uint64_t v = sampling[3 * c + 1] & 15;
    if (h < 1 || h > 4 || v < 1 || v > 4) return std::nullopt;
    maxH = std::max(maxH, h);
    maxV = std::max(maxV, v);
  }
  uint64_t blocks = 0;
  for (size_t c = 0; c < components; ++c) {
    const uint64_t h = sampling[3 * c + 1] >> 4;
    const uint64_t v = sampling[3 * c + 1] & 15;
    const uint64_t componentWidth = (width * h + maxH - 1) / maxH;
    const uint64_t componentHeight = (height * v + maxV - 1) / maxV;
    blocks += ((componentWidth + 7) / 8) * ((componentHeight + 7) / 8);
  }
  return blocks;
}

// Position of the marker code that ends the entropy-coded data starting at `at` (stuffed 0xFF
// bytes and restart markers belong to the data), or bytes.size() when the data runs to the end.
size_t EndOfEntropyData(std::span<const uint8_t> bytes, size_t at) {
  while (at < bytes.size()) {
    if (bytes[at] != kMarkerPrefix) {
      ++at;
      continue;
    }
    const size_t code = SkipFill(bytes, at);
    if (code >= bytes.size()) return bytes.size();
    if (bytes[code] != 0 && !IsRestart(bytes[code])) return code;
    at = code + 1;
  }
  return bytes.size();
}

}  // namespace

bool LooksLikeJpeg(std::span<const uint8_t> bytes) {
  if (bytes.empty() || bytes[0] != kMarkerPrefix) return false;
  const size_t code = SkipFill(bytes, 0);
  return code < bytes.size() && bytes[code] == kStartOfImage;
}

bool JpegLayoutIsSound(std::span<const uint8_t> bytes) {
  if (!LooksLikeJpeg(bytes)) return false;
  std::optional<uint64_t> frameBlocks;
  uint64_t scanBytes = 0;
  bool scanned = false;
  size_t at = SkipFill(bytes, 0) + 1;
  for (;;) {
    // Bytes between segments that are not a marker are skipped as padding.
    while (at < bytes.size() && bytes[at] != kMarkerPrefix) ++at;
    const size_t code = SkipFill(bytes, at);
    if (code >= bytes.size()) return false;  // no EOI
    const uint8_t marker = bytes[code];
    if (marker == kEndOfImage) break;
    // Markers without a length (SOI, restarts, TEM, stuffing) have no place here.
    if (marker == kStartOfImage || IsRestart(marker) || marker == kTemporary || marker == 0) {
      return false;
    }
    if (IsOtherFrame(marker)) return false;
    if (bytes.size() - code < 3) return false;
    const size_t length = static_cast<size_t>(bytes[code + 1]) << 8 | bytes[code + 2];
    if (length < 2 || bytes.size() - (code + 1) < length) return false;
    const auto payload = bytes.subspan(code + 3, length - 2);
    at = code + 1 + length;
    if (marker == kHuffmanTables && !HuffmanTablesAreSound(payload)) return false;
    if (IsSupportedFrame(marker)) {
      if (frameBlocks) return false;
      frameBlocks = FrameBlocks(payload);
      if (!frameBlocks) return false;
    }
    if (marker == kStartOfScan) {
      if (!frameBlocks) return false;
      const size_t end = EndOfEntropyData(bytes, at);
      scanBytes += end - at;
      scanned = true;
      at = end - 1;  // back on the 0xFF before the marker code that ended the data
    }
  }
  return scanned && *frameBlocks <= 8 * scanBytes + kSpareBlocks;
}

}  // namespace gamelib
