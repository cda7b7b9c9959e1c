/*
 * Makes the GL images and framebuffers that a frame is drawn into, and with smoothing a second
 * framebuffer for the result. Make needs a current context and fills either the textures or the
 * renderbuffers, leaving the other members empty. It leaves the framebuffer it made last bound, so
 * a caller binds the one it wants afterwards.
 */
#include "targets/picture_framebuffers.h"

#include "render/image_texture.h"

namespace gamelib {
namespace {

// Attaches to whichever framebuffer is bound to GL_FRAMEBUFFER, so the caller binds it first. The
// caller must also keep the returned object, since it owns the storage.
GlRenderbuffer AttachRenderbuffer(GLenum internalFormat, GLenum attachment, int width, int height) {
  GlRenderbuffer image = GlRenderbuffer::Make();
  glBindRenderbuffer(GL_RENDERBUFFER, image.get());
  glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, image.get());
  return image;
}

bool BoundFramebufferComplete() {
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

bool PictureFramebuffers::Make(GLenum colourFormat, int width, int height, bool smoothing) {
  drawn = GlFramebuffer::Make();
  glBindFramebuffer(GL_FRAMEBUFFER, drawn.get());
  if (smoothing) {
    colourTexture = MakeImageTexture(colourFormat, GL_RGBA, GL_FLOAT, width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture.get(),
                           0);
    depthTexture = MakeImageTexture(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                                    width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                           depthTexture.get(), 0);
    glBindTexture(GL_TEXTURE_2D, 0);
  } else {
    colourBuffer = AttachRenderbuffer(colourFormat, GL_COLOR_ATTACHMENT0, width, height);
    depth = AttachRenderbuffer(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT, width, height);
  }
  bool complete = BoundFramebufferComplete();
  // The second framebuffer is made only once the first is complete, and it has colour alone, with
  // no depth or stencil attached.
  if (complete && smoothing) {
    smoothed = GlFramebuffer::Make();
    glBindFramebuffer(GL_FRAMEBUFFER, smoothed.get());
    smoothedColour = AttachRenderbuffer(colourFormat, GL_COLOR_ATTACHMENT0, width, height);
    complete = BoundFramebufferComplete();
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return complete;
}

// Leaves the members with no names, so that destroying them later makes no GL call.
void PictureFramebuffers::Abandon() {
  for (GlFramebuffer* f : {&drawn, &smoothed}) f->Release();
  for (GlRenderbuffer* r : {&colourBuffer, &depth, &smoothedColour}) r->Release();
  for (GlTexture* t : {&colourTexture, &depthTexture}) t->Release();
}

}  // namespace gamelib
