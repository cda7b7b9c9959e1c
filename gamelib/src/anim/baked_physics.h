// BakedPhysics: rigid-body physics worked into one motion.
// For each physics-driven bone, its model-space transform at evenly spaced times of the motion.
// The animator applies it between the bones solved before physics and those solved after, so the
// pose stays a function of the animation time alone. The record is sized for every sample when
// its bake starts and takes memory as it is filled, in order; `progress` says how far (see
// BakeProgress).
#pragma once

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "anim/bake_progress.h"
#include "anim/baked_samples.h"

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
  BakedSamples<BakedTransform> samples;
  BakeProgress progress;
  // What keeps the record's size counted against the budget of all records while it lives.
  std::shared_ptr<const void> budgetShare;

  // The two samples a time lies between and how far it is from the first (0 at a sample: then
  // both are that sample).
  struct Span {
    uint32_t first = 0, second = 0;
    float fraction = 0.0f;
  };
  Span SpanAt(float frame) const {
    const uint32_t last = sampleCount - 1;
    const float at = std::min(std::max(frame, 0.0f) / framesPerSample, static_cast<float>(last));
    Span span;
    span.first = std::min(static_cast<uint32_t>(at), last);
    span.fraction = std::clamp(at - static_cast<float>(span.first), 0.0f, 1.0f);
    span.second = span.fraction > 0.0f ? std::min(span.first + 1, last) : span.first;
    return span;
  }
};

}  // namespace gamelib
