#include "assets/jpeg_check.h"

#include <numeric>

namespace gamelib {
namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kHuffmanTables = 0xC4;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;
constexpr size_t kHuffmanCountsSize = 16;
constexpr unsigned kMaxHuffmanCodes = 256;

bool IsRestart(uint8_t code) { return code >= kFirstRestart && code <= kLastRestart; }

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

// Position of the marker code that ends the entropy-coded data starting at `at`, or
// bytes.size() when the data runs to the end.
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

bool JpegSegmentsAreSound(std::span<const uint8_t> bytes) {
  if (!LooksLikeJpeg(bytes)) return false;
  size_t at = SkipFill(bytes, 0) + 1;
  // `code` is set when the previous step already stopped on a marker code (after a scan).
  size_t code = 0;
  bool haveCode = false;
  for (;;) {
    if (!haveCode) {
      while (at < bytes.size() && bytes[at] != kMarkerPrefix) ++at;
      code = SkipFill(bytes, at);
    }
    haveCode = false;
    if (code >= bytes.size()) return false;  // no EOI
    const uint8_t marker = bytes[code];
    if (marker == kEndOfImage) return true;
    // Markers without a length (SOI, restarts, TEM, stuffing) do not belong here.
    if (marker == kStartOfImage || IsRestart(marker) || marker == 0x01 || marker == 0x00) {
      return false;
    }
    if (bytes.size() - code < 3) return false;
    const size_t length = static_cast<size_t>(bytes[code + 1]) << 8 | bytes[code + 2];
    if (length < 2 || bytes.size() - (code + 1) < length) return false;
    const auto payload = bytes.subspan(code + 3, length - 2);
    if (marker == kHuffmanTables && !HuffmanTablesAreSound(payload)) return false;
    at = code + 1 + length;
    if (marker == kStartOfScan) {
      code = EndOfEntropyData(bytes, at);
      haveCode = true;
    }
  }
}

}  // namespace gamelib
