// HeadlessTarget: an OpenGL context with no window, drawing into an offscreen framebuffer.
//
// Used by tests, benchmarks and tools to run the renderer without a display: the system's
// offscreen context, made current on the calling thread, with a colour and depth-stencil
// framebuffer bound for drawing. Pixels are read back top row first, with their edges smoothed
// first when asked (render/edge_smoothing_pass.h). Supersampled, the framebuffer has several
// pixels a side for each pixel of the picture (the renderer draws into it as into any other) and
// each pixel read back is the mean of its square of them.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "gamelib/pixel_image.h"
#include "render/depth_changes.h"
#include "targets/picture_framebuffers.h"

namespace gamelib {

class EdgeSmoothing;
class OffscreenContext;

struct FloatPixelImage {
  int width = 0;
  int height = 0;
  std::vector<glm::vec4> rgba;  // row 0 is the top row
};

enum class ColorFormat : uint8_t {
  Rgba8,    // what a window shows
  Rgba32F,  // unclamped floats, e.g. to find NaN in shader results
};

class HeadlessTarget {
 public:
  // Returns nullptr (and logs why) when the system has no offscreen GL 3.3 core context.
  // `samplesPerSide` 1 draws one sample a pixel; 2, four; 4, sixteen.
  static std::unique_ptr<HeadlessTarget> Create(int width, int height,
                                                ColorFormat format = ColorFormat::Rgba8,
                                                bool smoothEdges = false, int samplesPerSide = 1);
  ~HeadlessTarget();
  HeadlessTarget(const HeadlessTarget&) = delete;
  HeadlessTarget& operator=(const HeadlessTarget&) = delete;

  // Binds the framebuffer and its viewport (the picture's size times the samples a side) and
  // clears colour and depth (depth to 1, the far plane).
  void Clear(const glm::vec4& color);
  // Where the frame drawn since Clear has depth other than the frame before (the renderer's
  // Renderer::TakeDepthChanges), so that smoothing finds edges there alone; until told, anywhere.
  void SetDepthChanges(const FrameDepthChanges& changes) { depthChanges_ = changes; }
  // Finishes the picture (smooths its edges, when asked) as a window's present would; the reads
  // below do it themselves.
  void Finish() const { Finished(); }
  PixelImage ReadPixels() const;
  FloatPixelImage ReadFloatPixels() const;

 private:
  HeadlessTarget(int width, int height, ColorFormat format, bool smoothEdges, int samplesPerSide);
  bool Init();
  // The framebuffer holding the finished picture: smoothed into when asked.
  unsigned Finished() const;
  // The finished framebuffer's pixels as GL lays them out, bottom row first.
  template <typename Pixel>
  std::vector<Pixel> ReadDrawn(GLenum type) const;

  int width_;  // of the picture read back
  int height_;
  int samplesPerSide_;
  int drawnWidth_;  // of the framebuffer drawn into
  int drawnHeight_;
  ColorFormat format_;
  bool smoothEdges_;
  std::unique_ptr<OffscreenContext> context_;
  PictureFramebuffers framebuffers_;
  std::unique_ptr<EdgeSmoothing> smoothing_;  // null without edge smoothing
  FrameDepthChanges depthChanges_;
};

}  // namespace gamelib
