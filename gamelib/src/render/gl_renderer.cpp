// The OpenGL renderer: a scene at a time, the skinning of each model, the shadow map, then per
// model its ground shadow, its shaded materials and its outlines.
#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "core/log.h"
#include "render/gl_model.h"
#include "render/light.h"
#include "render/material_block.h"
#include "render/pass_programs.h"
#include "render/renderer.h"
#include "render/shadow_fit.h"
#include "render/still_picture.h"

namespace gamelib {

namespace {

// Outline width on screen for an edge size of 1.
constexpr float kEdgePixelsPerSize = 1.0f;
// Alpha below which a material is left out of every pass.
constexpr float kInvisibleAlpha = 0.5f / 255.0f;
// Most models one scene holds before it is drawn early.
constexpr size_t kSceneCapacity = 64;
// Level-of-detail bias of colour textures facing the camera, with crisp sampling.
constexpr float kCrispLodBias = -1.0f;
// Surfaces are moved this many shadow-map texels along their normal before the map is read.
constexpr float kNormalOffsetTexels = 1.5f;
// Slope and constant depth offsets of the casters, against acne.
constexpr float kCasterSlopeOffset = 1.5f;
constexpr float kCasterUnitsOffset = 2.0f;
// The ground shadow wins the depth test against a floor at y = 0 by this offset.
constexpr float kGroundSlopeOffset = -1.0f;
constexpr float kGroundUnitsOffset = -4.0f;
// Points lower than this (world units) cast no ground shadow: the floor itself and what is on it.
constexpr float kLowestGroundCaster = 0.05f;
// How much room a posed model may take beyond its rest box, as a share of the box's diagonal.
constexpr float kPosedBoxMargin = 0.15f;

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

float PosedAlpha(const GlModel& model, const Pose& pose, size_t material) {
  return material < pose.materials.size() ? pose.materials[material].diffuse.a
                                          : model.Model().materials[material].diffuse.a;
}

// Hands what was drawn so far over to be rasterised. A software renderer bins every draw of a
// frame on the calling thread and only starts its rasterising threads at a flush: handing each
// pass over as it is drawn lets them shade it while the next pass is binned, instead of after
// the whole frame. The picture is the same.
void HandOver() { glFlush(); }

// Draws the visible materials that `wanted` picks, consecutive ones in one call.
template <typename Wanted>
void DrawMaterialRuns(const GlModel& model, const Pose& pose, Wanted wanted) {
  const std::vector<MaterialDraw>& draws = model.Draws();
  uintptr_t runStart = 0;
  int32_t runCount = 0;
  const auto emit = [&] {
    if (runCount > 0) {
      glDrawElements(GL_TRIANGLES, runCount, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(runStart));
    }
    runCount = 0;
  };
  for (size_t i = 0; i < draws.size(); ++i) {
    const MaterialDraw& draw = draws[i];
    if (draw.indexCount == 0) continue;
    if (!wanted(draw) || PosedAlpha(model, pose, i) < kInvisibleAlpha) {
      emit();
      continue;
    }
    if (runCount == 0) runStart = draw.firstIndexByte;
    runCount += draw.indexCount;
  }
  emit();
}

class GlRenderer final : public Renderer {
 public:
  explicit GlRenderer(const RenderSettings& settings) : settings_(settings) {}
  bool Init();
  ~GlRenderer() override;

  std::unique_ptr<GpuModel> Upload(const ModelAsset& asset, const MorphLayout& layout) override;
  void Submit(GpuModel& model, const Pose& pose, const glm::mat4& world,
              const ViewSetup& view) override;
  void Flush() override;
  void Discard() override {
    scene_.clear();
    lastCasters_.clear();
    heldCasters_.clear();
    lastScene_.clear();
    heldStill_.models.clear();
  }
  void SetSelfShadow(const SelfShadowState& state) override { selfShadow_ = state; }
  void SetLight(const DirectionalLight& light) override { light_ = light; }

