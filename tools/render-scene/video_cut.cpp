/*
 * Builds a second file from an encoded video and the original sound, ending both after a given
 * number of frames. The target file is created first and handed to ffmpeg, and it is removed again
 * if ffmpeg fails.
 */
#include "video_cut.h"

#include <cstdio>

#include "child_process.h"
#include "encoder_settings.h"
#include "ffmpeg_features.h"
#include "gamelib/engine.h"
#include "sound_track.h"

namespace render_scene {

bool CutAtFrames(const std::filesystem::path& video, const std::filesystem::path& cut,
                 const RenderOptions& options, const FrameRange& range, size_t frames,
                 std::string& error) {
  std::string why;
  std::FILE* cutFile = gamelib::engine::CreateFileForWriting(cut, why);
  if (!cutFile) {
    error = cut.string() + ": " + why;
    return false;
  }
  char seconds[48];
  // 100 frames at 30000/1001 per second give 3.336667 seconds. The cast comes first so that the
  // division is not an integer one.
  std::snprintf(seconds, sizeof seconds, "%.6f",
                static_cast<double>(frames) * options.fps.denominator / options.fps.numerator);
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel",
                                   "error",  "-y",       "-i",           FfmpegFileName(video)};
  // Needs options.audio to be set; VideoOutput::Finish checks that before calling.
  const std::vector<std::string> input = SoundInputArguments(*options.audio, range.Time(0));
  args.insert(args.end(), input.begin(), input.end());
  args.insert(args.end(), {"-map", "0:v", "-map", "1:a", "-c:v", "copy"});
  const std::vector<std::string> sound = SoundOutputArguments(options.outputKind);
  args.insert(args.end(), sound.begin(), sound.end());
  // Placed after both inputs, so it limits the output and not the reading of one input.
  args.insert(args.end(), {"-t", seconds});
  const std::vector<std::string> container =
      ContainerArguments(options.outputKind, options.fps, FfmpegHasMovieTimescale());
  args.insert(args.end(), container.begin(), container.end());
  args.push_back(PassedFileName(cut));
  ChildProcess ffmpeg;
  std::string messages;
  if (ffmpeg.Start(args, false, error, {cutFile, cut}) && ffmpeg.Wait(messages)) return true;
  // A reason already in `error` is kept; ffmpeg's own messages are used only when there is none.
  if (error.empty()) {
    error =
        cut.string() + ": ffmpeg cannot cut the video" + (messages.empty() ? "" : ":\n" + messages);
  }
  std::error_code ignored;
  std::filesystem::remove(cut, ignored);
  return false;
}

}  // namespace render_scene
