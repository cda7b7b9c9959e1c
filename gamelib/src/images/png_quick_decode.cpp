#include "images/png_quick_decode.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "images/png_check.h"

namespace gamelib {
namespace {

constexpr uint8_t kRgb = 2;
constexpr uint8_t kRgba = 6;

struct Header {
  size_t width = 0;
  size_t height = 0;
  size_t channels = 0;  // 3 or 4 when the file is of the common kind, else 0
};

// Width, height, 8-bit depth, colour type, then compression, filter method and interlacing.
Header CommonKindOf(std::span<const uint8_t> ihdr) {
  if (ihdr.size() != 13 || ihdr[8] != 8 || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0) {
    return {};
  }
  if (ihdr[9] != kRgb && ihdr[9] != kRgba) return {};
  return {PngUint32(ihdr), PngUint32(ihdr.subspan(4)), ihdr[9] == kRgb ? 3u : 4u};
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
  }
};

// The byte among left, up and up-left nearest to left + up - up-left, ties going in that order.
uint8_t Paeth(int left, int up, int upLeft) {
  const int toLeft = std::abs(up - upLeft);
  const int toUp = std::abs(left - upLeft);
  const int toUpLeft = std::abs(left + up - 2 * upLeft);
  const int upOrUpLeft = toUp <= toUpLeft ? up : upLeft;
  return static_cast<uint8_t>(toLeft <= std::min(toUp, toUpLeft) ? left : upOrUpLeft);
}

enum Filter : uint8_t { kNone, kSub, kUp, kAverage, kPaeth, kFilterCount };

// Sixteen bytes at a time, each on its own.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

void AddRowAbove(const uint8_t* filtered, uint8_t* row, const uint8_t* above, size_t bytes) {
  size_t i = 0;
  for (; i + sizeof(Bytes16) <= bytes; i += sizeof(Bytes16)) {
    Bytes16 sum;
    Bytes16 up;
    std::memcpy(&sum, filtered + i, sizeof sum);
    std::memcpy(&up, above + i, sizeof up);
    sum += up;
    std::memcpy(row + i, &sum, sizeof sum);
  }
  for (; i < bytes; ++i) row[i] = static_cast<uint8_t>(filtered[i] + above[i]);
}

// The filters that predict from the pixel to the left, which is zero left of the first, as is
// the pixel above it for the first row. The pixel to the left stays in registers.
template <size_t kBpp, typename Predict>
void UnfilterFromTheLeft(const uint8_t* filtered, uint8_t* row, const uint8_t* above, size_t width,
                         Predict predict) {
  std::array<uint8_t, kBpp> left{};
  std::array<uint8_t, kBpp> upLeft{};
  for (size_t x = 0; x < width; ++x, filtered += kBpp, row += kBpp, above += kBpp) {
    for (size_t c = 0; c < kBpp; ++c) {
      const uint8_t up = above[c];
      left[c] = static_cast<uint8_t>(filtered[c] + predict(left[c], up, upLeft[c]));
      row[c] = left[c];
      upLeft[c] = up;
    }
  }
}

// Undoes one row's filter; `above` is the row above, all zero above the first.
template <size_t kBpp>
void Unfilter(uint8_t filter, const uint8_t* filtered, uint8_t* row, const uint8_t* above,
              size_t width) {
  switch (filter) {
    case kNone:
      std::memcpy(row, filtered, width * kBpp);
      break;
    case kSub:
      UnfilterFromTheLeft<kBpp>(filtered, row, above, width,
                                [](int left, int, int) { return left; });
      break;
    case kUp:
      AddRowAbove(filtered, row, above, width * kBpp);
      break;
    case kAverage:
      UnfilterFromTheLeft<kBpp>(filtered, row, above, width,
                                [](int left, int up, int) { return (left + up) >> 1; });
      break;
    default:
      UnfilterFromTheLeft<kBpp>(filtered, row, above, width, Paeth);
      break;
  }
}

void ToRgba(const uint8_t* rgb, uint8_t* rgba, size_t width) {
  for (size_t i = 0; i < width; ++i, rgb += 3, rgba += 4) {
    rgba[0] = rgb[0];
    rgba[1] = rgb[1];
    rgba[2] = rgb[2];
    rgba[3] = 255;
  }
}

// The filtered rows lie at `filteredAt` in `buffer`, far enough in that no row's RGBA reaches the
// filtered bytes of the rows after it. Each row is unfiltered into one of two small rows, then
// written out as RGBA.
bool UnfilterInPlace(std::vector<uint8_t>& buffer, size_t filteredAt, const Header& header) {
  const size_t bpp = header.channels;
  const size_t rowBytes = header.width * bpp;
  const size_t stride = header.width * 4;
  std::vector<uint8_t> twoRows(2 * rowBytes, 0);
  uint8_t* row = twoRows.data();
  uint8_t* above = row + rowBytes;
  for (size_t y = 0; y < header.height; ++y) {
    const uint8_t* filtered = buffer.data() + filteredAt + y * (rowBytes + 1);
    const uint8_t filter = filtered[0];
    if (filter >= kFilterCount) return false;
    std::swap(row, above);
    uint8_t* rgba = buffer.data() + y * stride;
    if (bpp == 3) {
      Unfilter<3>(filter, filtered + 1, row, above, header.width);
      ToRgba(row, rgba, header.width);
    } else {
      Unfilter<4>(filter, filtered + 1, row, above, header.width);
      std::memcpy(rgba, row, stride);
    }
  }
  return true;
}

}  // namespace

bool DecodeCommonPng(std::span<const uint8_t> bytes, TextureImage& out) {
  Header header;
  bool transparentColour = false;
  std::vector<std::span<const uint8_t>> imageData;
  size_t compressedBytes = 0;
  const bool complete =
      ForEachPngChunk(bytes, [&](std::string_view tag, std::span<const uint8_t> data) {
        if (tag == "IHDR") header = CommonKindOf(data);
        if (tag == "tRNS") transparentColour = true;
        if (tag == "IDAT") {
          imageData.push_back(data);
          compressedBytes += data.size();
        }
      });
  if (!complete || header.channels == 0 || transparentColour || imageData.empty()) return false;
  if (header.width == 0 || header.height == 0) return false;

  // Most files split their image data over many chunks; the inflater wants it in one piece.
  std::vector<uint8_t> joined;
  std::span<const uint8_t> compressed = imageData.front();
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater;
  const size_t filteredBytes = (header.width * header.channels + 1) * header.height;
  const size_t imageBytes = header.width * 4 * header.height;
  try {
    if (imageData.size() > 1) {
      joined.reserve(compressedBytes);
      for (const auto& part : imageData) joined.insert(joined.end(), part.begin(), part.end());
      compressed = joined;
    }
    inflater.reset(libdeflate_alloc_decompressor());
    if (!inflater) return false;
    out.rgba.resize(std::max(imageBytes, filteredBytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // RGB rows go at the end, so that each RGBA row ends before the next filtered row starts. RGBA
  // rows are one filter byte longer than the RGBA they become, so they start at the front.
  const size_t filteredAt = out.rgba.size() - filteredBytes;
  if (libdeflate_zlib_decompress(inflater.get(), compressed.data(), compressed.size(),
                                 out.rgba.data() + filteredAt, filteredBytes,
                                 nullptr) != LIBDEFLATE_SUCCESS) {
    return false;
  }
  if (!UnfilterInPlace(out.rgba, filteredAt, header)) return false;
  out.rgba.resize(imageBytes);
  out.width = static_cast<int>(header.width);
  out.height = static_cast<int>(header.height);
  return true;
}

}  // namespace gamelib
