/*
 * Gives a control to the clock first and then moves the song to where the clock landed, so
 * clamping is decided in one place. In Advance it runs the other way while the song plays: its
 * position becomes the clock's frame.
 */
#include "playback.h"

#include <algorithm>
#include <optional>

namespace player {

bool Playback::SongIsClock() const { return HasSong() && song_->Playing() && !song_->AtEnd(); }

double Playback::Advance(double now, double lead) {
  std::optional<double> songFrame;
  if (SongIsClock()) songFrame = song_->Position() * kMotionFramesPerSecond;
  const double frame = clock_.Advance(now, songFrame);
  // The song is moved when the clock wrapped, or stopped at the end with the song still playing.
  if (clock_.TakeWrap() || (HasSong() && !clock_.Playing() && song_->Playing())) FollowClock();
  // A lead of 0.02 s at x2 adds 1.2 frames, held to the length.
  shown_ = clock_.Playing()
               ? std::min(frame + lead * kMotionFramesPerSecond * clock_.Speed(), clock_.Length())
               : frame;
  return shown_;
}

void Playback::SetPlaying(bool playing, double now) {
  const bool pausing = clock_.Playing() && !playing;
  clock_.SetPlaying(playing, now);
  // The picture on the screen was posed ahead of the clock: a pause holds that one.
  if (pausing) clock_.Seek(shown_, now);
  FollowClock();
}

void Playback::Seek(double frame, double now) {
  clock_.Seek(frame, now);
  FollowClock();
}

void Playback::Step(int count, double now) {
  clock_.Step(count, now);
  FollowClock();
}

void Playback::SetSpeed(double speed, double now) {
  clock_.SetSpeed(speed, now);
  if (HasSong()) song_->SetSpeed(clock_.Speed());
}

void Playback::FollowClock() {
  if (!HasSong()) return;
  const double seconds = clock_.Frame() / kMotionFramesPerSecond;
  song_->Seek(seconds);
  if (clock_.Playing() && seconds < song_->Length()) {
    song_->Play();
  } else {
    song_->Pause();
  }
}

}  // namespace player
