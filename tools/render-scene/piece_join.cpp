#include "piece_join.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "child_process.h"
#include "encoder_settings.h"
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
                    "stream=r_frame_rate", "-of", "csv=p=0", piece.string()},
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
    std::error_code failure;
    if (!fs::is_regular_file(piece, failure)) {
      error = piece.string() + ": not found";
      return JoinFailure::Input;
    }
  }
  const std::optional<FrameRate> rate = RateOf(options.join.front(), error);
  if (!rate) return JoinFailure::Input;
  PieceList list;
  if (!list.Write(options.join, error)) return JoinFailure::Output;
  fs::path part = options.output;
  part += ".part";
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel",
                                   "error",  "-y",       "-f",           "concat",
                                   "-safe",  "0",        "-i",           list.Name()};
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
  args.push_back(part.string());

  ChildProcess ffmpeg;
  std::string messages;
  if (!ffmpeg.Start(args, false, error)) return JoinFailure::Output;
  if (!ffmpeg.Wait(messages)) {
    std::error_code ignored;
    fs::remove(part, ignored);
    error = options.output.string() + ": the pieces cannot be joined" +
            (messages.empty() ? "" : ":\n" + messages);
    return JoinFailure::Input;
  }
  std::error_code failure;
  fs::rename(part, options.output, failure);
  if (failure) {
    error = options.output.string() + ": cannot be written: " + failure.message();
    return JoinFailure::Output;
  }
  return JoinFailure::None;
}

}  // namespace render_scene
