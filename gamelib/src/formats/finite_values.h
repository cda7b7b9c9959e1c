// Whether values read from a file are usable numbers: neither infinite nor NaN.
#pragma once

#include <cmath>
#include <glm/glm.hpp>

namespace gamelib {

inline bool Finite(float v) { return std::isfinite(v); }

template <glm::length_t N>
bool Finite(const glm::vec<N, float>& v) {
  for (glm::length_t i = 0; i < N; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

}  // namespace gamelib
