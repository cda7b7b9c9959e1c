#include "piece_join.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "child_process.h"
#include "encoder_settings.h"
#include "frame_output.h"
#include "gamelib/engine.h"
#include "sound_track.h"

namespace render_scene {
namespace fs = std::filesystem;
namespace {

// A quoted name for ffmpeg's concat list, read only as a file.
std::string ListEntry(const fs::path& piece) {
  std::string quoted = "file 'file:";
  for (const char c : fs::absolute(piece).string()) {
    if (c == '\'') {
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
    name_ = (fs::temp_directory_path() / "render-scene-pieces-XXXXXX").string();
    const int fd = mkostemp(name_.data(), O_CLOEXEC);
    if (fd < 0) {
      error = std::string("cannot make the list of pieces: ") + std::strerror(errno);
      name_.clear();
      return false;
    }
    std::string text;
    for (const fs::path& piece : pieces) text += ListEntry(piece);
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = close(fd) == 0;
    if (!written || !closed) error = "cannot write the list of pieces";
    return written && closed;
  }
  const std::string& Name() const { return name_; }
  ~PieceList() {
    if (!name_.empty()) unlink(name_.c_str());
  }

 private:
  std::string name_;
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
  PieceList list;
  if (!list.Write(options.join, error)) return JoinFailure::Output;
  // ffmpeg writes into the .part file made here (its -y overwrites only that), never through a
  // link or into a FIFO found under the name.
  fs::path part = options.output;
  part += ".part";
  std::string why;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> partFile(
      gamelib::engine::CreateFileForWriting(part, why), &std::fclose);
  if (!partFile) {
    error = part.string() + ": " + why;
    return JoinFailure::Output;
  }
  std::vector<std::string> args = {
      "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
      "-f",     "concat",   "-safe",        "0",         "-i",    FfmpegFileName(list.Name())};
  if (options.audio) {
    const std::vector<std::string> sound = SoundInputArguments(*options.audio, options.from);
    args.insert(args.end(), sound.begin(), sound.end());
    args.insert(args.end(), {"-map", "0:v", "-map", "1:a"});
  } else {
    args.insert(args.end(), {"-map", "0:v"});
  }
  args.insert(args.end(), {"-c:v", "copy"});
  if (options.audio) {
    const std::vector<std::string> sound = SoundOutputArguments(options.outputKind);
    args.insert(args.end(), sound.begin(), sound.end());
  }
  const std::vector<std::string> container = ContainerArguments(options.outputKind, *rate);
  args.insert(args.end(), container.begin(), container.end());
  args.push_back(FfmpegFileName(kPassedFileName));

  ChildProcess ffmpeg;
  std::string messages;
  std::error_code ignored;
  if (!ffmpeg.Start(args, false, error, fileno(partFile.get()))) {
    fs::remove(part, ignored);
    return JoinFailure::Output;
  }
  if (!ffmpeg.Wait(messages)) {
    fs::remove(part, ignored);
    error = options.output.string() + ": the pieces cannot be joined" +
            (messages.empty() ? "" : ":\n" + messages);
    return JoinFailure::Input;
  }
  std::error_code failure;
  fs::rename(part, options.output, failure);
  if (failure) {
    error = options.output.string() + ": cannot be written: " + failure.message();
    fs::remove(part, ignored);
    return JoinFailure::Output;
  }
  return JoinFailure::None;
}

}  // namespace render_scene
