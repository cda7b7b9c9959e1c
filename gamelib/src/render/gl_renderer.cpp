// The OpenGL renderer: the order of a flush's passes. Each model is skinned once, the shadow map
// drawn (render/shadow_map_pass.h), the still picture reused or drawn (render/still_picture.h,
// render/held_images.h), then per model its shaded materials, its ground shadow and its outlines
// (render/shaded_pass.h, ground_shadow_pass.h, outline_pass.h). Every pass states the GL state
// it draws with; one GlStateOwner applies it and gives the default state back at the end.
#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.h"
#include "render/gl_model.h"
#include "render/gl_name.h"
#include "render/gl_state.h"
#include "render/ground_shadow_pass.h"
#include "render/held_images.h"
#include "render/model_programs.h"
#include "render/outline_pass.h"
#include "render/renderer.h"
#include "render/scene_model.h"
#include "render/shaded_pass.h"
#include "render/shadow_map_pass.h"
#include "render/stencil_tags.h"
#include "render/still_picture.h"

namespace gamelib {

namespace {

bool HasClipControl() {
  return epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
}

class GlRenderer final : public Renderer {
 public:
  explicit GlRenderer(const RenderSettings& settings)
      : settings_(settings), state_(HasClipControl()) {}
  bool Init();

  std::unique_ptr<GpuModel> Upload(const ModelAsset& asset, const MorphLayout& layout) override;
  std::unique_ptr<GpuModel> UploadFreeingPixels(ModelAsset& asset,
                                                const MorphLayout& layout) override;
  void Submit(GpuModel& model, const Pose& pose, const glm::mat4& world,
              const ViewSetup& view) override;
  void Flush() override;
  void Discard() override {
    scene_.clear();
    held_.Forget();
  }
  void SetSelfShadow(const SelfShadowState& state) override { selfShadow_ = state; }
  void SetLight(const DirectionalLight& light) override { light_ = light; }

 private:
  // `fixedShadow` as ShadedPass::Draw takes it.
  void DrawModels(size_t first, size_t end, const ShadowMapView& shadow, float fixedShadow);
  // Clears the stencil of the bound framebuffer.
  void ClearStencil();
  // Draws the first `count` models into the still picture unless it holds them so already;
  // false if it cannot.
  bool DrawStillPicture(size_t count, const FrameKey& frame, const ShadowMapView& shadow);

