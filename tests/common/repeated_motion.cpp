/*
 * Lengthens a motion by appending shifted copies of every kind of key, then scales the counts and
 * the length to match.
 */
#include "common/repeated_motion.h"

namespace gamelib::testing {
namespace {

template <typename Key>
void Repeat(std::vector<Key>& keys, uint32_t times, uint32_t period) {
  // Fixed before the loop, so only the original keys are copied.
  const size_t count = keys.size();
  keys.reserve(count * times);
  for (uint32_t copy = 1; copy < times; ++copy) {
    for (size_t i = 0; i < count; ++i) {
      Key key = keys[i];
      key.frame += copy * period;
      keys.push_back(key);
    }
  }
}

}  // namespace

MotionData RepeatedMotion(const MotionData& motion, uint32_t times) {
  MotionData out = motion;
  // Frames 0 to 30 give a period of 31: the second copy starts at 31, and two copies end at 30 +
  // 31 = 61.
  const uint32_t period = motion.totalFrames + 1;
  for (BoneTrack& track : out.boneTracks) Repeat(track.keys, times, period);
  for (MorphTrack& track : out.morphTracks) Repeat(track.keys, times, period);
  Repeat(out.cameraKeys, times, period);
  Repeat(out.lightKeys, times, period);
  Repeat(out.selfShadowKeys, times, period);
  Repeat(out.propertyKeys, times, period);
  out.boneKeyCount *= times;
  out.morphKeyCount *= times;
  out.totalFrames = motion.totalFrames + (times - 1) * period;
  return out;
}

}  // namespace gamelib::testing
