// DrawTarget: the library's screen, where every frame is drawn. A fixed-size offscreen framebuffer
// (colour + depth-stencil) shown in the window at present, scaled and letterboxed where the
// window's size differs from the screen's (full screen), with its edges smoothed first when asked
// (render/edge_smoothing.h); or, without smoothing and where the window has the screen's size,
// the window's own back buffer, so that nothing is copied.
#pragma once

#include <cstdint>
#include <memory>

#include "render/edge_smoothing.h"
#include "render/framebuffer_images.h"

namespace gamelib {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The largest rectangle of the source's aspect ratio centred in the destination.
PixelRect LetterboxRect(int sourceWidth, int sourceHeight, int destWidth, int destHeight);

class DrawTarget {
 public:
  DrawTarget() = default;
  ~DrawTarget();
  DrawTarget(const DrawTarget&) = delete;
  DrawTarget& operator=(const DrawTarget&) = delete;

  // Needs a current GL context; false when the framebuffer cannot be made (drawing then goes to
  // the window).
  bool Create(int width, int height, bool smoothEdges);
  // Later drawing goes straight to the window's back buffer of this size; deletes the offscreen
  // framebuffer, if any.
  void UseWindow(int width, int height);
  // Deletes the GL objects; call while their context is still current.
  void Destroy();
  // Later drawing goes to the target, over its whole area.
  void Bind() const;
  // Colour black, depth at the far value, stencil 0.
  void Clear() const;
  // Shows the target in the window's back buffer of the given size (smoothed when asked), bars
  // black.
  void CopyToWindow(int windowWidth, int windowHeight) const;

  bool Valid() const { return framebuffers_.drawn != 0; }
  bool DrawsToWindowOf(int width, int height) const {
    return !Valid() && width_ == width && height_ == height;
  }

 private:
  PictureFramebuffers framebuffers_;
  // With edge smoothing: the colour is a texture, smoothed into the window where it has the
  // target's size, else into the framebuffers' smoothed copy first.
  std::unique_ptr<EdgeSmoothing> smoothing_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gamelib
