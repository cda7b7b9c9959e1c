#include "ffmpeg_features.h"

#include <string>

#include "child_process.h"

namespace render_scene {

bool FfmpegHasMovieTimescale() {
  // The muxer's help lists its options; the movie's timescale comes near its end, within the
  // last kilobytes that ChildProcess keeps.
  ChildProcess ffmpeg;
  std::string error;
  if (!ffmpeg.Start({"ffmpeg", "-nostdin", "-hide_banner", "-h", "muxer=mp4"}, false, error)) {
    return false;
  }
  std::string help;
  return ffmpeg.Wait(help) && help.find("-movie_timescale") != std::string::npos;
}

}  // namespace render_scene
