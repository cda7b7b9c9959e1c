// Layering motions that play together on one model: one motion whose tracks are those of all of
// them, a later motion's track replacing an earlier one's of the same name.
//
//   std::shared_ptr<const MotionData> both = LayeredMotion({walk, wave});  // wave's arm on walk
//
// Bone and morph tracks are layered by name (in the order first met). Camera, light, self-shadow
// and property (visibility and IK switch) keys are all of the last motion that has any of that
// kind. The layered motion lasts as long as the longest.
#pragma once

#include <memory>
#include <span>

#include "formats/motion_data.h"

namespace gamelib {

// The motion itself when there is one; null when there are none.
std::shared_ptr<const MotionData> LayeredMotion(
    std::span<const std::shared_ptr<const MotionData>> motions);

}  // namespace gamelib
