// A motion with NaN and infinite keys among its good ones plays exactly as the good ones alone
// would, physics included: the character stays drawn, where the bad keys once turned every
// matrix of the pose into NaN and the picture into nothing.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "common/fixtures.h"
#include "common/scene_pictures.h"
#include "common/test_models.h"
#include "formats/readers.h"
#include "formats/writers.h"

namespace gamelib::testing {
namespace {

// `motion` with a key that no pose can use added beside existing keys of several tracks: NaN and
// infinite translations, rotations and morph weights, and one past the motion's end.
MotionData WithBadKeys(MotionData motion) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (size_t t = 0; t < motion.boneTracks.size(); t += 3) {
    std::vector<BoneKey>& keys = motion.boneTracks[t].keys;
    BoneKey bad = keys.front();
    bad.frame += 1;
    if (t % 2 == 0) {
      bad.translation.y = nan;
    } else {
      bad.rotation.w = inf;
    }
    keys.insert(keys.begin() + 1, bad);
  }
  BoneKey late = motion.boneTracks.front().keys.back();
  late.frame = motion.totalFrames + 100;
  late.rotation = glm::quat(nan, nan, nan, nan);
  motion.boneTracks.front().keys.push_back(late);
  for (MorphTrack& track : motion.morphTracks) {
    MorphKey bad = track.keys.front();
    bad.frame += 1;
    bad.weight = -inf;
    track.keys.insert(track.keys.begin() + 1, bad);
  }
  return motion;
}

// Pictures of the character on its own at a few times of the motion.
std::vector<PixelImage> Pictures(const std::filesystem::path& model,
                                 const std::filesystem::path& motion, float& totalTime) {
  std::string why;
  std::unique_ptr<ScenePictures> scene = ScenePictures::Create(why);
  if (!scene) return {};
  std::string error;
  EXPECT_TRUE(scene->LoadCharacter(model, motion, error)) << error;
  if (!error.empty()) return {};
  totalTime = scene->Character().TotalTime(scene->CharacterSlot());
  std::vector<PixelImage> pictures;
  for (const float time : {0.0f, 7.5f, 21.0f, 40.0f, totalTime}) {
    scene->Character().SetTime(scene->CharacterSlot(), time);
    pictures.push_back(scene->RenderCharacterOn(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
  }
  return pictures;
}

TEST(MotionWithBadKeys, PlaysItsGoodKeysWithTheCharacterDrawn) {
  REQUIRE_MODELS(models);
  const std::filesystem::path model = models / "mei" / "mei.pmd";
  const std::filesystem::path clean = models / "mei" / "motion" / "mei_greeting.vmd";
  MotionData motion;
  ReadError readError;
  ASSERT_TRUE(ReadVmd(ReadFileBytes(clean), motion, readError)) << readError.Describe();
  TempDir folder;
  const std::filesystem::path damaged = folder.Write("damaged.vmd", WriteVmd(WithBadKeys(motion)));

  float cleanTime = 0.0f;
  float damagedTime = 0.0f;
  const std::vector<PixelImage> expected = Pictures(model, clean, cleanTime);
  ASSERT_FALSE(expected.empty()) << "no headless rendering here";
  const std::vector<PixelImage> actual = Pictures(model, damaged, damagedTime);
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_EQ(damagedTime, cleanTime);
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::vector<uint8_t> black = {0, 0, 0, 255};
    size_t drawn = 0;
    for (size_t p = 0; p + 4 <= actual[i].rgba.size(); p += 4) {
      drawn += !std::equal(black.begin(), black.end(), actual[i].rgba.begin() + p);
    }
    EXPECT_GT(drawn, 10000u) << "picture " << i << ": the character is not drawn";
    ExpectSamePicture(expected[i], actual[i], "bad_keys_" + std::to_string(i));
  }
}

}  // namespace
}  // namespace gamelib::testing
