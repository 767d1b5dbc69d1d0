#include "analysis/solar/sky_models.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/geometry.h"
#include "common/sun_position.h"

namespace {
constexpr double kDegrees = 180.0 / 3.14159265358979323846;
}

float SkyLuminanceWeight(int skyModel, float altitude) {
  if (skyModel == kSkyUniform) return 1.0f;
  if (altitude < 0.0f) return 0.0f;
  return (1.0f + 2.0f * std::sin(altitude)) / 3.0f;
}

float CalcTableVisibleSky(const std::int8_t* cells, int skyModel) {
  double sum = 0.0, visible = 0.0;
  for (int i = 0; i < 9; ++i) {
    const double w = SkyLuminanceWeight(skyModel, float(i) * 0.17453292f);
    for (int j = 0; j < 36; ++j) {
      sum += w;
      visible += w * (1.0 - std::abs(int(cells[i * 36 + j])) * 0.01);
    }
  }
  return float(visible / (sum >= 1.0 ? sum : 1.0) * 100.0);
}

float CalcGridVisibleSky(const std::int32_t* grid, int rows, int columns, int stride, int skyModel) {
  double sum = 0.0, visible = 0.0;
  for (int i = 0; i < rows; ++i) {
    const double w = SkyLuminanceWeight(skyModel, float(i * (3.14159265358979323846 / 2) / rows));
    for (int j = 0; j < columns; ++j) {
      sum += w;
      visible += w * (1.0 - std::abs(double(grid[i * stride + j])) * 0.01);
    }
  }
  return float(visible / (sum >= 1.0 ? sum : 1.0) * 100.0);
}

float CalcDesignSkyIlluminance(float latitude) {
  const double lat = std::fabs(latitude * kDegrees);
  const double value = 3.88 * std::pow(std::max(0.0, 90.0 - lat), 1.9);
  return RoundToStep(float(value), 500.0f);
}

float CalcOutdoorIlluminance(float altitude) {
  if (altitude <= -0.087f) return 0.0f;
  if (altitude <= 0.044f) return float(10.5 * std::pow(altitude * kDegrees + 5.0, 2.5));
  return float(48800.0 * std::pow(std::sin(double(altitude)), 1.105));
}

float CalcAverageDaylightIlluminance(const SunPositionClass& site) {
  SunPositionClass sun;
  sun.CopyFrom(site, site.dayOfYear);
  double total = 0.0;
  int hours = 0;
  for (int day = 1; day <= 365; ++day) {
    sun.hour = 12.0f;
    sun.SetDay(day);
    const float sunset = sun.sunset;
    for (float h = RoundToStep(sun.sunrise + 0.5f, 1.0f); h < sunset; h += 1.0f) {
      sun.SetHour(h);
      total += CalcOutdoorIlluminance(sun.altitude);
      ++hours;
    }
  }
  return hours > 0 ? float(total / hours) : 0.0f;
}
