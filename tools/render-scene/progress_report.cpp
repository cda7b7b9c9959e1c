/*
 * Prints progress and summary lines to standard error, timed by a steady clock that starts when
 * the report is constructed. FrameDone redraws one line in place, and Say and Finish erase that
 * line before printing their own.
 */
#include "progress_report.h"

#include <cstdio>

namespace render_scene {
namespace {

constexpr double kRedrawSeconds = 0.1;

double Rate(size_t frames, double seconds) {
  return seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0;
}

}  // namespace

// Quiet also clears terminal_, so FrameDone needs to test only that one flag.
ProgressReport::ProgressReport(size_t totalFrames, bool terminal, bool quiet)
    : total_(totalFrames), terminal_(terminal && !quiet), quiet_(quiet) {}

double ProgressReport::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressReport::FrameDone(size_t framesDone) {
  if (!terminal_) return;
  const double seconds = Seconds();
  // The last frame is drawn however soon it comes. lastDrawn_ starts at -1, so the first one is
  // drawn too.
  if (framesDone < total_ && seconds - lastDrawn_ < kRedrawSeconds) return;
  lastDrawn_ = seconds;
  const double rate = Rate(framesDone, seconds);
  // With 60 of 240 frames done in 4 s the rate is 15, and the 180 left take 12 s, shown as 0:12.
  const double left = rate > 0.0 ? static_cast<double>(total_ - framesDone) / rate : 0.0;
  const int leftSeconds = static_cast<int>(left + 0.5);
  std::fprintf(stderr, "\rrender-scene: %zu/%zu frames, %.1f fps, %d:%02d left\033[K", framesDone,
               total_, rate, leftSeconds / 60, leftSeconds % 60);
  std::fflush(stderr);
}

void ProgressReport::Say(const std::string& text) {
  if (quiet_) return;
  std::fprintf(stderr, "%srender-scene: %s\n", terminal_ ? "\r\033[K" : "", text.c_str());
}

void ProgressReport::Finish(size_t framesDone, const std::string& summary) {
  if (quiet_) return;
  const double seconds = Seconds();
  std::fprintf(stderr, "%srender-scene: %s in %.1f s (%.1f fps)\n", terminal_ ? "\r\033[K" : "",
               summary.c_str(), seconds, Rate(framesDone, seconds));
}

}  // namespace render_scene
