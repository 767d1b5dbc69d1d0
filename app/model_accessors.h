#pragma once
// Small operations on the model, the view and the sun that the dispatcher
// and the callbacks share.
#include <cstdint>

class SunPositionClass;

namespace olx::app {

// 1 when the word has a bit of mask A and a bit of mask B set.
int TestFlagsBoth(const int32_t* word, int32_t maskA, int32_t maskB);

// The model extents of a view: emptied so that the first point sets both
// corners, then widened by each point.
struct ViewExtents {
  float min[3] = {9999999.0f, 9999999.0f, 9999999.0f};
  float max[3] = {-9999999.0f, -9999999.0f, -9999999.0f};
  void Reset();
  void Extend(float x, float y, float z);
  bool IsEmpty() const { return max[0] < min[0]; }
};

// Switches the mask in a display-flags word: subtracted when any of its bits
// is set, else added. The mask's bits set afterwards.
int32_t ToggleDisplayFlag(int32_t& flags, int32_t mask);

// The clock hour at which the sun has the given solar time: solar hour less
// the equation of time and the longitude correction, plus the saving hour.
float SolarToClockTime(float solarHour, float equationOfTime, float longitudeCorrection, int daylightSaving);

}  // namespace olx::app
