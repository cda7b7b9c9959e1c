// What moves each bone besides its own keys: an IK solver (the bone is a link of an IK chain
// whose solver is on), inheritance from another bone, or baked physics.
#pragma once

#include <cstdint>
#include <vector>

#include "anim/motion_clip.h"
#include "formats/model_data.h"

namespace gamelib {

struct BoneDriver {
  bool ik = false;
  bool inheritance = false;
  bool physics = false;
};

class BoneDrivers {
 public:
  // `clip` may be null (the rest pose: every IK solver on, no physics).
  BoneDrivers(const ModelData& model, const MotionClip* clip);

  // One entry per bone, at motion frame `time` (the clip's IK switches decide which solvers run).
  const std::vector<BoneDriver>& At(float time);

 private:
  struct IkChain {
    const IkSwitchTrack* switches = nullptr;  // null: always on
    std::vector<int32_t> links;
  };
  std::vector<IkChain> chains_;
  std::vector<BoneDriver> drivers_;
};

}  // namespace gamelib
