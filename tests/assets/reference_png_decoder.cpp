/*
 * Compiles a private copy of stb_image, limited to PNG data in memory, and wraps it in one
 * function that turns encoded bytes into RGBA pixels.
 */
#include "assets/reference_png_decoder.h"

#include <climits>

// Static, so that this copy cannot meet the library's own (which decodes BMP and TGA).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace gamelib::testing {

bool DecodePngWithStb(std::span<const uint8_t> bytes, Pixels& out) {
  // stb_image takes the length as an int, which a larger size would not fit.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  int channels = 0;
  // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &out.width,
                                          &out.height, &channels, 4);
  if (pixels == nullptr) return false;
  // Widening the width first keeps the product out of int arithmetic.
  out.rgba.assign(pixels, pixels + static_cast<size_t>(out.width) * out.height * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace gamelib::testing
