// A long motion made from a real one: the motion played `times` times back to back, each copy
// starting one frame after the last key of the one before, as our VMD writer writes it.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/motion_data.h"

namespace gamelib::testing {

MotionData RepeatedMotion(const MotionData& motion, uint32_t times);

}  // namespace gamelib::testing
