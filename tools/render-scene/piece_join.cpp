/*
 * Joins rendered pieces into one video by copying their video stream, adding a sound track if one
 * is given. JoinPieces checks the pieces, takes the frame rate from the first with ffprobe, lists
 * them all in a scratch file and has ffmpeg write a .part file, which gets the output's name only
 * after ffmpeg succeeds. Each failure is sorted into Input or Output, from which main picks the
 * exit code.
 */
#include "piece_join.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "child_process.h"
#include "encoder_settings.h"
#include "ffmpeg_features.h"
#include "frame_output.h"
#include "gamelib/engine.h"
#include "host_system.h"
#include "sound_track.h"

namespace render_scene {
namespace fs = std::filesystem;
namespace {

// A quoted name for ffmpeg's concat list, read only as a file.
std::string ListEntry(const fs::path& piece) {
  std::string quoted = "file '";
  // ffmpeg resolves a relative name against the list's own folder, here the temporary one, so the
  // names must be absolute.
  for (const char c : FfmpegFileName(fs::absolute(piece))) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
      // added and the quoting opened again.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'\n";
}

// The list of pieces in a temporary file of our own, gone when the join ends.
class PieceList {
 public:
  bool Write(const std::vector<fs::path>& pieces, std::string& error) {
    std::string text;
    for (const fs::path& piece : pieces) text += ListEntry(piece);
    if (WriteScratchFile("render-scene-pieces", text, name_, error)) return true;
    error = "cannot write the list of pieces: " + error;
    return false;
  }
  const fs::path& Name() const { return name_; }
  ~PieceList() {
    std::error_code ignored;
    // name_ is set once the file exists, even if writing it then fails, so a half-written list is
    // removed too; empty means none was made.
    if (!name_.empty()) fs::remove(name_, ignored);
  }

 private:
  fs::path name_;
};

// The frame rate the piece was encoded at, as ffprobe reads it.
std::optional<FrameRate> RateOf(const fs::path& piece, std::string& error) {
  ChildProcess probe;
  std::string output;
  if (!probe.Start({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                    "stream=r_frame_rate", "-of", "csv=p=0", FfmpegFileName(piece)},
                   false, error)) {
    return std::nullopt;
  }
  const bool exited = probe.Wait(output);
  // ffprobe gives the rate as a ratio such as 30000/1001, which ParseFrameRate keeps exact.
  std::optional<FrameRate> rate = exited ? ParseFrameRate(output) : std::nullopt;
  if (!rate) error = piece.string() + ": not a video that render-scene made";
  return rate;
}

}  // namespace

JoinFailure JoinPieces(const RenderOptions& options, std::string& error) {
  for (const fs::path& piece : options.join) {
    if (!CheckInputFile(piece, error)) return JoinFailure::Input;
  }
  const std::optional<FrameRate> rate = RateOf(options.join.front(), error);
  if (!rate) return JoinFailure::Input;
  // Must live until ffmpeg has ended, as its destructor deletes the file ffmpeg reads.
  PieceList list;
  if (!list.Write(options.join, error)) return JoinFailure::Output;
  // ffmpeg writes into the .part file made here (its -y overwrites only that), never through a
  // link or into a FIFO found under the name.
  fs::path part = options.output;
  part += ".part";
  std::string why;
  std::FILE* partFile = gamelib::engine::CreateFileForWriting(part, why);
  if (!partFile) {
    error = part.string() + ": " + why;
    return JoinFailure::Output;
  }
  // The concat reader refuses absolute paths unless -safe is 0.
  std::vector<std::string> args = {
      "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
      "-f",     "concat",   "-safe",        "0",         "-i",    FfmpegFileName(list.Name())};
  if (options.audio) {
    // The list is input 0, so the sound has to be added after it to be the input 1 that "1:a"
    // names.
    const std::vector<std::string> sound = SoundInputArguments(*options.audio, options.from);
    args.insert(args.end(), sound.begin(), sound.end());
    args.insert(args.end(), {"-map", "0:v", "-map", "1:a"});
  } else {
    args.insert(args.end(), {"-map", "0:v"});
  }
  // Copying loses no quality and can cut between pieces because each part starts on a keyframe.
  args.insert(args.end(), {"-c:v", "copy"});
  if (options.audio) {
    const std::vector<std::string> sound = SoundOutputArguments(options.outputKind);
    args.insert(args.end(), sound.begin(), sound.end());
  }
  const std::vector<std::string> container =
      ContainerArguments(options.outputKind, *rate, FfmpegHasMovieTimescale());
  args.insert(args.end(), container.begin(), container.end());
  // Comes last, since ffmpeg applies options to the file named after them.
  args.push_back(PassedFileName(part));

  ChildProcess ffmpeg;
  std::string messages;
  std::error_code ignored;
  if (!ffmpeg.Start(args, false, error, {partFile, part})) {
    fs::remove(part, ignored);
    return JoinFailure::Output;
  }
  // A failed run counts as Input, and ffmpeg's own messages are appended to the error.
  if (!ffmpeg.Wait(messages)) {
    fs::remove(part, ignored);
    error = options.output.string() + ": the pieces cannot be joined" +
            (messages.empty() ? "" : ":\n" + messages);
    return JoinFailure::Input;
  }
  std::error_code failure;
  // The .part file lies in the output's folder, so this is a plain rename that replaces an
  // existing file.
  fs::rename(part, options.output, failure);
  if (failure) {
    error = options.output.string() + ": cannot be written: " + failure.message();
    fs::remove(part, ignored);
    return JoinFailure::Output;
  }
  return JoinFailure::None;
}

}  // namespace render_scene
