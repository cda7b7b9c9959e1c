// TextureImage: one decoded image as the renderer takes it, RGBA8 with row 0 at the top, and
// optionally its smaller levels. Decoders fill it; a default one is a single white pixel, which is
// what a texture that could not be read is drawn as.
#pragma once

#include <cstdint>
#include <vector>

namespace gamelib {

struct TextureImage {
  int width = 1;
  int height = 1;
  std::vector<uint8_t> rgba = std::vector<uint8_t>(4, 255);  // row 0 is the image's top row
  // The smaller levels when they were worked out beside the decode (images/texture_mips.h), else
  // empty and left to the upload.
  std::vector<uint8_t> mips;
  bool loaded = false;  // false: the file was missing or unreadable and this is plain white
  bool hasTransparency = false;  // some pixel has alpha < 255
};

}  // namespace gamelib
