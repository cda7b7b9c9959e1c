/*
 * Chooses where the window's frames are drawn and brings them to its back buffer. Start records
 * the screen's size and what the window offers; Follow, given the drawable size, settles on the
 * window itself or an offscreen framebuffer; each frame is then cleared, drawn and passed to
 * ShowIn. Whether `framebuffers_.drawn` holds a name is the record of that choice, which binding,
 * showing and dropping all go by. Stop deletes GL objects, so it needs the context still current.
 */
#include "targets/window_target.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/log.h"

namespace gamelib {

namespace {

// glGetString returns null on an error, and a std::string must not be built from null.
std::string GlString(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "(unknown)";
}

// Mesa's CPU rasterisers and the like: the picture is drawn by the driver's threads.
bool SoftwareRenderer() {
  // The driver's string can hold more than the name, such as llvmpipe's LLVM version, so the names
  // are looked for anywhere in it.
  const std::string renderer = GlString(GL_RENDERER);
  for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
    if (renderer.find(name) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// Cross-multiplying avoids fractions. For 1280 x 720 in 1920 x 1200, 1920 * 720 is less than 1200
// * 1280, so the width limits: the height is 1382400 / 1280 = 1080 and y is (1200 - 1080) / 2 =
// 60. Division rounds down, so the result never exceeds the destination; a size of zero or less
// gives an empty area.
WindowArea LetterboxRect(int sourceWidth, int sourceHeight, int destWidth, int destHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 || destHeight <= 0) return {};
  // Compare in 64 bits: destWidth / sourceWidth < destHeight / sourceHeight.
  const int64_t widthLimited = static_cast<int64_t>(destWidth) * sourceHeight;
  const int64_t heightLimited = static_cast<int64_t>(destHeight) * sourceWidth;
  WindowArea rect;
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

void WindowTarget::Start(int screenWidth, int screenHeight, bool windowHasDepthAndStencil) {
  LogLine("OpenGL renderer: " + GlString(GL_RENDERER) + ", version " + GlString(GL_VERSION));
#ifndef NDEBUG
  debugOutput_ = GlDebugOutput::Start();
#endif
  finishBeforeSwap_ = SoftwareRenderer();
  screenWidth_ = screenWidth;
  screenHeight_ = screenHeight;
  windowHasDepthAndStencil_ = windowHasDepthAndStencil;
  // A new start gives the offscreen framebuffer another try, even if it failed before.
  offscreenUnavailable_ = false;
}

void WindowTarget::Follow(int drawableWidth, int drawableHeight) {
  // Smoothed edges need the picture as a texture first; the smoothing pass then writes the
  // window's pixels where the sizes match, so that nothing is copied either way.
  if (!smoothEdges_ && windowHasDepthAndStencil_ && drawableWidth == screenWidth_ &&
      drawableHeight == screenHeight_) {
    // Already drawing straight into a window of this size: a repeated call changes and logs
    // nothing.
    if (!Offscreen() && width_ == drawableWidth && height_ == drawableHeight) return;
    UseWindow(drawableWidth, drawableHeight);
    LogLine("drawing straight into the window");
    return;
  }
  // The offscreen framebuffer has the screen's size whatever the window's, so it outlives a resize
  // and ShowIn does the fitting. After a failure it is not tried again until the next Start.
  if (Offscreen() || offscreenUnavailable_) return;
  if (MakeOffscreen()) {
    LogLine("drawing into an offscreen screen, copied to the window's " +
            std::to_string(drawableWidth) + " x " + std::to_string(drawableHeight) + " pixels");
  } else {
    offscreenUnavailable_ = true;
    LogLine("offscreen screen unavailable: drawing straight to the window");
  }
}

bool WindowTarget::MakeOffscreen() {
  DropOffscreen();
  width_ = screenWidth_;
  height_ = screenHeight_;
  // If the pass cannot be made, `smoothing_` stays null and the framebuffer is made without
  // textures, so frames are shown unsmoothed rather than not at all.
  if (smoothEdges_) smoothing_ = EdgeSmoothing::Create(width_, height_);
  const bool complete = framebuffers_.Make(GL_RGBA8, width_, height_, smoothing_ != nullptr);
  // Emptying the framebuffers makes Offscreen() false and sends the Bind below to the window, with
  // the screen's size as its viewport.
  if (!complete) DropOffscreen();
  Bind();
  return complete;
}

void WindowTarget::UseWindow(int width, int height) {
  DropOffscreen();
  width_ = width;
  height_ = height;
  Bind();
}

void WindowTarget::Stop() {
  DropOffscreen();
  debugOutput_.reset();
}

void WindowTarget::DropOffscreen() {
  if (Offscreen()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    framebuffers_ = {};
  }
  smoothing_.reset();
}

void WindowTarget::Bind() const {
  // With no offscreen framebuffer the name is 0, which is the window's own, so callers need not
  // know which is in use.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_.drawn.get());
  glViewport(0, 0, width_, height_);
}

void WindowTarget::Clear() const {
  depthChanges_ = {};
  Bind();
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Leaves the window's framebuffer bound, so drawing into the offscreen one needs Bind or Clear
// first.
void WindowTarget::ClearWindow() const {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void WindowTarget::ShowIn(int drawableWidth, int drawableHeight) const {
  if (Offscreen()) {
    const WindowArea dest = LetterboxRect(width_, height_, drawableWidth, drawableHeight);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    // Bars are left only where the picture does not cover the whole window, so only then is it
    // cleared.
    if (dest.width != drawableWidth || dest.height != drawableHeight) {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // A 1280 x 720 screen in a 1280 x 800 window is not scaled but sits at y = 40, so it is
    // smoothed into the copy and then copied pixel for pixel; in 1920 x 1200 it is enlarged with
    // linear filtering.
    const bool scaled = dest.width != width_ || dest.height != height_;
    GLuint source = framebuffers_.drawn.get();
    if (smoothing_ && !scaled && dest.x == 0 && dest.y == 0) {
      // A window of the target's size takes the smoothed picture itself, with nothing copied.
      smoothing_->Apply(framebuffers_.colourTexture.get(), framebuffers_.depthTexture.get(), 0,
                        depthChanges_);
      // Zero marks the picture as already in the window, which skips the copy below.
      source = 0;
    } else if (smoothing_) {
      smoothing_->Apply(framebuffers_.colourTexture.get(), framebuffers_.depthTexture.get(),
                        framebuffers_.smoothed.get(), depthChanges_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glViewport(0, 0, drawableWidth, drawableHeight);
      source = framebuffers_.smoothed.get();
    }
    if (source != 0) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
      glBlitFramebuffer(0, 0, width_, height_, dest.x, dest.y, dest.x + dest.width,
                        dest.y + dest.height, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    }
  }
  // A software renderer finishes drawing first, so that the time the swap takes is the driver's
  // wait alone; a GPU goes on drawing while the next frame is prepared.
  if (finishBeforeSwap_) glFinish();
}

}  // namespace gamelib
