// GlState: the fixed-function state a pass draws with, as a value; GlStateOwner: the one place
// that changes it in a context.
//
// A pass declares what it needs as a GlState (start from GlState{} and set what differs) and asks
// the owner to apply it; the owner remembers what the context holds and changes only what
// differs. Between frames the context is in the default state, GlState{}, which is GL's own
// initial state (blending and depth test off, depth writes on with GL_LESS, no culling,
// counter-clockwise front faces, depth -1..1, no stencil test, no polygon offset, filled
// polygons): a frame starts from it and gives it back at its end, so
// nothing a pass set is seen by what draws next.
//
//   GlStateOwner state(hasClipControl);   // the context is in the default state
//   GlState shaded;  shaded.depthTest = true;  shaded.blend = true;
//   state.Apply(shaded);   ... draw ...
//   state.RestoreDefault();
#pragma once

#include <epoxy/gl.h>

namespace gamelib {

struct BlendFunc {
  GLenum colourSource = GL_ONE;
  GLenum colourDest = GL_ZERO;
  GLenum alphaSource = GL_ONE;
  GLenum alphaDest = GL_ZERO;
  bool operator==(const BlendFunc&) const = default;
};

// The stencil's masks are compared over its 8 bits.
struct StencilState {
  bool test = false;
  GLenum func = GL_ALWAYS;
  GLint reference = 0;
  GLuint readMask = 0xFFu;
  GLuint writeMask = 0xFFu;
  GLenum stencilFail = GL_KEEP;
  GLenum depthFail = GL_KEEP;
  GLenum depthPass = GL_KEEP;
  bool operator==(const StencilState&) const = default;
};

struct PolygonOffset {
  bool fill = false;
  float factor = 0.0f;
  float units = 0.0f;
  bool operator==(const PolygonOffset&) const = default;
};

struct GlState {
  bool blend = false;
  BlendFunc blendFunc;
  bool depthTest = false;
  bool depthWrite = true;
  GLenum depthFunc = GL_LESS;
  bool cullFace = false;
  GLenum cullSide = GL_BACK;
  GLenum frontFace = GL_CCW;
  // Clip control's lower-left origin with depth 0..1; ignored where the context lacks it.
  bool zeroToOneDepth = false;
  StencilState stencil;
  PolygonOffset polygonOffset;
  bool clipDistance0 = false;
  GLenum polygonMode = GL_FILL;
  bool operator==(const GlState&) const = default;
};

class GlStateOwner {
 public:
  // The current context must be in the default state. `hasClipControl`: it has
  // glClipControl (GL 4.5 or ARB_clip_control).
  explicit GlStateOwner(bool hasClipControl) : clipControl_(hasClipControl) {}

  // Changes what differs between `wanted` and what the context holds.
  void Apply(const GlState& wanted);
  void RestoreDefault() { Apply(GlState{}); }
  const GlState& Current() const { return current_; }
  bool HasClipControl() const { return clipControl_; }

 private:
  GlState current_;
  bool clipControl_;
};

}  // namespace gamelib
