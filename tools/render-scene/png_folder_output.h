// Frames as frame-000000.png, frame-000001.png, ... in a folder, encoded on several threads.
#pragma once

#include <memory>

#include "frame_output.h"

namespace render_scene {

std::unique_ptr<FrameOutput> OpenPngFolderOutput(const RenderOptions& options, std::string& error);

}  // namespace render_scene
