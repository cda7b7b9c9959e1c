// A long motion plays at once, its physics baked ahead of the play head; a seek past what the
// bake has reached shows how far it has come, the window drawing on, and shows that time once
// the bake gets there.
#include <gtest/gtest.h>

#include <thread>

#include "common/repeated_motion.h"
#include "formats/readers.h"
#include "formats/writers.h"
#include "player_under_test.h"

namespace gamelib::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class ALongMotion : public PlayerUnderTest {};

TEST_F(ALongMotion, AFarSeekShowsTheBakesProgressWhileTheWindowDrawsOn) {
  // The greeting 300 times over (five minutes): seconds of baking.
  MotionData greeting;
  ReadError error;
  ASSERT_TRUE(
      ReadVmd(ReadFileBytes(dir_.Path() / "mei" / "motion" / "mei_greeting.vmd"), greeting, error));
  const fs::path longFile = dir_.Write("mei/long.vmd", WriteVmd(RepeatedMotion(greeting, 300)));
  const engine::Result<engine::Motion> longMotion = engine::Motion::Load(longFile);
  ASSERT_TRUE(longMotion) << longMotion.Error();
  const double end = longMotion->TotalFrames();

  auto player = Start({"mei/mei.pmd", "mei/long.vmd", "stage/tatami_room.pmd"});
  const Window window = WaitForWindow(*player);
  ASSERT_NE(window, 0u) << "the first picture waited for the bake";
  Keys(window, "space End");
  ASSERT_TRUE(WaitForMorePictures(6)) << "the window stopped drawing while the bake ran";
  const Picture waiting = display_->Capture(window);
  const std::vector<double> frames = ShownFrames();
  ASSERT_LT(frames.back(), end) << "the bake was done at once: the motion is too short to tell";
  // The progress bar: 300 pixels across the middle, its done share white, the rest the picture
  // darkened.
  const int y = waiting.height / 2 + 4;
  int white = 0;
  int dark = 0;
  for (int x = waiting.width / 2 - 150; x < waiting.width / 2 + 150; ++x) {
    const uint8_t* p = waiting.At(x, y);
    white += p[0] > 200 && p[1] > 200 && p[2] > 200;
    dark += p[0] < 110 && p[1] < 110 && p[2] < 110;
  }
  EXPECT_GT(white + dark, 280) << "no progress bar across the middle";
  EXPECT_GT(dark, 0) << "the bar says done while the picture waits";
  EXPECT_TRUE(WaitForShownFrame(end)) << "the end was never shown";
  display_->RequestClose(window);
  EXPECT_EQ(player->WaitForExit(milliseconds(10000)), 0);
}

}  // namespace
}  // namespace gamelib::testing
