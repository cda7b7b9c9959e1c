// PlayClock: the motion frame to show, at 30 frames a second of the wall clock or, while a song
// plays, wherever the song is, with the controls every player has: play and pause, seek, step a
// frame, speed, loop.
//
//   PlayClock clock;
//   clock.SetLength(lastFrame);
//   each picture: double frame = clock.Advance(secondsNow, songFrame);  // nullopt: no song
//
// Times are motion frames; `now` is seconds on any steady clock. The song, when given, is the
// clock: the frame is the song's, and the wall clock only carries on from there where the song
// has ended or is absent. At the end the clock pauses, or with loop on starts again at 0; a
// wrap is reported once (TakeWrap) so that the caller seeks the song back too.
#pragma once

#include <optional>

namespace player {

inline constexpr double kMotionFramesPerSecond = 30.0;

class PlayClock {
 public:
  // The last frame; the clock runs over 0 .. length.
  void SetLength(double frames);
  double Length() const { return length_; }

  double Advance(double now, std::optional<double> songFrame);
  double Frame() const { return frame_; }

  bool Playing() const { return playing_; }
  // Play at the end (without loop) starts again from 0.
  void SetPlaying(bool playing, double now);
  // Held to 0 .. length.
  void Seek(double frame, double now);
  // Pauses, then moves to the whole frame `count` frames on (back when negative).
  void Step(int count, double now);
  // Held to 1/16 .. 16.
  void SetSpeed(double speed, double now);
  double Speed() const { return speed_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Loop() const { return loop_; }
  // True once after Advance started again at 0.
  bool TakeWrap();

 private:
  void Anchor(double now) { anchorFrame_ = frame_, anchorTime_ = now; }

  double length_ = 0.0;
  double frame_ = 0.0;
  double anchorFrame_ = 0.0;
  double anchorTime_ = 0.0;
  double speed_ = 1.0;
  bool playing_ = true;
  bool loop_ = true;
  bool wrapped_ = false;
};

}  // namespace player
