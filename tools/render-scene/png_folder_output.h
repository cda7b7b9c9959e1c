// Frames as frame-000000.png, frame-000001.png, ... in a folder, encoded on several threads. A
// folder that already holds files of that naming is refused (CheckOutput), so frames of two runs
// never mix.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frame_output.h"

namespace render_scene {

// The name of a file in `folder` named as this output names its frames, if there is one.
std::optional<std::string> FrameFileIn(const std::filesystem::path& folder);

std::unique_ptr<FrameOutput> OpenPngFolderOutput(const RenderOptions& options, std::string& error);

}  // namespace render_scene
