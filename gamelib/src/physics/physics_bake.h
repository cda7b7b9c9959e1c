// Bakes a model's rigid-body physics into one of its motions.
#pragma once

#include <memory>
#include <string>

#include "anim/baked_physics.h"
#include "anim/motion_clip.h"
#include "formats/model_data.h"

namespace gamelib {

// Settles the bodies at rest, runs an unrecorded pass up to the motion's last frame (over its
// last one and a half seconds at most), then records every frame of the pass that continues from
// there, so the loop's wrap from the last frame to frame 0 is as smooth as the motion. A motion of
// length 0 gets one settled sample. Thread-safe: every call builds its own world.
// Returns null with `failure` empty when there is nothing to simulate (no rigid bodies, or
// bodies that only follow bones), and null with `failure` saying why when the model's physics
// cannot be built, the motion is longer than an hour or the simulation diverges.
std::shared_ptr<const BakedPhysics> BakePhysics(std::shared_ptr<const ModelData> model,
                                                std::shared_ptr<const MotionClip> clip,
                                                std::string& failure);

}  // namespace gamelib
