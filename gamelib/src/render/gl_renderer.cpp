// The OpenGL renderer: per model and frame, the shaded pass (materials in file order) and then
// the outline pass.
#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "core/log.h"
#include "render/gl_model.h"
#include "render/gl_program.h"
#include "render/light.h"
#include "render/material_block.h"
#include "render/renderer.h"
#include "render/shader_sources.h"

namespace gamelib {

namespace {

// Texture units: the material's three images, then the vertex shader's buffer textures.
enum Unit : GLint { kTextureUnit = 0, kSphereUnit = 1, kToonUnit = 2, kFirstBufferUnit = 3 };
constexpr GLuint kMaterialBinding = 0;
// Outline width on screen for an edge size of 1.
constexpr float kEdgePixelsPerSize = 1.0f;
// Alpha below which a material's outline is left out along with the material.
constexpr float kInvisibleAlpha = 0.5f / 255.0f;

struct PassProgram {
  GLuint program = 0;
  GLint modelView = -1;
  GLint projection = -1;
  GLint morphs = -1;
  GLint additionalUvStride = -1;
  GLint depthToMinusOneOne = -1;
  GLint lightColor = -1;
  GLint lightToward = -1;
  GLint pixelsToNdc = -1;
  GLint edgePixels = -1;
};

// The shaded and the outline pass, with or without rotation blends in their skinning.
struct PassPrograms {
  PassProgram shaded;
  PassProgram edge;
};

PassProgram LinkPass(const char* name, std::initializer_list<const char*> vertexParts,
                     std::initializer_list<const char*> fragmentParts) {
  PassProgram pass;
  pass.program = BuildProgram(name, vertexParts, fragmentParts);
  if (!pass.program) return pass;
  const GLuint p = pass.program;
  glUseProgram(p);
  const char* const samplers[] = {"uTexture", "uSphere", "uToon"};
  for (GLint unit = 0; unit < 3; ++unit) glUniform1i(glGetUniformLocation(p, samplers[unit]), unit);
  const char* const buffers[] = {"uBones", "uPositionDeltas", "uUvDeltas", "uAdditionalUvDeltas"};
  for (GLint i = 0; i < 4; ++i) {
    glUniform1i(glGetUniformLocation(p, buffers[i]), kFirstBufferUnit + i);
  }
  const GLuint block = glGetUniformBlockIndex(p, "MaterialBlock");
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, kMaterialBinding);
  pass.modelView = glGetUniformLocation(p, "uModelView");
  pass.projection = glGetUniformLocation(p, "uProjection");
  pass.morphs = glGetUniformLocation(p, "uMorphs");
  pass.additionalUvStride = glGetUniformLocation(p, "uAdditionalUvStride");
  pass.depthToMinusOneOne = glGetUniformLocation(p, "uDepthToMinusOneOne");
  pass.lightColor = glGetUniformLocation(p, "uLightColor");
  pass.lightToward = glGetUniformLocation(p, "uLightToward");
  pass.pixelsToNdc = glGetUniformLocation(p, "uPixelsToNdc");
  pass.edgePixels = glGetUniformLocation(p, "uEdgePixels");
  glUseProgram(0);
  return pass;
}

PassPrograms LinkPasses(const char* skinningDefine) {
  return {LinkPass("model", {kGlslVersion, skinningDefine, kSkinningGlsl, kModelVertexMain},
                   {kGlslVersion, kMaterialGlsl, kModelFragmentMain}),
          LinkPass("outline",
                   {kGlslVersion, skinningDefine, kSkinningGlsl, kMaterialGlsl, kEdgeVertexMain},
                   {kGlslVersion, kMaterialGlsl, kEdgeFragmentMain})};
}

GLuint MakeSampler(GLint wrap) {
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
  return sampler;
}

// Binds `texture` to `unit` unless it is there already.
void BindTexture(GLint unit, GLuint texture, GLuint& bound) {
  if (bound == texture) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, texture);
  bound = texture;
}

class GlRenderer final : public Renderer {
 public:
  bool Init();
  ~GlRenderer() override;

  std::unique_ptr<GpuModel> Upload(const ModelAsset& asset, const MorphLayout& layout) override;
  void Draw(GpuModel& model, const Pose& pose, const glm::mat4& world,
            const ViewSetup& view) override;

 private:
  void SetPassUniforms(const PassProgram& pass, const GlModel& model, const glm::mat4& modelView,
                       const ViewSetup& view) const;
  void DrawShaded(const PassProgram& pass, const GlModel& model, const glm::mat4& modelView,
                  const ViewSetup& view) const;
  void DrawOutlines(const PassProgram& pass, const GlModel& model, const Pose& pose,
                    const glm::mat4& modelView, const ViewSetup& view) const;

  PassPrograms linear_;
  PassPrograms rotationBlends_;
  GLuint white_ = 0;
  GLuint repeatSampler_ = 0;
  GLuint clampSampler_ = 0;
  GLint uniformAlignment_ = 16;
  bool clipControl_ = false;
};

bool GlRenderer::Init() {
  linear_ = LinkPasses("");
  rotationBlends_ = LinkPasses(kRotationBlendsDefine);
  for (const PassPrograms* passes : {&linear_, &rotationBlends_}) {
    if (!passes->shaded.program || !passes->edge.program) return false;
  }
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glGenerateMipmap(GL_TEXTURE_2D);
  repeatSampler_ = MakeSampler(GL_REPEAT);
  clampSampler_ = MakeSampler(GL_CLAMP_TO_EDGE);
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &uniformAlignment_);
  clipControl_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
  return true;
}

