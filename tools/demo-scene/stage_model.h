// The demo stage: a round wooden floor (radius 25, top at y = 0) with pumpkins around its back
// and a night-sky backdrop, as a PMX 2.0 model with one root bone.
#pragma once

#include "formats/model_data.h"

namespace gamelib::demo {

inline constexpr float kStageRadius = 25.0f;

ModelData BuildStage();

}  // namespace gamelib::demo
