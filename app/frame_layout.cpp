/*
 * Picks fixed pixel sizes for the main window by screen resolution and formats radian site angles
 * as degree labels.
 */
#include "app/frame_layout.h"
#include "common/angles.h"

#include <cmath>

#include "common/c_number_text.h"

namespace olx::app {
namespace {
constexpr const char* kDegreeSign = "\xB0";
}  // namespace

ScreenLayout LayoutForScreenDpi(int ppi) {
  ScreenLayout l;
  // The higher limit is tested first: 120 takes this set, 105 the next, and 110 itself the next.
  if (ppi > 110) {
    l = {true, 25, {96, 150, 200}, 18, 25, 44, 40};
  } else if (ppi > 100) {
    l = {true, 21, {88, 140, 180}, 15, 23, 40, 36};
  }
  return l;
}

std::string LongitudeLabel(double longitude, double meridian) {
  // 15 degrees make an hour: a meridian of 120 degrees gives 8.0, shown as +8.0.
  const double zone = meridian * kDegreesPerRadian / 15.0;
  const char* prefix = meridian >= 0.0 ? "+" : "";
  return FormatNumber("%0.1f", longitude * kDegreesPerRadian) + kDegreeSign + " (" + prefix + FormatNumber("%0.1f", zone) +
         ")";
}

std::string LatitudeLabel(double latitude) { return FormatNumber("%0.1f", latitude * kDegreesPerRadian) + kDegreeSign; }

}  // namespace olx::app