GlRenderer::~GlRenderer() {
  for (const PassPrograms* passes : {&linear_, &rotationBlends_}) {
    glDeleteProgram(passes->shaded.program);
    glDeleteProgram(passes->edge.program);
  }
  glDeleteTextures(1, &white_);
  glDeleteSamplers(1, &repeatSampler_);
  glDeleteSamplers(1, &clampSampler_);
}

std::unique_ptr<GpuModel> GlRenderer::Upload(const ModelAsset& asset, const MorphLayout& layout) {
  return GlModel::Create(asset, layout, white_, uniformAlignment_);
}

void GlRenderer::SetPassUniforms(const PassProgram& pass, const GlModel& model,
                                 const glm::mat4& modelView, const ViewSetup& view) const {
  glUseProgram(pass.program);
  glUniformMatrix4fv(pass.modelView, 1, GL_FALSE, glm::value_ptr(modelView));
  glUniformMatrix4fv(pass.projection, 1, GL_FALSE, glm::value_ptr(view.projection));
  glUniform1i(pass.morphs, model.MorphsOn() ? 1 : 0);
  glUniform1i(pass.additionalUvStride, model.AdditionalUvStride());
  glUniform1i(pass.depthToMinusOneOne, clipControl_ ? 0 : 1);
}

void GlRenderer::DrawShaded(const PassProgram& pass, const GlModel& model,
                            const glm::mat4& modelView, const ViewSetup& view) const {
  SetPassUniforms(pass, model, modelView, view);
  const glm::vec3 toward = glm::normalize(glm::mat3(view.view) * -kDefaultLight.direction);
  glUniform3fv(pass.lightColor, 1, glm::value_ptr(kDefaultLight.color));
  glUniform3fv(pass.lightToward, 1, glm::value_ptr(toward));
  glBindSampler(kTextureUnit, repeatSampler_);
  glBindSampler(kSphereUnit, clampSampler_);
  glBindSampler(kToonUnit, clampSampler_);
  GLuint bound[3] = {0, 0, 0};
  bool culling = true;
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  GLenum polygonMode = GL_FILL;
  const std::vector<MaterialDraw>& draws = model.Draws();
  for (size_t i = 0; i < draws.size(); ++i) {
    const MaterialDraw& draw = draws[i];
    if (draw.indexCount == 0) continue;
    glBindBufferRange(GL_UNIFORM_BUFFER, kMaterialBinding, model.MaterialBuffer(),
                      model.MaterialOffset(i), sizeof(MaterialBlock));
    BindTexture(kTextureUnit, draw.texture, bound[0]);
    BindTexture(kSphereUnit, draw.sphere, bound[1]);
    BindTexture(kToonUnit, draw.toon, bound[2]);
    if (culling == draw.doubleSided) {
      culling = !draw.doubleSided;
      culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
    if (polygonMode != draw.polygonMode) {
      polygonMode = draw.polygonMode;
      glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    }
    glDrawElements(GL_TRIANGLES, draw.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(draw.firstIndexByte));
  }
  if (polygonMode != GL_FILL) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  for (GLuint unit = kTextureUnit; unit <= kToonUnit; ++unit) glBindSampler(unit, 0);
}

void GlRenderer::DrawOutlines(const PassProgram& pass, const GlModel& model, const Pose& pose,
                              const glm::mat4& modelView, const ViewSetup& view) const {
  const std::vector<MaterialDraw>& draws = model.Draws();
  const std::vector<Material>& materials = model.Model().materials;
  bool passStarted = false;
  for (size_t i = 0; i < draws.size(); ++i) {
    const MaterialDraw& draw = draws[i];
    if (!draw.edge || draw.indexCount == 0) continue;
    const bool posed = i < pose.materials.size();
    const float alpha = posed ? pose.materials[i].diffuse.a : materials[i].diffuse.a;
    const float size = posed ? pose.materials[i].edgeSize : materials[i].edgeSize;
    if (alpha < kInvisibleAlpha || size <= 0.0f) continue;
    if (!passStarted) {
      passStarted = true;
      SetPassUniforms(pass, model, modelView, view);
      glUniform2f(pass.pixelsToNdc, 2.0f / static_cast<float>(std::max(view.viewportWidth, 1)),
                  2.0f / static_cast<float>(std::max(view.viewportHeight, 1)));
      glUniform1f(pass.edgePixels, kEdgePixelsPerSize);
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
    }
    glBindBufferRange(GL_UNIFORM_BUFFER, kMaterialBinding, model.MaterialBuffer(),
                      model.MaterialOffset(i), sizeof(MaterialBlock));
    glDrawElements(GL_TRIANGLES, draw.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(draw.firstIndexByte));
  }
  if (passStarted) glCullFace(GL_BACK);
}

void GlRenderer::Draw(GpuModel& gpuModel, const Pose& pose, const glm::mat4& world,
                      const ViewSetup& view) {
  auto& model = static_cast<GlModel&>(gpuModel);
  model.Update(pose);
  if (clipControl_) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glFrontFace(GL_CW);
  glBindVertexArray(model.VertexArray());
  const auto& buffers = model.BufferTextures();
  for (size_t i = 0; i < buffers.size(); ++i) {
    glActiveTexture(GL_TEXTURE0 + kFirstBufferUnit + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_BUFFER, buffers[i]);
  }
  const glm::mat4 modelView = view.view * world;
  const PassPrograms& passes = model.UsesRotationBlends() ? rotationBlends_ : linear_;
  DrawShaded(passes.shaded, model, modelView, view);
  DrawOutlines(passes.edge, model, pose, modelView, view);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Create() {
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    LogLine("Rendering needs OpenGL 3.3 or newer; this context has " +
            std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10));
    return nullptr;
  }
  auto renderer = std::make_unique<GlRenderer>();
  if (!renderer->Init()) return nullptr;
  return renderer;
}

}  // namespace gamelib
