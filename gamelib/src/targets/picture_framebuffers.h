// PictureFramebuffers: the offscreen framebuffer a frame is drawn into, with colour of a given
// format (GL_RGBA8, GL_RGBA32F) and a 24-bit depth and 8-bit stencil image; with edge smoothing,
// its colour and depth are textures the smoothing pass reads, and a second framebuffer takes the
// smoothed picture. Made in one call, deleted with the object (its context current).
#pragma once

#include "render/gl_name.h"

namespace gamelib {

struct PictureFramebuffers {
  // False when either framebuffer is incomplete.
  bool Make(GLenum colourFormat, int width, int height, bool smoothing);
  // Gives the names up undeleted, for when their context has gone first.
  void Abandon();

  GlFramebuffer drawn;
  GlTexture colourTexture;      // with edge smoothing
  GlRenderbuffer colourBuffer;  // without
  GlTexture depthTexture;       // with edge smoothing
  GlRenderbuffer depth;         // without
  GlFramebuffer smoothed;       // with edge smoothing only
  GlRenderbuffer smoothedColour;
};

}  // namespace gamelib
