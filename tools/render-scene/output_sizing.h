// How many frames the writers may hold at once: enough to keep them busy, bounded in memory.
#pragma once

#include <algorithm>
#include <cstddef>

namespace render_scene {

inline constexpr size_t kMaxBytesInFlight = size_t{256} << 20;

inline size_t FrameBytes(int width, int height) {
  return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

inline size_t FramesInFlight(size_t frameBytes, size_t wanted) {
  return std::clamp<size_t>(kMaxBytesInFlight / frameBytes, 2, std::max<size_t>(wanted, 2));
}

}  // namespace render_scene
