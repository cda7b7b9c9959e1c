// Renderer: draws models into the current OpenGL context (3.3 core or newer).
//
// One Renderer per GL context; GpuModels belong to the Renderer that uploaded them and must be
// destroyed before it. Coordinates are the files' own left-handed ones: the view is a left-handed
// look-at and the projection maps depth to 0 (near) .. 1 (far); front faces are clockwise.
//
// Upload copies a model's vertices (with SDEF constants worked out), faces and textures (mipmapped)
// to the GPU once. Draw skins on the GPU (BDEF1/2/4, SDEF, QDEF) from the pose's bone matrices and
// morph deltas, uploading them only when the pose's revision moved, then draws the materials in
// file order under the default light (render/light.h): colour, texture, sphere map, toon ramp and
// specular, alpha-blended with depth test and write, back faces culled unless double-sided; then
// the outlines of edge materials, a fixed number of pixels wide. One draw call per material and
// pass, nothing allocated per frame.
//
// Not drawn: the ground shadow, self shadows, PMX 2.1 vertex colours.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "anim/pose.h"
#include "assets/model_asset.h"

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
  static std::unique_ptr<Renderer> Create();
  virtual ~Renderer() = default;

  // Uploads the model's buffers and textures once.
  virtual std::unique_ptr<GpuModel> Upload(const ModelAsset& asset, const MorphLayout& layout) = 0;
  // Draws a model with its pose, placed by `world`, depth-tested, through `view`.
  virtual void Draw(GpuModel& model, const Pose& pose, const glm::mat4& world,
                    const ViewSetup& view) = 0;
};

class GpuModel {
 public:
  virtual ~GpuModel() = default;
};

}  // namespace gamelib
