// The song player on SDL's audio: a callback on SDL's audio thread fills each block from the
// playback cursor, under the same lock as every call from the program's thread.
#include <SDL.h>

#include <chrono>
#include <mutex>

#include "core/log.h"
#include "gamelib/SongPlayer.h"
#include "sound/playback_cursor.h"

namespace gamelib {
namespace {

using Clock = std::chrono::steady_clock;

// Blocks of 10 ms: the clock's steps between two blocks stay well under a motion frame, and the
// drivers without a device (dummy, disk), which sleep a block's whole milliseconds, keep time.
constexpr int kBlocksPerSecond = 100;

class SdlSongPlayer final : public SongPlayer {
 public:
  ~SdlSongPlayer() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Start(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = std::string("no audio: ") + SDL_GetError();
      return false;
    }
    started_ = true;
    return true;
  }

  bool Load(const std::filesystem::path& file, std::string& error) override {
    std::shared_ptr<const DecodedSound> sound = DecodeSoundFile(file, error);
    if (!sound) return false;
    if (!OpenDevice(sound->rate, error)) return false;
    std::lock_guard lock(mutex_);
    cursor_.SetSound(std::move(sound), obtained_.freq);
    cursor_.SetSpeed(speed_);
    return true;
  }

  bool HasSong() const override {
    std::lock_guard lock(mutex_);
    return cursor_.Length() > 0.0;
  }
  double Length() const override {
    std::lock_guard lock(mutex_);
    return cursor_.Length();
  }
  void Play() override {
    std::lock_guard lock(mutex_);
    cursor_.SetPlaying(true);
  }
  void Pause() override {
    std::lock_guard lock(mutex_);
    cursor_.SetPlaying(false);
  }
  bool Playing() const override {
    std::lock_guard lock(mutex_);
    return cursor_.Playing();
  }
  void Seek(double seconds) override {
    std::lock_guard lock(mutex_);
    cursor_.Seek(seconds);
  }
  void SetSpeed(double speed) override {
    std::lock_guard lock(mutex_);
    speed_ = speed;
    cursor_.SetSpeed(speed);
  }
  double Position() const override {
    std::lock_guard lock(mutex_);
    const std::chrono::duration<double> since = Clock::now() - lastFill_;
    return cursor_.HeardPosition(since.count());
  }
  bool AtEnd() const override {
    std::lock_guard lock(mutex_);
    return cursor_.AtEnd();
  }
  std::string Description() const override {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string(driver != nullptr ? driver : "(none)") + ", " +
           std::to_string(obtained_.freq) + " Hz, " + std::to_string(obtained_.samples) +
           "-frame blocks";
  }

 private:
  // One device for the player's life, at the first song's rate; later songs at other rates are
  // resampled by the cursor.
  bool OpenDevice(int rate, std::string& error) {
    if (device_ != 0) return true;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(rate / kBlocksPerSecond);
    wanted.callback = &SdlSongPlayer::Fill;
    wanted.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained_, 0);
    if (device_ == 0) {
      error = std::string("no audio output: ") + SDL_GetError();
      return false;
    }
    LogLine("audio output: " + Description());
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  static void SDLCALL Fill(void* self, Uint8* stream, int bytes) {
    auto* player = static_cast<SdlSongPlayer*>(self);
    std::lock_guard lock(player->mutex_);
    player->cursor_.FillBlock(reinterpret_cast<int16_t*>(stream), bytes / 4);
    player->lastFill_ = Clock::now();
  }

  mutable std::mutex mutex_;
  PlaybackCursor cursor_;
  Clock::time_point lastFill_ = Clock::now();
  double speed_ = 1.0;
  bool started_ = false;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec obtained_{};
};

}  // namespace

std::unique_ptr<SongPlayer> SongPlayer::Create(std::string& why) {
  auto player = std::make_unique<SdlSongPlayer>();
  if (!player->Start(why)) return nullptr;
  return player;
}

}  // namespace gamelib
