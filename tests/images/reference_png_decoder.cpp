/*
 * Wraps stb_image's in-memory PNG decoding in an owning pointer, so a test never frees the pixels
 * by hand.
 */
#include "images/reference_png_decoder.h"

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

void StbFree::operator()(uint8_t* pixels) const { stbi_image_free(pixels); }

StbPixels DecodePngWithStb(std::span<const uint8_t> bytes, int& width, int& height) {
  // stb_image takes the length as an int, which a larger size would not fit.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  int channels = 0;
  // The 4 asks for RGBA whatever the file holds; `channels` receives the file's own count and is
  // not used.
  return StbPixels(stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                         &height, &channels, 4));
}

}  // namespace gamelib::testing
