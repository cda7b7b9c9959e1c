#include "render/gl_texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "assets/texture_mips.h"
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
  // Levels made beside the decode, or here for images that came without them.
  std::vector<uint8_t> madeHere;
  const bool hasMips = source.mips.size() == MipChainBytes(source.width, source.height);
  if (!hasMips) madeHere = MipLevels(source);
  const uint8_t* level = hasMips ? source.mips.data() : madeHere.data();
  const int levels = MipLevelCount(source.width, source.height);

  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source.width, source.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, source.rgba.data());
  for (int k = 1; k <= levels; ++k) {
    const int width = std::max(1, source.width >> k);
    const int height = std::max(1, source.height >> k);
    glTexImage2D(GL_TEXTURE_2D, k, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
    level += static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  }
  return texture;
}

}  // namespace gamelib
