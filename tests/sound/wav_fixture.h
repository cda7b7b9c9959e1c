// WAV files made in code for the sound tests: 16-bit PCM, any rate and channel count.
#pragma once

#include <cstdint>
#include <vector>

namespace gamelib::testing {

// `samples` interleaved by channel.
std::vector<uint8_t> WavBytes(int rate, int channels, const std::vector<int16_t>& samples);

}  // namespace gamelib::testing
