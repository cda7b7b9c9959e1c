// Sound files through libsndfile, which reads WAV, FLAC, OGG (Vorbis and Opus) and MP3 with one
// interface, from the bytes in memory.
#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "sound/decoded_sound.h"

namespace gamelib {
namespace {

// A read-only view of the bytes as libsndfile's virtual file.
struct MemoryFile {
  // Borrowed: the vector must outlive the SNDFILE that reads through this view.
  const std::vector<uint8_t>* bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* data) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(data)->bytes->size());
}

// With SEEK_SET the offset is already the target. A target outside 0 .. size returns -1 and leaves
// the position alone; size itself is allowed, as the end of the data.
sf_count_t Seek(sf_count_t offset, int whence, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  const sf_count_t size = Length(data);
  sf_count_t to = offset;
  if (whence == SEEK_CUR) to = file->position + offset;
  if (whence == SEEK_END) to = size + offset;
  if (to < 0 || to > size) return -1;
  file->position = to;
  return to;
}

sf_count_t Read(void* out, sf_count_t count, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  const sf_count_t left = Length(data) - file->position;
  // Seek and Read keep the position within the data, so `left` is not negative and the clamp's
  // bounds stay in order. At the end this gives 0 bytes.
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
  if (n > 0) std::memcpy(out, file->bytes->data() + file->position, static_cast<size_t>(n));
  file->position += n;
  return n;
}

// Fills the write slot of the callback table; the file is opened with SFM_READ.
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* data) { return static_cast<MemoryFile*>(data)->position; }

}  // namespace

const char* ReadableSoundFormats() { return "WAV, FLAC, OGG, MP3"; }

std::shared_ptr<const DecodedSound> DecodeSoundBytes(const std::vector<uint8_t>& bytes,
                                                     std::string& error) {
  // The order is that of SF_VIRTUAL_IO's members: length, seek, read, write, tell.
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  MemoryFile memory{&bytes};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (file == nullptr) {
    // There is no handle after a failed open, so the reason is asked for with null.
    error = std::string("is not a sound file this build reads (") + ReadableSoundFormats() +
            "): " + sf_strerror(nullptr);
    return nullptr;
  }
  // Closes the file on every return below. Declared after `memory`, it is destroyed first, while
  // the callbacks' data still exists.
  const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(file, &sf_close);
  if (info.channels < 1 || info.samplerate < kMinSoundRate || info.samplerate > kMaxSoundRate) {
    error = "has " + std::to_string(info.channels) + " channels at " +
            std::to_string(info.samplerate) + " Hz, which cannot be played";
    return nullptr;
  }
  auto sound = std::make_shared<DecodedSound>();
  sound->rate = info.samplerate;
  const auto maxFrames = static_cast<size_t>(kMaxSoundSeconds * info.samplerate);
  // Decoded in blocks, however many frames the header claims.
  constexpr size_t kBlockFrames = 4096;
  const auto channels = static_cast<size_t>(info.channels);
  std::vector<int16_t> block(kBlockFrames * channels);
  bool cut = false;
  for (;;) {
    // Counts frames, not single samples, which is why the block holds kBlockFrames * channels
    // values.
    const sf_count_t got =
        sf_readf_short(file, block.data(), static_cast<sf_count_t>(kBlockFrames));
    if (got <= 0) break;
    for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
      const int16_t left = block[i * channels];
      const int16_t right = channels > 1 ? block[i * channels + 1] : left;
      sound->samples.push_back(left);
      sound->samples.push_back(right);
    }
    // The limit is tested after whole blocks, so the samples can run past it and are trimmed. At
    // 44100 Hz maxFrames is 52 920 000; the 12 920th block brings 52 920 320 frames, and the last
    // 320 go.
    if (sound->FrameCount() >= maxFrames) {
      cut = sf_readf_short(file, block.data(), 1) > 0;
      sound->samples.resize(std::min(sound->samples.size(), maxFrames * 2));
      break;
    }
  }
  // An error after some samples were decoded does not refuse the file: what was read up to there
  // is played.
  if (sf_error(file) != SF_ERR_NO_ERROR && sound->samples.empty()) {
    error = std::string("cannot be decoded: ") + sf_strerror(file);
    return nullptr;
  }
  if (sound->samples.empty()) {
    error = "holds no sound";
    return nullptr;
  }
  if (cut) LogLine("sound cut after " + std::to_string(static_cast<int>(kMaxSoundSeconds)) + " s");
  return sound;
}

}  // namespace gamelib
