// FLAC, OGG (Vorbis) and MP3 songs decode to what was encoded: the rate, the length (within the
// frames a lossy encoder pads with) and the tone, loud where it was loud and silent where it was
// silent. The files are written with libsndfile here, so this runs where the build reads them.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <ostream>

#include "common/fixtures.h"
#include "sound/decoded_sound.h"

namespace gamelib::testing {
namespace {

constexpr int kRate = 44100;

struct Format {
  const char* name;
  const char* extension;
  int format;
  size_t lengthSlack;  // frames a lossy encoder may add or drop
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

// One second: half a second of a 440 Hz tone at half volume, then half a second of silence.
std::filesystem::path WriteToneThenSilence(const TempDir& dir, const Format& format) {
  const std::filesystem::path file = dir.Path() / (std::string("song.") + format.extension);
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = format.format;
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  EXPECT_NE(out, nullptr) << sf_strerror(nullptr);
  if (out == nullptr) return file;
  // Floats: libsndfile 1.2.0's MP3 encoder garbles 16-bit input.
  std::vector<float> samples(kRate * 2, 0.0f);
  for (int i = 0; i < kRate / 2; ++i) {
    const double tone = 16000.0 / 32768.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / kRate);
    samples[2 * i] = samples[2 * i + 1] = static_cast<float>(tone);
  }
  sf_writef_float(out, samples.data(), kRate);
  sf_close(out);
  return file;
}

double Loudness(const DecodedSound& sound, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += std::abs(static_cast<double>(sound.samples[2 * i]));
  return sum / static_cast<double>(to - from);
}

class CompressedSongs : public ::testing::TestWithParam<Format> {};

TEST_P(CompressedSongs, DecodeToTheirRateLengthAndTone) {
  TempDir dir;
  const std::filesystem::path file = WriteToneThenSilence(dir, GetParam());
  std::string error;
  const auto sound = DecodeSoundFile(file, error);
  ASSERT_NE(sound, nullptr) << error;
  EXPECT_EQ(sound->rate, kRate);
  EXPECT_NEAR(static_cast<double>(sound->FrameCount()), kRate,
              static_cast<double>(GetParam().lengthSlack));
  // The mean of |16000 sin| is 16000 * 2 / pi, about 10 200.
  EXPECT_NEAR(Loudness(*sound, kRate / 10, kRate * 4 / 10), 10200.0, 800.0);
  EXPECT_LT(Loudness(*sound, kRate * 7 / 10, kRate * 9 / 10), 100.0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompressedSongs,
    ::testing::Values(Format{"Flac", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0},
                      Format{"OggVorbis", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2048},
                      Format{"Mp3", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 4096}),
    [](const ::testing::TestParamInfo<Format>& format) { return format.param.name; });

}  // namespace
}  // namespace gamelib::testing
