// The demo dance: a seamless eased loop that steps through the leg IK bones and plays on the
// demo character.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "anim/model_animator.h"
#include "character_model.h"
#include "character_skeleton.h"
#include "dance_motion.h"

namespace gamelib::demo {
namespace {

// Built on the first call and then shared by the tests here, which only read it. The static lives
// until the program ends, so references and pointers into its tracks stay valid.
const MotionData& Dance() {
  static const MotionData motion = BuildDanceMotion();
  return motion;
}

// Returns a pointer into motion, valid only while motion lives and its track list is unchanged.
// Null means no track has that name, and the first match wins.
const BoneTrack* TrackOf(const MotionData& motion, std::string_view name) {
  for (const BoneTrack& track : motion.boneTracks) {
    if (track.name == name) return &track;
  }
  return nullptr;
}

TEST(DemoDance, LastsFourToFiveSecondsWithEveryTrackSortedAndSpanningTheLoop) {
  const MotionData& motion = Dance();
  EXPECT_GE(motion.totalFrames, 120u);
  EXPECT_LE(motion.totalFrames, 160u);
  uint32_t boneKeys = 0, morphKeys = 0;
  // Generic because bone and morph keys are different types. A failed ASSERT leaves only this
  // lambda, so the loops below go on adding up keys and checking the other tracks. The size check
  // comes first because front() and back() need a key to look at.
  const auto check = [&motion](const std::string& name, const auto& keys) {
    SCOPED_TRACE(name);
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys.front().frame, 0u);
    EXPECT_EQ(keys.back().frame, motion.totalFrames);
    // Strictly rising, so two keys on one frame fail as well as keys out of order.
    for (size_t k = 1; k < keys.size(); ++k) ASSERT_LT(keys[k - 1].frame, keys[k].frame);
  };
  for (const BoneTrack& track : motion.boneTracks) {
    check(track.name, track.keys);
    boneKeys += static_cast<uint32_t>(track.keys.size());
  }
  for (const MorphTrack& track : motion.morphTracks) {
    check(track.name, track.keys);
    morphKeys += static_cast<uint32_t>(track.keys.size());
  }
  // The totals are stored apart from the tracks, so a key added without updating them shows up
  // here.
  EXPECT_EQ(motion.boneKeyCount, boneKeys);
  EXPECT_EQ(motion.morphKeyCount, morphKeys);
}

TEST(DemoDance, EndsInThePoseItStartsIn) {
  for (const BoneTrack& track : Dance().boneTracks) {
    SCOPED_TRACE(track.name);
    // Exact comparison, with no tolerance: the last key has to repeat the first key's values, not
    // merely come near them.
    EXPECT_EQ(track.keys.front().translation, track.keys.back().translation);
    EXPECT_EQ(track.keys.front().rotation, track.keys.back().rotation);
  }
  for (const MorphTrack& track : Dance().morphTracks) {
    EXPECT_EQ(track.keys.front().weight, track.keys.back().weight) << track.name;
  }
}

TEST(DemoDance, PosesTheCharacterAtItsEndAsAtItsStartIkIncluded) {
  auto character = std::make_shared<const ModelData>(BuildCharacter());
  ModelAnimator animator(character);
  const int slot = animator.Attach(BindMotion(*character, std::make_shared<MotionData>(Dance())));
  ASSERT_TRUE(animator.SetTime(slot, 0.0f));
  // Kept as a copy, because the SetTime calls below pose the same animator again.
  const Pose start = animator.CurrentPose();
  // Half-way the right arm is up, so the pose does change in between.
  ASSERT_TRUE(animator.SetTime(slot, 0.5f * static_cast<float>(Dance().totalFrames)));
  const int32_t hand = BoneIndex(*character, "右手首");
  // Column 3 of a global matrix is its translation, so this compares the hand's height: if it
  // starts at 12, it must be above 17 half-way.
  EXPECT_GT(animator.CurrentPose().globals[hand][3].y, start.globals[hand][3].y + 5.0f);
  ASSERT_TRUE(animator.SetTime(slot, static_cast<float>(Dance().totalFrames)));
  const Pose& end = animator.CurrentPose();
  ASSERT_EQ(end.globals.size(), start.globals.size());
  for (size_t b = 0; b < start.globals.size(); ++b) {
    for (int column = 0; column < 4; ++column) {
      for (int row = 0; row < 4; ++row) {
        // The global matrices are compared rather than the keys, so the outcome of parenting and
        // IK counts too. The tolerance leaves room for rounding along the bone chain.
        ASSERT_NEAR(end.globals[b][column][row], start.globals[b][column][row], 1e-4f)
            << character->bones[b].name;
      }
    }
  }
  EXPECT_EQ(end.morphWeights, start.morphWeights);
}

TEST(DemoDance, EasesEverySpanWithItsOwnCurve) {
  for (const BoneTrack& track : Dance().boneTracks) {
    for (const BoneKey& key : track.keys) {
      for (const BezierCurve& curve : key.curves) {
        // Control points with x equal to y lie on the diagonal, which makes the curve a straight
        // line: (20, 20) and (107, 107) would fail, (20, 0) and (107, 127) pass. One straight
        // curve among a key's curves is enough to fail.
        ASSERT_FALSE(curve.x1 == curve.y1 && curve.x2 == curve.y2) << track.name << " is linear";
        ASSERT_LE(std::max({curve.x1, curve.y1, curve.x2, curve.y2}), 127);
      }
    }
  }
}

TEST(DemoDance, StepsWithTheFootIkBonesSwaysAndWavesAndBlinksAndSmiles) {
  const MotionData& motion = Dance();
  for (const char* foot : {"左足ＩＫ", "右足ＩＫ"}) {
    const BoneTrack* track = TrackOf(motion, foot);
    ASSERT_NE(track, nullptr) << foot;
    // Finds the key with the greatest y. Only the keys are looked at, not the eased positions
    // between them: heights of 0, 1.2 and 0 give 1.2, which passes.
    const float highest = std::max_element(track->keys.begin(), track->keys.end(),
                                           [](const BoneKey& a, const BoneKey& b) {
                                             return a.translation.y < b.translation.y;
                                           })
                              ->translation.y;
    EXPECT_GT(highest, 0.5f) << foot << " never lifts";
  }
  for (const char* bone : {"センター", "上半身", "右腕", "右ひじ"}) {
    EXPECT_NE(TrackOf(motion, bone), nullptr) << bone;
  }
  for (const char* morph : {"まばたき", "笑い"}) {
    EXPECT_TRUE(std::any_of(motion.morphTracks.begin(), motion.morphTracks.end(),
                            [morph](const MorphTrack& t) { return t.name == morph; }))
        << morph;
  }
}

TEST(DemoDance, NamesOnlyBonesAndMorphsTheCharacterHas) {
  const ModelData character = BuildCharacter();
  const auto hasBone = [&character](const std::string& name) {
    return std::any_of(character.bones.begin(), character.bones.end(),
                       [&name](const Bone& b) { return b.name == name; });
  };
  for (const BoneTrack& track : Dance().boneTracks) EXPECT_TRUE(hasBone(track.name)) << track.name;
  for (const MorphTrack& track : Dance().morphTracks) {
    EXPECT_TRUE(std::any_of(character.morphs.begin(), character.morphs.end(),
                            [&track](const Morph& m) { return m.name == track.name; }))
        << track.name;
  }
  // at(0) throws when the motion has no property key, which fails the test instead of letting the
  // loop pass over nothing.
  for (const IkSwitch& ik : Dance().propertyKeys.at(0).ik) EXPECT_TRUE(hasBone(ik.name)) << ik.name;
}

}  // namespace
}  // namespace gamelib::demo
