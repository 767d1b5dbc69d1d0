#include "common/stereographic.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>

namespace {
}

float StereographicRadius(float radius, float altitude) {
  if (!(radius > 0.0f)) return 0.0f;
  const float a = std::clamp(altitude, 0.0f, kHalfPiF);
  // cos h / (1 + sin h) is tan((90 - h) / 2) without the pole of tan.
  return radius * std::cos(a) / (1.0f + std::sin(a));
}

void StereographicPoint(float out[2], float centreX, float centreY, float radius, float angle, float altitude) {
  const float r = StereographicRadius(radius, altitude);
  out[0] = centreX + r * std::cos(angle + kHalfPiF);
  out[1] = centreY + r * std::sin(angle + kHalfPiF);
}
