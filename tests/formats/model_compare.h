// Compares models and motions table by table, naming the first entry that differs, so a failed
// round trip says where it went wrong instead of printing two whole models.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/model_data.h"
#include "formats/motion_data.h"

namespace gamelib::testing {

// Builds field-by-field equality checks for round-trip tests. Scalars and strings are compared
// directly, while tables go through SameTable, whose AssertionResult carries its own message. The
// EXPECT checks are non-fatal, so one call can report mismatches in several fields, but each table
// stops at its first. A field is covered only if it has a line in the matching function.
template <typename T>
::testing::AssertionResult SameTable(const char* name, const std::vector<T>& a,
                                     const std::vector<T>& b) {
  // Sizes are compared first because the loop indexes b by a's length; tables of 3 and 4 bones
  // fail with "bones: 3 entries against 4".
  if (a.size() != b.size()) {
    return ::testing::AssertionFailure()
           << name << ": " << a.size() << " entries against " << b.size();
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return ::testing::AssertionFailure() << name << " [" << i << "] differs";
  }
  return ::testing::AssertionSuccess();
}

inline void ExpectSameModel(const ModelData& a, const ModelData& b) {
  EXPECT_EQ(a.format, b.format);
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.encoding, b.encoding);
  // Needed beside the table check, since additionalUvs is one flat list: ten entries could be 5
  // vertices with two each or 10 with one each.
  EXPECT_EQ(a.additionalUvCount, b.additionalUvCount);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.nameEnglish, b.nameEnglish);
  EXPECT_EQ(a.comment, b.comment);
  EXPECT_EQ(a.commentEnglish, b.commentEnglish);
  EXPECT_TRUE(SameTable("vertices", a.vertices, b.vertices));
  EXPECT_TRUE(SameTable("additional UVs", a.additionalUvs, b.additionalUvs));
  EXPECT_TRUE(SameTable("indices", a.indices, b.indices));
  EXPECT_TRUE(SameTable("textures", a.textures, b.textures));
  EXPECT_TRUE(SameTable("materials", a.materials, b.materials));
  EXPECT_TRUE(SameTable("bones", a.bones, b.bones));
  EXPECT_TRUE(SameTable("morphs", a.morphs, b.morphs));
  EXPECT_TRUE(SameTable("display frames", a.displayFrames, b.displayFrames));
  EXPECT_TRUE(SameTable("rigid bodies", a.rigidBodies, b.rigidBodies));
  EXPECT_TRUE(SameTable("joints", a.joints, b.joints));
  EXPECT_TRUE(SameTable("soft bodies", a.softBodies, b.softBodies));
}

inline void ExpectSameMotion(const MotionData& a, const MotionData& b) {
  EXPECT_EQ(a.oldHeader, b.oldHeader);
  EXPECT_EQ(a.modelName, b.modelName);
  EXPECT_TRUE(SameTable("bone tracks", a.boneTracks, b.boneTracks));
  EXPECT_TRUE(SameTable("morph tracks", a.morphTracks, b.morphTracks));
  EXPECT_TRUE(SameTable("camera keys", a.cameraKeys, b.cameraKeys));
  EXPECT_TRUE(SameTable("light keys", a.lightKeys, b.lightKeys));
  EXPECT_TRUE(SameTable("self-shadow keys", a.selfShadowKeys, b.selfShadowKeys));
  EXPECT_TRUE(SameTable("property keys", a.propertyKeys, b.propertyKeys));
  // Equal tracks do not imply equal counts, because boneKeyCount may be higher than the number of
  // keys the tracks hold.
  EXPECT_EQ(a.boneKeyCount, b.boneKeyCount);
  EXPECT_EQ(a.morphKeyCount, b.morphKeyCount);
  EXPECT_EQ(a.totalFrames, b.totalFrames);
}

}  // namespace gamelib::testing
