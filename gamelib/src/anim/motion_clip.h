// MotionClip: a motion bound to one model's bones and morphs, ready to evaluate.
// Built once per (model, motion) at load; shared read-only by every attachment that plays it.
// The keys of a bone with a fixed axis are confined to that axis here, once, as they are bound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "anim/baked_physics.h"
#include "formats/model_data.h"
#include "formats/motion_data.h"

namespace gamelib {

// The on/off keys of one IK bone's solver, sorted by frame.
struct IkSwitchTrack {
  struct Key {
    uint32_t frame = 0;
    bool enabled = true;
  };
  int32_t bone = -1;
  std::vector<Key> keys;
};

struct MotionClip {
  std::shared_ptr<const MotionData> motion;
  std::vector<int32_t> boneTrackOfBone;    // per model bone: index into motion->boneTracks, or -1
  std::vector<int32_t> morphTrackOfMorph;  // per model morph: index into motion->morphTracks, or -1
  // The tracks of fixed-axis bones, every key turned by its whole angle about the bone's axis;
  // per model bone: index into fixedAxisTracks (played instead of its motion track), or -1.
  std::vector<BoneTrack> fixedAxisTracks;
  std::vector<int32_t> fixedAxisTrackOfBone;
  // Per distinct IK switch name in the property keys (in order of first appearance): bone, or -1.
  std::vector<int32_t> ikBoneOfSwitch;
  std::vector<IkSwitchTrack> ikSwitches;     // one per IK bone the property keys name
  float totalTime = 0.0f;                    // motion->totalFrames
  std::vector<std::string> unmatchedTracks;  // bone and morph track names the model lacks (logged)
  // Physics worked into this motion at load; null when the model has none or it could not be built.
  std::shared_ptr<const BakedPhysics> physics;
};

// Binds by name (names compared as CP932 bytes cut to the field width VMD uses).
std::shared_ptr<const MotionClip> BindMotion(const ModelData& model,
                                             std::shared_ptr<const MotionData> motion);
// Binds a motion that plays on `source` to `model` by bone and morph order instead of name.
std::shared_ptr<const MotionClip> BindMotionByOrder(const ModelData& model, const ModelData& source,
                                                    std::shared_ptr<const MotionData> motion);

// Whether the solver of IK bone `track.bone` runs at `time`: the latest key at or before it,
// the first key before any, on when there are no keys.
bool IkEnabledAt(const IkSwitchTrack& track, float time);

}  // namespace gamelib