  RenderSettings settings_;
  SelfShadowState selfShadow_;
<<<<<<< HEAD
  DirectionalLight light_ = kDefaultLight;
  PassPrograms linear_;
  PassPrograms rotationBlends_;
  PassPrograms preSkinned_;
  GLuint white_ = 0;
  GLuint repeatSampler_ = 0;
  GLuint clampSampler_ = 0;
  DepthMap shadowMap_;
  DepthMap stillMap_;  // the casters that stood still, as of stillFit_
  glm::mat4 stillFit_{0.0f};
  std::vector<CasterRecord> heldCasters_;   // what stillMap_ holds
  std::vector<CasterRecord> stillCasters_;  // this pass's casters that stand as in the last
  std::vector<CasterRecord> lastCasters_;
=======
  GlStateOwner state_;
  ModelPrograms programs_;
  GlTexture white_;
>>>>>>> main
  GLint uniformAlignment_ = 16;
  ShadowMapPass shadowMap_;
  ShadedPass shaded_;
  std::unique_ptr<StillPicture> stillPicture_;
  HeldImages held_;
  std::vector<SceneModel> scene_;
  uint64_t lastSerial_ = 0;
};

bool GlRenderer::Init() {
  if (!programs_.Link(settings_.sharedSkinning)) return false;
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = GlTexture::Make();
  glBindTexture(GL_TEXTURE_2D, white_.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glGenerateMipmap(GL_TEXTURE_2D);
  shaded_.Init(settings_.crispTextures);
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &uniformAlignment_);
  scene_.reserve(kSceneCapacity);
  held_.Reserve(kSceneCapacity);
  if (settings_.stillPicture) stillPicture_ = StillPicture::Create();
  return !settings_.selfShadow || shadowMap_.Init(settings_.shadowMapSize);
}

std::unique_ptr<GpuModel> GlRenderer::Upload(const ModelAsset& asset, const MorphLayout& layout) {
  std::unique_ptr<GlModel> model =
      GlModel::Create(asset, nullptr, layout, white_.get(), uniformAlignment_,
                      settings_.sharedSkinning);
  if (model) model->SetSerial(++lastSerial_);
  return model;
}

std::unique_ptr<GpuModel> GlRenderer::UploadFreeingPixels(ModelAsset& asset,
                                                          const MorphLayout& layout) {
  std::unique_ptr<GlModel> model = GlModel::Create(asset, &asset, layout, white_.get(),
                                                   uniformAlignment_, settings_.sharedSkinning);
  if (model) model->SetSerial(++lastSerial_);
  return model;
}

void GlRenderer::Submit(GpuModel& gpuModel, const Pose& pose, const glm::mat4& world,
                        const ViewSetup& view) {
  auto& model = static_cast<GlModel&>(gpuModel);
  const bool poseChanged = std::any_of(scene_.begin(), scene_.end(), [&](const SceneModel& item) {
    return item.model == &model && (item.pose != &pose || item.revision != pose.revision);
  });
  if (poseChanged || scene_.size() == kSceneCapacity) Flush();
  scene_.push_back({&model, &pose, pose.revision, world, view});
}

<<<<<<< HEAD
const PassPrograms& GlRenderer::PassesFor(const GlModel& model) const {
  if (settings_.sharedSkinning) return preSkinned_;
  return model.UsesRotationBlends() ? rotationBlends_ : linear_;
}

void GlRenderer::BindModelInput(const GlModel& model) const {
  if (settings_.sharedSkinning) {
    glBindVertexArray(model.SkinnedVertexArray());
    return;
  }
  glBindVertexArray(model.VertexArray());
  const auto& buffers = model.BufferTextures();
  for (size_t i = 0; i < buffers.size(); ++i) {
    glActiveTexture(GL_TEXTURE0 + kFirstBufferUnit + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_BUFFER, buffers[i]);
  }
}

bool GlRenderer::DrawShadowMap() {
  Box scene{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
  bool anyCaster = false;
  for (const SceneModel& item : scene_) {
    const auto& draws = item.model->Draws();
    if (std::none_of(draws.begin(), draws.end(),
                     [](const MaterialDraw& d) { return d.castsShadow; })) {
      continue;
    }
    anyCaster = true;
    const glm::vec3 margin(kPosedBoxMargin *
                           glm::length(item.model->RestMax() - item.model->RestMin()));
    const Box box =
        TransformBox({item.model->RestMin() - margin, item.model->RestMax() + margin}, item.world);
    scene.min = glm::min(scene.min, box.min);
    scene.max = glm::max(scene.max, box.max);
  }
  if (!anyCaster) return false;
  const ViewSetup& camera = scene_.front().view;
  shadowFit_ = FitShadowMap(light_.direction, scene, camera.projection * camera.view,
                            selfShadow_.reach, settings_.shadowMapSize);

  // Casters that stand as they stood in the last pass are drawn once into a map of their own
  // and copied from there while they, and the fit, stay so: a stage is not redrawn every frame.
  stillCasters_.clear();
  for (const SceneModel& item : scene_) {
    const CasterRecord record{item.model->Serial(), item.pose, item.revision, item.world};
    if (std::find(lastCasters_.begin(), lastCasters_.end(), record) != lastCasters_.end()) {
      stillCasters_.push_back(record);
    }
  }
  const auto isStill = [&](const SceneModel& item) {
    const CasterRecord record{item.model->Serial(), item.pose, item.revision, item.world};
    return std::find(stillCasters_.begin(), stillCasters_.end(), record) != stillCasters_.end();
  };
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(kCasterSlopeOffset, kCasterUnitsOffset);
  glViewport(0, 0, settings_.shadowMapSize, settings_.shadowMapSize);
  const bool anyStill = !stillCasters_.empty();
  if (anyStill && (stillFit_ != shadowFit_.lightFromWorld || heldCasters_ != stillCasters_)) {
    glBindFramebuffer(GL_FRAMEBUFFER, stillMap_.framebuffer);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCasters(isStill);
    stillFit_ = shadowFit_.lightFromWorld;
    heldCasters_ = stillCasters_;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_.framebuffer);
  if (anyStill) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillMap_.framebuffer);
    const GLint size = settings_.shadowMapSize;
    glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  DrawCasters([&](const SceneModel& item) { return !isStill(item); });
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_BLEND);
  lastCasters_.clear();
  for (const SceneModel& item : scene_) {
    lastCasters_.push_back({item.model->Serial(), item.pose, item.revision, item.world});
  }
  return true;
}

template <typename Picked>
void GlRenderer::DrawCasters(Picked picked) const {
  for (const SceneModel& item : scene_) {
    if (!picked(item)) continue;
    const PassProgram& pass = PassesFor(*item.model).caster;
    glUseProgram(pass.program);
    glUniform1i(pass.morphs, item.model->MorphsOn() ? 1 : 0);
    glUniform1i(pass.additionalUvStride, item.model->AdditionalUvStride());
    glUniform1i(pass.depthToMinusOneOne, clipControl_ ? 0 : 1);
    glUniformMatrix4fv(pass.lightFromModel, 1, GL_FALSE,
                       glm::value_ptr(shadowFit_.lightFromWorld * item.world));
    BindModelInput(*item.model);
    DrawMaterialRuns(*item.model, *item.pose, [](const MaterialDraw& d) { return d.castsShadow; });
  }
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

void GlRenderer::DrawGroundShadow(const SceneModel& item) {
  const auto& draws = item.model->Draws();
  if (std::none_of(draws.begin(), draws.end(),
                   [](const MaterialDraw& d) { return d.groundShadow; })) {
    return;
  }
  const PassProgram& pass = PassesFor(*item.model).ground;
  SetPassUniforms(pass, *item.model, item.view.view * item.world, item.view);
  glUniformMatrix4fv(pass.world, 1, GL_FALSE, glm::value_ptr(item.world));
  const glm::mat4 viewProjection = item.view.projection * item.view.view;
  glUniformMatrix4fv(pass.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glm::vec3 direction = glm::normalize(light_.direction);
  direction.y = std::min(direction.y, -0.05f);  // a light along the floor still casts somewhere
  glUniform3fv(pass.lightDirection, 1, glm::value_ptr(direction));
  glUniform4fv(pass.shadowColor, 1, glm::value_ptr(kGroundShadowColor));
  glUniform1f(pass.lowestCaster, kLowestGroundCaster);
  // Each pixel darkens once, however many layers of the model fall on it.
  if (++stencilReference_ > 255) {
    glStencilMask(0xFFu);
    glClear(GL_STENCIL_BUFFER_BIT);
    stencilReference_ = 1;
  }
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xFFu);
  glStencilFunc(GL_NOTEQUAL, stencilReference_, 0xFFu);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(kGroundSlopeOffset, kGroundUnitsOffset);
  glEnable(GL_CLIP_DISTANCE0);
  DrawMaterialRuns(*item.model, *item.pose, [](const MaterialDraw& d) { return d.groundShadow; });
  glDisable(GL_CLIP_DISTANCE0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_STENCIL_TEST);
}

void GlRenderer::DrawShaded(const SceneModel& item, bool shadowed, float fixedShadow) const {
  const GlModel& model = *item.model;
  const PassProgram& pass = PassesFor(model).shaded;
  SetPassUniforms(pass, model, item.view.view * item.world, item.view);
  const glm::vec3 toward = glm::normalize(glm::mat3(item.view.view) * -light_.direction);
  glUniform3fv(pass.lightColor, 1, glm::value_ptr(light_.color));
  glUniform3fv(pass.lightToward, 1, glm::value_ptr(toward));
  glUniform1f(pass.lodBias, settings_.crispTextures ? kCrispLodBias : 0.0f);
  glUniform1i(pass.selfShadow, shadowed ? 1 : 0);
  glUniform1f(pass.fixedShadow, fixedShadow);
  if (shadowed) {
    // Clip space -1 .. 1 to texture space 0 .. 1; depth is 0 .. 1 already.
    glm::mat4 toTexture(1.0f);
    toTexture[0][0] = toTexture[1][1] = 0.5f;
    toTexture[3][0] = toTexture[3][1] = 0.5f;
    glUniformMatrix4fv(pass.shadowFromModel, 1, GL_FALSE,
                       glm::value_ptr(toTexture * shadowFit_.lightFromWorld * item.world));
    glUniform1f(pass.shadowNormalOffset, kNormalOffsetTexels * shadowFit_.worldPerTexel);
    const float texel = 1.0f / static_cast<float>(settings_.shadowMapSize);
    glUniform2f(pass.shadowTexel, texel, texel);
    glUniform3fv(pass.noToonShadow, 1, glm::value_ptr(kNoToonShadowColor));
    glActiveTexture(GL_TEXTURE0 + kShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.texture);
  }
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

void GlRenderer::DrawOutlines(const SceneModel& item) const {
  const GlModel& model = *item.model;
  const Pose& pose = *item.pose;
  const std::vector<MaterialDraw>& draws = model.Draws();
  const std::vector<Material>& materials = model.Model().materials;
  bool passStarted = false;
  for (size_t i = 0; i < draws.size(); ++i) {
    const MaterialDraw& draw = draws[i];
    if (!draw.edge || draw.indexCount == 0) continue;
    const float size =
        i < pose.materials.size() ? pose.materials[i].edgeSize : materials[i].edgeSize;
    if (PosedAlpha(model, pose, i) < kInvisibleAlpha || size <= 0.0f) continue;
    if (!passStarted) {
      passStarted = true;
      const PassProgram& pass = PassesFor(model).edge;
      SetPassUniforms(pass, model, item.view.view * item.world, item.view);
      glUniform2f(pass.pixelsToNdc, 2.0f / static_cast<float>(std::max(item.view.viewportWidth, 1)),
                  2.0f / static_cast<float>(std::max(item.view.viewportHeight, 1)));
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

=======
>>>>>>> main
void GlRenderer::Flush() {
  if (scene_.empty()) return;
  // The shadow passes bind framebuffers of their own; both bindings are given back as they were.
  GLint target = 0, readTarget = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readTarget);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  state_.Apply(FrameBaseState());
  for (const SceneModel& item : scene_) item.model->Update(*item.pose);
  ShadowMapView shadow;
  shadow.on = settings_.selfShadow && selfShadow_.on &&
              shadowMap_.Draw(scene_, programs_, selfShadow_.reach, state_, held_);
  if (shadow.on) {
    shadow.fit = &shadowMap_.Fit();
    shadow.texture = shadowMap_.Texture();
    shadow.size = shadowMap_.Size();
  }

  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readTarget));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  const FrameKey frame{{viewport[2], viewport[3]},
                       shadow.on,
                       shadow.on ? shadowMap_.Fit().lightFromWorld : glm::mat4(0.0f)};
  // Under self shadow the still models are drawn directly: their held colours, lit and in
  // shadow, mixed by this frame's map would differ from their shading along soft shadow edges.
  const size_t still = stillPicture_ && !shadow.on ? held_.StillPictureCount(scene_, frame) : 0;
  const bool pictured = still > 0 && DrawStillPicture(still, frame, shadow);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  ClearStencil();
  if (pictured) {
    stillPicture_->Draw(viewport[0], viewport[1], shadow.on ? shadow.texture : 0,
                        shadow.on ? 1.0f / static_cast<float>(shadow.size) : 0.0f, state_);
    HandOver();
  }
  DrawModels(pictured ? still : 0, scene_.size(), shadow, -1.0f);
  glBindVertexArray(0);
  glUseProgram(0);
  state_.RestoreDefault();
  if (stillPicture_) held_.RememberSeen(scene_, frame);
  scene_.clear();
}

void GlRenderer::DrawModels(size_t first, size_t end, const ShadowMapView& shadow,
                            float fixedShadow) {
  for (size_t i = first; i < end; ++i) {
    const SceneModel& item = scene_[i];
    programs_.BindInput(*item.model);
    shaded_.Draw(item, programs_, shadow, fixedShadow, ModelTag(i), state_);
    HandOver();
    // With self shadow, the shadow map alone throws shadows on the floor.
    if (settings_.groundShadow && !shadow.on) {
      DrawGroundShadow(item, ModelTag(i), programs_, state_);
      HandOver();
    }
    DrawOutlines(item, programs_, state_);
  }
}

void GlRenderer::ClearStencil() {
  GlState clearing = state_.Current();
  clearing.stencil.writeMask = 0xFFu;
  state_.Apply(clearing);
  glClear(GL_STENCIL_BUFFER_BIT);
}

bool GlRenderer::DrawStillPicture(size_t count, const FrameKey& frame,
                                  const ShadowMapView& shadow) {
  if (held_.StillPictureHolds(count, frame)) return true;
  held_.StillPictureLost();
  if (!stillPicture_->BeginLit(frame.size.x, frame.size.y, state_)) return false;
  DrawModels(0, count, shadow, 0.0f);
  if (shadow.on) {
    stillPicture_->BeginShadowed(state_);
    DrawModels(0, count, shadow, 1.0f);
  }
  held_.StillPictureDrawn(count, frame);
  return true;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Create(const RenderSettings& settings) {
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    LogLine("Rendering needs OpenGL 3.3 or newer; this context has " +
            std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10));
    return nullptr;
  }
  auto renderer = std::make_unique<GlRenderer>(settings);
  if (!renderer->Init()) return nullptr;
  return renderer;
}

}  // namespace gamelib
