/*
 * Holds small stateless helpers for flag tests, view extents and solar time, which work only on
 * the values passed in.
 */
#include "app/model_accessors.h"

#include <algorithm>

namespace olx::app {

int TestFlagsBoth(const int32_t* word, int32_t maskA, int32_t maskB) {
  if (!word) return 0;
  return (*word & maskA) != 0 && (*word & maskB) != 0 ? 1 : 0;
}

void ViewExtents::Reset() { *this = ViewExtents(); }

void ViewExtents::Extend(float x, float y, float z) {
  const float p[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    min[i] = std::min(min[i], p[i]);
    max[i] = std::max(max[i], p[i]);
  }
}

// A partly set mask counts as set: flags 2 with mask 6 gives 0, not 6. The result is therefore
// either 0 or the whole mask.
int32_t ToggleDisplayFlag(int32_t& flags, int32_t mask) {
  if (flags & mask)
    flags &= ~mask;
  else
    flags |= mask;
  return flags & mask;
}

float SolarToClockTime(float solarHour, float equationOfTime, float longitudeCorrection, int daylightSaving) {
  return solarHour - equationOfTime - longitudeCorrection + (daylightSaving ? 1.0f : 0.0f);
}

}  // namespace olx::app
