// PixelImage: a drawn picture as the library hands it out, 8-bit RGBA, top row first.
//
//   gamelib::PixelImage picture = ...;          // from a drawing target
//   const uint8_t* topLeft = picture.rgba.data();  // r, g, b, a
#pragma once

#include <cstdint>
#include <vector>

namespace gamelib {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes; row 0 is the top row
};

}  // namespace gamelib
