// DecodedSound: a whole sound file decoded into memory as 16-bit stereo at the file's own rate,
// ready to be played from any position. Mono files are doubled onto both sides; files with more
// than two channels keep their first two.
//
//   std::string error;
//   std::shared_ptr<const DecodedSound> song = DecodeSoundFile("song.ogg", error);
//   if (!song) LogLine("song.ogg: " + error);
//
// Files come from anyone: only regular files up to kMaxSoundFileBytes are read, rates outside
// 8 000 .. 192 000 Hz and files without a single sample are refused, and decoding stops (with a
// log line) after kMaxSoundSeconds, so a lying header can neither hang the load nor take all
// memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gamelib {

inline constexpr uintmax_t kMaxSoundFileBytes = uintmax_t{512} << 20;
inline constexpr double kMaxSoundSeconds = 20.0 * 60.0;
inline constexpr int kMinSoundRate = 8000;
inline constexpr int kMaxSoundRate = 192000;

struct DecodedSound {
  int rate = 0;                  // frames per second
  std::vector<int16_t> samples;  // left, right, left, right, ...

  size_t FrameCount() const { return samples.size() / 2; }
  double Seconds() const { return rate > 0 ? static_cast<double>(FrameCount()) / rate : 0.0; }
};

// Which formats this build reads, for messages: "WAV, FLAC, OGG, MP3" or "WAV".
const char* ReadableSoundFormats();

// The file decoded, or null with `error` saying why (without the file's name).
std::shared_ptr<const DecodedSound> DecodeSoundFile(const std::filesystem::path& file,
                                                    std::string& error);

// Decoding from bytes already in memory; what DecodeSoundFile does after reading the file.
std::shared_ptr<const DecodedSound> DecodeSoundBytes(const std::vector<uint8_t>& bytes,
                                                     std::string& error);

}  // namespace gamelib
