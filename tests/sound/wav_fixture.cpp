/*
 * Builds a 16-bit PCM WAV file in memory by appending a 44-byte header and then the samples to one
 * vector, so the order of the calls is the file's layout.
 */
#include "sound/wav_fixture.h"

#include <string_view>

namespace gamelib::testing {
namespace {

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  // Low byte first, as RIFF wants: 22050 is 0x5622 and goes out as 22 56.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Put(std::vector<uint8_t>& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

}  // namespace

std::vector<uint8_t> WavBytes(int rate, int channels, const std::vector<int16_t>& samples) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  Put(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 + data.
  Put(out, 36 + dataBytes, 4);
  Put(out, "WAVEfmt ");
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, static_cast<uint32_t>(channels), 2);
  Put(out, static_cast<uint32_t>(rate), 4);
  Put(out, static_cast<uint32_t>(rate * channels * 2), 4);
  Put(out, static_cast<uint32_t>(channels * 2), 2);
  Put(out, 16, 2);
  Put(out, "data");
  Put(out, dataBytes, 4);
  for (const int16_t sample : samples) Put(out, static_cast<uint16_t>(sample), 2);
  return out;
}

}  // namespace gamelib::testing
