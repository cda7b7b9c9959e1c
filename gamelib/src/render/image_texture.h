// Textures that passes read texel by texel (texelFetch): the still picture's images and the
// smoothed frame's source.
#pragma once

#include "render/gl_name.h"

namespace gamelib {

// One level, no filtering, of the given internal format (GL_RGBA8, GL_RGBA32F,
// GL_DEPTH24_STENCIL8 ...), left bound to GL_TEXTURE_2D.
GlTexture MakeImageTexture(GLenum internalFormat, GLenum format, GLenum type, int width,
                           int height);

}  // namespace gamelib
