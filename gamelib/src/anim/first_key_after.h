// Keys sorted by frame, as motions hold them: which key a time has reached.
#pragma once

#include <algorithm>
#include <iterator>

namespace gamelib {

// The first key whose frame lies after `time`; the key before it, if any, is the last one the
// time has reached.
template <typename Keys>
auto FirstKeyAfter(const Keys& keys, float time) {
  return std::upper_bound(std::begin(keys), std::end(keys), time, [](float t, const auto& key) {
    return t < static_cast<float>(key.frame);
  });
}

}  // namespace gamelib
