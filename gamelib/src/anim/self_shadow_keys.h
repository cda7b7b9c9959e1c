// The self-shadow state a motion keys: each key holds until the next one (they are steps, not
// curves); before its first key a motion keys nothing.
#pragma once

#include <vector>

#include "formats/motion_data.h"

namespace gamelib {

// The key in force at `time` (motion frames) of keys sorted by frame, or null.
const SelfShadowKey* SelfShadowKeyAt(const std::vector<SelfShadowKey>& keys, float time);

}  // namespace gamelib
