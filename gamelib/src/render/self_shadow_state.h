// The self-shadow state of a scene, and how a motion's self-shadow key sets it.
#pragma once

#include <algorithm>
#include <cstdint>

namespace gamelib {

struct SelfShadowState {
  bool on = true;
  // How far from the eye the shadow map reaches, in world units.
  float reach = 80.0f;
};

// A key's mode 0 switches self shadow off, 1 and 2 on. Its distance d is shown to authors as
// 10000 - 100000 d (8875 by default); the reach grows with that figure, the default giving the
// default reach, so a smaller figure spends the map's texels on less of the scene.
inline SelfShadowState SelfShadowFromKey(uint8_t mode, float distance) {
  constexpr float kDefaultFigure = 8875.0f;
  const float figure = std::clamp(10000.0f - 100000.0f * distance, 500.0f, 10000.0f);
  return {mode != 0, SelfShadowState{}.reach * figure / kDefaultFigure};
}

}  // namespace gamelib
