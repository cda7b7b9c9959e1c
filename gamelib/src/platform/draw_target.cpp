/*
 * Keeps one place to draw, either an offscreen framebuffer or the window itself, where framebuffer
 * 0 stands for the window. Create and UseWindow drop the previous target before they record the
 * new size, which Bind then applies as the viewport. CopyToWindow changes the bound framebuffer
 * and the viewport, so Bind has to run before the next frame is drawn.
 */
#include "platform/draw_target.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "render/framebuffer_images.h"

namespace gamelib {

PixelRect LetterboxRect(int sourceWidth, int sourceHeight, int destWidth, int destHeight) {
  // An empty source or window gives an empty rectangle, which also keeps the divisions below from
  // dividing by zero.
  if (sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 || destHeight <= 0) return {};
  // Compare in 64 bits: destWidth / sourceWidth < destHeight / sourceHeight.
  const int64_t widthLimited = static_cast<int64_t>(destWidth) * sourceHeight;
  const int64_t heightLimited = static_cast<int64_t>(destHeight) * sourceWidth;
  PixelRect rect;
  // For 640x480 in 1920x1080 the products are 921600 and 691200, so the height limits: 1080 high,
  // 691200 / 480 = 1440 wide, and x = 240.
  if (widthLimited <= heightLimited) {
    rect.width = destWidth;
    rect.height = static_cast<int>(widthLimited / sourceWidth);
  } else {
    rect.height = destHeight;
    rect.width = static_cast<int>(heightLimited / sourceHeight);
  }
  rect.x = (destWidth - rect.width) / 2;
  rect.y = (destHeight - rect.height) / 2;
  return rect;
}

DrawTarget::~DrawTarget() = default;

bool DrawTarget::Create(int width, int height, bool smoothEdges) {
  Destroy();
  width_ = width;
  height_ = height;
  // A null result is not a failure: the framebuffers are then made without smoothing.
  if (smoothEdges) smoothing_ = EdgeSmoothing::Create();
  const bool complete = framebuffers_.Make(GL_RGBA8, width, height, smoothing_ != nullptr);
  if (!complete) Destroy();
  Bind();
  return complete;
}

void DrawTarget::UseWindow(int width, int height) {
  Destroy();
  width_ = width;
  height_ = height;
  Bind();
}

void DrawTarget::Destroy() {
  if (framebuffers_.drawn != 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    framebuffers_.Delete();
  }
  smoothing_.reset();
}

void DrawTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_.drawn);
  glViewport(0, 0, width_, height_);
}

void DrawTarget::Clear() const {
  Bind();
  // glClear obeys the scissor box and the write masks, so values left by earlier drawing would
  // keep parts of the old picture.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFFu);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void DrawTarget::CopyToWindow(int windowWidth, int windowHeight) const {
  const PixelRect dest = LetterboxRect(width_, height_, windowWidth, windowHeight);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glViewport(0, 0, windowWidth, windowHeight);
  if (dest.width != windowWidth || dest.height != windowHeight) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const bool scaled = dest.width != width_ || dest.height != height_;
  GLuint source = framebuffers_.drawn;
  if (smoothing_) {
    // A window of the target's size takes the smoothed picture itself, with nothing copied.
    if (!scaled && dest.x == 0 && dest.y == 0) {
      smoothing_->Apply(framebuffers_.colour, width_, height_, 0);
      return;
    }
    // Smoothing works at the target's own size, and the blit below scales the result. The window
    // is bound again afterwards because the blit writes to it.
    smoothing_->Apply(framebuffers_.colour, width_, height_, framebuffers_.smoothed);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    source = framebuffers_.smoothed;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBlitFramebuffer(0, 0, width_, height_, dest.x, dest.y, dest.x + dest.width,
                    dest.y + dest.height, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
}

}  // namespace gamelib
