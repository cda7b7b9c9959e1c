// PhysicsWorld: one model's rigid bodies and joints in a Bullet world of their own.
//
// Built at the bind pose from ModelData. Bone-following bodies are moved to their bones from the
// outside (blending between two sets of targets across sub-steps); simulated bodies are read back
// as the globals they give their bones. Each world is independent of every other, so worlds may
// run on several threads at once.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/model_data.h"

namespace gamelib {

class PhysicsWorld {
 public:
  struct DrivenBone {
    int32_t bone = -1;
    size_t body = 0;                // the simulated body that drives it
    bool keepsTranslation = false;  // only the rotation comes from the body
  };

  // Null, with `failure` saying why, when the model's bodies or joints cannot be simulated.
  static std::unique_ptr<PhysicsWorld> Create(const ModelData& model, std::string& failure);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The bones simulated bodies drive, parents before children; one body per bone.
  const std::vector<DrivenBone>& DrivenBones() const { return drivenBones_; }

  // Puts every body at its bone-following pose for `globals` (per bone, model space), at rest,
  // and makes that pose both kinematic targets.
  void Reset(std::span<const glm::mat4> globals);
  // While settling, simulated bodies lose their motion much faster than their own damping says,
  // so they come to rest in a short time; off again restores the model's damping.
  void SetSettling(bool settling);
  // A cut from the pose `from` to the pose `to`: bone-following bodies move there at once and
  // simulated bodies are carried along with their bones, keeping their motion relative to them.
  void Jump(std::span<const glm::mat4> from, std::span<const glm::mat4> to);
  // The previous targets become the start of the blend; `globals` give the new end.
  void SetTargets(std::span<const glm::mat4> globals);
  // Moves the bone-following bodies to the blend of the two targets at `t` (0..1), then steps.
  void Step(float t, float seconds);
  // bodyPose * inverse(O): the model-space global the body gives its bone.
  glm::mat4 BoneGlobalFromBody(size_t body) const;

 private:
  struct Bullet;
  PhysicsWorld();

  std::unique_ptr<Bullet> bullet_;
  std::vector<DrivenBone> drivenBones_;
};

}  // namespace gamelib
