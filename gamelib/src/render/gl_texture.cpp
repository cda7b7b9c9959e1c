#include "render/gl_texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "core/log.h"
#include "images/texture_mips.h"

namespace gamelib {

namespace {

bool Uploadable(const TextureImage& image) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // The sides are multiplied as size_t, after the tests for positive values, so a large image
  // cannot overflow int.
  return image.width > 0 && image.height > 0 && image.width <= maxSize && image.height <= maxSize &&
         image.rgba.size() == size_t(image.width) * size_t(image.height) * 4;
}

void UploadLevel(int level, int width, int height, const uint8_t* pixels) {
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// `freed`, when given, is `source`'s level 0, let go as soon as level 1 is made from it.
unsigned Upload(const TextureImage& source, std::vector<uint8_t>* freed) {
  const int levels = MipLevelCount(source.width, source.height);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are packed at width * 4 bytes; a leftover alignment of 8 would misread odd widths.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
  UploadLevel(0, source.width, source.height, source.rgba.data());

  if (source.mips.size() == MipChainBytes(source.width, source.height)) {
    const uint8_t* level = source.mips.data();
    for (int k = 1; k <= levels; ++k) {
      const int width = std::max(1, source.width >> k);
      const int height = std::max(1, source.height >> k);
      // The levels lie back to back: for a 5 x 3 image level 1 is 2 x 1, so the pointer moves on
      // by 8 bytes.
      UploadLevel(k, width, height, level);
      level += static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    }
    return texture;
  }
  std::vector<uint8_t> above;
  int width = source.width;
  int height = source.height;
  for (int k = 1; k <= levels; ++k) {
    std::vector<uint8_t> level =
        NextMipLevel(k == 1 ? source.rgba.data() : above.data(), width, height);
    // Level 0 is already with the GL and later levels read from `above`. Swapping with an empty
    // vector gives the memory back, which clear() would not.
    if (k == 1 && freed != nullptr) std::vector<uint8_t>().swap(*freed);
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
    UploadLevel(k, width, height, level.data());
    above = std::move(level);
  }
  return texture;
}

const TextureImage& UploadSource(const TextureImage& image) {
  static const TextureImage kWhite;
  if (Uploadable(image)) return image;
  LogLine("Texture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
          " pixels cannot be uploaded; drawing it white");
  return kWhite;
}

}  // namespace

unsigned UploadTexture(const TextureImage& image) { return Upload(UploadSource(image), nullptr); }

unsigned UploadTextureFreeingPixels(TextureImage& image) {
  const TextureImage& source = UploadSource(image);
  // The white image is static and shared by later uploads, so only the caller's own pixels may be
  // freed.
  const unsigned texture = Upload(source, &source == &image ? &image.rgba : nullptr);
  // Needed even after Upload was given `freed`: it leaves the pixels alone when the image brought
  // its own levels.
  std::vector<uint8_t>().swap(image.rgba);
  std::vector<uint8_t>().swap(image.mips);
  return texture;
}

}  // namespace gamelib
