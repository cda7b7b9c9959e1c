/*
 * Merges several motions into one new MotionData, with later motions taking precedence. Bone and
 * morph tracks are merged by name, while the other kinds of key are taken whole from a single
 * motion. The counts are worked out from the merged tracks, so LayeredTracks must run before
 * KeyCount. The motions passed in are left unchanged and, when there are several, must not be
 * null.
 */
#include "api/motion_layers.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace gamelib {
namespace {

// Tracks of every motion by name: a later track replaces an earlier one in its place.
template <typename Track>
std::vector<Track> LayeredTracks(std::span<const std::shared_ptr<const MotionData>> motions,
                                 std::vector<Track> MotionData::*tracks) {
  std::vector<Track> layered;
  std::unordered_map<std::string, size_t> placeOfName;
  for (const auto& motion : motions) {
    for (const Track& track : (*motion).*tracks) {
      // try_emplace leaves a known name's place alone. Tracks leg, arm followed by arm, head give
      // leg, the second arm, head. A name repeated within one motion is replaced in the same way.
      const auto [place, added] = placeOfName.try_emplace(track.name, layered.size());
      if (added) {
        layered.push_back(track);
      } else {
        layered[place->second] = track;
      }
    }
  }
  return layered;
}

// The keys of the last motion with keys of that kind.
template <typename Key>
std::vector<Key> LastKeys(std::span<const std::shared_ptr<const MotionData>> motions,
                          std::vector<Key> MotionData::*keys) {
  // Searched from the back, so a last motion without such keys does not hide those of an earlier
  // one.
  for (auto motion = motions.rbegin(); motion != motions.rend(); ++motion) {
    if (!((**motion).*keys).empty()) return (**motion).*keys;
  }
  return {};
}

template <typename Track>
uint32_t KeyCount(const std::vector<Track>& tracks) {
  size_t count = 0;
  for (const Track& track : tracks) count += track.keys.size();
  return static_cast<uint32_t>(count);
}

}  // namespace

std::shared_ptr<const MotionData> LayeredMotion(
    std::span<const std::shared_ptr<const MotionData>> motions) {
  if (motions.empty()) return nullptr;
  // The caller gets the same shared object here, not a copy.
  if (motions.size() == 1) return motions.front();
  auto layered = std::make_shared<MotionData>();
  layered->oldHeader = motions.back()->oldHeader;
  layered->modelName = motions.back()->modelName;
  layered->boneTracks = LayeredTracks(motions, &MotionData::boneTracks);
  layered->morphTracks = LayeredTracks(motions, &MotionData::morphTracks);
  layered->cameraKeys = LastKeys(motions, &MotionData::cameraKeys);
  layered->lightKeys = LastKeys(motions, &MotionData::lightKeys);
  layered->selfShadowKeys = LastKeys(motions, &MotionData::selfShadowKeys);
  layered->propertyKeys = LastKeys(motions, &MotionData::propertyKeys);
  // Replaced tracks do not count: a leg of 5 keys and an arm of 10, layered with an arm of 3, give
  // 8.
  layered->boneKeyCount = KeyCount(layered->boneTracks);
  layered->morphKeyCount = KeyCount(layered->morphTracks);
  for (const auto& motion : motions) {
    layered->totalFrames = std::max(layered->totalFrames, motion->totalFrames);
    // Dropped keys are gathered from every motion, including those whose tracks were replaced.
    layered->droppedKeys.insert(layered->droppedKeys.end(), motion->droppedKeys.begin(),
                                motion->droppedKeys.end());
  }
  return layered;
}

}  // namespace gamelib
