/*
 * Resamples a decoded sound into output blocks by linear interpolation and tells which of its
 * seconds is being heard. Positions are kept in the sound's own frames; the device's rate and the
 * speed enter through the step per output frame and the block's duration. FillBlock records each
 * block's start, end and duration for HeardPosition, and a seek or a change of playing state
 * collapses that record to one position until the next fill.
 */
#include "sound/playback_cursor.h"

#include <algorithm>
#include <cmath>

namespace gamelib {

void PlaybackCursor::SetSound(std::shared_ptr<const DecodedSound> sound, int outputRate) {
  sound_ = std::move(sound);
  // At least 1, because FillBlock divides by it.
  outputRate_ = std::max(outputRate, 1);
  playing_ = false;
  Seek(0.0);
}

void PlaybackCursor::SetPlaying(bool playing) {
  if (playing_ == playing) return;
  // The position heard is kept: a pause holds it, a start moves on from it.
  const double heard = frame_;
  playing_ = playing;
  frame_ = heard;
  blockStart_ = blockEnd_ = frame_;
  blockSeconds_ = 0.0;
}

void PlaybackCursor::Seek(double seconds) {
  const double frames = sound_ ? static_cast<double>(sound_->FrameCount()) : 0.0;
  const double rate = sound_ ? sound_->rate : 1.0;
  frame_ = std::clamp(seconds * rate, 0.0, frames);
  // std::clamp lets a NaN through, so it is caught here and becomes the start.
  if (!std::isfinite(frame_)) frame_ = 0.0;
  blockStart_ = blockEnd_ = frame_;
  blockSeconds_ = 0.0;
}

void PlaybackCursor::SetSpeed(double speed) {
  speed_ = std::isfinite(speed) ? std::clamp(speed, 1.0 / 16.0, 16.0) : 1.0;
}

void PlaybackCursor::FillBlock(int16_t* out, int frames) {
  const size_t count = sound_ ? sound_->FrameCount() : 0;
  blockStart_ = frame_;
  blockSeconds_ = static_cast<double>(frames) / outputRate_;
  if (!playing_ || count == 0) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, int16_t{0});
    blockEnd_ = frame_;
    return;
  }
  // A 44100 Hz sound on a 48000 Hz device at speed 2 moves 2 * 44100 / 48000 = 1.8375 sound frames
  // per output frame.
  const double step = speed_ * sound_->rate / outputRate_;
  const int16_t* samples = sound_->samples.data();
  for (int i = 0; i < frames; ++i) {
    if (frame_ >= static_cast<double>(count)) {
      out[2 * i] = out[2 * i + 1] = 0;
      continue;
    }
    // Linear between the two frames around the position.
    const auto at = static_cast<size_t>(frame_);
    // At the last frame both neighbours are that frame, so nothing past the samples is read.
    const size_t next = std::min(at + 1, count - 1);
    const auto share = static_cast<float>(frame_ - static_cast<double>(at));
    for (size_t side = 0; side < 2; ++side) {
      const float a = samples[at * 2 + side];
      const float b = samples[next * 2 + side];
      out[2 * i + static_cast<int>(side)] = static_cast<int16_t>(std::lround(a + (b - a) * share));
    }
    frame_ = std::min(frame_ + step, static_cast<double>(count));
  }
  blockEnd_ = frame_;
}

double PlaybackCursor::FramesToSeconds(double frames) const {
  return sound_ && sound_->rate > 0 ? frames / sound_->rate : 0.0;
}

double PlaybackCursor::HeardPosition(double sinceFill) const {
  if (blockSeconds_ <= 0.0) return FramesToSeconds(frame_);
  const double share = std::clamp(sinceFill / blockSeconds_, 0.0, 1.0);
  return FramesToSeconds(blockStart_ + (blockEnd_ - blockStart_) * share);
}

bool PlaybackCursor::AtEnd() const {
  return !sound_ || frame_ >= static_cast<double>(sound_->FrameCount());
}

}  // namespace gamelib
