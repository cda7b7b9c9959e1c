// EdgeSmoothing: anti-aliasing as a pass over the finished picture. Where the picture's brightness
// steps, each pixel is blended with its neighbours across the edge; flat regions are copied as
// they are. It smooths every edge drawn, outlines included, at the cost of one
// full-screen pass, where multisampling costs the software renderer several times a frame's
// shading. It draws in the default GL state (render/gl_state.h), the one between frames.
#pragma once

#include <memory>

#include "render/gl_name.h"

namespace gamelib {

class EdgeSmoothing {
 public:
  // Needs a current context; nullptr (logged) when the program does not build.
  static std::unique_ptr<EdgeSmoothing> Create();
  EdgeSmoothing(const EdgeSmoothing&) = delete;
  EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

  // Draws the smoothed `picture` (a 2D texture of width x height) over the whole of
  // `framebuffer`, which has the same size. Leaves `framebuffer` bound for drawing.
  void Apply(unsigned picture, int width, int height, unsigned framebuffer) const;

 private:
  EdgeSmoothing() = default;
  GlProgram program_;
  GlVertexArray vertexArray_;
};

}  // namespace gamelib
