// Frames piped as raw RGBA into ffmpeg, which encodes the video (with the sound file, if any)
// into "<output>.part" and is renamed to the output once it has finished. The .part file is made
// here (never through a link, never a FIFO) and handed to ffmpeg as an open descriptor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame_output.h"

namespace render_scene {

// The ffmpeg command line for `options` drawing `range` (the frames arriving on standard input),
// writing to `output` (an ffmpeg name, see FfmpegFileName).
std::vector<std::string> FfmpegArguments(const RenderOptions& options, const FrameRange& range,
                                         const std::string& output);

std::unique_ptr<FrameOutput> OpenVideoOutput(const RenderOptions& options, const FrameRange& range,
                                             std::string& error);

}  // namespace render_scene
