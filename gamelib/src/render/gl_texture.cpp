#include "render/gl_texture.h"

#include <epoxy/gl.h>

#include <string>

#include "core/log.h"

namespace gamelib {

namespace {

bool Uploadable(const TextureImage& image) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  return image.width > 0 && image.height > 0 && image.width <= maxSize && image.height <= maxSize &&
         image.rgba.size() == size_t(image.width) * size_t(image.height) * 4;
}

}  // namespace

unsigned UploadTexture(const TextureImage& image) {
  static const TextureImage kWhite;
  const bool uploadable = Uploadable(image);
  if (!uploadable) {
    LogLine("Texture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " pixels cannot be uploaded; drawing it white");
  }
  const TextureImage& source = uploadable ? image : kWhite;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source.width, source.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, source.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  return texture;
}

}  // namespace gamelib
