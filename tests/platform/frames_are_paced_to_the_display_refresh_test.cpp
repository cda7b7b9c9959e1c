// Frame pacing: presents one refresh period apart when the swap does not wait, nothing added when
// it does, and no rush to catch up after a pause.
#include <gtest/gtest.h>

#include "platform/frame_pacer.h"

namespace gamelib {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(FramePacer, QuickSwapsAreSpacedOnePeriodApart) {
  FramePacer pacer(50.0);  // 20 ms
  ASSERT_EQ(pacer.Period(), milliseconds(20));
  const Clock::time_point t0{};
  EXPECT_EQ(pacer.NextFrameStart(t0, t0 + milliseconds(1)), t0 + milliseconds(1));
  Clock::time_point frame = t0 + milliseconds(1);
  for (int i = 1; i <= 5; ++i) {
    // Each frame takes 3 ms of work and a 1 ms swap.
    const Clock::time_point start =
        pacer.NextFrameStart(frame + milliseconds(3), frame + milliseconds(4));
    EXPECT_EQ(start, t0 + milliseconds(1) + i * milliseconds(20)) << "frame " << i;
    frame = start;
  }
}

TEST(FramePacer, ASwapThatWaitsForTheVerticalBlankGetsNothingAdded) {
  FramePacer pacer(60.0);
  const Clock::time_point t0{};
  pacer.NextFrameStart(t0, t0 + microseconds(500));
  const Clock::time_point waited = t0 + milliseconds(17);
  EXPECT_EQ(pacer.NextFrameStart(t0 + milliseconds(2), waited), waited);
}

TEST(FramePacer, AfterAPauseANewScheduleStartsWithoutCatchingUp) {
  FramePacer pacer(50.0);
  const Clock::time_point t0{};
  pacer.NextFrameStart(t0, t0 + milliseconds(1));
  const Clock::time_point late = t0 + milliseconds(500);
  EXPECT_EQ(pacer.NextFrameStart(late - milliseconds(1), late), late);
  EXPECT_EQ(pacer.NextFrameStart(late + milliseconds(2), late + milliseconds(3)),
            late + milliseconds(20));
}

TEST(FramePacer, AnUnknownRefreshRateMeans60Hz) {
  EXPECT_EQ(FramePacer(0.0).Period(), FramePacer(60.0).Period());
  EXPECT_NEAR(std::chrono::duration<double>(FramePacer(-1.0).Period()).count(), 1.0 / 60.0, 1e-9);
}

}  // namespace
}  // namespace gamelib
