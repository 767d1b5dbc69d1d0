#pragma once
// What the shading-device and solar-profile dialogs keep between showings
// (orielux_settings::kShadeData, kShadeStart and kShadeStop) and the OK step of
// the design dialog that turns its fields into a design request: the design
// sun of the start date, the hours held within its daylight, and the
// options.
#include <string>

#include "analysis/solar/shading_device.h"
#include "common/sun_position.h"

// The "ShadeData" line: kind, start slider position, top and side offsets
// (mm), shade angle (radians; the pergola's fin depth in mm), from and to
// hours, the update-sun box.
struct ShadeDialogData {
  int kind = 0;
  int startPosition = 80;
  float topOffset = 100.0f;
  float sideOffset = 100.0f;
  float angle = 0.0f;
  float fromHour = 9.0f;
  float toHour = 16.0f;
  int updateSun = 1;
};

// Reads the line; a field that is missing or not a number keeps the
// default, the kind and position are held in their ranges and non-finite
// numbers are refused.
ShadeDialogData ParseShadeData(const std::string& text);
// "%d %d %f %f %f %f %f %d" in the C locale.
std::string FormatShadeData(const ShadeDialogData& data);
ShadeDialogData ReadShadeData();
void WriteShadeData(const ShadeDialogData& data);

// The date sliders are symmetric about the June solstice: position p pairs
// with 342 - p (held in 0..364).
int MirrorSliderPosition(int position);

// The design request of the dialog's OK button.
struct ShadingDesignRequest {
  int kind = 0;
  SunPositionClass design;
  ShadingDeviceOptions options;
  float fromHour = 0.0f;  // held within the design day's daylight
  float toHour = 0.0f;
  bool askLargeShade = false;  // "This is likely to result in an extremely large shade."
};
inline constexpr const char* kLargeShadeQuestion =
    "This is likely to result in an extremely large shade.\nContinue anyway?";

// angleOrDepth: the shade angle in radians, or the pergola's fin depth.
ShadingDesignRequest PrepareShadingDesign(const SunPositionClass& site, int kind, int startPosition, float topOffset,
                                          float sideOffset, float angleOrDepth, float fromHour, float toHour);
