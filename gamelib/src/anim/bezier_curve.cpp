#include "anim/bezier_curve.h"

#include <algorithm>
#include <cmath>

namespace gamelib {
namespace {

// One coordinate of the curve with inner control values a, b (end values 0 and 1).
float Cubic(float a, float b, float u) {
  const float v = 1.0f - u;
  return 3.0f * v * v * u * a + 3.0f * v * u * u * b + u * u * u;
}

float CubicSlope(float a, float b, float u) {
  const float v = 1.0f - u;
  return 3.0f * v * v * a + 6.0f * v * u * (b - a) + 3.0f * u * u * (1.0f - b);
}

}  // namespace

float BezierWeight(const BezierCurve& curve, float s) {
  if (curve.x1 == curve.y1 && curve.x2 == curve.y2) return s;
  if (s <= 0.0f) return 0.0f;
  if (s >= 1.0f) return 1.0f;
  const float x1 = curve.x1 / 127.0f, x2 = curve.x2 / 127.0f;
  const float y1 = curve.y1 / 127.0f, y2 = curve.y2 / 127.0f;
  // x(u) is monotone on [0, 1] because x1, x2 lie in [0, 1]: Newton steps kept inside a
  // shrinking bracket, falling back to bisection when a step would leave it.
  float lo = 0.0f, hi = 1.0f, u = s;
  for (int i = 0; i < 32; ++i) {
    const float err = Cubic(x1, x2, u) - s;
    if (std::abs(err) < 1e-6f) break;
    if (err > 0.0f) {
      hi = u;
    } else {
      lo = u;
    }
    const float slope = CubicSlope(x1, x2, u);
    float next = slope > 1e-6f ? u - err / slope : lo - 1.0f;
    if (next <= lo || next >= hi) next = 0.5f * (lo + hi);
    u = next;
  }
  return std::clamp(Cubic(y1, y2, u), 0.0f, 1.0f);
}

}  // namespace gamelib
