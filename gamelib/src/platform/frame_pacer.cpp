/*
 * Turns the times of a swap into the start of the next frame, carrying the schedule from call to
 * call.
 */
#include "platform/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace gamelib {

FramePacer::FramePacer(double refreshHz)
    : period_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / (refreshHz > 0.0 ? refreshHz : 60.0)))) {}

FramePacer::Clock::time_point FramePacer::NextFrameStart(Clock::time_point swapStart,
                                                         Clock::time_point swapEnd) {
  if (swapEnd - swapStart >= period_ / 2) {  // the driver waited for the vertical blank
    scheduled_ = false;
    return swapEnd;
  }
  if (!scheduled_ || swapEnd > nextStart_ + period_) {
    nextStart_ = swapEnd + period_;
    scheduled_ = true;
    return swapEnd;
  }
  // With a 10 ms period and a slot at 20, a swap ending at 24 starts at once, and the next slot is
  // 30, not 34.
  const Clock::time_point start = std::max(nextStart_, swapEnd);
  nextStart_ += period_;
  return start;
}

void SleepUntil(FramePacer::Clock::time_point when) { std::this_thread::sleep_until(when); }

}  // namespace gamelib
