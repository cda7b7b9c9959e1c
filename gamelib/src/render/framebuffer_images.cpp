/*
 * Builds the framebuffers and their images as raw GL names, which the struct owns until Delete.
 * Make overwrites the names it holds, so Delete comes before a second Make. It returns with the
 * framebuffer it made last still bound.
 */
#include "render/framebuffer_images.h"

#include <epoxy/gl.h>

#include "render/image_texture.h"

namespace gamelib {
namespace {

// Attaches to whatever framebuffer is bound to GL_FRAMEBUFFER, so the caller binds its own first.
GLuint AttachRenderbuffer(GLenum internalFormat, GLenum attachment, int width, int height) {
  GLuint image = 0;
  glGenRenderbuffers(1, &image);
  glBindRenderbuffer(GL_RENDERBUFFER, image);
  glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, image);
  return image;
}

bool BoundFramebufferComplete() {
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

bool PictureFramebuffers::Make(unsigned colourFormat, int width, int height, bool smoothing) {
  glGenFramebuffers(1, &drawn);
  glBindFramebuffer(GL_FRAMEBUFFER, drawn);
  // Set before the image is made, so that Delete picks the right kind of name even after a
  // failure.
  colourIsTexture = smoothing;
  if (smoothing) {
    // Release hands the name over to this struct; otherwise the temporary would delete the texture
    // at once.
    colour = MakeImageTexture(colourFormat, GL_RGBA, GL_FLOAT, width, height).Release();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  } else {
    colour = AttachRenderbuffer(colourFormat, GL_COLOR_ATTACHMENT0, width, height);
  }
  depth = AttachRenderbuffer(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT, width, height);
  bool complete = BoundFramebufferComplete();
  if (complete && smoothing) {
    glGenFramebuffers(1, &smoothed);
    glBindFramebuffer(GL_FRAMEBUFFER, smoothed);
    smoothedColour = AttachRenderbuffer(colourFormat, GL_COLOR_ATTACHMENT0, width, height);
    complete = BoundFramebufferComplete();
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return complete;
}

// GL ignores the name 0, so this also works after a partial Make or a second Delete.
void PictureFramebuffers::Delete() {
  glDeleteFramebuffers(1, &drawn);
  glDeleteFramebuffers(1, &smoothed);
  if (colourIsTexture) {
    glDeleteTextures(1, &colour);
  } else {
    glDeleteRenderbuffers(1, &colour);
  }
  glDeleteRenderbuffers(1, &depth);
  glDeleteRenderbuffers(1, &smoothedColour);
  *this = {};
}

}  // namespace gamelib
