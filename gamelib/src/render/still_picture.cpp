/*
 * Keeps the still models' colour and depth in off-screen images and lays them into the bound
 * target with one full-screen draw. Begin sizes and clears the whole picture for the caller to
 * draw into; BeginPatch and EndPatch bracket a redraw of one rectangle in a second pair of images;
 * Draw then chooses between the pairs for each pixel. Begin has to come before BeginPatch and
 * Draw, since it alone sizes the images. Draw has two programs, one that writes depth and one for
 * when a blit has already copied it.
 */
#include "render/still_picture.h"

#include <epoxy/gl.h>

#include "core/log.h"
#include "render/gl_program.h"
#include "render/image_texture.h"
#include "render/scene_model.h"
#include "render/shader_sources.h"
#include "render/stencil_tags.h"

namespace gamelib {

namespace {

// The order is shared with the images array in Draw, which is indexed by unit.
enum PictureUnit : GLint { kColourUnit = 0, kDepthUnit, kPatchColourUnit, kPatchDepthUnit };

// A pixel without coverage keeps what the target holds; one with it takes the still models'
// colour and depth, from the patch inside its rectangle (min.xy, max.xy). The patch's depth is the
// whole picture's: the same models drawn the same way, shaded otherwise. Without
// WRITES_DEPTH the depth is copied before.
const char* const kStillPictureFragment = R"(
uniform sampler2D uColour;
uniform sampler2D uDepth;
uniform sampler2D uPatchColour;
uniform sampler2D uPatchDepth;
uniform ivec2 uOrigin;
uniform ivec4 uPatch;
out vec4 outColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy) - uOrigin;
  bool patched = all(greaterThanEqual(p, uPatch.xy)) && all(lessThan(p, uPatch.zw));
  vec4 colour = patched ? texelFetch(uPatchColour, p, 0) : texelFetch(uColour, p, 0);
  if (colour.a == 0.0) discard;
  outColor = colour;
#ifdef WRITES_DEPTH
  gl_FragDepth = patched ? texelFetch(uPatchDepth, p, 0).r : texelFetch(uDepth, p, 0).r;
#endif
}
)";

// The bound draw framebuffer stores depth and stencil as the picture does (24 and 8 bits), so
// that a blit may copy its depth.
bool DepthStoredAsPicture() {
  GLint drawing = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
  // The default framebuffer names its images differently from a framebuffer object, and asking
  // with the wrong kind of name is an error.
  const GLenum depth = drawing == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
  const GLenum stencil = drawing == 0 ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
  GLint depthObject = GL_NONE, stencilObject = GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthObject);
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, stencil,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &stencilObject);
  // Asked of an image that is not there, the sizes are an error.
  if (depthObject == GL_NONE || stencilObject == GL_NONE) return false;
  GLint depthBits = 0, stencilBits = 0, depthType = 0, samples = 0;
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth,
                                        GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &depthType);
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, stencil,
                                        GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
  glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
  // A depth blit needs matching formats, and the picture is single-sampled. A target with 32-bit
  // float depth, for example, fails here and gets its depth from the shader instead.
  return depthBits == 24 && stencilBits == 8 && depthType == GL_UNSIGNED_NORMALIZED && samples == 0;
}

// Every image of the bound framebuffer cleared, within the scissor if on.
void ClearAll(GlStateOwner& state) {
  // Clears obey the depth and stencil write masks, so both are opened first. Alpha 0 is what the
  // picture's shader discards as uncovered, and depth 1 is the far end.
  GlState clearing = state.Current();
  clearing.depthWrite = true;
  clearing.stencil.writeMask = 0xFFu;
  state.Apply(clearing);
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glClearBufferfv(GL_COLOR, 0, none);
  glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
}

GlState PictureDrawState(bool stampTag, bool depthCopied) {
  GlState state = FrameBaseState();
  // Once the depth is copied, the target already equals the picture there, so neither a test nor a
  // write is needed.
  state.depthTest = !depthCopied;
  state.depthWrite = !depthCopied;
  state.depthFunc = GL_LEQUAL;
  state.blend = true;
  // Colour counts as already multiplied by its alpha: (0.25, 0, 0, 0.5) over white gives a red of
  // 0.25 + 0.5 * 1 = 0.75.
  state.blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  // All still models share the first model's tag, 255. Discarded pixels keep their old tag, and
  // with the depth test off the stencil's depth-pass operation still applies.
  if (stampTag) state.stencil = StampTag(ModelTag(0));
  return state;
}

}  // namespace

