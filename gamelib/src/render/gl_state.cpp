/*
 * Moves a GL context to a wanted drawing state by sending just the parts that differ from
 * current_, the record of what the context holds. The record is never read back from GL, so code
 * that changes these settings directly must put them back before the next Apply.
 */
#include "render/gl_state.h"

namespace gamelib {

namespace {

void Switch(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

}  // namespace

void GlStateOwner::Apply(const GlState& wanted) {
  GlState& now = current_;
  if (now.blend != wanted.blend) Switch(GL_BLEND, wanted.blend);
  // Compared even while blending is off, so the factors are already right when a later state only
  // turns blending on.
  if (now.blendFunc != wanted.blendFunc) {
    const BlendFunc& f = wanted.blendFunc;
    glBlendFuncSeparate(f.colourSource, f.colourDest, f.alphaSource, f.alphaDest);
  }
  if (now.depthTest != wanted.depthTest) Switch(GL_DEPTH_TEST, wanted.depthTest);
  if (now.depthWrite != wanted.depthWrite) glDepthMask(wanted.depthWrite ? GL_TRUE : GL_FALSE);
  if (now.depthFunc != wanted.depthFunc) glDepthFunc(wanted.depthFunc);
  if (now.cullFace != wanted.cullFace) Switch(GL_CULL_FACE, wanted.cullFace);
  if (now.cullSide != wanted.cullSide) glCullFace(wanted.cullSide);
  if (now.frontFace != wanted.frontFace) glFrontFace(wanted.frontFace);
  // Without clip control the flag is still recorded below, but no call is made for it.
  if (clipControl_ && now.zeroToOneDepth != wanted.zeroToOneDepth) {
    wanted.zeroToOneDepth ? glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE)
                          : glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  }
  const StencilState& s = wanted.stencil;
  if (now.stencil.test != s.test) Switch(GL_STENCIL_TEST, s.test);
  // One GL call sets all three values, so a change in one sends the other two again.
  if (now.stencil.func != s.func || now.stencil.reference != s.reference ||
      now.stencil.readMask != s.readMask) {
    glStencilFunc(s.func, s.reference, s.readMask);
  }
  if (now.stencil.writeMask != s.writeMask) glStencilMask(s.writeMask);
  if (now.stencil.stencilFail != s.stencilFail || now.stencil.depthFail != s.depthFail ||
      now.stencil.depthPass != s.depthPass) {
    glStencilOp(s.stencilFail, s.depthFail, s.depthPass);
  }
  const PolygonOffset& o = wanted.polygonOffset;
  if (now.polygonOffset.fill != o.fill) Switch(GL_POLYGON_OFFSET_FILL, o.fill);
  if (now.polygonOffset.factor != o.factor || now.polygonOffset.units != o.units) {
    glPolygonOffset(o.factor, o.units);
  }
  if (now.clipDistance0 != wanted.clipDistance0) Switch(GL_CLIP_DISTANCE0, wanted.clipDistance0);
  if (now.polygonMode != wanted.polygonMode) glPolygonMode(GL_FRONT_AND_BACK, wanted.polygonMode);
  // From the defaults, a state with depthTest and blend set costs two glEnable calls; this copy
  // lets RestoreDefault undo it with two glDisable calls.
  now = wanted;
}

}  // namespace gamelib
