// PlaybackCursor: where playback of a decoded sound stands, the output blocks it makes from there,
// and the position being heard between two blocks.
//
// The audio device asks for a block at a time (FillBlock); the position heard moves through that
// block as the device plays it, so HeardPosition interpolates from the last block's start to its
// end by the time since it was handed over, and never runs past what was handed. While paused
// the output is silence and the position stands still. A speed other than 1 plays the sound
// faster or slower (its pitch moves with it), so the sound stays the clock at any speed.
//
// Not thread-safe: the device's owner holds a lock around every call.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/decoded_sound.h"

namespace gamelib {

class PlaybackCursor {
 public:
  // Starts paused at the beginning of `sound` (null: silence). `outputRate` is the device's.
  void SetSound(std::shared_ptr<const DecodedSound> sound, int outputRate);
  void SetPlaying(bool playing);
  // Seconds of the sound, held to 0 .. its length.
  void Seek(double seconds);
  // Held to 1/16 .. 16.
  void SetSpeed(double speed);

  // Writes `frames` stereo frames (left, right, ...) and notes the block as the one now playing.
  void FillBlock(int16_t* out, int frames);

  // The sound's second being heard `sinceFill` seconds after the last block was handed over.
  double HeardPosition(double sinceFill) const;
  bool Playing() const { return playing_; }
  // Whether playback has reached the sound's end (it then outputs silence).
  bool AtEnd() const;
  double Length() const { return sound_ ? sound_->Seconds() : 0.0; }

 private:
  double FramesToSeconds(double frames) const;

  std::shared_ptr<const DecodedSound> sound_;
  int outputRate_ = 48000;
  bool playing_ = false;
  double speed_ = 1.0;
  double frame_ = 0.0;  // in the sound's frames, fractional at speeds other than 1
  // The last block: the sound's frames at its start and end, and how long it plays.
  double blockStart_ = 0.0;
  double blockEnd_ = 0.0;
  double blockSeconds_ = 0.0;
};

}  // namespace gamelib
