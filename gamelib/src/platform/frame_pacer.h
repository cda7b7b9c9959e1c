// FramePacer: keeps presents one display refresh apart where the swap does not wait for the
// vertical blank itself (software GL, virtual displays), so animation advances per displayed
// frame instead of racing.
//
// A swap that blocks for at least half a refresh period is taken as the driver's own wait; then
// the pacer adds nothing. Otherwise presents are held to a fixed schedule of one period each; a
// present that comes more than a period late (a pause, a slow frame) starts a new schedule
// instead of rushing to catch up.
#pragma once

#include <chrono>

namespace gamelib {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // 60 Hz when the display does not say (refreshHz <= 0).
  explicit FramePacer(double refreshHz);

  // After a swap that ran from `swapStart` to `swapEnd`: when the next frame may begin.
  Clock::time_point NextFrameStart(Clock::time_point swapStart, Clock::time_point swapEnd);
  Clock::duration Period() const { return period_; }

 private:
  Clock::duration period_;
  Clock::time_point nextStart_{};
  bool scheduled_ = false;
};

// Sleeps until `when` (returns at once when it has passed).
void SleepUntil(FramePacer::Clock::time_point when);

}  // namespace gamelib
