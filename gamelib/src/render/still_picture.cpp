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

enum PictureUnit : GLint { kColourUnit = 0, kDepthUnit = 1 };

// A pixel without coverage keeps what the target holds; one with it takes the still models'
// colour and depth.
const char* const kStillPictureFragment = R"(
uniform sampler2D uColour;
uniform sampler2D uDepth;
uniform ivec2 uOrigin;
out vec4 outColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy) - uOrigin;
  vec4 colour = texelFetch(uColour, p, 0);
  if (colour.a == 0.0) discard;
  outColor = colour;
  gl_FragDepth = texelFetch(uDepth, p, 0).r;
}
)";

// Every image of the picture written and cleared whole.
void ClearAll(GlStateOwner& state) {
  GlState clearing = state.Current();
  clearing.depthWrite = true;
  clearing.stencil.writeMask = 0xFFu;
  state.Apply(clearing);
}

GlState PictureDrawState() {
  GlState state = FrameBaseState();
  state.depthTest = true;
  state.depthFunc = GL_LEQUAL;
  state.blend = true;
  state.blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  // The still models' pixels take the first model's tag, for the ground shadows drawn next.
  state.stencil = StampTag(ModelTag(0));
  return state;
}

}  // namespace

std::unique_ptr<StillPicture> StillPicture::Create() {
  std::unique_ptr<StillPicture> picture(new StillPicture());
  const GLuint p = BuildProgram("still picture", {kGlslVersion, kFullScreenVertex},
                                {kGlslVersion, kStillPictureFragment});
  if (!p) return nullptr;
  picture->program_ = GlProgram(p);
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "uColour"), kColourUnit);
  glUniform1i(glGetUniformLocation(p, "uDepth"), kDepthUnit);
  glUseProgram(0);
  picture->origin_ = glGetUniformLocation(p, "uOrigin");
  picture->vertexArray_ = GlVertexArray::Make();
  picture->framebuffer_ = GlFramebuffer::Make();
  return picture;
}

void StillPicture::DeleteImages() {
  for (GlTexture* image : {&colour_, &depth_}) image->Reset();
  width_ = height_ = 0;
}

bool StillPicture::Resize(int width, int height) {
  if (width == width_ && height == height_) return true;
  DeleteImages();
  colour_ = MakeImageTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
  depth_ =
      MakeImageTexture(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.get(), 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_.get(),
                         0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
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
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  glViewport(0, 0, width, height);
  ClearAll(state);
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glClearBufferfv(GL_COLOR, 0, none);
  glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
  return true;
}

void StillPicture::Draw(int originX, int originY, GlStateOwner& state) const {
  state.Apply(PictureDrawState());
  glUseProgram(program_.get());
  glUniform2i(origin_, originX, originY);
  const GLuint images[] = {colour_.get(), depth_.get()};
  for (GLint unit = kColourUnit; unit <= kDepthUnit; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, images[unit]);
  }
  glBindVertexArray(vertexArray_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace gamelib
