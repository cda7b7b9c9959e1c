#include "frame_output.h"

#include <unistd.h>

#include "child_process.h"
#include "png_folder_output.h"
#include "video_output.h"

namespace render_scene {
namespace fs = std::filesystem;

namespace {

// The folder that must exist and be writable: the frames' folder when it is there already, else
// the one the output is to be made in.
fs::path FolderToWriteIn(const RenderOptions& options) {
  fs::path output = options.output;
  if (!output.has_filename()) output = output.parent_path();  // "frames/"
  if (options.outputKind == OutputKind::PngFolder && fs::is_directory(output)) return output;
  return output.has_parent_path() ? output.parent_path() : fs::path(".");
}

}  // namespace

bool CheckOutput(const RenderOptions& options, std::string& error) {
  const bool folderOutput = options.outputKind == OutputKind::PngFolder;
  const fs::path existing = FolderToWriteIn(options);
  if (!fs::is_directory(existing)) {
    error =
        options.output.string() + ": cannot be written: " + existing.string() + " is not a folder";
    return false;
  }
  if (access(existing.c_str(), W_OK | X_OK) != 0) {
    error = options.output.string() + ": cannot be written: no permission in " + existing.string();
    return false;
  }
  if (folderOutput && fs::exists(options.output) && !fs::is_directory(options.output)) {
    error = options.output.string() + ": is a file, not a folder for the frames";
    return false;
  }
  // A part's frames share the folder with the other parts' (it checks its own once it knows them).
  if (folderOutput && !options.part && fs::is_directory(options.output)) {
    if (const std::optional<std::string> frame = FrameFileIn(options.output)) {
      error = options.output.string() + ": holds frames of an earlier run (" + *frame +
              "); remove them or choose another folder";
      return false;
    }
  }
  if (!folderOutput && fs::is_directory(options.output)) {
    error = options.output.string() + ": is a folder, not a video file";
    return false;
  }
  if (!folderOutput && !IsOnPath("ffmpeg")) {
    error = options.output.string() +
            ": cannot encode a video: ffmpeg is not installed (Debian package ffmpeg)";
    return false;
  }
  return true;
}

bool CheckInputFile(const fs::path& file, std::string& error) {
  std::error_code failure;
  const fs::file_status status = fs::status(file, failure);
  if (!fs::exists(status)) {
    error = file.string() + ": not found";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = file.string() + ": is not a regular file";
    return false;
  }
  return true;
}

bool CheckAudio(const fs::path& audio, std::string& error) {
  if (!CheckInputFile(audio, error)) return false;
  // Its first seconds are decoded, stopping at the first error: a file that merely looks like a
  // sound to a format probe (random bytes named .mp3) is refused here rather than by the encoder.
  ChildProcess decoder;
  std::string output;
  const bool started =
      decoder.Start({"ffmpeg", "-nostdin", "-v", "error", "-xerror", "-i", FfmpegFileName(audio),
                     "-map", "0:a:0", "-t", "2", "-f", "null", "-"},
                    false, error);
  if (!started) return false;
  if (decoder.Wait(output)) return true;
  error = audio.string() + ": not a sound file ffmpeg can read";
  return false;
}

std::unique_ptr<FrameOutput> OpenOutput(const RenderOptions& options, const FrameRange& range,
                                        std::string& error) {
  return options.outputKind == OutputKind::PngFolder ? OpenPngFolderOutput(options, range, error)
                                                     : OpenVideoOutput(options, range, error);
}

}  // namespace render_scene
