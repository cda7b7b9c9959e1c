// AppWindow: the library's side of gamelib::Window (gamelib/window.h). Besides the public calls,
// it gives the library's drawing code a scene target the size of the window: the scene is drawn
// into it, and at the first overlay, read-back or present it is finished (edges smoothed) and
// copied into the window.
#pragma once

#include <memory>

#include "gamelib/window.h"
#include "render/depth_changes.h"

namespace gamelib {

class AppWindow : public Window {
 public:
  // Binds the scene target for drawing, over the whole window. False without graphics.
  virtual bool BindSceneTarget() = 0;
  // Fills the scene target's colour (not its depth) with an opaque colour, before a scene.
  virtual void FillScene(float red, float green, float blue) = 0;
  // Where the scene drawn this frame has depth other than the last frame's (the renderer's
  // Renderer::TakeDepthChanges), for the edge smoothing; until told, anywhere.
  virtual void SetSceneDepthChanges(const FrameDepthChanges& changes) = 0;
};

}  // namespace gamelib
