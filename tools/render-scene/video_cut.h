// Ending a stopped render's sound with its last frame: a render stopped early (Ctrl+C) has
// encoded the song on past the frames it drew (ffmpeg ends a stream with the other only to within
// a few packets). The video's frames are copied as they are and the sound encoded once more from
// the sound file, ending at the last frame's end to the sample.
//
//   CutAtFrames(part, output.cut, options, range, framesDrawn, error)
#pragma once

#include <filesystem>
#include <string>

#include "frame_range.h"
#include "render_options.h"

namespace render_scene {

// Copies the first `frames` frames of `video` (the frames of `range`, encoded for `options`) into
// `cut`, made here without following a link, with options.audio from range's start to the last
// frame's end. False with `error` (and no `cut` left) when it cannot be made.
bool CutAtFrames(const std::filesystem::path& video, const std::filesystem::path& cut,
                 const RenderOptions& options, const FrameRange& range, size_t frames,
                 std::string& error);

}  // namespace render_scene
