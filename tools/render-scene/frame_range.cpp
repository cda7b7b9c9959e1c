/*
 * Turns the requested time span into evenly spaced output frames, then optionally narrows it to
 * one part. ChooseFrames must run first, since ChoosePart divides the count it sets.
 */
#include "frame_range.h"

#include <cmath>

namespace render_scene {

size_t FrameRange::Number(size_t k) const {
  return static_cast<size_t>(std::llround(Time(k) / step));
}

bool ChooseFrames(const RenderOptions& options, double sceneFrames, FrameRange& range,
                  std::string& error) {
  // Scene time runs at 30 frames a second, so 60 fps output steps by 0.5.
  range = FrameRange{options.from, 30.0 * options.fps.denominator / options.fps.numerator, 0, 1};
  if (!options.to && sceneFrames <= 0.0) return true;
  const double end = options.to ? *options.to : sceneFrames;
  if (end <= options.from) {
    error = "--from " + std::to_string(options.from) + " is not before the scene's end (" +
            std::to_string(end) + ")";
    return false;
  }
  // Ten scene frames at step 0.5 give 20; the small subtraction stops rounding error from adding
  // another.
  range.count = static_cast<size_t>(std::ceil((end - options.from) / range.step - 1e-9));
  return true;
}

bool ChoosePart(const PartNumber& part, size_t groupFrames, FrameRange& range, std::string& error) {
  const size_t groups = (range.count + groupFrames - 1) / groupFrames;
  const auto parts = static_cast<size_t>(part.count);
  if (groups < parts) {
    error = "--part " + std::to_string(part.index) + "/" + std::to_string(part.count) +
            ": the render has " + std::to_string(range.count) + " frames in " +
            std::to_string(groups) + " pieces of " + std::to_string(groupFrames) +
            " that can start a part; use at most " + std::to_string(groups) + " parts";
    return false;
  }
  const auto index = static_cast<size_t>(part.index - 1);
  // With 95 frames in groups of 30 there are 4 groups; three parts get groups 0, 1 and 2-3. The
  // last covers frames 60 to 94, cut at the range's end.
  const size_t firstGroup = index * groups / parts;
  const size_t endGroup = (index + 1) * groups / parts;
  const size_t first = firstGroup * groupFrames;
  const size_t end = std::min(range.count, endGroup * groupFrames);
  range.first += first;
  range.count = end - first;
  return true;
}

}  // namespace render_scene
