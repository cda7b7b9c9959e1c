// EdgeSmoothing: anti-aliasing of the edges of geometry alone, as three passes over the finished
// picture. The first finds where the picture's depth breaks (a silhouette, an outline, a surface
// in front of another, a sharp crease): a depth that a straight continuation of its neighbours
// does not predict. The second reconstructs each stair-stepped run of such edges as the straight
// line through the middles of its steps, and the third blends each pixel along the run with its
// neighbour across the edge by the share of the pixel that line gives the neighbour. What a texture
// or the shading draws within a surface is left exactly as drawn, since the depth of a surface
// continues smoothly. It draws in the default GL state (render/gl_state.h), the one between frames.
//
// The edges and their lines follow from the depth alone, and are kept from frame to frame: told
// where the depth changed since the frame it last smoothed (render/depth_changes.h), it finds them
// again only around there, with the same result.
//
//   auto smoothing = EdgeSmoothing::Create(width, height);
//   smoothing->Apply(colourTexture, depthTexture, framebuffer, changes);   // each frame
#pragma once

#include <memory>

#include "render/depth_changes.h"
#include "render/gl_name.h"

namespace gamelib {

class EdgeSmoothing {
 public:
  // For pictures of width x height. Needs a current context; nullptr (logged) when the programs
  // do not build or the image of the edges cannot be made.
  static std::unique_ptr<EdgeSmoothing> Create(int width, int height);
  EdgeSmoothing(const EdgeSmoothing&) = delete;
  EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

  // Draws the smoothed `picture` (a 2D colour texture) over the whole of `framebuffer`, finding
  // the edges in `depth` (the picture's depth, a depth or depth-stencil texture); all of the
  // size given at creation. `changes` tell where the depth differs from the last frame smoothed
  // (a default value: anywhere). Leaves `framebuffer` bound for drawing.
  void Apply(unsigned picture, unsigned depth, unsigned framebuffer,
             const FrameDepthChanges& changes);

 private:
  EdgeSmoothing() = default;

  GlProgram findEdges_;
  GlProgram followRuns_;
  GlProgram blend_;
  GlVertexArray vertexArray_;
  GlTexture edges_;         // where the depth breaks
  GlTexture shares_;        // what each edge's line gives the pixels on either side
  GlTexture runs_;          // the lengths of the edges' runs
  GlTexture smoothed_;      // the smoothed picture, copied to the caller's framebuffer
  GlRenderbuffer stencil_;  // 1 where smoothing may change the picture
  GlFramebuffer edgesFramebuffer_;
  GlFramebuffer runsFramebuffer_;
  GlFramebuffer smoothedFramebuffer_;
  GlFramebuffer pictureFramebuffer_;  // reads the picture given
  int width_ = 0;
  int height_ = 0;
  uint64_t lastFrame_ = 0;  // whose depth the edges and lines held were found in; 0: none
};

}  // namespace gamelib
