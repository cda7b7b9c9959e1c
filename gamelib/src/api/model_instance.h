// ModelInstance: what a model handle names. The asset as loaded, the model's own motions bound to
// it (physics baked into those attached), its animation state, its placement and its GPU copy.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "anim/model_animator.h"
#include "anim/motion_clip.h"
#include "assets/model_asset.h"
#include "render/renderer.h"

namespace gamelib {

struct ModelInstance {
  // As loaded, except that the textures' pixels go once they are on the GPU (and are read from
  // the files again should graphics start anew).
  std::shared_ptr<ModelAsset> asset;
  // ownClips[k]: animation k of the model, bound by name, without physics.
  std::vector<std::shared_ptr<const MotionClip>> ownClips;
  // bakedOwnClips[k]: ownClips[k] with physics baked in, once it has been attached (else null).
  std::vector<std::shared_ptr<const MotionClip>> bakedOwnClips;
  std::unique_ptr<ModelAnimator> animator;
  glm::vec3 position{0.0f};
  glm::mat4 world{1.0f};
  // Null while no renderer runs or the upload failed; belongs to the renderer that made it.
  std::unique_ptr<GpuModel> gpu;
};

}  // namespace gamelib
