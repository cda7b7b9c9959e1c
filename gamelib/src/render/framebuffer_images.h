// Offscreen framebuffers and the images behind them.
#pragma once

namespace gamelib {

// A framebuffer a picture is drawn into, with colour of a given format (GL_RGBA8, GL_RGBA32F) and
// a 24-bit depth and 8-bit stencil image; with edge smoothing, its colour is a texture the
// smoothing reads, and a second framebuffer takes the smoothed picture.
struct PictureFramebuffers {
  // False when either framebuffer is incomplete; what was made is still there for Delete.
  bool Make(unsigned colourFormat, int width, int height, bool smoothing);
  // Needs the context they were made in current.
  void Delete();

  unsigned drawn = 0;
  unsigned colour = 0;  // a renderbuffer, or with edge smoothing a texture
  bool colourIsTexture = false;
  unsigned depth = 0;
  unsigned smoothed = 0;  // with edge smoothing only
  unsigned smoothedColour = 0;
};

}  // namespace gamelib
