// The summary model-info prints for a model (PMD / PMX, with the motions found beside it and the
// textures it lacks) or a motion (VMD), as one JSON object.
#pragma once

#include <filesystem>
#include <string>

#include "json_writer.h"

namespace gamelib::tools {

// Reads `file` (its kind recognised from its content) and writes its summary. On failure writes
// nothing and says why in `error`.
bool WriteFileSummary(const std::filesystem::path& file, JsonWriter& json, std::string& error);

}  // namespace gamelib::tools
