// The demo character's dance: a four-second step-and-wave loop at 30 frames per second. Feet
// step on the beat through the leg IK bones, the body bounces and sways, the right arm rises,
// waves and comes down again, and the face blinks and smiles. The last key pose is the first, so
// the loop has no seam.
#pragma once

#include <cstdint>

#include "formats/motion_data.h"

namespace gamelib::demo {

inline constexpr uint32_t kDanceFrames = 120;

MotionData BuildDanceMotion();

}  // namespace gamelib::demo
