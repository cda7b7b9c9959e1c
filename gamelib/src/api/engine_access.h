// What the engine's public classes hide, for the files that implement them: a model's asset and
// morph layout, a motion's data, the bake workers, and how each class is made from and opened to
// its parts.
#pragma once

#include <memory>

#include "anim/model_animator.h"
#include "anim/pose.h"
#include "api/bone_drivers.h"
#include "assets/model_asset.h"
#include "formats/motion_data.h"
#include "gamelib/engine.h"
#include "physics/bake_scheduler.h"

namespace gamelib::engine {

struct Model::Impl {
  std::shared_ptr<const ModelAsset> asset;
  MorphLayout layout;
};

struct Motion::Impl {
  std::filesystem::path file;
  std::shared_ptr<const MotionData> data;
};

struct Engine::Impl {
  explicit Impl(unsigned threads) : bakes(threads) {}
  BakeScheduler bakes;
};

struct Actor::Impl {
  Impl(std::shared_ptr<Engine::Impl> bakeWorkers, Model played)
      : engine(std::move(bakeWorkers)), model(std::move(played)) {}
  std::shared_ptr<Engine::Impl> engine;  // keeps the workers baking for this actor
  Model model;
  std::vector<std::shared_ptr<const MotionData>> motions;  // attached, in order
  bool physics = true;
  // What plays: the attached motions layered and bound to the model, physics baked in; null
  // with no motion attached.
  std::shared_ptr<const MotionClip> clip;
  std::unique_ptr<ModelAnimator> animator;
  int slot = -1;
  float time = 0.0f;
  std::unique_ptr<BoneDrivers> drivers;
  std::vector<BonePose> bones;  // the public pose, made when asked for
  uint64_t bonesRevision = 0;
  bool bonesMade = false;
  glm::vec3 position{0.0f};
};

struct EngineAccess {
  static Model MakeModel(std::shared_ptr<const Model::Impl> impl) { return Model(std::move(impl)); }
  static Motion MakeMotion(std::shared_ptr<const Motion::Impl> impl) {
    return Motion(std::move(impl));
  }
  static const Model::Impl& Of(const Model& model) { return *model.impl_; }
  static const std::shared_ptr<const Model::Impl>& Shared(const Model& model) {
    return model.impl_;
  }
  static const Motion::Impl& Of(const Motion& motion) { return *motion.impl_; }
  static const std::shared_ptr<Engine::Impl>& Shared(const Engine& engine) { return engine.impl_; }
  static Actor::Impl& Of(const Actor& actor) { return *actor.impl_; }
};

}  // namespace gamelib::engine
