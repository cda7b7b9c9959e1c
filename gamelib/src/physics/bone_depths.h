// Depth of every bone in the model's hierarchy (roots are 0), for parent-first orders.
#pragma once

#include <vector>

#include "formats/model_data.h"

namespace gamelib {

// A parent loop (possible in a damaged file) is cut where it closes, so this always ends.
std::vector<int> BoneDepths(const ModelData& model);

}  // namespace gamelib
