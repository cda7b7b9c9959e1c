/*
 * Draws without a window and reads the result back as a picture with its top row first. Create
 * runs Init, which makes the context, the optional smoothing pass and the framebuffers, and leaves
 * the one to draw into bound; a caller then clears, draws and reads, frame after frame. Both reads
 * take their samples from ReadDrawn, which has Finished smooth the edges when asked, and hand them
 * to ForEachPicturePixel, which turns the rows over and adds up each square of samples. Smoothing
 * therefore works on the full drawn size, before the samples are averaged.
 */
#include "targets/headless_target.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>

#include "core/log.h"
#include "os/os.h"
#include "render/edge_smoothing_pass.h"

namespace gamelib {

namespace {

bool Fail(const std::string& what) {
  LogLine("Headless rendering unavailable: " + what);
  return false;
}

// Calls take(pixel, sum) for each pixel of the width x height picture, top row first, with the
// sum of its samples x samples square of `drawn` (bottom row first, as GL reads it).
template <typename Pixel, typename Take>
void ForEachPicturePixel(const std::vector<Pixel>& drawn, int width, int height, int samples,
                         Take take) {
  using Sum = std::conditional_t<std::is_floating_point_v<typename Pixel::value_type>, glm::vec4,
                                 glm::uvec4>;
  const size_t drawnWidth = size_t(width) * samples;
  for (int y = 0; y < height; ++y) {
    // GL's row 0 is the bottom one, so the picture's top row takes the highest drawn rows: with
    // height 3 and 2 samples a side, y = 0 starts at drawn row 4 and y = 2 at row 0.
    const size_t firstRow = size_t(height - 1 - y) * samples;
    for (int x = 0; x < width; ++x) {
      Sum sum(0);
      for (int sy = 0; sy < samples; ++sy) {
        const size_t row = (firstRow + sy) * drawnWidth + size_t(x) * samples;
        for (int sx = 0; sx < samples; ++sx) sum += Sum(drawn[row + sx]);
      }
      take(size_t(y) * width + x, sum);
    }
  }
}

}  // namespace

std::unique_ptr<HeadlessTarget> HeadlessTarget::Create(int width, int height, ColorFormat format,
                                                       bool smoothEdges, int samplesPerSide) {
  if (width <= 0 || height <= 0 || samplesPerSide <= 0) {
    LogLine("Headless rendering unavailable: the target size must be positive");
    return nullptr;
  }
  std::unique_ptr<HeadlessTarget> target(
      new HeadlessTarget(width, height, format, smoothEdges, samplesPerSide));
  // A failed Init destroys the half-made target on return; the destructor allows for a context
  // that was never made.
  if (!target->Init()) return nullptr;
  return target;
}

HeadlessTarget::HeadlessTarget(int width, int height, ColorFormat format, bool smoothEdges,
                               int samplesPerSide)
    : width_(width),
      height_(height),
      samplesPerSide_(samplesPerSide),
      drawnWidth_(width * samplesPerSide),
      drawnHeight_(height * samplesPerSide),
      format_(format),
      smoothEdges_(smoothEdges) {}

bool HeadlessTarget::Init() {
  std::string why;
  context_ = OffscreenContext::Create(why);
  if (!context_) {
    LogLine("Headless rendering unavailable: " + why);
    return false;
  }

  // The limit applies to the drawn size, not the picture's: 5000 pixels at 4 samples a side need
  // an image 20000 wide.
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (drawnWidth_ > largest || drawnHeight_ > largest) {
    return Fail(std::to_string(drawnWidth_) + " x " + std::to_string(drawnHeight_) +
                " samples exceed the GL's largest image, " + std::to_string(largest));
  }
  // The pass comes before the framebuffers, because its presence decides whether their colour and
  // depth are made as textures it can read.
  if (smoothEdges_) {
    smoothing_ = EdgeSmoothing::Create(drawnWidth_, drawnHeight_);
    if (!smoothing_) return Fail("edge smoothing does not build");
  }
  const GLenum colourFormat = format_ == ColorFormat::Rgba8 ? GL_RGBA8 : GL_RGBA32F;
  if (!framebuffers_.Make(colourFormat, drawnWidth_, drawnHeight_, smoothing_ != nullptr))
    return Fail("the offscreen framebuffer is incomplete");
  // With smoothing, Make leaves the smoothed framebuffer bound, so the one to draw into is bound
  // again here.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_.drawn.get());
  glViewport(0, 0, drawnWidth_, drawnHeight_);
  return true;
}

// Smooths afresh at each call, from the drawn textures into the second framebuffer. The draw
// binding and viewport are put back afterwards, so that a caller can go on drawing into the same
// frame after a read.
unsigned HeadlessTarget::Finished() const {
  if (!smoothing_) return framebuffers_.drawn.get();
  GLint drawing = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
  GLint viewport[4] = {0, 0, drawnWidth_, drawnHeight_};
  glGetIntegerv(GL_VIEWPORT, viewport);
  smoothing_->Apply(framebuffers_.colourTexture.get(), framebuffers_.depthTexture.get(),
                    framebuffers_.smoothed.get(), depthChanges_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawing));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return framebuffers_.smoothed.get();
}

