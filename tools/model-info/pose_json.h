// model-info MODEL --at ...: the posed skeleton and morph weights at each requested time, as one
// JSON document. Poses come from the library's own animation, in model space (the file's
// left-handed coordinates, the model unplaced at the origin).
#pragma once

#include <cstdio>

#include "pose_source.h"
#include "pose_times.h"

namespace gamelib::tools {

// Writes pose after pose to `out`, so that a long list never has to be held whole. The times
// must fit the motion (FitsMotion).
void WritePoses(PoseSource& source, const TimeRequest& times, std::FILE* out);

}  // namespace gamelib::tools
