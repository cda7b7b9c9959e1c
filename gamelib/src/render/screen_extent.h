// Where on screen a model draws, worked out on the CPU from its posed vertices (shared skinning
// keeps them): the box of their projections, widened by its outlines' reach.
//
//   PixelRect drawn = ScreenExtent(item, OutlineReachPixels(item), frameSize);
#pragma once

#include <glm/glm.hpp>

#include "render/pixel_rect.h"
#include "render/scene_model.h"

namespace gamelib {

// The pixels of a frame of `size` that `item` may draw, `reachPixels` beyond its projected
// vertices; the whole frame when its posed vertices are not known or one lies at or behind the
// eye (its triangles may then cover any pixel).
PixelRect ScreenExtent(const SceneModel& item, float reachPixels, glm::ivec2 size);

}  // namespace gamelib
