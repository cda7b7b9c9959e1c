/*
 * Measures the sound file with ffprobe and builds the ffmpeg arguments that read and encode it.
 * Times cross between motion frames and seconds here, at 30 frames per second.
 */
#include "sound_track.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "child_process.h"

namespace render_scene {

std::optional<double> SoundFrames(const std::filesystem::path& audio, std::string& error) {
  ChildProcess probe;
  std::string output;
  if (!probe.Start({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                    "default=noprint_wrappers=1:nokey=1", FfmpegFileName(audio)},
                   false, error)) {
    return std::nullopt;
  }
  double seconds = 0.0;
  const bool exited = probe.Wait(output);
  const auto [end, ec] = std::from_chars(output.data(), output.data() + output.size(), seconds);
  // Parsing stops at the first character outside the number, so a trailing newline does no harm.
  // from_chars also accepts "inf" and "nan", hence the isfinite check.
  if (!exited || ec != std::errc() || !std::isfinite(seconds) || seconds < 0.0) {
    error = audio.string() + ": ffprobe cannot tell the sound's length";
    return std::nullopt;
  }
  return seconds * 30.0;
}

std::vector<std::string> SoundInputArguments(const std::filesystem::path& audio, double from) {
  char seconds[32];
  // Motion frame 45 becomes "1.500000".
  std::snprintf(seconds, sizeof seconds, "%.6f", from / 30.0);
  return {"-ss", seconds, "-i", FfmpegFileName(audio)};
}

std::vector<std::string> SoundOutputArguments(OutputKind kind) {
  std::vector<std::string> args;
  switch (kind) {
    case OutputKind::Mp4:
      args = {"-c:a", "aac", "-b:a", "192k"};
      break;
    case OutputKind::Mov:
      args = {"-c:a", "pcm_s16le"};
      break;
    case OutputKind::Webm:
    case OutputKind::Mkv:
    case OutputKind::PngFolder:
      // Opus keeps the sound's exact length.
      args = {"-c:a", "libopus", "-b:a", "160k"};
      break;
  }
  // apad adds silence without end and -shortest stops at the end of the video. Without apad a
  // short song would cut the video off; without -shortest the silence would never stop.
  args.insert(args.end(), {"-af", "apad", "-shortest"});
  return args;
}

}  // namespace render_scene
