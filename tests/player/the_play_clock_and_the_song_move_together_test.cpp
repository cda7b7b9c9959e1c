// The play clock at 30 frames a second of wall time, and with a song, the song's position as
// the clock: pause, seek, step, speed and loop move the clock and the song together.
#include <gtest/gtest.h>

#include "playback.h"

namespace player {
namespace {

TEST(PlayClock, RunsAtThirtyFramesASecondAndPausesWhereItStands) {
  PlayClock clock;
  clock.SetLength(300);
  clock.Advance(10.0, std::nullopt);
  EXPECT_DOUBLE_EQ(clock.Advance(11.0, std::nullopt), 30.0);
  clock.SetPlaying(false, 11.0);
  EXPECT_DOUBLE_EQ(clock.Advance(15.0, std::nullopt), 30.0);
  clock.SetPlaying(true, 15.0);
  EXPECT_DOUBLE_EQ(clock.Advance(15.5, std::nullopt), 45.0);
}

TEST(PlayClock, SeekStepAndSpeed) {
  PlayClock clock;
  clock.SetLength(300);
  clock.Seek(100.4, 0.0);
  EXPECT_DOUBLE_EQ(clock.Advance(1.0, std::nullopt), 130.4);
  clock.Step(1, 1.0);
  EXPECT_FALSE(clock.Playing());
  EXPECT_DOUBLE_EQ(clock.Frame(), 131.0) << "a step lands on a whole frame";
  clock.Step(-2, 1.0);
  EXPECT_DOUBLE_EQ(clock.Frame(), 129.0);
  clock.SetPlaying(true, 2.0);
  clock.SetSpeed(0.5, 2.0);
  EXPECT_DOUBLE_EQ(clock.Advance(4.0, std::nullopt), 159.0);
  clock.Seek(-5.0, 4.0);
  EXPECT_DOUBLE_EQ(clock.Frame(), 0.0);
  clock.Seek(1e9, 4.0);
  EXPECT_DOUBLE_EQ(clock.Frame(), 300.0);
}

TEST(PlayClock, LoopStartsAgainAndWithoutLoopItStopsAtTheEnd) {
  PlayClock clock;
  clock.SetLength(60);
  clock.Advance(0.0, std::nullopt);
  EXPECT_NEAR(clock.Advance(2.5, std::nullopt), 15.0, 1e-9);
  EXPECT_TRUE(clock.TakeWrap());
  EXPECT_FALSE(clock.TakeWrap()) << "reported once";
  clock.SetLoop(false);
  EXPECT_DOUBLE_EQ(clock.Advance(10.0, std::nullopt), 60.0);
  EXPECT_FALSE(clock.Playing());
  clock.SetPlaying(true, 10.0);
  EXPECT_DOUBLE_EQ(clock.Frame(), 0.0) << "play at the end starts again";
}

// A song whose device the test moves by hand.
class FakeSong final : public gamelib::SongPlayer {
 public:
  bool Load(const std::filesystem::path&, std::string&) override { return true; }
  bool HasSong() const override { return true; }
  double Length() const override { return length; }
  void Play() override { playing = !AtEnd(); }
  void Pause() override { playing = false; }
  bool Playing() const override { return playing; }
  void Seek(double seconds) override { position = std::clamp(seconds, 0.0, length); }
  void SetSpeed(double s) override { speed = s; }
  double Position() const override { return position; }
  bool AtEnd() const override { return position >= length; }
  std::string Description() const override { return "fake"; }

  double length = 10.0;
  double position = 0.0;
  double speed = 1.0;
  bool playing = false;
};

TEST(Playback, TheSongIsTheClockWhateverTheWallClockSays) {
  FakeSong song;
  Playback playback(&song);
  playback.SetLength(600);
  playback.SetPlaying(true, 0.0);
  EXPECT_TRUE(song.playing);
  song.position = 1.0;  // the device ran slow: one second of song in five of wall time
  EXPECT_DOUBLE_EQ(playback.Advance(5.0), 30.0);
  EXPECT_TRUE(playback.SongIsClock());
}

TEST(Playback, APictureShownLaterIsPosedThatFarAheadAndAPauseHoldsIt) {
  FakeSong song;
  Playback playback(&song);
  playback.SetLength(600);
  playback.SetPlaying(true, 0.0);
  song.position = 1.0;
  EXPECT_DOUBLE_EQ(playback.Advance(1.0, 0.1), 33.0);
  playback.SetSpeed(2.0, 1.0);
  EXPECT_DOUBLE_EQ(playback.Advance(1.0, 0.1), 36.0);
  // Paused, the picture stays the one last shown, and the song waits there.
  playback.SetPlaying(false, 1.0);
  EXPECT_DOUBLE_EQ(playback.Advance(2.0, 0.1), 36.0);
  EXPECT_DOUBLE_EQ(song.position, 36.0 / 30.0);
  EXPECT_FALSE(song.playing);
}

TEST(Playback, PauseSeekStepAndSpeedReachTheSong) {
  FakeSong song;
  Playback playback(&song);
  playback.SetLength(600);
  playback.SetPlaying(true, 0.0);
  song.position = 2.0;
  playback.Advance(2.0);
  playback.SetPlaying(false, 2.0);
  EXPECT_FALSE(song.playing);
  EXPECT_DOUBLE_EQ(song.position, 2.0);
  playback.Seek(150, 3.0);
  EXPECT_DOUBLE_EQ(song.position, 5.0);
  EXPECT_FALSE(song.playing) << "a seek while paused stays paused";
  playback.Step(3, 3.0);
  EXPECT_DOUBLE_EQ(song.position, 153.0 / 30.0);
  playback.SetSpeed(2.0, 3.0);
  EXPECT_DOUBLE_EQ(song.speed, 2.0);
  playback.SetPlaying(true, 4.0);
  EXPECT_TRUE(song.playing);
}

TEST(Playback, PastTheSongsEndTheWallClockCarriesOnAndALoopStartsTheSongAgain) {
  FakeSong song;
  song.length = 2.0;
  Playback playback(&song);
  playback.SetLength(90);  // three seconds of motion
  playback.SetPlaying(true, 0.0);
  song.position = 2.0;  // the song has ended
  EXPECT_DOUBLE_EQ(playback.Advance(2.0), 60.0);
  EXPECT_FALSE(playback.SongIsClock());
  EXPECT_DOUBLE_EQ(playback.Advance(2.5), 75.0);
  playback.Advance(3.5);  // past the end: the loop starts at 0 with the song
  EXPECT_NEAR(song.position, 0.5, 1e-9);
  EXPECT_TRUE(song.playing);
}

}  // namespace
}  // namespace player
