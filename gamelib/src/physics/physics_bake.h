// Bakes a model's rigid-body physics into one of its motions.
#pragma once

#include <memory>
#include <string>

#include "anim/baked_physics.h"
#include "anim/motion_clip.h"
#include "formats/model_data.h"

namespace gamelib {

// Settles the physics at frame 0, runs one pass through the motion, then records the pass that
// continues from where the first ended (so the loop's wrap is seamless). Returns null, with
// `failure` saying why, when the model has no rigid bodies or its physics cannot be built.
std::shared_ptr<const BakedPhysics> BakePhysics(std::shared_ptr<const ModelData> model,
                                                std::shared_ptr<const MotionClip> clip,
                                                std::string& failure);

}  // namespace gamelib
