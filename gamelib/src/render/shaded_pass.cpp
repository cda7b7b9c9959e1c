/*
 * Draws one model's materials in file order, blended over what the target already holds. Init
 * creates the samplers that Draw binds, so it must run first, with a GL context current. Draw
 * loads the per-model uniforms, adds the shadow map's when it is on, then goes through the
 * materials, pointing the uniform block and three texture units at each one before its draw call.
 * Neither Draw nor UseModelProgram binds a vertex array or framebuffer.
 */
#include "render/shaded_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "render/light.h"
#include "render/material_block.h"

namespace gamelib {

namespace {

// Level-of-detail bias of colour textures facing the camera, with crisp sampling.
constexpr float kCrispLodBias = -1.0f;
// Surfaces are moved this many shadow-map texels along their normal before the map is read.
constexpr float kNormalOffsetTexels = 1.5f;

GlState ShadedState() {
  GlState state = FrameBaseState();
  state.depthTest = true;
  state.blend = true;
  // Alpha uses GL_ONE so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75,
  // where GL_SRC_ALPHA would leave 0.5.
  state.blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  state.cullFace = true;
  return state;
}

GlSampler MakeSampler(GLint wrap) {
  GlSampler sampler = GlSampler::Make();
  glSamplerParameteri(sampler.get(), GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(sampler.get(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler.get(), GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(sampler.get(), GL_TEXTURE_WRAP_T, wrap);
  return sampler;
}

// Binds `texture` to `unit` unless it is there already.
void BindTexture(GLint unit, GLuint texture, GLuint& bound) {
  if (bound == texture) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, texture);
  bound = texture;
}

}  // namespace

void ShadedPass::Init(bool crispTextures) {
  crispTextures_ = crispTextures;
  repeat_ = MakeSampler(GL_REPEAT);
  clamp_ = MakeSampler(GL_CLAMP_TO_EDGE);
}

void ShadedPass::Draw(const SceneModel& item, const ModelPrograms& programs,
                      const ShadowMapView& shadow, const DirectionalLight& light,
                      const StencilState& stencil, GlStateOwner& state) const {
  const GlModel& model = *item.model;
  const PassProgram& pass = programs.For(model).shaded;
  UseModelProgram(pass, model, item.view.view * item.world, item.view, state.HasClipControl());
  // Negated to point at the light; mat3 drops the view's translation, which must not move a
  // direction.
  const glm::vec3 toward = glm::normalize(glm::mat3(item.view.view) * -light.direction);
  glUniform3fv(pass.lightColor, 1, glm::value_ptr(light.color));
  glUniform3fv(pass.lightToward, 1, glm::value_ptr(toward));
  glUniform1f(pass.lodBias, crispTextures_ ? kCrispLodBias : 0.0f);
  glUniform1i(pass.selfShadow, shadow.on ? 1 : 0);
  // shadow.fit is null by default and is read only in this branch, so whoever sets `on` must also
  // supply the fit, the texture and a nonzero size.
  if (shadow.on) {
    // Clip space -1 .. 1 to texture space 0 .. 1; depth is 0 .. 1 already.
    glm::mat4 toTexture(1.0f);
    toTexture[0][0] = toTexture[1][1] = 0.5f;
    // Column 3 is the translation: x = -1 becomes -0.5 + 0.5 = 0, and x = 1 becomes 1.
    toTexture[3][0] = toTexture[3][1] = 0.5f;
    glUniformMatrix4fv(pass.shadowFromModel, 1, GL_FALSE,
                       glm::value_ptr(toTexture * shadow.fit->lightFromWorld * item.world));
    glUniform1f(pass.shadowNormalOffset, kNormalOffsetTexels * shadow.fit->worldPerTexel);
    const float texel = 1.0f / static_cast<float>(shadow.size);
    glUniform2f(pass.shadowTexel, texel, texel);
    glUniform3fv(pass.noToonShadow, 1, glm::value_ptr(kNoToonShadowColor));
    glActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, shadow.texture);
  }
  glBindSampler(kTextureUnit, repeat_.get());
  glBindSampler(kSphereUnit, clamp_.get());
  // The toon coordinate reaches exactly 0 and 1, where repeating would filter the ramp's two ends
  // together.
  glBindSampler(kToonUnit, clamp_.get());
  GLuint bound[3] = {0, 0, 0};
  GlState wanted = ShadedState();
  wanted.stencil = stencil;
  state.Apply(wanted);
  const std::vector<MaterialDraw>& draws = model.Draws();
  for (size_t i = 0; i < draws.size(); ++i) {
    const MaterialDraw& draw = draws[i];
    if (draw.indexCount == 0) continue;
    // Blocks are looked up by the draw's index, so draws and material blocks must keep the same
    // order.
    glBindBufferRange(GL_UNIFORM_BUFFER, kMaterialBinding, model.MaterialBuffer(),
                      model.MaterialOffset(i), sizeof(MaterialBlock));
    BindTexture(kTextureUnit, draw.texture, bound[0]);
    BindTexture(kSphereUnit, draw.sphere, bound[1]);
    BindTexture(kToonUnit, draw.toon, bound[2]);
    wanted.cullFace = !draw.doubleSided;
    wanted.polygonMode = draw.polygonMode;
    state.Apply(wanted);
    glDrawElements(GL_TRIANGLES, draw.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(draw.firstIndexByte));
  }
  // A last material drawn as lines or points would otherwise leave that mode set.
  wanted.polygonMode = GL_FILL;
  state.Apply(wanted);
  // A bound sampler overrides the texture's own parameters, so it would alter later reads through
  // these units. The loop needs the sphere unit to lie between the other two.
  for (GLuint unit = kTextureUnit; unit <= kToonUnit; ++unit) glBindSampler(unit, 0);
}

}  // namespace gamelib
