#include "targets/headless_target.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/log.h"
#include "os/os.h"
#include "render/edge_smoothing_pass.h"

namespace gamelib {

namespace {

bool Fail(const std::string& what) {
  LogLine("Headless rendering unavailable: " + what);
  return false;
}

}  // namespace

std::unique_ptr<HeadlessTarget> HeadlessTarget::Create(int width, int height, ColorFormat format,
                                                       bool smoothEdges) {
  if (width <= 0 || height <= 0) {
    LogLine("Headless rendering unavailable: the target size must be positive");
    return nullptr;
  }
  std::unique_ptr<HeadlessTarget> target(new HeadlessTarget(width, height, format, smoothEdges));
  if (!target->Init()) return nullptr;
  return target;
}

HeadlessTarget::HeadlessTarget(int width, int height, ColorFormat format, bool smoothEdges)
    : width_(width), height_(height), format_(format), smoothEdges_(smoothEdges) {}

bool HeadlessTarget::Init() {
  std::string why;
  context_ = OffscreenContext::Create(why);
  if (!context_) {
    LogLine("Headless rendering unavailable: " + why);
    return false;
  }

  if (smoothEdges_) {
    smoothing_ = EdgeSmoothing::Create();
    if (!smoothing_) return Fail("edge smoothing does not build");
  }
  const GLenum colourFormat = format_ == ColorFormat::Rgba8 ? GL_RGBA8 : GL_RGBA32F;
  if (!framebuffers_.Make(colourFormat, width_, height_, smoothing_ != nullptr))
    return Fail("the offscreen framebuffer is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_.drawn.get());
  glViewport(0, 0, width_, height_);
  return true;
}

unsigned HeadlessTarget::Finished() const {
  if (!smoothing_) return framebuffers_.drawn.get();
  GLint drawing = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
  GLint viewport[4] = {0, 0, width_, height_};
  glGetIntegerv(GL_VIEWPORT, viewport);
  smoothing_->Apply(framebuffers_.colourTexture.get(), width_, height_,
                    framebuffers_.smoothed.get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawing));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return framebuffers_.smoothed.get();
}

HeadlessTarget::~HeadlessTarget() {
  if (context_ && context_->IsCurrent()) {
    framebuffers_ = {};
    smoothing_.reset();
  }
  // Not current here: what is left goes with the context.
  framebuffers_.Abandon();
  (void)smoothing_.release();
}

void HeadlessTarget::Clear(const glm::vec4& color) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_.drawn.get());
  glViewport(0, 0, width_, height_);
  glClearColor(color.r, color.g, color.b, color.a);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

PixelImage HeadlessTarget::ReadPixels() const {
  PixelImage image{width_, height_, std::vector<uint8_t>(size_t(width_) * height_ * 4)};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Finished());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> bottomUp(image.rgba.size());
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const size_t rowBytes = size_t(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes * (height_ - 1 - y)),
                rowBytes, image.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * y));
  }
  return image;
}

FloatPixelImage HeadlessTarget::ReadFloatPixels() const {
  FloatPixelImage image{width_, height_, std::vector<glm::vec4>(size_t(width_) * height_)};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Finished());
  std::vector<glm::vec4> bottomUp(image.rgba.size());
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_FLOAT, bottomUp.data());
  for (int y = 0; y < height_; ++y) {
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(size_t(width_) * (height_ - 1 - y)),
                width_, image.rgba.begin() + static_cast<std::ptrdiff_t>(size_t(width_) * y));
  }
  return image;
}

}  // namespace gamelib
