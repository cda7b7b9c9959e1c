// Where rendered frames go: numbered PNG files in a folder, or a video encoded by ffmpeg. Frames
// are handed over in order and written on other threads while the next ones render.
#pragma once

#include <memory>
#include <string>

#include "frame_range.h"
#include "gamelib/pixel_image.h"
#include "render_options.h"

namespace render_scene {

class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  // Takes the next frame; waits while the writers are behind. False once writing has failed.
  virtual bool Write(gamelib::PixelImage frame) = 0;
  // Writes out every frame handed over and completes the output (a video becomes playable under
  // its name). False with `error` when something could not be written.
  virtual bool Finish(std::string& error) = 0;
  // After a failure: removes what was written.
  virtual void Discard() = 0;
};

// Checks, before anything is loaded, that the output can be made: the folder or the file's
// folder exists, is writable, and for a video that ffmpeg can be found. False with `error`.
bool CheckOutput(const RenderOptions& options, std::string& error);
// False with `error` ("not found", "is not a regular file") unless `file` is a regular file.
bool CheckInputFile(const std::filesystem::path& file, std::string& error);
// False with `error` when `audio` is not a sound file ffmpeg can read.
bool CheckAudio(const std::filesystem::path& audio, std::string& error);

// The output for the frames of `range`.
std::unique_ptr<FrameOutput> OpenOutput(const RenderOptions& options, const FrameRange& range,
                                        std::string& error);

}  // namespace render_scene
