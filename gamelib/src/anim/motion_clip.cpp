#include "anim/motion_clip.h"

namespace gamelib {

// Placeholder binding: no tracks matched yet.
std::shared_ptr<const MotionClip> BindMotion(const ModelData& model,
                                             std::shared_ptr<const MotionData> motion) {
  auto clip = std::make_shared<MotionClip>();
  clip->boneTrackOfBone.assign(model.bones.size(), -1);
  clip->morphTrackOfMorph.assign(model.morphs.size(), -1);
  clip->totalTime = static_cast<float>(motion->totalFrames);
  clip->motion = std::move(motion);
  return clip;
}

std::shared_ptr<const MotionClip> BindMotionByOrder(const ModelData& model, const ModelData&,
                                                    std::shared_ptr<const MotionData> motion) {
  return BindMotion(model, std::move(motion));
}

}  // namespace gamelib
