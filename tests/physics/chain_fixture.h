// A small physics model built in code: a chain of three capsule links held out sideways from a
// bone-following sphere, free to swing down about Z within joint limits.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "anim/baked_physics.h"
#include "anim/motion_clip.h"
#include "formats/model_data.h"
#include "formats/motion_data.h"

namespace gamelib::testing {

inline constexpr float kLinkLength = 2.0f;
inline constexpr int kLinkCount = 3;

// Bones: 0 "root" at (0, 20, 0), links 1..3 along +X, tip 4. Body 0 follows the root; bodies 1..3
// are simulated links. Joint k pivots link k on body k-1 about Z within +-`firstLimit` (k = 1) or
// +-`otherLimit` radians. The links are simulated in `mode`.
std::shared_ptr<ModelData> HangingChainModel(float firstLimit, float otherLimit,
                                             RigidBodyMode mode = RigidBodyMode::Physics);

// A motion of `frames` frames that keys nothing.
std::shared_ptr<const MotionClip> StillClip(const ModelData& model, uint32_t frames);

// The root moves to +3 and -3 along X and back, twice; its last pose equals its first.
std::shared_ptr<const MotionClip> SwayingClip(const ModelData& model);

// Sample `s` of the record's entry `i`.
const BakedTransform& Sample(const BakedPhysics& record, uint32_t s, size_t i);

// Where a link points in model space (its bind direction is +X).
glm::vec3 LinkDirection(const BakedTransform& link);

// The largest distance any link's start or end moves from sample `a` to sample `b`.
float LargestChange(const BakedPhysics& record, uint32_t a, uint32_t b);

}  // namespace gamelib::testing
