// BakedPhysics: rigid-body physics worked into one motion at load time.
// For each physics-driven bone, its model-space transform at evenly spaced times of the motion.
// The animator applies it between the bones solved before physics and those solved after, so the
// pose stays a function of the animation time alone.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace gamelib {

struct BakedTransform {  // 28 bytes
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BakedPhysics {
  std::vector<int32_t> bones;    // the physics-driven bones, in sample order
  float framesPerSample = 1.0f;  // sample s is at motion frame s * framesPerSample
  uint32_t sampleCount = 0;
  // samples[s * bones.size() + i]: global transform of bones[i] at sample s.
  std::vector<BakedTransform> samples;
};

}  // namespace gamelib
