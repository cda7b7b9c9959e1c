// Frames as frame-NNNNNN.png in a folder, NNNNNN the frame's number from motion time 0 (the
// motion frame at 30 frames per second), encoded on several threads.
#pragma once

#include <memory>

#include "frame_output.h"

namespace render_scene {

std::unique_ptr<FrameOutput> OpenPngFolderOutput(const RenderOptions& options,
                                                 const FrameRange& range, std::string& error);

}  // namespace render_scene
