// How render-scene has ffmpeg encode its frames: the codec and its settings per container, the
// BT.709 conversion from the frames' sRGB with the colour description written into the stream,
// and the keyframes.
//
// Every frame is encoded from the same settings wherever it is drawn: keyframes fall on a fixed
// interval from the render's first frame, the encoders keep no state across a keyframe (constant
// quantiser, closed groups, fixed frame types, a fixed thread count) and the colour conversion is
// bit-exact. So a part that starts on a keyframe (--part) encodes its frames to the very bytes a
// whole run gives them, and the parts join without a seam.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "render_options.h"

namespace render_scene {

// Output frames from one keyframe to the next: about a second (1 for intra-only ProRes, and for
// PNG frames, which parts may cut anywhere).
size_t KeyframeInterval(OutputKind kind, FrameRate fps);

// The ffmpeg output options for the video stream of `kind`, the frames arriving as RGBA; with
// `alpha`, the transparency is kept (ProRes 4444, VP9).
std::vector<std::string> VideoEncoderArguments(OutputKind kind, FrameRate fps, bool alpha);

// The container: "-f FORMAT" and its options (MP4 and MOV with the index up front). With
// `movieTimescale` (see FfmpegHasMovieTimescale), MP4 and MOV count their whole length in frames
// too; without it in milliseconds, as an ffmpeg older than 4.3 can only.
std::vector<std::string> ContainerArguments(OutputKind kind, FrameRate fps, bool movieTimescale);

}  // namespace render_scene
