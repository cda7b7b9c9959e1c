/*
 * Renders without a window: it owns an offscreen GL context and a framebuffer with colour, depth
 * and stencil, and reads the picture back into memory with the top row first. Create stores the
 * settings and Init builds the GL side, so a failure at any step yields null and the destructor
 * clears up what was made. Drawing goes to framebuffer_; both read methods go through Finished,
 * which with edge smoothing on first filters the picture into a second framebuffer. The context
 * must be current for clearing and reading.
 */
#include "render/headless_target.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/log.h"
#include "os/offscreen_context.h"
#include "render/edge_smoothing.h"
#include "render/framebuffer_images.h"

namespace gamelib {

namespace {

// Returns false so that Init can log and give up in one statement.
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
  context_ = OffscreenContext::Create();
  if (!context_) return false;

  // Comes before MakeFramebuffers, which looks at smoothing_ to choose the kind of colour image.
  if (smoothEdges_) {
    smoothing_ = EdgeSmoothing::Create();
    if (!smoothing_) return Fail("edge smoothing does not build");
  }
  if (!MakeFramebuffers()) return Fail("the offscreen framebuffer is incomplete");
  // With smoothing on, MakeFramebuffers leaves the second framebuffer bound, and drawing would
  // land there.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  return true;
}

bool HeadlessTarget::MakeFramebuffers() {
  const GLenum colorFormat = format_ == ColorFormat::Rgba8 ? GL_RGBA8 : GL_RGBA32F;
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // The smoothing pass reads this image, so it is then a texture; otherwise it is a renderbuffer.
  // The destructor must delete it by the same test.
  colorBuffer_ = AttachColourImage(colorFormat, width_, height_, smoothing_ != nullptr);
  depthBuffer_ = AttachDepthStencilImage(width_, height_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  if (!smoothing_) return true;
  glGenFramebuffers(1, &smoothFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, smoothFramebuffer_);
  smoothColorBuffer_ = AttachColourImage(colorFormat, width_, height_, false);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Gives the framebuffer to read from. With smoothing on, each call runs the filter again over what
// has been drawn so far, then puts back the draw framebuffer and viewport so that drawing can go
// on. The read binding is left to the caller.
unsigned HeadlessTarget::Finished() const {
  if (!smoothing_) return framebuffer_;
  GLint drawing = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
  GLint viewport[4] = {0, 0, width_, height_};
  glGetIntegerv(GL_VIEWPORT, viewport);
  smoothing_->Apply(colorBuffer_, width_, height_, smoothFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawing));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return smoothFramebuffer_;
}

HeadlessTarget::~HeadlessTarget() {
  // GL names mean something only in their own context; deleting them while another is current
  // could destroy that context's objects.
  if (context_ && context_->IsCurrent()) {
    glDeleteFramebuffers(1, &framebuffer_);
    if (smoothing_) {
      glDeleteTextures(1, &colorBuffer_);
    } else {
      glDeleteRenderbuffers(1, &colorBuffer_);
    }
    glDeleteRenderbuffers(1, &depthBuffer_);
    // Reached with smoothing off too, so both names must then be 0, which GL ignores.
    glDeleteFramebuffers(1, &smoothFramebuffer_);
    glDeleteRenderbuffers(1, &smoothColorBuffer_);
    smoothing_.reset();
  }
  // Not current here: what is left goes with the context.
  (void)smoothing_.release();
}

void HeadlessTarget::Clear(const glm::vec4& color) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  // glClear obeys the write masks, so a mask left closed by a pass would keep old contents. These
  // calls bypass GlStateOwner, but the depth and stencil masks set here equal its defaults, so its
  // record still fits if Clear runs in the default state.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(color.r, color.g, color.b, color.a);
  glClearDepth(1.0);
  glStencilMask(0xFFu);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

PixelImage HeadlessTarget::ReadPixels() const {
  PixelImage image{width_, height_, std::vector<uint8_t>(size_t(width_) * height_ * 4)};
  // Binds for reading only, so the draw framebuffer stays as it was. The read binding is not put
  // back afterwards.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Finished());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> bottomUp(image.rgba.size());
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const size_t rowBytes = size_t(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    // GL returns the bottom row first. At height 4, image row 0 comes from row 3 and row 3 from
    // row 0.
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes * (height_ - 1 - y)),
                rowBytes, image.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * y));
  }
  return image;
}

FloatPixelImage HeadlessTarget::ReadFloatPixels() const {
  FloatPixelImage image{width_, height_, std::vector<glm::vec4>(size_t(width_) * height_)};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Finished());
  std::vector<glm::vec4> bottomUp(image.rgba.size());
  // No pack alignment is set: a pixel takes 16 bytes, so rows meet every alignment GL allows.
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_FLOAT, bottomUp.data());
  for (int y = 0; y < height_; ++y) {
    // Offsets here count pixels, not bytes as in ReadPixels, since each element is a whole pixel.
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(size_t(width_) * (height_ - 1 - y)),
                width_, image.rgba.begin() + static_cast<std::ptrdiff_t>(size_t(width_) * y));
  }
  return image;
}

}  // namespace gamelib
