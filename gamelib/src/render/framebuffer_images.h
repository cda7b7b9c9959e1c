// The images behind an offscreen framebuffer, attached to the framebuffer bound when called.
#pragma once

namespace gamelib {

// A colour image of `format` (GL_RGBA8, GL_RGBA32F): a texture when it is to be sampled (edge
// smoothing reads it), a renderbuffer otherwise. Returns its name.
unsigned AttachColourImage(unsigned format, int width, int height, bool sampled);
// A 24-bit depth and 8-bit stencil renderbuffer. Returns its name.
unsigned AttachDepthStencilImage(int width, int height);

}  // namespace gamelib
