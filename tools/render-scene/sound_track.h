// The song under the frames: how long it is, and the ffmpeg options that take the slice of it
// the frames show (the sound starts at motion frame 0) and end it with the last frame, padded
// with silence when the sound is the shorter. An interrupted render's sound stops with its
// frames.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "render_options.h"

namespace render_scene {

// The sound's length in motion frames (30 per second); nothing, with `error`, when ffprobe
// cannot tell.
std::optional<double> SoundFrames(const std::filesystem::path& audio, std::string& error);

// The input options reading `audio` from motion time `from`.
std::vector<std::string> SoundInputArguments(const std::filesystem::path& audio, double from);
// The output options encoding the sound for `kind`, cut to the video's length.
std::vector<std::string> SoundOutputArguments(OutputKind kind);

}  // namespace render_scene
