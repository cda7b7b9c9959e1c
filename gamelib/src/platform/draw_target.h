// DrawTarget: the library's screen, a fixed-size offscreen framebuffer (colour + depth) that every
// frame is drawn into and that is copied to the window at present: 1:1 in a window of its size,
// scaled and letterboxed in full screen.
#pragma once

#include <cstdint>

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

  // Needs a current GL context; false when the framebuffer cannot be made.
  bool Create(int width, int height);
  // Deletes the GL objects; call while their context is still current.
  void Destroy();
  // Later drawing goes to the target, over its whole area.
  void Bind() const;
  // Colour black, depth at the far value, stencil 0.
  void Clear() const;
  // Copies the target to the window's back buffer of the given size, bars black.
  void CopyToWindow(int windowWidth, int windowHeight) const;

  bool Valid() const { return framebuffer_ != 0; }

 private:
  uint32_t framebuffer_ = 0;
  uint32_t colour_ = 0;
  uint32_t depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gamelib
