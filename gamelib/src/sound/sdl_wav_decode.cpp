// WAV files through SDL's own reader, for builds without libsndfile (the Windows build): every
// PCM and float layout SDL reads, made 16-bit stereo at the file's rate as the libsndfile build
// makes it: the first two channels kept (a mono one on both sides), 16-bit samples unchanged.
// SDL's converter is not used: it goes through floats (32767 comes back as 32766) and mixes
// more channels down.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/log.h"
#include "sound/decoded_sound.h"

namespace gamelib {
namespace {

// The sample at `at` in SDL's `format` as a 16-bit one: wider integers keep their top 16 bits,
// 8-bit ones (unsigned in WAV files) are centred and widened, floats are scaled by 32767.
int16_t SampleAt(const Uint8* at, SDL_AudioFormat format) {
  const unsigned bytes = SDL_AUDIO_BITSIZE(format) / 8u;
  uint32_t bits = 0;
  for (unsigned i = 0; i < bytes; ++i) {
    const unsigned shift = SDL_AUDIO_ISBIGENDIAN(format) ? 8u * (bytes - 1 - i) : 8u * i;
    bits |= static_cast<uint32_t>(at[i]) << shift;
  }
  if (SDL_AUDIO_ISFLOAT(format)) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) return 0;
    return static_cast<int16_t>(std::clamp(std::lround(value * 32767.0f), -32768L, 32767L));
  }
  const unsigned width = 8u * bytes;
  if (!SDL_AUDIO_ISSIGNED(format)) bits ^= 1u << (width - 1);  // offset binary to signed
  // The top 16 bits of the sample, sign included.
  const uint32_t top = width >= 16 ? bits >> (width - 16) : bits << (16 - width);
  return static_cast<int16_t>(static_cast<uint16_t>(top & 0xFFFFu));
}

}  // namespace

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
  const Uint32 sampleBytes = SDL_AUDIO_BITSIZE(spec.format) / 8u;
  const Uint32 frameBytes = sampleBytes * spec.channels;
  if (frameBytes == 0 || (sampleBytes != 1 && sampleBytes != 2 && sampleBytes != 4)) {
    error = "holds samples of a size that cannot be played";
    return nullptr;
  }
  const auto frames = static_cast<size_t>(
      std::min<double>(kMaxSoundSeconds * spec.freq, static_cast<double>(length / frameBytes)));
  auto sound = std::make_shared<DecodedSound>();
  sound->rate = spec.freq;
  sound->samples.resize(frames * 2);
  const Uint32 rightOffset = spec.channels > 1 ? sampleBytes : 0;
  for (size_t i = 0; i < frames; ++i) {
    const Uint8* frame = data + i * frameBytes;
    sound->samples[2 * i] = SampleAt(frame, spec.format);
    sound->samples[2 * i + 1] = SampleAt(frame + rightOffset, spec.format);
  }
  if (sound->samples.empty()) {
    error = "holds no sound";
    return nullptr;
  }
  if (frames < length / frameBytes) {
    LogLine("sound cut after " + std::to_string(static_cast<int>(kMaxSoundSeconds)) + " s");
  }
  return sound;
}

}  // namespace gamelib
