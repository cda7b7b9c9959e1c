#include "images/texture_decode.h"

#include <bit>
#include <climits>
#include <cstring>

#include "images/dds_decode.h"
#include "images/jpeg_check.h"
#include "images/jpeg_decode.h"
#include "images/png_check.h"
#include "images/png_decode.h"
#include "images/stb_allocation.h"
#include "images/stb_input_checks.h"

#define STBI_NO_STDIO
#include <stb_image.h>

namespace gamelib {
namespace {

// No BMP or TGA encodes more pixels per byte than a 1-bit PNG at deflate's best ratio (8 pixels
// per byte, 1032 : 1), so a header claiming more is a lie worth no allocation.
constexpr uint64_t kMaxPixelsPerFileByte = 8 * 1032;
constexpr uint64_t kMinPixelAllowance = 4096;

static_assert(std::endian::native == std::endian::little, "alpha is the top byte of a pixel word");

bool AnyTransparent(const std::vector<uint8_t>& rgba) {
  // Two pixels at a time: their alpha bytes are the top bytes of each 32-bit half.
  constexpr uint64_t kAlphas = 0xFF000000FF000000ull;
  size_t i = 0;
  for (; i + 8 <= rgba.size(); i += 8) {
    uint64_t pair = 0;
    std::memcpy(&pair, rgba.data() + i, sizeof pair);
    if ((pair & kAlphas) != kAlphas) return true;
  }
  for (i += 3; i < rgba.size(); i += 4) {
    if (rgba[i] != 255) return true;
  }
  return false;
}

bool DecodeWithStb(std::span<const uint8_t> bytes, TextureImage& out) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  if (!StbInputIsPlausible(bytes)) return false;
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  // Sizes first, so that an absurd header costs no allocation.
  if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) return false;
  if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
    return false;
  }
  const uint64_t claimed = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (claimed > kMinPixelAllowance + kMaxPixelsPerFileByte * bytes.size()) return false;
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  stbi_uc* pixels = nullptr;
  {
    const StbOutputBuffer decodeInto(out.rgba, size);
    pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
  }
  if (pixels == nullptr) return false;
  if (pixels != out.rgba.data()) {
    out.rgba.assign(pixels, pixels + size);
    stbi_image_free(pixels);
  }
  out.width = width;
  out.height = height;
  return true;
}

}  // namespace

bool DecodeTextureBytes(std::span<const uint8_t> bytes, TextureImage& out) {
  TextureImage image;
  const bool decoded = IsDds(bytes)           ? DecodeDds(bytes, image)
                       : LooksLikeJpeg(bytes) ? DecodeJpeg(bytes, image)
                       : LooksLikePng(bytes)  ? DecodePng(bytes, image)
                                              : DecodeWithStb(bytes, image);
  if (!decoded) {
    out = TextureImage{};
    return false;
  }
  image.loaded = true;
  image.hasTransparency = AnyTransparent(image.rgba);
  out = std::move(image);
  return true;
}

}  // namespace gamelib
