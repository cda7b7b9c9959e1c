/*
 * Stores colours as 8-bit RGBA pixels and turns finished images into PNG or BMP bytes in memory.
 * PNG goes through the stb writer, whose callback collects the output, while BMP is assembled
 * here, header first and then pixel rows. Both encoders rely on rgba holding width * height * 4
 * bytes.
 */
#include "image.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace gamelib::demo {
namespace {

// Clamping first keeps out-of-range colours from wrapping in the cast. For example 0.5 gives
// 127.5, which rounds to 128, and 1.2 gives 255.
uint8_t ToByte(float value) {
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void AppendLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void Image::Set(int x, int y, glm::vec3 color) {
  uint8_t* pixel =
      &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  pixel[0] = ToByte(color.r);
  pixel[1] = ToByte(color.g);
  pixel[2] = ToByte(color.b);
  pixel[3] = 255;
}

std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        const auto* begin = static_cast<const uint8_t*>(data);
        // Appending keeps the earlier bytes, so the result does not depend on how many pieces the
        // writer delivers.
        bytes->insert(bytes->end(), begin, begin + size);
      },
      &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
  return out;
}

std::vector<uint8_t> EncodeBmp(const Image& image) {
  // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 colour bytes, and (15 +
  // 3) & ~3 makes that 16.
  const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(image.height);
  std::vector<uint8_t> out = {'B', 'M'};
  // The 54 bytes are the 14-byte file header plus the 40-byte info header, so the same number is
  // also the offset of the pixels.
  AppendLittleEndian(out, 54 + pixelBytes, 4);
  AppendLittleEndian(out, 0, 4);
  AppendLittleEndian(out, 54, 4);
  AppendLittleEndian(out, 40, 4);  // BITMAPINFOHEADER
  AppendLittleEndian(out, static_cast<uint32_t>(image.width), 4);
  AppendLittleEndian(out, static_cast<uint32_t>(image.height), 4);
  AppendLittleEndian(out, 1, 2);
  AppendLittleEndian(out, 24, 2);
  AppendLittleEndian(out, 0, 4);  // uncompressed
  AppendLittleEndian(out, pixelBytes, 4);
  AppendLittleEndian(out, 2835, 4);  // 72 dpi
  AppendLittleEndian(out, 2835, 4);
  AppendLittleEndian(out, 0, 4);
  AppendLittleEndian(out, 0, 4);
  // A positive height in the header means that the bottom row comes first.
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* pixel =
          &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                       static_cast<size_t>(x)) *
                      4];
      // BMP stores blue, green, red.
      out.insert(out.end(), {pixel[2], pixel[1], pixel[0]});
    }
    out.resize(out.size() + (rowBytes - static_cast<uint32_t>(image.width) * 3), 0);
  }
  return out;
}

}  // namespace gamelib::demo
