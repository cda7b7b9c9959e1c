// PoseRecorder: turns the bodies of a PhysicsWorld into the driven bones' model-space globals,
// one sample per frame, as the animator will show them.
//
// A simulated body gives its bone the global bodyPose * inverse(O). A bone that keeps its
// position (mode 2) takes only the rotation: it stays where its local offset puts it from its
// parent's final global, so a chain of such bones stays joined when the bones above it swing.
#pragma once

#include <span>
#include <vector>

#include "anim/baked_physics.h"
#include "formats/model_data.h"
#include "physics/physics_world.h"

namespace gamelib {

class PoseRecorder {
 public:
  PoseRecorder(const ModelData& model, const PhysicsWorld& world);

  // Writes one transform per driven bone, in the world's order, for the current body poses and
  // the frame's animated globals. False when any of them is not finite.
  bool Record(std::span<const glm::mat4> animated, std::span<BakedTransform> samples);

 private:
  const ModelData& model_;
  const PhysicsWorld& world_;
  std::vector<size_t> order_;       // driven bones and the bones below them, parents first
  std::vector<int> drivenEntry_;    // per bone: its entry in world.DrivenBones(), or -1
  std::vector<glm::mat4> globals_;  // this frame's final globals
};

}  // namespace gamelib
