// Joining the pieces that renders with --part 1/N ... N/N made into one video: ffmpeg's concat
// copies their frames as they are (each piece starts on a keyframe and was encoded with the same
// settings, so the frames are those of a single run) and adds the sound once, over the whole.
#pragma once

#include <string>

#include "render_options.h"

namespace render_scene {

enum class JoinFailure { None, Input, Output };

// Joins options.join into options.output; on failure `error` says why and whether a piece or the
// output was at fault.
JoinFailure JoinPieces(const RenderOptions& options, std::string& error);

}  // namespace render_scene