// GL names can only be deleted with their context current. If it is, they are deleted here and the
// two calls at the end find nothing left; if not, both the names and the smoothing object are let
// go without running their destructors' GL calls, which could otherwise act on another context.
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
  // Changes describe one frame only, so SetDepthChanges has to come after Clear and before the
  // picture is finished.
  depthChanges_ = {};
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_.drawn.get());
  glViewport(0, 0, drawnWidth_, drawnHeight_);
  glClearColor(color.r, color.g, color.b, color.a);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Pixel must have the layout that `type` names, four bytes for GL_UNSIGNED_BYTE and four floats
// for GL_FLOAT, because glReadPixels writes straight into the vector.
template <typename Pixel>
std::vector<Pixel> HeadlessTarget::ReadDrawn(GLenum type) const {
  std::vector<Pixel> pixels(size_t(drawnWidth_) * drawnHeight_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Finished());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, drawnWidth_, drawnHeight_, GL_RGBA, type, pixels.data());
  return pixels;
}

PixelImage HeadlessTarget::ReadPixels() const {
  const std::vector<glm::u8vec4> drawn = ReadDrawn<glm::u8vec4>(GL_UNSIGNED_BYTE);
  PixelImage image{width_, height_, std::vector<uint8_t>(size_t(width_) * height_ * 4)};
  const unsigned samples = unsigned(samplesPerSide_ * samplesPerSide_);
  ForEachPicturePixel(drawn, width_, height_, samplesPerSide_,
                      [&](size_t pixel, const glm::uvec4& sum) {
                        // Adding half the divisor rounds to the nearest value: four samples adding
                        // up to 11 give (11 + 2) / 4 = 3, where plain division gives 2. The
                        // largest sum, 4 * 255, still gives 255, so the narrowing to a byte loses
                        // nothing.
                        const glm::uvec4 mean = (sum + samples / 2) / samples;
                        for (int c = 0; c < 4; ++c) image.rgba[pixel * 4 + c] = uint8_t(mean[c]);
                      });
  return image;
}

// The mean is neither rounded nor clamped, and one NaN sample makes its whole pixel NaN, so
// supersampling cannot hide it.
FloatPixelImage HeadlessTarget::ReadFloatPixels() const {
  const std::vector<glm::vec4> drawn = ReadDrawn<glm::vec4>(GL_FLOAT);
  FloatPixelImage image{width_, height_, std::vector<glm::vec4>(size_t(width_) * height_)};
  const float samples = float(samplesPerSide_ * samplesPerSide_);
  ForEachPicturePixel(
      drawn, width_, height_, samplesPerSide_,
      [&](size_t pixel, const glm::vec4& sum) { image.rgba[pixel] = sum / samples; });
  return image;
}

}  // namespace gamelib
