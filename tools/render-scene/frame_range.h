// Which motion times render-scene draws: output frame k of the whole render shows motion time
// from + k * 30 / fps, for every k whose time is before the end. A part of the render (--part)
// draws a run of those frames.
#pragma once

#include <cstddef>
#include <string>

#include "render_options.h"

namespace render_scene {

struct FrameRange {
  double from = 0.0;  // the whole render's first motion time
  double step = 1.0;  // motion frames per output frame
  size_t first = 0;   // this range's first frame, counted in the whole render
  size_t count = 1;
  double Time(size_t k) const { return from + static_cast<double>(first + k) * step; }
  double End() const { return Time(count); }
  // Frame k's number among the output frames counted from motion time 0: the motion frame at
  // 30 frames per second. Frames of different parts never share a number.
  size_t Number(size_t k) const;
};

// The end is --to, else `sceneFrames` (the longest motion or the sound); with nothing to play
// (length 0) one frame at --from is a still. False with `error` when --from is not before the end.
bool ChooseFrames(const RenderOptions& options, double sceneFrames, FrameRange& range,
                  std::string& error);

// Narrows the whole render's `range` to part `part`: the frames are cut into groups of
// `groupFrames` (a video's keyframe interval, so every part starts on a keyframe of the whole)
// and the groups shared out evenly. False with `error` when there are fewer groups than parts.
bool ChoosePart(const PartNumber& part, size_t groupFrames, FrameRange& range, std::string& error);

}  // namespace render_scene
