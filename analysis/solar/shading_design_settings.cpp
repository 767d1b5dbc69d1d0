/*
 * Carries the design dialog's fields between a single settings line and a design request. Parsing
 * starts from the defaults and reads the fields in the order the formatter writes them, so the two
 * must change together. The request step builds the design sun first, because the hours are held
 * against its sunrise and sunset, and only then replaces those limits.
 */
#include "analysis/solar/shading_design_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "common/orielux_settings_keys.h"
#include "common/settings.h"

namespace {

// The next whitespace-separated field as a number; false when missing or
// not a finite number.
bool NextNumber(std::istringstream& in, double& out) {
  std::string field;
  // A malformed field is taken from the stream before it is refused, so the fields after it still
  // land in their own places.
  if (!(in >> field)) return false;
  const char* text = field.c_str();
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

ShadeDialogData ParseShadeData(const std::string& text) {
  ShadeDialogData d;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double v = 0.0;
  if (NextNumber(in, v)) d.kind = std::clamp(int(v), 0, kShadingDeviceKinds - 1);
  if (NextNumber(in, v)) d.startPosition = std::clamp(int(v), 0, 364);
  if (NextNumber(in, v)) d.topOffset = float(v);
  if (NextNumber(in, v)) d.sideOffset = float(v);
  if (NextNumber(in, v)) d.angle = float(v);
  if (NextNumber(in, v)) d.fromHour = float(std::clamp(v, 0.0, 24.0));
  if (NextNumber(in, v)) d.toHour = float(std::clamp(v, 0.0, 24.0));
  if (NextNumber(in, v)) d.updateSun = v != 0.0 ? 1 : 0;
  return d;
}

std::string FormatShadeData(const ShadeDialogData& d) {
  return std::to_string(d.kind) + " " + std::to_string(d.startPosition) + " " + FormatFloatFixed6(d.topOffset) + " " +
         FormatFloatFixed6(d.sideOffset) + " " + FormatFloatFixed6(d.angle) + " " + FormatFloatFixed6(d.fromHour) +
         " " + FormatFloatFixed6(d.toHour) + " " + std::to_string(d.updateSun);
}

ShadeDialogData ReadShadeData() { return ParseShadeData(ReadSetting(orielux_settings::kShadeData)); }

void WriteShadeData(const ShadeDialogData& data) {
  WriteSetting(orielux_settings::kShadeData, FormatShadeData(data));
}

// Position 171 is its own mirror and 80 pairs with 262; 350 would give -8 and is held at 0.
int MirrorSliderPosition(int position) { return std::clamp(342 - position, 0, 364); }

ShadingDesignRequest PrepareShadingDesign(const SunPositionClass& site, int kind, int startPosition, float topOffset,
                                          float sideOffset, float angleOrDepth, float fromHour, float toHour) {
  ShadingDesignRequest r;
  r.kind = kind;
  r.design = MakeDesignSun(site, startPosition + 1);
  r.options.topOffset = topOffset;
  r.options.sideOffset = sideOffset;
  r.options.shadeAngle = angleOrDepth;
  r.options.reserved = 0;
  ClampDesignHours(r.design, fromHour, toHour);
  // Asked while the design sun still has its real daylight: once sunrise were set to a from hour
  // of 9, the test 9 < 9 + 1.5 would hold whatever the hour.
  r.askLargeShade = IsLikelyLargeShade(kind, r.design, fromHour, toHour);
  // The surrounding shade keeps the whole day as its limits.
  if (kind != kSurroundingShade) {
    r.design.sunrise = fromHour;
    r.design.sunset = toHour;
  }
  r.fromHour = r.options.startHour = fromHour;
  r.toHour = r.options.endHour = toHour;
  return r;
}
