// The renderer's view of an engine camera on a picture of a given size: a left-handed look-at and
// a perspective (or orthographic) projection with depth 0 at near and 1 at far.
#pragma once

#include "gamelib/engine.h"
#include "render/renderer.h"

namespace gamelib::engine {

ViewSetup CameraViewSetup(const Camera& camera, int width, int height);

}  // namespace gamelib::engine
