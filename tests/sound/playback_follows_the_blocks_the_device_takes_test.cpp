// The playback cursor: blocks are cut from the song where it stands; the position heard moves
// through the block last handed over and never past it; pause, seek, speed and the song's end.
#include <gtest/gtest.h>

#include <numeric>

#include "sound/playback_cursor.h"

namespace gamelib::testing {
namespace {

constexpr int kRate = 1000;

// A ramp: frame i holds i on the left and -i on the right.
std::shared_ptr<const DecodedSound> Ramp(int frames) {
  auto sound = std::make_shared<DecodedSound>();
  sound->rate = kRate;
  for (int i = 0; i < frames; ++i) {
    sound->samples.push_back(static_cast<int16_t>(i));
    sound->samples.push_back(static_cast<int16_t>(-i));
  }
  return sound;
}

std::vector<int16_t> Block(PlaybackCursor& cursor, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 99);
  cursor.FillBlock(out.data(), frames);
  return out;
}

TEST(Playback, StartsPausedAtZeroAndGivesSilenceUntilPlayed) {
  PlaybackCursor cursor;
  cursor.SetSound(Ramp(100), kRate);
  EXPECT_FALSE(cursor.Playing());
  EXPECT_EQ(Block(cursor, 4), std::vector<int16_t>(8, 0));
  EXPECT_DOUBLE_EQ(cursor.HeardPosition(1.0), 0.0);
}

TEST(Playback, BlocksFollowOneAnotherAndTheHeardPositionMovesThroughTheLast) {
  PlaybackCursor cursor;
  cursor.SetSound(Ramp(100), kRate);
  cursor.SetPlaying(true);
  EXPECT_EQ(Block(cursor, 3), (std::vector<int16_t>{0, 0, 1, -1, 2, -2}));
  const auto second = Block(cursor, 10);  // frames 3 .. 12, 10 ms at 1 kHz
  EXPECT_EQ(second[0], 3);
  EXPECT_EQ(second[18], 12);
  EXPECT_DOUBLE_EQ(cursor.HeardPosition(0.0), 0.003);
  EXPECT_DOUBLE_EQ(cursor.HeardPosition(0.005), 0.008);
  EXPECT_DOUBLE_EQ(cursor.HeardPosition(0.5), 0.013) << "never past what was handed over";
}

TEST(Playback, PauseHoldsThePositionAndSeekMovesIt) {
  PlaybackCursor cursor;
  cursor.SetSound(Ramp(100), kRate);
  cursor.SetPlaying(true);
  Block(cursor, 10);
  cursor.SetPlaying(false);
  EXPECT_EQ(Block(cursor, 2), std::vector<int16_t>(4, 0));
  EXPECT_DOUBLE_EQ(cursor.HeardPosition(1.0), 0.010);
  cursor.Seek(0.050);
  cursor.SetPlaying(true);
  EXPECT_EQ(Block(cursor, 1)[0], 50);
  cursor.Seek(-3.0);
  EXPECT_EQ(Block(cursor, 1)[0], 0);
  cursor.Seek(1e9);
  EXPECT_TRUE(cursor.AtEnd());
}

TEST(Playback, DoubleSpeedTakesEveryOtherFrameAndHalfSpeedInterpolates) {
  PlaybackCursor cursor;
  cursor.SetSound(Ramp(100), kRate);
  cursor.SetPlaying(true);
  cursor.SetSpeed(2.0);
  EXPECT_EQ(Block(cursor, 3), (std::vector<int16_t>{0, 0, 2, -2, 4, -4}));
  EXPECT_DOUBLE_EQ(cursor.HeardPosition(1.0), 0.006);
  cursor.Seek(0.0);
  cursor.SetSpeed(0.5);
  EXPECT_EQ(Block(cursor, 4), (std::vector<int16_t>{0, 0, 1, -1, 1, -1, 2, -2}));  // 0.5 rounds up
}

TEST(Playback, TheEndGivesSilenceAndIsReported) {
  PlaybackCursor cursor;
  cursor.SetSound(Ramp(5), kRate);
  cursor.SetPlaying(true);
  EXPECT_EQ(Block(cursor, 7), (std::vector<int16_t>{0, 0, 1, -1, 2, -2, 3, -3, 4, -4, 0, 0, 0, 0}));
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_DOUBLE_EQ(cursor.HeardPosition(1.0), 0.005);
}

TEST(Playback, AnOutputRateOtherThanTheSongsResamples) {
  PlaybackCursor cursor;
  cursor.SetSound(Ramp(100), kRate / 2);  // the device plays 500 frames a second
  cursor.SetPlaying(true);
  EXPECT_EQ(Block(cursor, 3), (std::vector<int16_t>{0, 0, 2, -2, 4, -4}));
  EXPECT_DOUBLE_EQ(cursor.HeardPosition(0.006), 0.006) << "3 frames at 500 Hz: 6 ms";
}

}  // namespace
}  // namespace gamelib::testing
