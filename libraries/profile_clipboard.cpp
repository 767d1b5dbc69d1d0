/*
 * Keeps one profile in a function-local static that lasts until the program ends, and tells empty
 * from full by the name alone, so code that fills it must write a name too. The conversions stop
 * at the smaller of count and 24; hours a short input lacks stay 0.
 */
#include "libraries/profile_clipboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

DayProfile EmptyClipboard() {
  DayProfile profile{};
  std::strncpy(profile.name, kEmptyProfileClipboardName, sizeof(profile.name) - 1);
  return profile;
}

}  // namespace

DayProfile& ProfileClipboard() {
  static DayProfile clipboard = EmptyClipboard();
  return clipboard;
}

bool IsProfileClipboardEmpty() {
  const DayProfile& clip = ProfileClipboard();
  return std::strncmp(clip.name, kEmptyProfileClipboardName, sizeof(clip.name)) == 0;
}

void ClearProfileClipboard() { ProfileClipboard() = EmptyClipboard(); }

std::uint16_t ProfileUnits(float value) {
  // The clamp precedes the cast because converting an out-of-range double to 16 bits is undefined:
  // 7.0 gives 70000 units and is stored as 65535.
  const double units = std::round(double(value) * kScheduleValueScale);
  if (!(units > 0)) return 0;  // also NaN
  return std::uint16_t(std::min(units, 65535.0));
}

DayProfile ProfileFromValues(const float* values, int count, const std::string& name) {
  DayProfile profile{};
  for (int h = 0; h < kHoursPerDay && h < count; ++h) profile.values[h] = ProfileUnits(values[h]);
  std::strncpy(profile.name, name.c_str(), sizeof(profile.name) - 1);
  return profile;
}

void ValuesFromProfile(const DayProfile& profile, float* values, int count) {
  for (int h = 0; h < kHoursPerDay && h < count; ++h)
    values[h] = float(profile.values[h]) / float(kScheduleValueScale);
}
