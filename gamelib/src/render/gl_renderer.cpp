// The OpenGL renderer: the order of a flush's passes. Each model is skinned once, the shadow map
// drawn (render/shadow_map_pass.h), the still picture reused or drawn and under self shadow
// patched where moving casters' shadows fall (render/still_picture.h, render/held_images.h),
// then per model its shaded materials, its ground shadow and its outlines
// (render/shaded_pass.h, ground_shadow_pass.h, outline_pass.h). Every pass states the GL state
// it draws with; one GlStateOwner applies it and gives the default state back at the end.
#include <epoxy/gl.h>

#include <algorithm>
#include <span>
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
#include "render/screen_extent.h"
#include "render/shaded_pass.h"
#include "render/shadow_change_region.h"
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
    changes_.Anywhere();
  }
  FrameDepthChanges TakeDepthChanges() override {
    takesFrames_ = true;
    flushedThisFrame_ = false;
    return changes_.EndFrame();
  }
  void SetSelfShadow(const SelfShadowState& state) override { selfShadow_ = state; }
  void SetLight(const DirectionalLight& light) override { light_ = light; }

 private:
  void DrawModels(size_t first, size_t end, const ShadowMapView& shadow);
  // With self shadow, the shadow map alone throws shadows on the floor.
  bool DrawsGroundShadows(const ShadowMapView& shadow) const {
    return settings_.groundShadow && !shadow.on;
  }
  // Clears the stencil of the bound framebuffer.
  void ClearStencil();
  // Draws the first `count` models into the still picture unless it holds them so already,
  // under self shadow shaded by the still casters alone, then with every caster into the patch
  // where moving casters' shadows may fall, which `patch` is set to; false if it cannot.
  bool DrawStillPicture(size_t count, const FrameKey& frame, const ShadowMapView& shadow,
                        PixelRect& patch);

  RenderSettings settings_;
  SelfShadowState selfShadow_;
  DirectionalLight light_ = kDefaultLight;
  GlStateOwner state_;
  ModelPrograms programs_;
  GlTexture white_;
  GLint uniformAlignment_ = 16;
  ShadowMapPass shadowMap_;
  ShadedPass shaded_;
  std::unique_ptr<StillPicture> stillPicture_;
  HeldImages held_;
  // The still picture's receiving materials' boxes (render/shadow_change_region.h), world space,
  // and where each of its models' boxes end.
  std::vector<Box> receivingBoxes_;
  std::vector<size_t> receivingEnds_;
  std::vector<SceneModel> scene_;
  uint64_t lastSerial_ = 0;
  uint64_t stillPictureDrawings_ = 0;
  DepthChanges changes_;
  // Frames are ended by TakeDepthChanges, and this one has had a flush.
  bool takesFrames_ = false;
  bool flushedThisFrame_ = false;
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
  std::unique_ptr<GlModel> model = GlModel::Create(asset, nullptr, layout, white_.get(),
                                                   uniformAlignment_, settings_.sharedSkinning);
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
              shadowMap_.Draw(scene_, programs_, selfShadow_.reach, light_, state_, held_);
  if (shadow.on) {
    shadow.fit = &shadowMap_.Fit();
    shadow.texture = shadowMap_.Texture();
    shadow.size = shadowMap_.Size();
  }

  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readTarget));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  const FrameKey frame{{viewport[2], viewport[3]}, light_.color, light_.direction};
  const size_t still = stillPicture_ ? held_.StillPictureCount(scene_, frame) : 0;
  PixelRect patch;
  const bool pictured = still > 0 && DrawStillPicture(still, frame, shadow, patch);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  ClearStencil();
  if (pictured) {
    // The first flush of a frame whose caller takes its depth changes draws into a cleared target.
    stillPicture_->Draw(viewport[0], viewport[1], patch, DrawsGroundShadows(shadow),
                        takesFrames_ && !flushedThisFrame_, state_);
    HandOver();
  }
  DrawModels(pictured ? still : 0, scene_.size(), shadow);
  if (pictured) {
    PixelRect drawn;
    for (size_t i = still; i < scene_.size(); ++i) {
      drawn = Union(drawn, ScreenExtent(scene_[i], OutlineReachPixels(scene_[i]), frame.size));
    }
    const glm::ivec2 origin(viewport[0], viewport[1]);
    if (!drawn.Empty()) drawn = {drawn.min + origin, drawn.max + origin};
    changes_.DrawnOver(stillPictureDrawings_, drawn);
  } else {
    changes_.Anywhere();
  }
  // The still picture reads from framebuffers of its own.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readTarget));
  glBindVertexArray(0);
  glUseProgram(0);
  state_.RestoreDefault();
  if (stillPicture_) held_.RememberSeen(scene_, frame);
  scene_.clear();
  flushedThisFrame_ = true;
}

void GlRenderer::DrawModels(size_t first, size_t end, const ShadowMapView& shadow) {
  const bool groundShadows = DrawsGroundShadows(shadow);
  for (size_t i = first; i < end; ++i) {
    const SceneModel& item = scene_[i];
    programs_.BindInput(*item.model);
    // Tags serve the ground shadows alone. Without them the shaded pass writes no stencil, which
    // lets a GL test depth before shading even where a material discards.
    const StencilState stencil = groundShadows ? StampTag(ModelTag(i)) : StencilState{};
    shaded_.Draw(item, programs_, shadow, light_, stencil, state_);
    HandOver();
    if (groundShadows) {
      DrawGroundShadow(item, ModelTag(i), programs_, light_, state_);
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

bool GlRenderer::DrawStillPicture(size_t count, const FrameKey& frame, const ShadowMapView& shadow,
                                  PixelRect& patch) {
  StillShading shading;
  ShadowMapView stillShadow;
  const auto still = std::span(scene_).first(count);
  if (shadow.on) {
    if (!held_.AnyStillCaster() || !shadowMap_.KnowsMovingCasters() ||
        std::any_of(still.begin(), still.end(),
                    [](const SceneModel& item) { return !item.model->KnowsPosedVertices(); })) {
      return false;
    }
    shading = {true, shadow.fit->lightFromWorld, held_.StillCasterMapDrawings()};
    stillShadow = shadow;
    stillShadow.texture = shadowMap_.StillCastersTexture();
  }
  if (!held_.StillPictureHolds(count, frame, shading)) {
    held_.StillPictureLost();
    if (!stillPicture_->Begin(frame.size.x, frame.size.y, state_)) return false;
    DrawModels(0, count, stillShadow);
    held_.StillPictureDrawn(count, frame, shading);
    ++stillPictureDrawings_;
    receivingBoxes_.clear();
    receivingEnds_.clear();
    for (const SceneModel& item : still) {
      if (shadow.on) AddReceivingBoxes(*item.model, item.world, receivingBoxes_);
      receivingEnds_.push_back(receivingBoxes_.size());
    }
  }
  if (!shadow.on) return true;
  size_t box = 0;
  for (size_t i = 0; i < count; ++i) {
    const glm::mat4 camera = still[i].view.projection * still[i].view.view;
    for (; box < receivingEnds_[i]; ++box) {
      const PixelRect region = ShadowChangeRegion(shadowMap_.MovingCasters(), receivingBoxes_[box],
                                                  *shadow.fit, shadow.size, camera, frame.size);
      patch = Union(patch, region);
    }
  }
  if (!patch.Empty()) {
    stillPicture_->BeginPatch(patch, state_);
    DrawModels(0, count, shadow);
    stillPicture_->EndPatch();
  }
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
