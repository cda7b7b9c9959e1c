// SongPlayer: a sound file (WAV, FLAC, OGG, MP3; WAV only in builds without libsndfile) played
// through the system's audio output, and the position being heard, to use as a clock.
//
//   std::string why;
//   std::unique_ptr<gamelib::SongPlayer> song = gamelib::SongPlayer::Create(why);
//   if (song && song->Load("song.ogg", why)) song->Play();
//   ... each frame: double seconds = song->Position();
//
// The position follows the samples the audio device has taken, not a timer, so whatever the
// device's real pace, a picture drawn at Position() matches what is heard. Pause, Seek and
// SetSpeed (the pitch moves with the speed) take effect at the device's next block. All calls
// belong to one thread; the device plays on its own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace gamelib {

class SongPlayer {
 public:
  // Opens the default audio output; null, with `why`, when there is none. SDL_AUDIODRIVER
  // chooses another driver ("disk" writes what is played to a file at the pace of a device).
  static std::unique_ptr<SongPlayer> Create(std::string& why);
  virtual ~SongPlayer() = default;

  // Decodes the whole file and stands paused at its start. False, with `error` saying what is
  // wrong with the file (without its name), when it cannot be played; the last song stays.
  virtual bool Load(const std::filesystem::path& file, std::string& error) = 0;
  virtual bool HasSong() const = 0;
  // Seconds.
  virtual double Length() const = 0;

  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual bool Playing() const = 0;
  // Seconds from the song's start, held to 0 .. Length().
  virtual void Seek(double seconds) = 0;
  // 1: as recorded; held to 1/16 .. 16.
  virtual void SetSpeed(double speed) = 0;
  // The second of the song being heard now.
  virtual double Position() const = 0;
  // Whether playback has reached the song's end.
  virtual bool AtEnd() const = 0;
  // What plays it, for the log: the driver and the format it took.
  virtual std::string Description() const = 0;
};

}  // namespace gamelib
