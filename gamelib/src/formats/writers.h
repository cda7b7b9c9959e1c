// The format writers, the inverse of the readers: used by the demo-scene generator and by the
// tests' fixtures. Writing then reading gives back the same ModelData / MotionData.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/model_data.h"
#include "formats/motion_data.h"

namespace gamelib {

// Writes every PMD section. What PMD cannot hold is mapped as the PMD reader would read it back:
// bone flags become bone types, IK bones fill the IK list, a base morph (the first morph with
// panel 0, or one added in front) lists every vertex the vertex morphs move, shared and own toon
// ramps share the 10-entry toon list, texture and sphere map share the "texture*sphere" name.
// Names are cut to their fields at a character boundary.
std::vector<uint8_t> WritePmd(const ModelData& model);
// Writes PMX 2.0, or 2.1 when model.version >= 2.1; text in model.encoding (UTF-16LE or UTF-8).
// `indexSize` forces every index field to 1, 2 or 4 bytes where the table fits in that size (a
// larger table gets the smallest size that holds it); 0 picks the smallest size for each table.
std::vector<uint8_t> WritePmx(const ModelData& model, int indexSize = 0);
std::vector<uint8_t> WriteVmd(const MotionData& motion);

}  // namespace gamelib
