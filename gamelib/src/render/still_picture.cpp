#include "render/still_picture.h"

#include <epoxy/gl.h>

#include "core/log.h"
#include "render/gl_program.h"
#include "render/image_texture.h"
#include "render/pass_programs.h"
#include "render/scene_model.h"
#include "render/shader_sources.h"
#include "render/stencil_tags.h"

namespace gamelib {

namespace {

enum PictureUnit : GLint { kLitUnit = 0, kShadowedUnit = 1, kCoordsUnit = 2, kDepthUnit = 3 };

// A pixel without coverage keeps what the target holds; one with it takes the lit or the
// shadowed colour as far as the shadow map darkens it, and the still models' depth.
const char* const kStillPictureFragment = R"(
uniform sampler2D uLit;
uniform sampler2D uShadowed;
uniform sampler2D uShadowCoords;
uniform sampler2D uDepth;
uniform bool uSelfShadow;
uniform ivec2 uOrigin;
out vec4 outColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy) - uOrigin;
  vec4 lit = texelFetch(uLit, p, 0);
  if (lit.a == 0.0) discard;
  float shadow = 0.0;
  if (uSelfShadow) {
    vec4 c = texelFetch(uShadowCoords, p, 0);
    if (c.w > 0.5) shadow = 1.0 - ShadowMapLight(c.xyz);
  }
  if (shadow == 0.0) outColor = lit;
  else if (shadow == 1.0) outColor = texelFetch(uShadowed, p, 0);
  else outColor = mix(lit, texelFetch(uShadowed, p, 0), shadow);
  gl_FragDepth = texelFetch(uDepth, p, 0).r;
}
)";

// Every image of the picture written and cleared whole.
void ClearAll(GlStateOwner& state) {
  GlState clearing = state.Current();
  clearing.colourWrite = {true, true};
  clearing.depthWrite = true;
  clearing.stencil.writeMask = 0xFFu;
  state.Apply(clearing);
}

GlState PictureDrawState() {
  GlState state = FrameBaseState();
  state.depthTest = true;
  state.depthFunc = GL_LEQUAL;
  state.blend = {true, true};
  state.blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  // The still models' pixels take the first model's tag, for the ground shadows drawn next.
  state.stencil = StampTag(ModelTag(0));
  return state;
}

}  // namespace

std::unique_ptr<StillPicture> StillPicture::Create() {
  std::unique_ptr<StillPicture> picture(new StillPicture());
  const GLuint p = BuildProgram("still picture", {kGlslVersion, kFullScreenVertex},
                                {kGlslVersion, kShadowMapGlsl, kStillPictureFragment});
  if (!p) return nullptr;
  picture->program_ = GlProgram(p);
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "uLit"), kLitUnit);
  glUniform1i(glGetUniformLocation(p, "uShadowed"), kShadowedUnit);
  glUniform1i(glGetUniformLocation(p, "uShadowCoords"), kCoordsUnit);
  glUniform1i(glGetUniformLocation(p, "uDepth"), kDepthUnit);
  glUniform1i(glGetUniformLocation(p, "uShadowMap"), kShadowMapUnit);
  glUseProgram(0);
  picture->selfShadow_ = glGetUniformLocation(p, "uSelfShadow");
  picture->origin_ = glGetUniformLocation(p, "uOrigin");
  picture->shadowTexel_ = glGetUniformLocation(p, "uShadowTexel");
  picture->vertexArray_ = GlVertexArray::Make();
  picture->framebuffer_ = GlFramebuffer::Make();
  return picture;
}

void StillPicture::DeleteImages() {
  for (GlTexture* image : {&lit_, &shadowed_, &shadowCoords_, &depth_}) image->Reset();
  width_ = height_ = 0;
}

bool StillPicture::Resize(int width, int height) {
  if (width == width_ && height == height_) return true;
  DeleteImages();
  lit_ = MakeImageTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
  shadowed_ = MakeImageTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
  shadowCoords_ = MakeImageTexture(GL_RGBA32F, GL_RGBA, GL_FLOAT, width, height);
  depth_ =
      MakeImageTexture(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, lit_.get(), 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, shadowed_.get(), 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, GL_TEXTURE_2D, shadowCoords_.get(),
                         0);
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

bool StillPicture::BeginLit(int width, int height, GlStateOwner& state) {
  if (!Resize(width, height)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  glViewport(0, 0, width, height);
  const GLenum outputs[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT2};
  glDrawBuffers(2, outputs);
  ClearAll(state);
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glClearBufferfv(GL_COLOR, 0, none);
  glClearBufferfv(GL_COLOR, 1, none);
  glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
  return true;
}

void StillPicture::BeginShadowed(GlStateOwner& state) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
  // The coordinates are written again as they are, so that both passes draw into one
  // arrangement of images: a software renderer compiles its shaders once per arrangement.
  const GLenum outputs[] = {GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
  glDrawBuffers(2, outputs);
  ClearAll(state);
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glClearBufferfv(GL_COLOR, 0, none);
  glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
}

void StillPicture::Draw(int originX, int originY, unsigned shadowMap, float shadowTexel,
                        GlStateOwner& state) const {
  state.Apply(PictureDrawState());
  glUseProgram(program_.get());
  glUniform1i(selfShadow_, shadowMap != 0 ? 1 : 0);
  glUniform2i(origin_, originX, originY);
  glUniform2f(shadowTexel_, shadowTexel, shadowTexel);
  const GLuint images[] = {lit_.get(), shadowed_.get(), shadowCoords_.get(), depth_.get()};
  for (GLint unit = kLitUnit; unit <= kDepthUnit; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, images[unit]);
  }
  if (shadowMap != 0) {
    glActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
  }
  glBindVertexArray(vertexArray_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace gamelib
