#include "video_output.h"

#include <cstdio>
#include <memory>

#include "child_process.h"
#include "frame_queue.h"
#include "gamelib/engine.h"
#include "output_sizing.h"

namespace render_scene {
namespace fs = std::filesystem;
namespace {

std::string Seconds(double frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", frames / 30.0);
  return text;
}

class VideoOutput final : public FrameOutput {
 public:
  VideoOutput(fs::path output, fs::path part, std::FILE* partFile, size_t frameBytes)
      : output_(std::move(output)),
        part_(std::move(part)),
        partFile_(partFile, &std::fclose),
        queue_(1, FramesInFlight(frameBytes, 4), [this] {
          return [this](NumberedFrame& frame, std::string& error) {
            if (ffmpeg_.WriteAll(frame.image.rgba.data(), frame.image.rgba.size())) return true;
            error = "ffmpeg stopped taking frames";
            return false;
          };
        }) {}

  ChildProcess& Ffmpeg() { return ffmpeg_; }

  bool Write(gamelib::PixelImage frame) override {
    return queue_.Push(NumberedFrame{0, std::move(frame)});
  }

  bool Finish(std::string& error) override {
    std::string queueError;
    const bool fed = queue_.Drain(queueError);
    std::string messages;
    const bool encoded = ffmpeg_.Wait(messages);
    partFile_.reset();
    if (!fed || !encoded) {
      error = output_.string() + ": ffmpeg failed" + (messages.empty() ? "" : ":\n" + messages);
      return false;
    }
    std::error_code failure;
    fs::rename(part_, output_, failure);
    if (failure) error = output_.string() + ": cannot be written: " + failure.message();
    return !failure;
  }

  void Discard() override {
    std::string ignored;
    queue_.Drain(ignored);
    ffmpeg_.Wait(ignored);
    // Only a file this run made is removed.
    if (!partFile_) return;
    partFile_.reset();
    std::error_code failure;
    fs::remove(part_, failure);
  }

  int PartDescriptor() const { return fileno(partFile_.get()); }

 private:
  fs::path output_;
  fs::path part_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> partFile_{nullptr, &std::fclose};
  ChildProcess ffmpeg_;  // before the queue that writes into it, so it outlives the writer
  FrameQueue queue_;
};

}  // namespace

std::vector<std::string> FfmpegArguments(const RenderOptions& options, const std::string& output) {
  const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
  std::vector<std::string> args = {"ffmpeg",       "-nostdin",
                                   "-hide_banner", "-loglevel",
                                   "error",        "-y",
                                   "-f",           "rawvideo",
                                   "-pix_fmt",     "rgba",
                                   "-video_size",  size,
                                   "-framerate",   std::to_string(options.fps),
                                   "-i",           "pipe:0"};
  if (options.audio) {
    // Motion frame 0 is the sound's start; the video starts at --from.
    args.insert(args.end(), {"-ss", Seconds(options.from)});
    if (options.to) args.insert(args.end(), {"-t", Seconds(*options.to - options.from)});
    args.insert(args.end(), {"-i", FfmpegFileName(*options.audio), "-map", "0:v", "-map", "1:a"});
  }
  if (options.outputKind == OutputKind::Webm) {
    args.insert(args.end(), {"-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-row-mt", "1",
                             "-deadline", "realtime", "-cpu-used", "8"});
  } else {
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18"});
  }
  // MP4 players expect AAC; Matroska and WebM carry Opus, which keeps the sound's exact length.
  if (options.outputKind == OutputKind::Mp4) {
    args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
  } else {
    args.insert(args.end(), {"-c:a", "libopus", "-b:a", "160k"});
  }
  args.insert(args.end(), {"-pix_fmt", "yuv420p"});
  switch (options.outputKind) {
    case OutputKind::Mp4:
      args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4"});
      break;
    case OutputKind::Webm:
      args.insert(args.end(), {"-f", "webm"});
      break;
    case OutputKind::Mkv:
    case OutputKind::PngFolder:
      args.insert(args.end(), {"-f", "matroska"});
      break;
  }
  args.push_back(output);
  return args;
}

std::unique_ptr<FrameOutput> OpenVideoOutput(const RenderOptions& options, std::string& error) {
  fs::path part = options.output;
  part += ".part";
  // ffmpeg writes into the file made here (its -y overwrites only that), never through a link
  // or into a FIFO found under the name.
  std::string why;
  std::FILE* partFile = gamelib::engine::CreateFileForWriting(part, why);
  if (partFile == nullptr) {
    error = part.string() + ": " + why;
    return nullptr;
  }
  auto video = std::make_unique<VideoOutput>(options.output, part, partFile,
                                             FrameBytes(options.width, options.height));
  if (!video->Ffmpeg().Start(FfmpegArguments(options, FfmpegFileName(kPassedFileName)), true, error,
                             video->PartDescriptor())) {
    video->Discard();
    return nullptr;
  }
  return video;
}

}  // namespace render_scene
