// What render-scene says while it works: on a terminal a progress line redrawn a few times a
// second (frames done of the total, frames per second, time left); otherwise nothing until the
// one summary line at the end. Quiet, it says nothing.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace render_scene {

class ProgressReport {
 public:
  ProgressReport(size_t totalFrames, bool terminal, bool quiet);
  void FrameDone(size_t framesDone);
  // A line of its own, e.g. why the frames start again.
  void Say(const std::string& text);
  // The summary line, e.g. "render-scene: 240 frames 640x480 to out.mp4 in 3.9 s (61.5 fps)".
  void Finish(size_t framesDone, const std::string& summary);

 private:
  double Seconds() const;

  size_t total_;
  bool terminal_;
  bool quiet_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double lastDrawn_ = -1.0;
};

}  // namespace render_scene
