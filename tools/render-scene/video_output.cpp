/*
 * Encodes frames by piping them into a running ffmpeg that writes a ".part" file beside the
 * output. OpenVideoOutput creates that file and starts ffmpeg, Write queues frames, and the
 * queue's writer feeds them to the pipe. Finish drains the queue, waits for ffmpeg, cuts the sound
 * if the render stopped early, and renames the file to its final name. Discard ends the same
 * machinery but removes the file. part_ names the file still to be renamed or removed, and is
 * empty once the output is in place.
 */
#include "video_output.h"

#include <cstdio>
#include <memory>

#include "child_process.h"
#include "encoder_settings.h"
#include "ffmpeg_features.h"
#include "frame_queue.h"
#include "gamelib/engine.h"
#include "output_sizing.h"
#include "sound_track.h"
#include "video_cut.h"

namespace render_scene {
namespace fs = std::filesystem;
namespace {

class VideoOutput final : public FrameOutput {
 public:
  VideoOutput(const RenderOptions& options, const FrameRange& range, fs::path part)
      : output_(options.output),
        part_(std::move(part)),
        options_(options),
        range_(range),
        queue_(1, FramesInFlight(FrameBytes(options.width, options.height), 4), [this] {
          // Raw video carries no frame numbers, so ffmpeg takes frames in the order their bytes
          // arrive. The function holds `this`, so the object must stay where it was built.
          return [this](NumberedFrame& frame, std::string& error) {
            if (ffmpeg_.WriteAll(frame.image.rgba.data(), frame.image.rgba.size())) return true;
            error = "ffmpeg stopped taking frames";
            return false;
          };
        }) {}

  ChildProcess& Ffmpeg() { return ffmpeg_; }

  bool Write(gamelib::PixelImage frame) override {
    // handedOver_ numbers the frames from 0 and later tells Finish how many there were.
    return queue_.Push(NumberedFrame{handedOver_++, std::move(frame)});
  }

  bool Finish(std::string& error) override {
    std::string queueError;
    const bool fed = queue_.Drain(queueError);
    std::string messages;
    // Waited for even when draining failed, so the child is not left running and its messages can
    // go into the error.
    const bool encoded = ffmpeg_.Wait(messages);
    if (!fed || !encoded) {
      error = output_.string() + ": ffmpeg failed" + (messages.empty() ? "" : ":\n" + messages);
      return false;
    }
    std::error_code failure;
    // With 300 frames in the range and 120 handed over, the sound is cut after 120. A silent video
    // needs no cut.
    if (options_.audio && handedOver_ < range_.count) {
      // Stopped early: the sound is cut where the frames end.
      fs::path cut = output_;
      cut += ".cut.part";
      if (!CutAtFrames(part_, cut, options_, range_, handedOver_, error)) return false;
      fs::remove(part_, failure);
      // From here the cut file is the one to rename, or to remove in Discard. If the cut fails,
      // part_ still names the first file.
      part_ = cut;
    }
    fs::rename(part_, output_, failure);
    // Tells a later Discard that there is nothing left to remove.
    if (!failure) part_.clear();
    if (failure) error = output_.string() + ": cannot be written: " + failure.message();
    return !failure;
  }

  void Discard() override {
    std::string ignored;
    // The queue and ffmpeg are both ended before the file is removed, so neither is still writing
    // to it.
    queue_.Drain(ignored);
    ffmpeg_.Wait(ignored);
    // Only a file this run made is removed (it is there until Finish has renamed it).
    if (part_.empty()) return;
    std::error_code failure;
    fs::remove(part_, failure);
  }

 private:
  fs::path output_;
  fs::path part_;
  RenderOptions options_;
  FrameRange range_;
  size_t handedOver_ = 0;
  ChildProcess ffmpeg_;  // before the queue that writes into it, so it outlives the writer
  FrameQueue queue_;
};

}  // namespace

std::vector<std::string> FfmpegArguments(const RenderOptions& options, const FrameRange& range,
                                         const std::string& output) {
  const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
  const std::string rate =
      std::to_string(options.fps.numerator) + "/" + std::to_string(options.fps.denominator);
  std::vector<std::string> args = {
      "ffmpeg",   "-nostdin", "-hide_banner", "-loglevel", "error",      "-y", "-f", "rawvideo",
      "-pix_fmt", "rgba",     "-video_size",  size,        "-framerate", rate, "-i", "pipe:0"};
  if (options.audio) {
    const std::vector<std::string> sound = SoundInputArguments(*options.audio, range.Time(0));
    args.insert(args.end(), sound.begin(), sound.end());
    // Frames are input 0 and the sound file input 1. Without the explicit mapping, ffmpeg could
    // pick a cover picture in the sound file as the video.
    args.insert(args.end(), {"-map", "0:v", "-map", "1:a"});
  }
  // Any background that is not fully opaque asks for alpha: 254 does, 255 does not.
  const bool alpha = options.background.a < 255;
  const std::vector<std::string> video =
      VideoEncoderArguments(options.outputKind, options.fps, alpha);
  args.insert(args.end(), video.begin(), video.end());
  if (options.audio) {
    const std::vector<std::string> sound = SoundOutputArguments(options.outputKind);
    args.insert(args.end(), sound.begin(), sound.end());
  }
  const std::vector<std::string> container =
      ContainerArguments(options.outputKind, options.fps, FfmpegHasMovieTimescale());
  args.insert(args.end(), container.begin(), container.end());
  args.push_back(output);
  return args;
}

std::unique_ptr<FrameOutput> OpenVideoOutput(const RenderOptions& options, const FrameRange& range,
                                             std::string& error) {
  fs::path part = options.output;
  // Appended to the whole name: clip.mp4 becomes clip.mp4.part, in the same folder as the output.
  part += ".part";
  // ffmpeg writes into the file made here (its -y overwrites only that), never through a link
  // or into a FIFO found under the name.
  std::string why;
  std::FILE* partFile = gamelib::engine::CreateFileForWriting(part, why);
  if (partFile == nullptr) {
    error = part.string() + ": " + why;
    return nullptr;
  }
  auto video = std::make_unique<VideoOutput>(options, range, part);
  if (!video->Ffmpeg().Start(FfmpegArguments(options, range, PassedFileName(part)), true, error,
                             {partFile, part})) {
    // The .part file already exists at this point, so a failed start has to remove it.
    video->Discard();
    return nullptr;
  }
  return video;
}

}  // namespace render_scene
