// WAV files through SDL's own reader, for builds without libsndfile (the Windows build): every
// PCM and float layout SDL reads, converted to 16-bit stereo at the file's rate.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sound/decoded_sound.h"

namespace gamelib {

const char* ReadableSoundFormats() { return "WAV"; }

std::shared_ptr<const DecodedSound> DecodeSoundBytes(const std::vector<uint8_t>& bytes,
                                                     std::string& error) {
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (in == nullptr || SDL_LoadWAV_RW(in, 1, &spec, &data, &length) == nullptr) {
    error = std::string("is not a sound file this build reads (WAV): ") + SDL_GetError();
    return nullptr;
  }
  const std::unique_ptr<Uint8, void (*)(Uint8*)> owned(data, [](Uint8* p) { SDL_FreeWAV(p); });
  if (spec.freq < kMinSoundRate || spec.freq > kMaxSoundRate) {
    error = "has a rate of " + std::to_string(spec.freq) + " Hz, which cannot be played";
    return nullptr;
  }
  if (spec.channels == 0) {
    error = "has no channels";
    return nullptr;
  }
  const Uint32 frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8u * spec.channels;
  const auto maxBytes = static_cast<Uint32>(
      std::min<double>(kMaxSoundSeconds * spec.freq * frameBytes, static_cast<double>(length)));
  // SDL converts the sample format only: its channel mixing goes through floats and would
  // change full-scale samples, and it mixes the channels beyond two in rather than leaving them.
  SDL_AudioCVT convert;
  if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                        spec.channels, spec.freq) < 0) {
    error = std::string("cannot be converted: ") + SDL_GetError();
    return nullptr;
  }
  std::vector<Uint8> work(static_cast<size_t>(maxBytes) * static_cast<size_t>(convert.len_mult));
  std::memcpy(work.data(), data, maxBytes);
  convert.buf = work.data();
  convert.len = static_cast<int>(maxBytes);
  if (SDL_ConvertAudio(&convert) != 0) {
    error = std::string("cannot be converted: ") + SDL_GetError();
    return nullptr;
  }
  const size_t channels = spec.channels;
  const size_t frames = static_cast<size_t>(convert.len_cvt) / (2 * channels);
  std::vector<int16_t> converted(frames * channels);
  std::memcpy(converted.data(), work.data(), converted.size() * 2);
  auto sound = std::make_shared<DecodedSound>();
  sound->rate = spec.freq;
  sound->samples.resize(frames * 2);
  // Mono on both sides; of more channels, the first two.
  for (size_t frame = 0; frame < frames; ++frame) {
    const int16_t* channel = &converted[frame * channels];
    sound->samples[frame * 2] = channel[0];
    sound->samples[frame * 2 + 1] = channel[channels > 1 ? 1 : 0];
  }
  if (sound->samples.empty()) {
    error = "holds no sound";
    return nullptr;
  }
  return sound;
}

}  // namespace gamelib
