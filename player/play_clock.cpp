/*
 * Works out the frame from an anchor, a frame and the time it was held, or takes the song's frame
 * as given. Pausing, seeking and changing speed set a new anchor, so earlier time is not counted
 * again.
 */
#include "play_clock.h"

#include <algorithm>
#include <cmath>

namespace player {

void PlayClock::SetLength(double frames) {
  length_ = std::isfinite(frames) ? std::max(frames, 0.0) : 0.0;
  frame_ = std::min(frame_, length_);
  anchorFrame_ = std::min(anchorFrame_, length_);
}

double PlayClock::Advance(double now, std::optional<double> songFrame) {
  if (!playing_) {
    Anchor(now);
    return frame_;
  }
  frame_ =
      songFrame ? *songFrame : anchorFrame_ + (now - anchorTime_) * kMotionFramesPerSecond * speed_;
  if (songFrame) Anchor(now);
  if (frame_ >= length_) {
    if (loop_ && length_ > 0.0) {
      // The overshoot is kept: frame 305 of 300 goes on at 5.
      frame_ = std::fmod(frame_, length_);
      wrapped_ = true;
    } else {
      frame_ = length_;
      playing_ = false;
    }
    Anchor(now);
  }
  frame_ = std::max(frame_, 0.0);
  return frame_;
}

void PlayClock::SetPlaying(bool playing, double now) {
  if (playing && !playing_ && frame_ >= length_) frame_ = 0.0;
  playing_ = playing;
  Anchor(now);
}

void PlayClock::Seek(double frame, double now) {
  frame_ = std::isfinite(frame) ? std::clamp(frame, 0.0, length_) : 0.0;
  Anchor(now);
}

void PlayClock::Step(int count, double now) {
  playing_ = false;
  Seek(std::round(frame_) + count, now);
}

void PlayClock::SetSpeed(double speed, double now) {
  // Anchored first, or the new speed would cover time already played: ten seconds at x1 would jump
  // from frame 300 to 600 at x2.
  Anchor(now);
  speed_ = std::isfinite(speed) ? std::clamp(speed, 1.0 / 16.0, 16.0) : 1.0;
}

bool PlayClock::TakeWrap() {
  const bool wrapped = wrapped_;
  wrapped_ = false;
  return wrapped;
}

}  // namespace player
