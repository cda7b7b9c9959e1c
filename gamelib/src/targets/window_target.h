// WindowTarget: the library's screen, where every frame shown in the window is drawn. A
// fixed-size offscreen framebuffer (colour + depth-stencil) shown in the window at present,
// scaled and letterboxed where the window's size differs from the screen's (full screen), with
// its edges smoothed first when the render settings ask (render/edge_smoothing_pass.h); or,
// without smoothing and where the window has the screen's size (and depth and stencil), the
// window's own back buffer, so that nothing is copied.
//
// The platform session drives it (platform/window_frames.h): make one with the settings the
// renderer runs with and hand it to PlatformSession::Open.
#pragma once

#include <memory>

#include "platform/window_frames.h"
#include "render/depth_changes.h"
#include "render/edge_smoothing_pass.h"
#include "render/gl_debug_output.h"
#include "render/render_settings.h"
#include "targets/picture_framebuffers.h"

namespace gamelib {

struct WindowArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The largest rectangle of the source's aspect ratio centred in the destination.
WindowArea LetterboxRect(int sourceWidth, int sourceHeight, int destWidth, int destHeight);

class WindowTarget final : public WindowFrames {
 public:
  explicit WindowTarget(const RenderSettings& settings) : smoothEdges_(settings.antiAliasing) {}

  void Start(int screenWidth, int screenHeight, bool windowHasDepthAndStencil) override;
  void Follow(int drawableWidth, int drawableHeight) override;
  void Bind() const override;
  // Colour black, depth at the far value, stencil 0.
  void Clear() const override;
  void ClearWindow() const override;
  void ShowIn(int drawableWidth, int drawableHeight) const override;
  // Where the frame drawn since Clear has depth other than the frame before (the renderer's
  // Renderer::TakeDepthChanges), so that smoothing finds edges there alone; until told, anywhere.
  void SetDepthChanges(const FrameDepthChanges& changes) { depthChanges_ = changes; }
  void Stop() override;

 private:
  // Later drawing goes straight to the window's back buffer of this size.
  void UseWindow(int width, int height);
  // False when the framebuffer cannot be made.
  bool MakeOffscreen();
  void DropOffscreen();
  bool Offscreen() const { return static_cast<bool>(framebuffers_.drawn); }

  bool smoothEdges_;
  bool finishBeforeSwap_ = false;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  bool windowHasDepthAndStencil_ = false;
  bool offscreenUnavailable_ = false;
  // The size drawn at: the screen's, or the window's when drawing straight into it.
  int width_ = 0;
  int height_ = 0;
  PictureFramebuffers framebuffers_;
  // With edge smoothing: the colour is a texture, smoothed into the window where it has the
  // target's size, else into the framebuffers' smoothed copy first.
  std::unique_ptr<EdgeSmoothing> smoothing_;
  // Told after the frame's flushes; forgotten at the next Clear.
  mutable FrameDepthChanges depthChanges_;
  std::unique_ptr<GlDebugOutput> debugOutput_;  // debug builds
};

}  // namespace gamelib
