// Sampling motion tracks at a time in frames.
//
// Each sampler takes a cursor: the index of the key that began the span found last time. Time
// that moves forward a little each frame finds its span in one or two steps; any other time is
// found by binary search. The result never depends on the cursor, only the cost does.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "formats/motion_data.h"

namespace gamelib {

struct BoneSample {
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// `track.keys` must not be empty.
BoneSample SampleBoneTrack(const BoneTrack& track, float time, uint32_t& cursor);
float SampleMorphTrack(const MorphTrack& track, float time, uint32_t& cursor);

}  // namespace gamelib
