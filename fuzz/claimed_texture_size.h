// The pixel count an image file's header claims, read without decoding: what fuzz_texture checks
// before it decodes, so that a large valid image (a real 4096 x 4096 texture takes seconds in an
// instrumented build) cannot run into libFuzzer's time limit. The same checks the decoder makes
// first guard each header reader.
#pragma once

#include <turbojpeg.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <span>

#include "images/dds_decode.h"
#include "images/jpeg_check.h"
#include "images/stb_input_checks.h"

#define STBI_NO_STDIO
#include <stb_image.h>

namespace gamelib::fuzz {

inline std::optional<uint64_t> ClaimedPixels(std::span<const uint8_t> bytes) {
  const auto product = [](uint64_t w, uint64_t h) { return std::optional<uint64_t>(w * h); };
  if (IsDds(bytes)) {
    // Height and width are the little-endian words at 12 and 16.
    const auto word = [&](size_t at) {
      return static_cast<uint64_t>(bytes[at]) | static_cast<uint64_t>(bytes[at + 1]) << 8 |
             static_cast<uint64_t>(bytes[at + 2]) << 16 |
             static_cast<uint64_t>(bytes[at + 3]) << 24;
    };
    return bytes.size() < 20 ? std::nullopt : product(word(16), word(12));
  }
  int width = 0;
  int height = 0;
  if (LooksLikeJpeg(bytes)) {
    if (bytes.size() > ULONG_MAX || !JpegLayoutIsSound(bytes)) return std::nullopt;
    tjhandle handle = tjInitDecompress();
    int subsampling = 0;
    int colourspace = 0;
    const bool read =
        handle != nullptr &&
        tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                            &height, &subsampling, &colourspace) == 0;
    if (handle != nullptr) tjDestroy(handle);
    if (!read) return std::nullopt;
  } else {
    int channels = 0;
    if (bytes.empty() || bytes.size() > INT_MAX || !StbInputIsPlausible(bytes) ||
        stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                              &channels) == 0) {
      return std::nullopt;
    }
  }
  if (width <= 0 || height <= 0) return std::nullopt;
  return product(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
}

}  // namespace gamelib::fuzz
