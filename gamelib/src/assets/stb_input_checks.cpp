/*
 * Compares the image size a file's header claims with the bytes the file really has, before a
 * decoder allocates for it. The leading bytes choose one of three checks, and each works out from
 * the header the least data such an image needs and refuses the file when less is there. The
 * checks read only headers and chunk lengths and decode no pixels, so a pass means the size is
 * possible, not that the file is valid.
 */
#include "assets/stb_input_checks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "assets/texture_decode.h"

namespace gamelib {
namespace {

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint64_t kDeflateMaxRatio = 1032;
constexpr uint64_t kSpareInflatedBytes = 4096;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kTgaHeaderSize = 18;
constexpr uint64_t kMaxPixelsPerRlePacket = 128;
// Marks an image with a side over the limit. It has to be tested by itself, apart from the
// comparison of sizes.
constexpr uint64_t kTooMany = std::numeric_limits<uint64_t>::max();

bool SideTooLong(uint64_t side) { return side > static_cast<uint64_t>(kMaxTextureSide); }

uint32_t BigEndian32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
         static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

uint32_t LittleEndian(std::span<const uint8_t> bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

bool SameTag(std::span<const uint8_t> bytes, size_t at, const char* tag) {
  return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// Bytes of filtered rows for a non-interlaced image (an interlaced one needs more).
uint64_t PngRowBytes(std::span<const uint8_t> header) {
  const uint64_t width = BigEndian32(header, 0);
  const uint64_t height = BigEndian32(header, 4);
  if (SideTooLong(width) || SideTooLong(height)) return kTooMany;
  const uint64_t depth = header[8];
  uint64_t channels = 1;
  // Greyscale and palette images fall to the default of one sample per pixel.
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
  // One filter byte leads each row, then the samples are rounded up to whole bytes: 10 pixels of 3
  // channels at 8 bits take 1 + 30 = 31 bytes, 10 of one channel at 1 bit take 1 + 2 = 3.
  return height * (1 + (width * channels * depth + 7) / 8);
}

bool PngIsPlausible(std::span<const uint8_t> bytes) {
  size_t at = kPngSignature.size();
  uint64_t rowBytes = 0;
  uint64_t compressedBytes = 0;
  bool sawImageData = false;
  for (;;) {
    // 12 bytes are the length, tag and checksum around a chunk's data. `at` moves only past chunks
    // shown to fit, so it never exceeds the size and the subtraction cannot wrap.
    if (bytes.size() - at < 12) return false;
    const uint32_t length = BigEndian32(bytes, at);
    if (length > kMaxChunkLength || bytes.size() - at - 12 < length) return false;
    const auto data = bytes.subspan(at + 8, length);
    // PngRowBytes reads up to byte 9 of the data, so a shorter header must not reach it.
    if (SameTag(bytes, at + 4, "IHDR") && length >= 13) rowBytes = PngRowBytes(data);
    if (SameTag(bytes, at + 4, "IDAT")) {
      if (!sawImageData && length == 0) return false;
      sawImageData = true;
      compressedBytes += length;
    }
    if (SameTag(bytes, at + 4, "IEND")) break;
    at += 12 + static_cast<size_t>(length);
  }
  // With 1000 bytes of image data, up to 1032 * 1000 + 4096 = 1036096 row bytes are accepted.
  return rowBytes != kTooMany &&
         rowBytes <= kDeflateMaxRatio * compressedBytes + kSpareInflatedBytes;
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
  // A negative height means rows stored from the top down. Negating it unsigned turns 0xFFFFFFFE
  // into 2 and is well defined even for 0x80000000.
  if (!core && (rawHeight & 0x80000000u) != 0) rawHeight = ~rawHeight + 1;
  const uint64_t height = rawHeight;
  const uint64_t bitsPerPixel = LittleEndian(bytes, at + 2 * sizeBytes + 2, 2);
  if (width == 0 || height == 0 || bitsPerPixel == 0) return false;
  if (SideTooLong(width) || SideTooLong(height)) return false;
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, which take 12 bytes.
  const uint64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
  return rowBytes * height <= bytes.size() - kBmpFileHeaderSize;
}

bool TgaIsPlausible(std::span<const uint8_t> bytes) {
  if (bytes.size() < kTgaHeaderSize) return false;
  const uint64_t pixels =
      static_cast<uint64_t>(LittleEndian(bytes, 12, 2)) * LittleEndian(bytes, 14, 2);
  const uint64_t bytesPerPixel = (static_cast<uint64_t>(bytes[16]) + 7) / 8;
  const uint64_t available = bytes.size() - kTgaHeaderSize;
  const bool runLength = bytes[2] >= 8;
  // A packet header of one byte can cover 128 pixels, so 100 bytes allow at most 12800 pixels.
  if (runLength) return pixels <= kMaxPixelsPerRlePacket * available;
  return pixels * bytesPerPixel <= available;
}

}  // namespace

bool StbInputIsPlausible(std::span<const uint8_t> bytes) {
  if (bytes.size() >= kPngSignature.size() &&
      std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
    return PngIsPlausible(bytes);
  }
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return BmpIsPlausible(bytes);
  // TGA has no signature at its start, so whatever is left is measured as a TGA header.
  return TgaIsPlausible(bytes);
}

}  // namespace gamelib