bool StillPicture::PictureProgram::Build(bool writesDepth) {
  const GLuint p = BuildProgram(
      "still picture", {kGlslVersion, kFullScreenVertex},
      {kGlslVersion, writesDepth ? "#define WRITES_DEPTH\n" : "", kStillPictureFragment});
  if (!p) return false;
  program = GlProgram(p);
  glUseProgram(p);
  // Sampler units are stored in the program, so setting them once here is enough; only the origin
  // and patch change from draw to draw.
  glUniform1i(glGetUniformLocation(p, "uColour"), kColourUnit);
  glUniform1i(glGetUniformLocation(p, "uDepth"), kDepthUnit);
  glUniform1i(glGetUniformLocation(p, "uPatchColour"), kPatchColourUnit);
  glUniform1i(glGetUniformLocation(p, "uPatchDepth"), kPatchDepthUnit);
  glUseProgram(0);
  origin = glGetUniformLocation(p, "uOrigin");
  patch = glGetUniformLocation(p, "uPatch");
  return true;
}

// Gives null when either program fails to build. The framebuffers get no images yet; those wait
// for the first Begin, when the size is known.
std::unique_ptr<StillPicture> StillPicture::Create() {
  std::unique_ptr<StillPicture> picture(new StillPicture());
  if (!picture->drawingDepth_.Build(true) || !picture->copyingDepth_.Build(false)) return nullptr;
  picture->vertexArray_ = GlVertexArray::Make();
  for (Images* images : {&picture->whole_, &picture->patched_})
    images->framebuffer = GlFramebuffer::Make();
  return picture;
}

void StillPicture::DeleteImages() {
  for (Images* images : {&whole_, &patched_}) {
    images->colour.Reset();
    images->depth.Reset();
  }
  // A zero size keeps Resize from taking its early return for images that are gone.
  width_ = height_ = 0;
}

bool StillPicture::MakeImages(Images& images, int width, int height) const {
  images.colour = MakeImageTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
  images.depth =
      MakeImageTexture(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, images.framebuffer.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, images.colour.get(),
                         0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                         images.depth.get(), 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// A new size discards both pictures' contents, so they must be drawn again. After a failure the
// size stays zero, and the next Begin tries afresh.
bool StillPicture::Resize(int width, int height) {
  if (width == width_ && height == height_) return true;
  DeleteImages();
  if (!MakeImages(whole_, width, height) || !MakeImages(patched_, width, height)) {
    LogLine("The still models' picture has no complete framebuffer; they are drawn every frame");
    DeleteImages();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

bool StillPicture::Begin(int width, int height, GlStateOwner& state) {
  if (!Resize(width, height)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, whole_.framebuffer.get());
  glViewport(0, 0, width, height);
  ClearAll(state);
  return true;
}

// The viewport stays that of the whole picture, so a redrawn pixel lands where it did before,
// while the scissor confines both clear and draws. The rectangle's max is exclusive: (10, 20) to
// (50, 60) gives 40 by 40 pixels.
void StillPicture::BeginPatch(const PixelRect& rect, GlStateOwner& state) {
  glBindFramebuffer(GL_FRAMEBUFFER, patched_.framebuffer.get());
  glViewport(0, 0, width_, height_);
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.min.x, rect.min.y, rect.max.x - rect.min.x, rect.max.y - rect.min.y);
  ClearAll(state);
}

// Must run before anything else is drawn: a scissor left on would also cut later clears, draws and
// the depth blit in Draw.
void StillPicture::EndPatch() const { glDisable(GL_SCISSOR_TEST); }

void StillPicture::Draw(int originX, int originY, const PixelRect& patch, bool stampTag,
                        bool targetCleared, GlStateOwner& state) const {
  // A copy costs a software GL far less than depth written by a shader, which it must test late.
  const bool copyDepth = targetCleared && DepthStoredAsPicture();
  if (copyDepth) {
    state.Apply(FrameBaseState());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, whole_.framebuffer.get());
    // Only the read side was rebound, so the caller's target receives the copy. Source and
    // destination have equal sizes and differ by the origin alone.
    glBlitFramebuffer(0, 0, width_, height_, originX, originY, originX + width_, originY + height_,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }
  state.Apply(PictureDrawState(stampTag, copyDepth));
  const PictureProgram& program = copyDepth ? copyingDepth_ : drawingDepth_;
  glUseProgram(program.program.get());
  glUniform2i(program.origin, originX, originY);
  // An empty rectangle matches no pixel, since p cannot be both at least min and below an equal
  // max; the whole picture is then used throughout.
  glUniform4i(program.patch, patch.min.x, patch.min.y, patch.max.x, patch.max.y);
  const GLuint images[] = {whole_.colour.get(), whole_.depth.get(), patched_.colour.get(),
                           patched_.depth.get()};
  for (GLint unit = kColourUnit; unit <= kPatchDepthUnit; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, images[unit]);
  }
  glBindVertexArray(vertexArray_.get());
  // The vertex shader makes the covering triangle without vertex buffers, yet a core profile still
  // wants a vertex array bound. The viewport is the caller's, as Draw sets none.
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace gamelib
