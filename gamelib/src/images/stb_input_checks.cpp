/*
 * Weighs the pixel data that a BMP or TGA header claims against the bytes that follow it, reading
 * header fields only. A file starting with "BM" is judged as BMP, anything else as TGA.
 */
#include "images/stb_input_checks.h"

#include "images/texture_decode.h"

namespace gamelib {
namespace {

constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kTgaHeaderSize = 18;
constexpr uint64_t kMaxPixelsPerRlePacket = 128;

bool SideTooLong(uint64_t side) { return side > static_cast<uint64_t>(kMaxTextureSide); }

uint32_t LittleEndian(std::span<const uint8_t> bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

bool BmpIsPlausible(std::span<const uint8_t> bytes) {
  if (bytes.size() < kBmpFileHeaderSize + 16) return false;
  const uint32_t infoSize = LittleEndian(bytes, kBmpFileHeaderSize, 4);
  // The old 12-byte header has 16-bit sizes; the later ones 32-bit, the height signed.
  const bool core = infoSize == 12;
  const size_t sizeBytes = core ? 2 : 4;
  const size_t at = kBmpFileHeaderSize + 4;
  if (bytes.size() < at + 2 * sizeBytes + 4) return false;
  const uint64_t width = LittleEndian(bytes, at, sizeBytes);
  uint32_t rawHeight = LittleEndian(bytes, at + sizeBytes, sizeBytes);
  // Negates in unsigned arithmetic, which cannot overflow: 0xFFFFFFFF (-1) becomes 1, and
  // 0x80000000 stays as it is and is refused by SideTooLong.
  if (!core && (rawHeight & 0x80000000u) != 0) rawHeight = ~rawHeight + 1;
  const uint64_t height = rawHeight;
  const uint64_t bitsPerPixel = LittleEndian(bytes, at + 2 * sizeBytes + 2, 2);
  if (width == 0 || height == 0 || bitsPerPixel == 0) return false;
  if (SideTooLong(width) || SideTooLong(height)) return false;
  // Rows are padded to whole 4-byte words: 3 pixels of 24 bits are 72 bits, so 3 words or 12
  // bytes.
  const uint64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
  return rowBytes * height <= bytes.size() - kBmpFileHeaderSize;
}

bool TgaIsPlausible(std::span<const uint8_t> bytes) {
  if (bytes.size() < kTgaHeaderSize) return false;
  const uint64_t pixels =
      static_cast<uint64_t>(LittleEndian(bytes, 12, 2)) * LittleEndian(bytes, 14, 2);
  // Rounds up to whole bytes, so 15 bits take 2.
  const uint64_t bytesPerPixel = (static_cast<uint64_t>(bytes[16]) + 7) / 8;
  const uint64_t available = bytes.size() - kTgaHeaderSize;
  const bool runLength = bytes[2] >= 8;
  // Ten bytes after the header allow at most 1280 pixels.
  if (runLength) return pixels <= kMaxPixelsPerRlePacket * available;
  return pixels * bytesPerPixel <= available;
}

}  // namespace

bool StbInputIsPlausible(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return BmpIsPlausible(bytes);
  return TgaIsPlausible(bytes);
}

}  // namespace gamelib
