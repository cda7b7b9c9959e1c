#include "render/screen_extent.h"

#include <algorithm>
#include <cmath>

namespace gamelib {

namespace {

// Pixels added around the projected box, for rasterisation's rounding.
constexpr float kPixelMargin = 1.0f;

}  // namespace

PixelRect ScreenExtent(const SceneModel& item, float reachPixels, glm::ivec2 size) {
  const PixelRect whole{{0, 0}, size};
  if (!item.model->KnowsPosedVertices()) return whole;
  const glm::mat4 clipFromModel = item.view.projection * item.view.view * item.world;
  glm::vec2 low(INFINITY);
  glm::vec2 high(-INFINITY);
  for (const SkinnedGpuVertex& v : item.model->PosedVertices()) {
    const glm::vec4 clip = clipFromModel * glm::vec4(v.position, 1.0f);
    if (!(clip.w > 1e-6f)) return whole;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    low = glm::min(low, ndc);
    high = glm::max(high, ndc);
  }
  if (!(low.x <= high.x && low.y <= high.y)) return {};
  const glm::vec2 frame(size);
  const float margin = std::min(reachPixels, frame.x + frame.y) + kPixelMargin;
  // Far outside the frame, ndc may be huge: clamped to it before turning into whole pixels.
  const glm::vec2 first = glm::clamp((low * 0.5f + 0.5f) * frame - margin, glm::vec2(0.0f), frame);
  const glm::vec2 last = glm::clamp((high * 0.5f + 0.5f) * frame + margin, glm::vec2(0.0f), frame);
  return {glm::ivec2(glm::floor(first)), glm::ivec2(glm::ceil(last))};
}

}  // namespace gamelib
