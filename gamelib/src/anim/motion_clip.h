// MotionClip: a motion bound to one model's bones and morphs, ready to evaluate.
// Built once per (model, motion) at load; shared read-only by every attachment that plays it.
#pragma once

#include <memory>
#include <vector>

#include "anim/baked_physics.h"
#include "formats/model_data.h"
#include "formats/motion_data.h"

namespace gamelib {

struct MotionClip {
  std::shared_ptr<const MotionData> motion;
  std::vector<int32_t> boneTrackOfBone;    // per model bone: index into motion->boneTracks, or -1
  std::vector<int32_t> morphTrackOfMorph;  // per model morph: index into motion->morphTracks, or -1
  std::vector<int32_t> ikBoneOfSwitch;     // per IK switch name in the property keys: bone, or -1
  float totalTime = 0.0f;                  // motion->totalFrames
  // Physics worked into this motion at load; null when the model has none or it could not be built.
  std::shared_ptr<const BakedPhysics> physics;
};

// Binds by name (names compared as CP932 bytes cut to the field width VMD uses).
std::shared_ptr<const MotionClip> BindMotion(const ModelData& model,
                                             std::shared_ptr<const MotionData> motion);
// Binds a motion that plays on `source` to `model` by bone and morph order instead of name.
std::shared_ptr<const MotionClip> BindMotionByOrder(const ModelData& model, const ModelData& source,
                                                    std::shared_ptr<const MotionData> motion);

}  // namespace gamelib