 private:
  struct SceneModel {
    GlModel* model;
    const Pose* pose;
    uint64_t revision;
    glm::mat4 world;
    ViewSetup view;
  };
  // A caster as one shadow pass drew it.
  struct CasterRecord {
    uint64_t model;  // GlModel::Serial(), which no later model reuses as it may an address
    const Pose* pose;
    uint64_t revision;
    glm::mat4 world;
    bool operator==(const CasterRecord&) const = default;
  };
  // A model as the camera saw it in one flush.
  struct SeenRecord {
    CasterRecord caster;
    glm::mat4 view;
    glm::mat4 projection;
    bool operator==(const SeenRecord&) const = default;
  };
  // What a flush drew into besides its models.
  struct FrameKey {
    glm::ivec2 size{0};
    bool shadowed = false;
    glm::mat4 fit{0.0f};  // the shadow map's, when shadowed
    bool operator==(const FrameKey&) const = default;
  };
  // What the still picture was drawn from.
  struct StillKey {
    std::vector<SeenRecord> models;
    FrameKey frame;
  };
  struct DepthMap {
    GLuint texture = 0;
    GLuint framebuffer = 0;
  };

  bool MakeShadowMaps();
  bool MakeDepthMap(DepthMap& map) const;
  template <typename Picked>
  void DrawCasters(Picked picked) const;
  const PassPrograms& PassesFor(const GlModel& model) const;
  // Binds what the passes read the model from.
  void BindModelInput(const GlModel& model) const;
  // False when nothing casts.
  bool DrawShadowMap();
  void SetPassUniforms(const PassProgram& pass, const GlModel& model, const glm::mat4& modelView,
                       const ViewSetup& view) const;
  void DrawGroundShadow(const SceneModel& item);
  // `fixedShadow` 0 or 1 draws receiving materials as lit or in shadow whatever the map; < 0
  // reads the map when `shadowed`.
  void DrawShaded(const SceneModel& item, bool shadowed, float fixedShadow) const;
  void DrawModels(size_t first, size_t end, bool shadowed, float fixedShadow);
  // How many leading models of the scene stand as in the last flush, under the same camera, in
  // the same frame: none while the shadow map's fit keeps moving, so the picture is not drawn
  // anew every frame.
  size_t StillCount(const FrameKey& frame) const;
  // Draws them into the still picture unless it holds them so already; false if it cannot.
  bool DrawStillPicture(size_t count, const FrameKey& frame);
  void DrawOutlines(const SceneModel& item) const;

