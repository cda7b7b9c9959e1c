// Frames as frame-NNNNNN.png in a folder, NNNNNN the frame's number from motion time 0 (the
// motion frame at 30 frames per second), encoded on several threads. A whole render refuses a
// folder that already holds files of that naming (CheckOutput), so frames of two runs never mix;
// a part of a render (--part) shares the folder with its other parts and refuses only files
// numbered as frames it is to draw.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frame_output.h"

namespace render_scene {

// The name of a file in `folder` named as this output names its frames, if there is one; with
// `numbers`, only a frame numbered from numbers->first to numbers->second counts.
std::optional<std::string> FrameFileIn(
    const std::filesystem::path& folder,
    std::optional<std::pair<size_t, size_t>> numbers = std::nullopt);

std::unique_ptr<FrameOutput> OpenPngFolderOutput(const RenderOptions& options,
                                                 const FrameRange& range, std::string& error);

}  // namespace render_scene
