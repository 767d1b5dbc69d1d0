#include "exchange/radiance_settings.h"

#include <cstdlib>

#include "common/numeric_edit.h"

namespace olx::app {

RadianceExportSettings& TheRadianceSettings() {
  static RadianceExportSettings settings;
  return settings;
}

int RadianceImageItem(int32_t flags) {
  if (flags & kRadImageDaylight) return 2;
  if (flags & kRadImageIlluminance) return 1;
  return 0;
}

int32_t WithRadianceImageItem(int32_t flags, int item) {
  flags &= ~(kRadImageIlluminance | kRadImageDaylight);
  if (item > 0) flags |= kRadImageIlluminance;
  if (item > 1) flags |= kRadImageDaylight;
  return flags;
}

std::string FormatRadianceData(const RadianceExportSettings& s) {
  return FormatInCLocale("%d %d %d %d %d %d %d %d %d %d %d", s.flags, s.sky, s.lights, s.view, s.imageWidth,
                         s.imageHeight, s.variability, s.detail, s.quality, s.indirect, s.action);
}

bool ParseRadianceData(const std::string& text, RadianceExportSettings& s) {
  if (text.size() <= 2) return false;
  long v[11];
  const char* p = text.c_str();
  for (long& x : v) {
    char* end = nullptr;
    x = std::strtol(p, &end, 10);
    if (end == p) return false;
    p = end;
  }
  auto in = [](long x, long lo, long hi) { return x >= lo && x <= hi; };
  if (!in(v[0], 0, 4095) || !in(v[1], 0, 99) || !in(v[2], 0, 3) || !in(v[3], 0, 1) || !in(v[4], 1, 100000) ||
      !in(v[5], 1, 100000) || !in(v[6], 0, 2) || !in(v[7], 0, 2) || !in(v[8], 0, 2) || !in(v[9], 0, 9) ||
      !in(v[10], 0, 4))
    return false;
  s = {int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3]), int32_t(v[4]), int32_t(v[5]),
       int32_t(v[6]), int32_t(v[7]), int32_t(v[8]), int32_t(v[9]), int32_t(v[10])};
  return true;
}

}  // namespace olx::app
