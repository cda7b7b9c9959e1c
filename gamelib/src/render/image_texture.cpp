/*
 * Allocates uninitialised storage for one level and sets nearest filters, without which GL's
 * default minifying filter would expect mipmaps and the texture would count as incomplete.
 */
#include "render/image_texture.h"

namespace gamelib {

GlTexture MakeImageTexture(GLenum internalFormat, GLenum format, GLenum type, int width,
                           int height) {
  GlTexture texture = GlTexture::Make();
  glBindTexture(GL_TEXTURE_2D, texture.get());
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return texture;
}

}  // namespace gamelib
