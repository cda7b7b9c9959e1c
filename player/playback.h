// Playback: the play clock and the song kept together. Every control goes to both, and each
// picture's frame comes from the song while it plays, so the motion follows the music it is
// heard with, at any speed, after any pause or seek.
//
//   Playback playback(song.get());        // null: no song, the wall clock alone
//   playback.SetLength(lastFrame);
//   each picture: double frame = playback.Advance(secondsNow);
#pragma once

#include "gamelib/SongPlayer.h"
#include "play_clock.h"

namespace player {

class Playback {
 public:
  // `song` may be null, or have no song loaded; it must outlive this.
  explicit Playback(gamelib::SongPlayer* song) : song_(song) {}

  // The last frame of the longest of motions, camera and song.
  void SetLength(double frames) { clock_.SetLength(frames); }
  // The frame to draw now for a picture that shows `lead` seconds later (drawing takes time):
  // while playing, that much further on. A pause holds the frame last handed out.
  double Advance(double now, double lead = 0.0);

  void TogglePlaying(double now) { SetPlaying(!clock_.Playing(), now); }
  void SetPlaying(bool playing, double now);
  void Seek(double frame, double now);
  void Step(int count, double now);
  void SetSpeed(double speed, double now);
  void SetLoop(bool loop) { clock_.SetLoop(loop); }

  const PlayClock& Clock() const { return clock_; }
  // Whether the song is the clock now: loaded, playing and not at its end.
  bool SongIsClock() const;

 private:
  bool HasSong() const { return song_ != nullptr && song_->HasSong(); }
  // The song stands where the clock is, playing when it plays and covers that time.
  void FollowClock();

  gamelib::SongPlayer* song_;
  PlayClock clock_;
  double shown_ = 0.0;  // what Advance last handed out
};

}  // namespace player
