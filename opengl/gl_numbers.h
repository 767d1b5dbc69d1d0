#pragma once
// Small numeric guards of the OpenGL view: coordinates from a model may be
// huge, infinite or not numbers, and no loop over them may run away.
#include <algorithm>
#include <cmath>

// The value when it is finite, else the fallback.
inline float FiniteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// The number of lines from `from` to `to` (inclusive) in steps of `step`;
// 0 when the range or step is unusable, never more than cap + 1.
inline int GridLineCount(double from, double to, double step, int cap = 20000) {
  if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step) || !(step > 0.0) || to < from) return 0;
  const double n = std::floor((to - from) / step);
  if (!std::isfinite(n)) return 0;
  return int(std::min<double>(n, cap)) + 1;
}
