/*
 * Shrinks RGBA8 pixels one level at a time, each level made from the one before it. MipLevels
 * writes the whole chain into one buffer sized by MipChainBytes, while NextMipLevel returns a
 * single step. Both go through Downsample, which has a short path for sides that halve exactly and
 * otherwise blends with taps worked out once per column and once per row.
 */
#include "images/texture_mips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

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

// Going from 5 texels to 2, the centres fall at 0.75 and 3.25: the first texel takes 64/256 of
// texel 0 and 192/256 of texel 1, the second 192/256 of texel 3 and 64/256 of texel 4.
std::vector<Taps> AxisTaps(int from, int to) {
  std::vector<Taps> taps(static_cast<size_t>(to));
  for (int x = 0; x < to; ++x) {
    const double centre = (x + 0.5) * from / to - 0.5;
    Taps& t = taps[static_cast<size_t>(x)];
    t.first = std::clamp(static_cast<int>(std::floor(centre)), 0, from - 1);
    // A side of one texel has no neighbour to blend with, so its single tap carries the full 256.
    t.count = t.first + 1 < from ? 2 : 1;
    t.weight[1] = t.count == 2 ? static_cast<int>(std::lround((centre - t.first) * kWeightOne)) : 0;
    // Taken as the remainder, so the two shares add up to exactly 256 however the other was
    // rounded.
    t.weight[0] = kWeightOne - t.weight[1];
  }
  return taps;
}

// Both sides halve exactly (the common case): each byte the rounded mean of four.
void HalveBoth(const uint8_t* from, int fromWidth, uint8_t* to, int toWidth, int toHeight) {
  const size_t fromStride = static_cast<size_t>(fromWidth) * 4;
  const size_t toStride = static_cast<size_t>(toWidth) * 4;
  for (size_t y = 0; y < static_cast<size_t>(toHeight); ++y) {
    const uint8_t* upper = from + 2 * y * fromStride;
    const uint8_t* lower = upper + fromStride;
    uint8_t* out = to + y * toStride;
    for (size_t x = 0; x < toStride; x += 4) {
      const uint8_t* a = upper + 2 * x;
      const uint8_t* b = lower + 2 * x;
      for (size_t c = 0; c < 4; ++c) {
        // The 2 added before the shift rounds to nearest: 1, 2, 3 and 4 sum to 10 and give 3.
        out[x + c] = static_cast<uint8_t>((unsigned(a[c]) + a[c + 4] + b[c] + b[c + 4] + 2) >> 2);
      }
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
          // The products of the shares add up to 65536 per texel, so a sum is at most 255 * 65536,
          // which fits 32 bits and shifts back to 255.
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
  // The longer side decides: 5 x 3 goes 5, 2, 1, which is two levels.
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
  // Sized once for the whole chain, so the pointers into it stay valid while each level is read to
  // make the next.
  mips.resize(MipChainBytes(image.width, image.height));
  const uint8_t* above = image.rgba.data();
  uint8_t* level = mips.data();
  int width = image.width;
  int height = image.height;
  for (int k = 1; k <= MipLevelCount(image.width, image.height); ++k) {
    // Halving step by step gives the same sides as the shifts in MipChainBytes (5, 2, 1), so the
    // levels fill the buffer exactly.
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

// Nothing is checked here: both sides must be at least 1 and `above` must hold width * height * 4
// bytes. A 1 x 1 level yields another 1 x 1, so the caller has to know when to stop.
std::vector<uint8_t> NextMipLevel(const uint8_t* above, int width, int height) {
  const int levelWidth = std::max(1, width / 2);
  const int levelHeight = std::max(1, height / 2);
  std::vector<uint8_t> level(LevelBytes(levelWidth, levelHeight));
  Downsample(above, width, height, level.data(), levelWidth, levelHeight);
  return level;
}

}  // namespace gamelib
