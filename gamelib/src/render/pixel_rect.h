// PixelRect: a rectangle of a frame's pixels, [min, max) with the frame's lower left at 0, 0, as
// GL's scissor and viewport count them.
//
//   PixelRect both = Union(a, b);                 // empty rectangles add nothing
//   PixelRect around = Grown(a, 3, frameSize);    // three pixels wider each way, within the frame
#pragma once

#include <glm/glm.hpp>

namespace gamelib {

struct PixelRect {
  glm::ivec2 min{0};
  glm::ivec2 max{0};
  bool Empty() const { return min.x >= max.x || min.y >= max.y; }
  bool operator==(const PixelRect&) const = default;
};

// The smallest rectangle holding both.
inline PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// `rect` widened by `pixels` on every side, within a frame of `size`; empty stays empty.
inline PixelRect Grown(const PixelRect& rect, int pixels, glm::ivec2 size) {
  if (rect.Empty()) return rect;
  return {glm::max(rect.min - pixels, glm::ivec2(0)), glm::min(rect.max + pixels, size)};
}

}  // namespace gamelib
