// Which motion times render-scene draws: frame k shows time from + k * 30 / fps, for every k
// whose time is before the end.
#pragma once

#include <cstddef>
#include <string>

#include "render_options.h"

namespace render_scene {

struct FrameRange {
  double from = 0.0;
  double step = 1.0;  // motion frames per output frame
  size_t count = 1;
  double Time(size_t k) const { return from + static_cast<double>(k) * step; }
  double End() const { return Time(count); }
};

// The end is --to, else `sceneFrames` (the motion's length); with nothing to play (length 0) one
// frame at --from is a still. False with `error` when --from is not before the end.
bool ChooseFrames(const RenderOptions& options, double sceneFrames, FrameRange& range,
                  std::string& error);

}  // namespace render_scene
