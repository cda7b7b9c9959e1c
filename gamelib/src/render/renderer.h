// Renderer: draws models into the current OpenGL context (3.3 core or newer).
//
// One Renderer per GL context; GpuModels belong to the Renderer that uploaded them and must be
// destroyed before it. Coordinates are the files' own left-handed ones: the view is a left-handed
// look-at and the projection maps depth to 0 (near) .. 1 (far).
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
