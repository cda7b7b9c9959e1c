#include "images/texture_mips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gamelib {
namespace {

constexpr int kWeightBits = 8;
constexpr int kWeightOne = 1 << kWeightBits;

// The two texels of the level above that one texel blends along one axis, and their shares in
// 1/256ths: the level above sampled linearly at the texel's centre, as the GL's own mipmaps do.
// Where that level's side is even this is the average of the two texels the texel covers.
struct Taps {
  int first = 0;
  int count = 2;
  std::array<int, 2> weight{};
};

std::vector<Taps> AxisTaps(int from, int to) {
  std::vector<Taps> taps(static_cast<size_t>(to));
  for (int x = 0; x < to; ++x) {
    const double centre = (x + 0.5) * from / to - 0.5;
    Taps& t = taps[static_cast<size_t>(x)];
    t.first = std::clamp(static_cast<int>(std::floor(centre)), 0, from - 1);
    t.count = t.first + 1 < from ? 2 : 1;
    t.weight[1] = t.count == 2 ? static_cast<int>(std::lround((centre - t.first) * kWeightOne)) : 0;
    t.weight[0] = kWeightOne - t.weight[1];
  }
  return taps;
}

// The rounded mean of four bytes, (a + b + c + d + 2) / 4, for one channel of one texel.
uint8_t MeanOfFour(const uint8_t* upper, const uint8_t* lower, size_t c) {
  return static_cast<uint8_t>((unsigned(upper[c]) + upper[c + 4] + lower[c] + lower[c + 4] + 2) >>
                              2);
}

#if defined(__SSE2__)
// Four texels of the level below from the 8 x 2 texels above them, on 16-bit lanes: the same
// integer sums, so the same bytes as MeanOfFour.
void HalveFourTexels(const uint8_t* upper, const uint8_t* lower, uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i two = _mm_set1_epi16(2);
  __m128i means[2];
  for (int half = 0; half < 2; ++half) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + 16 * half));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + 16 * half));
    // Texels 0 and 1, then 2 and 3, each channel summed down the column.
    const __m128i first = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i second = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    // Then across the row: texel 0 + texel 1 in the low half, texel 2 + texel 3 in the high one.
    const __m128i sums =
        _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
    means[half] = _mm_srli_epi16(_mm_add_epi16(sums, two), 2);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(means[0], means[1]));
}
#endif

// Both sides halve exactly (the common case): each byte the rounded mean of four.
void HalveBoth(const uint8_t* from, int fromWidth, uint8_t* to, int toWidth, int toHeight) {
  const size_t fromStride = static_cast<size_t>(fromWidth) * 4;
  const size_t toStride = static_cast<size_t>(toWidth) * 4;
  for (size_t y = 0; y < static_cast<size_t>(toHeight); ++y) {
    const uint8_t* upper = from + 2 * y * fromStride;
    const uint8_t* lower = upper + fromStride;
    uint8_t* out = to + y * toStride;
    size_t x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= toStride; x += 16) HalveFourTexels(upper + 2 * x, lower + 2 * x, out + x);
#endif
    for (; x < toStride; x += 4) {
      for (size_t c = 0; c < 4; ++c) out[x + c] = MeanOfFour(upper + 2 * x, lower + 2 * x, c);
    }
  }
}

void Downsample(const uint8_t* from, int fromWidth, int fromHeight, uint8_t* to, int toWidth,
                int toHeight) {
  if (fromWidth == 2 * toWidth && fromHeight == 2 * toHeight) {
    HalveBoth(from, fromWidth, to, toWidth, toHeight);
    return;
  }
  const std::vector<Taps> columns = AxisTaps(fromWidth, toWidth);
  const std::vector<Taps> rows = AxisTaps(fromHeight, toHeight);
  const size_t fromStride = static_cast<size_t>(fromWidth) * 4;
  for (int y = 0; y < toHeight; ++y) {
    const Taps& row = rows[static_cast<size_t>(y)];
    for (int x = 0; x < toWidth; ++x) {
      const Taps& column = columns[static_cast<size_t>(x)];
      std::array<uint32_t, 4> sum{};
      for (int j = 0; j < row.count; ++j) {
        const uint8_t* line = from + static_cast<size_t>(row.first + j) * fromStride;
        for (int i = 0; i < column.count; ++i) {
          const uint8_t* texel = line + static_cast<size_t>(column.first + i) * 4;
          const auto weight = static_cast<uint32_t>(row.weight[static_cast<size_t>(j)] *
                                                    column.weight[static_cast<size_t>(i)]);
          for (size_t c = 0; c < 4; ++c) sum[c] += weight * texel[c];
        }
      }
      uint8_t* out =
          to + (static_cast<size_t>(y) * static_cast<size_t>(toWidth) + static_cast<size_t>(x)) * 4;
      constexpr uint32_t kHalf = 1u << (2 * kWeightBits - 1);
      for (size_t c = 0; c < 4; ++c)
        out[c] = static_cast<uint8_t>((sum[c] + kHalf) >> (2 * kWeightBits));
    }
  }
}

size_t LevelBytes(int width, int height) {
  return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

}  // namespace

int MipLevelCount(int width, int height) {
  int levels = 0;
  for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
  return levels;
}

size_t MipChainBytes(int width, int height) {
  size_t bytes = 0;
  for (int level = 1; level <= MipLevelCount(width, height); ++level) {
    bytes += LevelBytes(std::max(1, width >> level), std::max(1, height >> level));
  }
  return bytes;
}

std::vector<uint8_t> MipLevels(const TextureImage& image) {
  std::vector<uint8_t> mips;
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != LevelBytes(image.width, image.height)) {
    return mips;
  }
  mips.resize(MipChainBytes(image.width, image.height));
  const uint8_t* above = image.rgba.data();
  uint8_t* level = mips.data();
  int width = image.width;
  int height = image.height;
  for (int k = 1; k <= MipLevelCount(image.width, image.height); ++k) {
    const int levelWidth = std::max(1, width / 2);
    const int levelHeight = std::max(1, height / 2);
    Downsample(above, width, height, level, levelWidth, levelHeight);
    above = level;
    level += LevelBytes(levelWidth, levelHeight);
    width = levelWidth;
    height = levelHeight;
  }
  return mips;
}

std::vector<uint8_t> NextMipLevel(const uint8_t* above, int width, int height) {
  const int levelWidth = std::max(1, width / 2);
  const int levelHeight = std::max(1, height / 2);
  std::vector<uint8_t> level(LevelBytes(levelWidth, levelHeight));
  Downsample(above, width, height, level.data(), levelWidth, levelHeight);
  return level;
}

}  // namespace gamelib
