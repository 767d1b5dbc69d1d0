/*
 * Picks a child type's setting and row labels, and converts its sizes between four floats and one
 * line of text. ScanChildSizes reads what FormatChildSizes writes, in the order height, width,
 * sill, zero.
 */
#include "panels/child_sizes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/orielux_settings_keys.h"
#include "model/model_records.h"

const SettingKey* ChildSizesSetting(int type) {
  using namespace orielux_settings;
  switch (type) {
    case kVoid: return &kInsertVoid;
    case kWindow: return &kInsertWindow;
    case kPanel: return &kInsertPanel;
    case kDoor: return &kInsertDoor;
    default: return nullptr;
  }
}

std::array<const char*, kChildRows> ChildRowLabels(int type) {
  if (type == kDoor)
    return {"Vertical Height:", "Horizontal Width:", "", "", "Centre Position X:", "Centre Position Y:",
            "Centre Position Z:"};
  return {"Vertical Height:", "Horizontal Width:", "Sill Height:", "", "Centre Position X:", "Centre Position Y:",
          "Centre Position Z:"};
}

namespace {

// The numbers at the start of `text` over `out`, as far as they go.
void ScanLeadingNumbers(const std::string& text, std::array<float, 4>& out) {
  const char* s = text.c_str();
  for (float& v : out) {
    char* end = nullptr;
    const double d = std::strtod(s, &end);
    // Stops at the first text that is not a number, and at inf or nan, which strtod accepts; later
    // values keep what they had.
    if (end == s || !std::isfinite(d)) break;
    v = float(d);
    s = end;
  }
}

}  // namespace

std::array<float, 4> ScanChildSizes(const std::string& text, const std::string& defaultText) {
  std::array<float, 4> out{};
  ScanLeadingNumbers(defaultText, out);
  // Must run after the defaults: "2100 900" over "1000 1000 500 0" gives 2100, 900, 500, 0.
  ScanLeadingNumbers(text, out);
  return out;
}

std::string FormatChildSizes(float height, float width, float sill) {
  char buffer[160];
  std::snprintf(buffer, sizeof(buffer), "%0.3f %0.3f %0.3f %0.3f", double(height), double(width), double(sill), 0.0);
  return buffer;
}
