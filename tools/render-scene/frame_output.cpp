#include "frame_output.h"

#include <unistd.h>

#include <sstream>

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

bool CheckAudio(const fs::path& audio, std::string& error) {
  std::error_code failure;
  if (!fs::is_regular_file(audio, failure)) {
    error = audio.string() + ": not found";
    return false;
  }
  if (!IsOnPath("ffprobe")) {
    error =
        audio.string() + ": cannot be checked: ffprobe is not installed (Debian package ffmpeg)";
    return false;
  }
  ChildProcess probe;
  std::string output;
  const bool started =
      probe.Start({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                   "stream=codec_type", "-of", "csv=p=0", audio.string()},
                  false, error);
  const bool exited = started && probe.Wait(output);
  std::istringstream lines(output);
  for (std::string line; exited && std::getline(lines, line);) {
    if (line == "audio") return true;
  }
  if (started) error = audio.string() + ": not a sound file ffmpeg can read";
  return false;
}

std::unique_ptr<FrameOutput> OpenOutput(const RenderOptions& options, const FrameRange& range,
                                        std::string& error) {
  return options.outputKind == OutputKind::PngFolder ? OpenPngFolderOutput(options, range, error)
                                                     : OpenVideoOutput(options, range, error);
}

}  // namespace render_scene
