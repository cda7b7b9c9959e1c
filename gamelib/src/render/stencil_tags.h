// How a flush uses the stencil: it tags each pixel with the model that last drew it, so that a
// model's ground shadow falls on the models drawn before it and never on itself.
//
// The flush clears the stencil first. Model i of the scene (in submit order) stamps ModelTag(i)
// where it draws, earlier models having the larger tags, and the empty background 0.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>

#include "render/gl_state.h"

namespace gamelib {

inline constexpr GLuint kModelTagBits = 0xFFu;

inline GLint ModelTag(size_t sceneIndex) {
  return static_cast<GLint>(kModelTagBits) - static_cast<GLint>(sceneIndex);
}

// Drawing model `tag`: stamps it where the depth test passes.
inline StencilState StampTag(GLint tag) {
  StencilState stencil;
  stencil.test = true;
  stencil.reference = tag;
  stencil.writeMask = kModelTagBits;
  stencil.depthPass = GL_REPLACE;
  return stencil;
}

// A ground shadow of model `tag`: where an earlier model drew (a larger tag), once per pixel.
inline StencilState ShadowOverEarlierModels(GLint tag) {
  StencilState stencil;
  stencil.test = true;
  stencil.func = GL_LESS;  // passes where tag < the pixel's tag
  stencil.reference = tag;
  stencil.readMask = kModelTagBits;
  stencil.writeMask = kModelTagBits;
  stencil.depthPass = GL_REPLACE;
  return stencil;
}

}  // namespace gamelib
