// A small RGBA8 image and the two file forms the demo scene writes it in.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace gamelib::demo {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // row 0 is the top row

  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w * h) * 4, 255) {}
  // Colour components 0..1.
  void Set(int x, int y, glm::vec3 color);
};

std::vector<uint8_t> EncodePng(const Image& image);
// 24-bit, bottom-up rows; alpha is dropped.
std::vector<uint8_t> EncodeBmp(const Image& image);

}  // namespace gamelib::demo
