// Binding motion tracks to a model: CP932 names cut at the VMD field width, names CP932 cannot
// hold, unmatched tracks, binding by bone order, and IK switches.
#include <gtest/gtest.h>

#include "anim_fixtures.h"

namespace gamelib::testing {
namespace {

TEST(BindMotion, MatchesNamesAsCp932BytesCutAtFifteen) {
  ModelData model;
  PushBone(model, "センター", {0, 0, 0});
  // 20 CP932 bytes: the track keeps 15 of them, cutting the eighth character in half.
  PushBone(model, "右腕捩れ補助ボーン１", {0, 0, 0});
  PushBone(model, "Ω∀bone", {0, 0, 0});  // "∀" has a CP932 code; the name binds by bytes
  PushBone(model, "ŉ bone", {0, 0, 0});  // "ŉ" has none: the name binds by UTF-8
  PushBone(model, "lonely", {0, 0, 0});
  Morph smile;
  smile.name = "笑い";
  model.morphs = {smile};

  MotionData motion;
  PushBoneKey(motion, "センター", 0);
  PushBoneKey(motion, "右腕捩れ補助ボーン１", 0);
  ASSERT_EQ(motion.boneTracks.back().rawName.size(), 15u);
  motion.boneTracks.back().name = "右腕捩れ補助ボ\xEF\xBF\xBD";  // as a reader decodes the cut
  PushBoneKey(motion, "Ω∀bone", 0);
  PushBoneKey(motion, "ŉ bone", 0);
  motion.boneTracks.back().rawName = "\x81\x48 bone";  // whatever the writer put there
  PushBoneKey(motion, "missing", 0);
  PushMorphKey(motion, "笑い", 0, 1.0f);
  PushMorphKey(motion, "まばたき", 0, 1.0f);

  const auto clip = BindMotion(model, std::make_shared<MotionData>(motion));
  EXPECT_EQ(clip->boneTrackOfBone, (std::vector<int32_t>{0, 1, 2, 3, -1}));
  EXPECT_EQ(clip->morphTrackOfMorph, (std::vector<int32_t>{0}));
  EXPECT_EQ(clip->unmatchedTracks, (std::vector<std::string>{"missing", "まばたき"}));
  EXPECT_FLOAT_EQ(clip->totalTime, 0.0f);
}

TEST(BindMotion, ByOrderTakesTheSourceModelsIndexOfEachName) {
  ModelData source, target;
  PushBone(source, "first", {0, 0, 0});
  PushBone(source, "second", {0, 0, 0});
  PushBone(source, "third", {0, 0, 0});
  PushBone(target, "eins", {0, 0, 0});
  PushBone(target, "zwei", {0, 0, 0});
  MotionData motion;
  PushBoneKey(motion, "second", 0, {1, 0, 0});
  PushBoneKey(motion, "third", 0, {2, 0, 0});  // index 2 does not exist in the target
  const auto clip = BindMotionByOrder(target, source, std::make_shared<MotionData>(motion));
  EXPECT_EQ(clip->boneTrackOfBone, (std::vector<int32_t>{-1, 0}));
  EXPECT_EQ(clip->unmatchedTracks, (std::vector<std::string>{"third"}));
}

TEST(BindMotion, IkSwitchesBindToIkBonesAsStepsSortedByFrame) {
  ModelData model;
  PushBone(model, "左足ＩＫ", {0, 0, 0}, -1, BoneFlag::Ik);
  PushBone(model, "右足ＩＫ", {0, 0, 0}, -1, BoneFlag::Ik);
  MotionData motion;
  const auto key = [](uint32_t frame, bool left, bool right) {
    PropertyKey k;
    k.frame = frame;
    k.ik = {{"右足ＩＫ", RawName("右足ＩＫ", 20), right},
            {"左足ＩＫ", RawName("左足ＩＫ", 20), left},
            {"無い", RawName("無い", 20), false}};
    return k;
  };
  motion.propertyKeys = {key(30, true, true), key(10, false, true)};
  const auto clip = BindMotion(model, std::make_shared<MotionData>(motion));
  EXPECT_EQ(clip->ikBoneOfSwitch, (std::vector<int32_t>{1, 0, -1}));
  ASSERT_EQ(clip->ikSwitches.size(), 2u);
  const IkSwitchTrack& left = clip->ikSwitches[1];
  EXPECT_EQ(left.bone, 0);
  // Before the first key the first key holds; then the latest key at or before the time.
  EXPECT_FALSE(IkEnabledAt(left, 0.0f));
  EXPECT_FALSE(IkEnabledAt(left, 29.9f));
  EXPECT_TRUE(IkEnabledAt(left, 30.0f));
  EXPECT_TRUE(IkEnabledAt(IkSwitchTrack{}, 5.0f));
}

}  // namespace
}  // namespace gamelib::testing