  RenderSettings settings_;
  SelfShadowState selfShadow_;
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
  GLint uniformAlignment_ = 16;
  bool clipControl_ = false;
  ShadowFit shadowFit_;
  std::vector<SceneModel> scene_;
  std::unique_ptr<StillPicture> stillPicture_;
  std::vector<SeenRecord> lastScene_;
  FrameKey lastFrame_;
  StillKey heldStill_;
  GLint stencilReference_ = 0;
  uint64_t lastSerial_ = 0;
};

bool GlRenderer::Init() {
  if (settings_.sharedSkinning) {
    preSkinned_ = LinkPasses(ModelInput::PreSkinned);
    if (!preSkinned_.Linked()) return false;
  } else {
    linear_ = LinkPasses(ModelInput::Skinning);
    rotationBlends_ = LinkPasses(ModelInput::SkinningRotationBlends);
    if (!linear_.Linked() || !rotationBlends_.Linked()) return false;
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
  scene_.reserve(kSceneCapacity);
  if (settings_.stillPicture) {
    stillPicture_ = StillPicture::Create();
    lastScene_.reserve(kSceneCapacity);
    heldStill_.models.reserve(kSceneCapacity);
  }
  return !settings_.selfShadow || MakeShadowMaps();
}

bool GlRenderer::MakeShadowMaps() {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  settings_.shadowMapSize = std::clamp(settings_.shadowMapSize, 16, std::max(largest, 16));
  for (std::vector<CasterRecord>* records : {&heldCasters_, &stillCasters_, &lastCasters_}) {
    records->reserve(kSceneCapacity);
  }
  const bool made = MakeDepthMap(shadowMap_) && MakeDepthMap(stillMap_);
  if (!made) LogLine("Self shadows need a depth framebuffer, which this context lacks");
  return made;
}

bool GlRenderer::MakeDepthMap(DepthMap& map) const {
  const GLsizei size = settings_.shadowMapSize;
  glGenTextures(1, &map.texture);
  glBindTexture(GL_TEXTURE_2D, map.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &map.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

GlRenderer::~GlRenderer() {
  for (PassPrograms* passes : {&linear_, &rotationBlends_, &preSkinned_}) passes->Delete();
  glDeleteTextures(1, &white_);
  glDeleteSamplers(1, &repeatSampler_);
  glDeleteSamplers(1, &clampSampler_);
  for (const DepthMap* map : {&shadowMap_, &stillMap_}) {
    glDeleteTextures(1, &map->texture);
    glDeleteFramebuffers(1, &map->framebuffer);
  }
}

std::unique_ptr<GpuModel> GlRenderer::Upload(const ModelAsset& asset, const MorphLayout& layout) {
  std::unique_ptr<GlModel> model =
      GlModel::Create(asset, layout, white_, uniformAlignment_, settings_.sharedSkinning);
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

void GlRenderer::Flush() {
  if (scene_.empty()) return;
  // The shadow passes bind framebuffers of their own; both bindings are given back as they were.
  GLint target = 0, readTarget = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readTarget);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (clipControl_) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  glFrontFace(GL_CW);
  for (const SceneModel& item : scene_) item.model->Update(*item.pose);
  const bool shadowed = settings_.selfShadow && selfShadow_.on && DrawShadowMap();

  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readTarget));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  const FrameKey frame{
      {viewport[2], viewport[3]}, shadowed, shadowed ? shadowFit_.lightFromWorld : glm::mat4(0.0f)};
  const size_t still = StillCount(frame);
  const bool pictured = still > 0 && DrawStillPicture(still, frame);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (pictured) {
    stillPicture_->Draw(viewport[0], viewport[1], shadowed ? shadowMap_.texture : 0,
                        1.0f / static_cast<float>(settings_.shadowMapSize));
    HandOver();
  }
  DrawModels(pictured ? still : 0, scene_.size(), shadowed, -1.0f);
  glBindVertexArray(0);
  glUseProgram(0);
  if (stillPicture_) {
    lastFrame_ = frame;
    lastScene_.clear();
    for (const SceneModel& item : scene_) {
      lastScene_.push_back({{item.model->Serial(), item.pose, item.revision, item.world},
                            item.view.view,
                            item.view.projection});
    }
  }
  scene_.clear();
}

void GlRenderer::DrawModels(size_t first, size_t end, bool shadowed, float fixedShadow) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const bool intoPicture = fixedShadow >= 0.0f;
  for (size_t i = first; i < end; ++i) {
    const SceneModel& item = scene_[i];
    BindModelInput(*item.model);
    DrawShaded(item, shadowed, fixedShadow);
    HandOver();
    if (intoPicture) stillPicture_->WriteShadowCoords(false);
    // After the model itself, which may hold the floor its shadow falls on.
    if (settings_.groundShadow) {
      DrawGroundShadow(item);
      HandOver();
    }
    DrawOutlines(item);
    if (intoPicture) stillPicture_->WriteShadowCoords(true);
  }
}

size_t GlRenderer::StillCount(const FrameKey& frame) const {
  if (!stillPicture_ || !(frame == lastFrame_)) return 0;
  size_t count = 0;
  while (count < scene_.size() && count < lastScene_.size()) {
    const SceneModel& item = scene_[count];
    const SeenRecord seen{{item.model->Serial(), item.pose, item.revision, item.world},
                          item.view.view,
                          item.view.projection};
    if (!(seen == lastScene_[count])) break;
    ++count;
  }
  return count;
}

bool GlRenderer::DrawStillPicture(size_t count, const FrameKey& frame) {
  const bool shadowed = frame.shadowed;
  const bool held =
      heldStill_.frame == frame && heldStill_.models.size() == count &&
      std::equal(heldStill_.models.begin(), heldStill_.models.end(), lastScene_.begin());
  if (held) return true;
  heldStill_.models.clear();
  if (!stillPicture_->BeginLit(frame.size.x, frame.size.y)) return false;
  DrawModels(0, count, shadowed, 0.0f);
  if (shadowed) {
    stillPicture_->BeginShadowed();
    DrawModels(0, count, shadowed, 1.0f);
  }
  stillPicture_->WriteShadowCoords(true);
  heldStill_.models.assign(lastScene_.begin(), lastScene_.begin() + static_cast<long>(count));
  heldStill_.frame = frame;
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
