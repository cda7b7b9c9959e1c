// Songs decode whole into 16-bit stereo at their own rate; files that are not songs are refused
// with a reason, whatever their name says.
#include <gtest/gtest.h>

#include <ostream>

#include "common/fixtures.h"
#include "sound/decoded_sound.h"
#include "sound/wav_fixture.h"

namespace gamelib::testing {
namespace {

TEST(WavSongs, MonoIsDoubledOntoBothSidesAtTheFilesRate) {
  // Both ends of the 16-bit range are here, so a conversion that rescales or clips the samples
  // shows up as a changed value.
  const std::vector<int16_t> mono{0, 1000, -1000, 32767, -32768};
  std::string error;
  const auto sound = DecodeSoundBytes(WavBytes(22050, 1, mono), error);
  ASSERT_NE(sound, nullptr) << error;
  EXPECT_EQ(sound->rate, 22050);
  ASSERT_EQ(sound->FrameCount(), mono.size());
  for (size_t i = 0; i < mono.size(); ++i) {
    EXPECT_EQ(sound->samples[2 * i], mono[i]);
    EXPECT_EQ(sound->samples[2 * i + 1], mono[i]);
  }
}

TEST(WavSongs, StereoKeepsItsSidesAndMoreChannelsKeepTheFirstTwo) {
  std::string error;
  const auto stereo = DecodeSoundBytes(WavBytes(48000, 2, {1, 2, 3, 4}), error);
  ASSERT_NE(stereo, nullptr) << error;
  EXPECT_EQ(stereo->samples, (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(stereo->Seconds(), 2.0 / 48000.0);
  // Eight samples over four channels are two frames, 1 2 3 4 and 5 6 7 8; keeping the first two
  // channels of each leaves 1 2 5 6.
  const auto four = DecodeSoundBytes(WavBytes(48000, 4, {1, 2, 3, 4, 5, 6, 7, 8}), error);
  ASSERT_NE(four, nullptr) << error;
  EXPECT_EQ(four->samples, (std::vector<int16_t>{1, 2, 5, 6}));
}

struct BadSong {
  const char* name;
  std::vector<uint8_t> bytes;
};

void PrintTo(const BadSong& song, std::ostream* out) { *out << song.name; }

class BadSongs : public ::testing::TestWithParam<BadSong> {};

TEST_P(BadSongs, AreRefusedWithAReason) {
  std::string error;
  EXPECT_EQ(DecodeSoundBytes(GetParam().bytes, error), nullptr);
  EXPECT_FALSE(error.empty());
}

// Meant for cutting: a size beyond the end would pad with zeros instead. Cut at 30 bytes, a
// WavBytes file stops inside its format chunk, which runs to byte 36, so the data chunk is never
// reached.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// The samples are the same at any rate, so the rate alone decides whether these bytes are refused.
std::vector<uint8_t> WithRate(int rate) { return WavBytes(rate, 1, {1, 2, 3}); }

// NoSamples has a complete header whose data chunk is zero bytes long, so a file can be well
// formed and still be no song.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSongs,
    ::testing::Values(BadSong{"Empty", {}},
                      BadSong{"AModel", ModelBytes(MakeQuadModel(ModelFormat::Pmx))},
                      BadSong{"HeaderCutShort", Truncated(WavBytes(44100, 2, {1, 2, 3, 4}), 30)},
                      BadSong{"NoSamples", WavBytes(44100, 2, {})},
                      BadSong{"RateTooLow", WithRate(100)},
                      BadSong{"RateTooHigh", WithRate(1000000)}),
    [](const ::testing::TestParamInfo<BadSong>& song) { return song.param.name; });

TEST(SongFiles, AFolderOrAMissingFileIsRefusedWithoutReading) {
  TempDir dir;
  std::string error;
  EXPECT_EQ(DecodeSoundFile(dir.Path(), error), nullptr);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_EQ(DecodeSoundFile(dir.Path() / "missing.wav", error), nullptr);
  EXPECT_FALSE(error.empty());
  // A good file in the same folder does decode, so the refusals above come from what the paths
  // name. Two mono samples are two frames.
  const auto file = dir.Write("song.wav", WavBytes(44100, 1, {5, 6}));
  const auto sound = DecodeSoundFile(file, error);
  ASSERT_NE(sound, nullptr) << error;
  EXPECT_EQ(sound->FrameCount(), 2u);
}

}  // namespace
}  // namespace gamelib::testing
