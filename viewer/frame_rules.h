// The viewer's per-frame rules, as pure functions: moving the character by the input bit set and
// advancing the play time. Each update is computed in double precision from the stored floats and
// stored back as the nearest float.
#pragma once

#include "gamelib/GameLib.h"

// Exactly one direction held, nothing else: a step along the floor. Any other bit set (nothing,
// two directions, a direction with another key or button) leaves the position as it is.
inline Vector3 MoveByInput(Vector3 position, int inputBits, double step) {
  if (inputBits == kInputDown) position.z = static_cast<float>(position.z - step);
  if (inputBits == kInputUp) position.z = static_cast<float>(position.z + step);
  if (inputBits == kInputLeft) position.x = static_cast<float>(position.x - step);
  if (inputBits == kInputRight) position.x = static_cast<float>(position.x + step);
  return position;
}

// The next frame's play time: one step on, back to 0 once it reaches the total time. The
// comparison is ordered, so a play time that is not a number stays as it is.
inline float AdvancePlayTime(float playTime, double step, float totalTime) {
  const float next = static_cast<float>(playTime + step);
  return next >= totalTime ? 0.0f : next;
}
