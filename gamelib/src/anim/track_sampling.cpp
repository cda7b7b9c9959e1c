/*
 * Samples bone and morph tracks by finding the key span around a time and blending its two ends.
 * Both samplers share FindSpan, which tries the caller's cursor and the key after it before
 * searching, and stores the index it found for the next call.
 */
#include "anim/track_sampling.h"

#include <algorithm>
#include <span>

#include "anim/bezier_curve.h"
#include "anim/first_key_after.h"

namespace gamelib {
namespace {

// The index k of the last key with frame <= time (0 when time is before the first key).
template <typename Key>
uint32_t FindSpan(std::span<const Key> keys, float time, uint32_t& cursor) {
  const auto n = static_cast<uint32_t>(keys.size());
  const auto starts = [&](uint32_t k) { return static_cast<float>(keys[k].frame) <= time; };
  // The bounds test comes first, so a cursor left over from a longer track is rejected, not read.
  // Of several keys on one frame only the last one holds.
  const auto holds = [&](uint32_t k) {
    return k < n && starts(k) && (k + 1 == n || !starts(k + 1));
  };
  if (holds(cursor)) return cursor;
  if (holds(cursor + 1)) return cursor = cursor + 1;
  const auto after = FirstKeyAfter(keys, time);
  const auto index = static_cast<uint32_t>(after - keys.begin());
  cursor = index == 0 ? 0 : index - 1;
  return cursor;
}

float SpanFraction(uint32_t f0, uint32_t f1, float time) {
  // f1 is greater than f0 in both callers: FindSpan picks the last key at or before the time, and
  // times before the first key have already returned.
  return std::clamp((time - static_cast<float>(f0)) / static_cast<float>(f1 - f0), 0.0f, 1.0f);
}

}  // namespace

BoneSample SampleBoneTrack(const BoneTrack& track, float time, uint32_t& cursor) {
  const std::span<const BoneKey> keys(track.keys);
  const uint32_t k = FindSpan(keys, time, cursor);
  const BoneKey& k0 = keys[k];
  // Covers times on a key, before the first one and after the last, so the track holds its end
  // values.
  if (k + 1 == keys.size() || time <= static_cast<float>(k0.frame)) {
    return {k0.translation, k0.rotation};
  }
  const BoneKey& k1 = keys[k + 1];
  const float s = SpanFraction(k0.frame, k1.frame, time);
  BoneSample out;
  for (int c = 0; c < 3; ++c) {
    // The curves of a span are stored with the key that ends it: 0 to 2 for the translation axes,
    // 3 for the rotation.
    const float w = BezierWeight(k1.curves[c], s);
    out.translation[c] = k0.translation[c] + (k1.translation[c] - k0.translation[c]) * w;
  }
  out.rotation =
      glm::normalize(glm::slerp(k0.rotation, k1.rotation, BezierWeight(k1.curves[3], s)));
  return out;
}

float SampleMorphTrack(const MorphTrack& track, float time, uint32_t& cursor) {
  const std::span<const MorphKey> keys(track.keys);
  const uint32_t k = FindSpan(keys, time, cursor);
  const MorphKey& k0 = keys[k];
  if (k + 1 == keys.size() || time <= static_cast<float>(k0.frame)) return k0.weight;
  const MorphKey& k1 = keys[k + 1];
  // Morph weights blend in a straight line: from 0 at frame 10 to 1 at frame 20, time 15 gives
  // 0.5.
  return k0.weight + (k1.weight - k0.weight) * SpanFraction(k0.frame, k1.frame, time);
}

}  // namespace gamelib
