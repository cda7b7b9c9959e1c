/*
 * Steps back one from the first later key; the result points into the caller's vector.
 */
#include "anim/self_shadow_keys.h"

#include "anim/first_key_after.h"

namespace gamelib {

const SelfShadowKey* SelfShadowKeyAt(const std::vector<SelfShadowKey>& keys, float time) {
  const auto after = FirstKeyAfter(keys, time);
  return after == keys.begin() ? nullptr : &*(after - 1);
}

}  // namespace gamelib
