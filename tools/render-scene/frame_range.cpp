#include "frame_range.h"

#include <cmath>

namespace render_scene {

bool ChooseFrames(const RenderOptions& options, double sceneFrames, FrameRange& range,
                  std::string& error) {
  range = FrameRange{options.from, 30.0 / options.fps, 1};
  if (!options.to && sceneFrames <= 0.0) return true;
  const double end = options.to ? *options.to : sceneFrames;
  if (end <= options.from) {
    error = "--from " + std::to_string(options.from) + " is not before the motion's end (" +
            std::to_string(end) + ")";
    return false;
  }
  range.count = static_cast<size_t>(std::ceil((end - options.from) / range.step - 1e-9));
  return true;
}

}  // namespace render_scene
