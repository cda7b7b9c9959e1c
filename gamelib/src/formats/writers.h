// The format writers, the inverse of the readers: used by the demo-scene generator and by the
// tests' fixtures. Writing then reading gives back the same ModelData / MotionData.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/model_data.h"
#include "formats/motion_data.h"

namespace gamelib {

std::vector<uint8_t> WritePmd(const ModelData& model);
// Writes PMX 2.0, or 2.1 when model.version >= 2.1; text in model.encoding (UTF-16LE or UTF-8).
// `indexSize` forces every index field to 1, 2 or 4 bytes; 0 picks the smallest that fits.
std::vector<uint8_t> WritePmx(const ModelData& model, int indexSize = 0);
std::vector<uint8_t> WriteVmd(const MotionData& motion);

}  // namespace gamelib
