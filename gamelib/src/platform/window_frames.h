// WindowFrames: where the frames a PlatformSession's window shows are drawn, as the session sees
// it. The session owns the window and its GL context and tells its frames of them; the frames
// (targets/window_target.h) do the drawing: the session itself makes no GL call.
#pragma once

namespace gamelib {

class WindowFrames {
 public:
  virtual ~WindowFrames() = default;

  // The session's context was made current. Frames are drawn at `screenWidth` x
  // `screenHeight`; the window's own back buffer has depth and stencil, or not.
  virtual void Start(int screenWidth, int screenHeight, bool windowHasDepthAndStencil) = 0;
  // The window's drawable has this size now (at start, after a mode switch, after a present).
  virtual void Follow(int drawableWidth, int drawableHeight) = 0;
  // Later drawing goes to the frame.
  virtual void Bind() const = 0;
  virtual void Clear() const = 0;
  // Clears the window's back buffer itself to black (a first screen, before any frame).
  virtual void ClearWindow() const = 0;
  // Puts the frame into the window's back buffer of this size, before the swap; on a software
  // renderer, waits until it is drawn.
  virtual void ShowIn(int drawableWidth, int drawableHeight) const = 0;
  // The context is about to go: what was made in it is deleted.
  virtual void Stop() = 0;
};

}  // namespace gamelib
