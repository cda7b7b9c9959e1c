// What the ffmpeg that render-scene runs can do, asked of it where its versions differ: older
// builds (a Windows ffmpeg 4.x, say) lack options that Debian's has, and an option ffmpeg does not
// know fails the whole encode.
//
//   ContainerArguments(kind, fps, FfmpegHasMovieTimescale());
#pragma once

namespace render_scene {

// Whether ffmpeg's MP4 and MOV muxers take -movie_timescale (ffmpeg 4.3 and later). False too
// when ffmpeg cannot be run: the encode that follows says why.
bool FfmpegHasMovieTimescale();

}  // namespace render_scene
