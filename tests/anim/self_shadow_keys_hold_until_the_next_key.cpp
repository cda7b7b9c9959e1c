// A motion's self-shadow keys are steps: each holds from its frame to the next key's; before
// the first key the motion keys nothing. The key's mode switches self shadow, its distance sets
// how far the shadow reaches.
#include <gtest/gtest.h>

#include "anim/self_shadow_keys.h"
#include "render/self_shadow_state.h"

namespace gamelib {
namespace {

TEST(SelfShadowKeys, EachKeyHoldsUntilTheNext) {
  const std::vector<SelfShadowKey> keys = {{10, 1, 0.01125f}, {20, 0, 0.0f}, {30, 2, 0.05f}};
  const struct {
    float time;
    int key;  // index into keys, -1: none
  } cases[] = {{0.0f, -1}, {9.9f, -1}, {10.0f, 0}, {19.5f, 0}, {20.0f, 1}, {29.0f, 1}, {1e6f, 2}};
  for (const auto& c : cases) {
    const SelfShadowKey* key = SelfShadowKeyAt(keys, c.time);
    EXPECT_EQ(key, c.key < 0 ? nullptr : &keys[static_cast<size_t>(c.key)]) << "at " << c.time;
  }
  EXPECT_EQ(SelfShadowKeyAt({}, 5.0f), nullptr);
}

TEST(SelfShadowKeys, ModeSwitchesAndDistanceScalesTheReach) {
  const float defaultReach = SelfShadowState{}.reach;
  EXPECT_FALSE(SelfShadowFromKey(0, 0.01125f).on);
  EXPECT_TRUE(SelfShadowFromKey(1, 0.01125f).on);
  EXPECT_TRUE(SelfShadowFromKey(2, 0.01125f).on);
  EXPECT_NEAR(SelfShadowFromKey(1, 0.01125f).reach, defaultReach, 1e-3f) << "the default figure";
  EXPECT_LT(SelfShadowFromKey(1, 0.05f).reach, defaultReach) << "a smaller figure reaches less";
  EXPECT_GT(SelfShadowFromKey(1, -1.0f).reach, 0.0f) << "held to a sensible range";
  EXPECT_GT(SelfShadowFromKey(1, 1.0f).reach, 0.0f);
}

}  // namespace
}  // namespace gamelib
