#include "anim/self_shadow_keys.h"

#include <algorithm>

namespace gamelib {

const SelfShadowKey* SelfShadowKeyAt(const std::vector<SelfShadowKey>& keys, float time) {
  const auto after = std::upper_bound(
      keys.begin(), keys.end(), time,
      [](float t, const SelfShadowKey& key) { return t < static_cast<float>(key.frame); });
  return after == keys.begin() ? nullptr : &*(after - 1);
}

}  // namespace gamelib
