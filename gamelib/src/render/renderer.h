// Renderer: draws models into the current OpenGL context (3.3 core or newer).
//
// One Renderer per GL context; GpuModels belong to the Renderer that uploaded them and must be
// destroyed before it. Coordinates are the files' own left-handed ones: the view is a left-handed
// look-at and the projection maps depth to 0 (near) .. 1 (far); front faces are clockwise.
//
// Upload copies a model's vertices (with SDEF constants worked out), faces and textures (mipmapped)
// to the GPU once. Models are drawn a scene at a time: Submit collects the models of a frame and
// Flush draws them, because every model's shadow may fall on every other. Flush skins each model
// once (BDEF1/2/4, SDEF, QDEF) from its pose's bone matrices and morph deltas, only when the
// pose's revision moved; renders the shadow map of the casting materials from the light; then,
// model by model in the order submitted, its materials in file order under the default light
// (render/light.h): colour, texture, sphere map, toon ramp (its dark end where the shadow map
// shades a receiving material) and specular, alpha-blended with depth test and write, back faces
// culled unless double-sided; its ground shadow (flat, translucent, on y = 0, once per pixel); then
// the outlines of edge materials, a fixed number of pixels wide. Nothing is allocated per frame.
// RenderSettings switch each feature off.
//
// Flush draws into the framebuffer bound when it is called, over the viewport set then.
// Not drawn: PMX 2.1 vertex colours.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "anim/pose.h"
#include "assets/model_asset.h"
#include "render/depth_changes.h"
#include "render/light.h"
#include "render/render_settings.h"
#include "render/self_shadow_state.h"

namespace gamelib {

struct ViewSetup {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  int viewportWidth = 640;
  int viewportHeight = 480;
};

class GpuModel;

class Renderer {
 public:
  // Needs a current context; returns nullptr (and logs why) when it lacks what we need.
  static std::unique_ptr<Renderer> Create(const RenderSettings& settings = {});
  virtual ~Renderer() = default;

  // Uploads the model's buffers and textures once.
  virtual std::unique_ptr<GpuModel> Upload(const ModelAsset& asset, const MorphLayout& layout) = 0;
  // The same, freeing each texture's pixels as soon as the GPU holds its copy, so that at most
  // one decoded image beyond the GPU's copies is alive at a time. Sizes and flags stay.
  virtual std::unique_ptr<GpuModel> UploadFreeingPixels(ModelAsset& asset,
                                                        const MorphLayout& layout) = 0;
  // Adds a model with its pose, placed by `world`, to the scene drawn at the next Flush. The
  // model and the pose must live until then; a model submitted again with a pose that changed
  // in between has the scene so far drawn first.
  virtual void Submit(GpuModel& model, const Pose& pose, const glm::mat4& world,
                      const ViewSetup& view) = 0;
  // Draws the submitted models and forgets them.
  virtual void Flush() = 0;
  // Forgets the submitted models without drawing them (say, before one of them is destroyed).
  virtual void Discard() = 0;
  // Ends a frame, after its last flush: where its depth may differ from the previous frame's
  // (render/depth_changes.h). A caller that takes them clears the target before each frame and
  // draws no depth into it but through the renderer, whose first flush of a frame may then take
  // the target as cleared.
  virtual FrameDepthChanges TakeDepthChanges() = 0;
  // A scene of one model: Submit, then Flush.
  void Draw(GpuModel& model, const Pose& pose, const glm::mat4& world, const ViewSetup& view) {
    Submit(model, pose, world, view);
    Flush();
  }
  // Applies to the scenes flushed from now on.
  virtual void SetSelfShadow(const SelfShadowState& state) = 0;
  // The light of the scenes flushed from now on (kDefaultLight until set): it shades the
  // materials and casts the shadow map and the ground shadows.
  virtual void SetLight(const DirectionalLight& light) = 0;
};

class GpuModel {
 public:
  virtual ~GpuModel() = default;
};

}  // namespace gamelib
