#include "tools/weather/hour_values.h"

#include <cmath>
#include <cstdio>

#include "tools/weather/psychrometrics.h"

double HumidityFromKind(int humidityKind, double t, double value) {
  switch (humidityKind) {
    case 1: return CalcRelativeHumidity(PsychStateFrom, t, value);
    // Air whose dew point is the value holds the saturation moisture at the
    // value. (The chart's search in steps of 0.1 g/kg finds no content for a
    // dew point below about -19 degrees, which read as 0 %, and on cold days
    // a step is a tenth of what the air can hold.)
    case 2: return CalcRelativeHumidity(PsychStateFrom, t, CalcSaturationMoisture(PsychStateFrom, value));
    case 3: return CalcRelativeHumidity(PsychStateFrom, t, CalcMoistureFromWetBulb(PsychStateFrom, t, value));
    default: return value;
  }
}

namespace {

// Truncated toward zero as the record's writers do, after a nudge of a
// millionth so that 33.3 x 10 gives 333 and not the 332.99999... of binary
// floating point.
int16_t Trunc16(double v) { return int16_t(std::trunc(v + (v >= 0.0 ? 1e-6 : -1e-6))); }

}  // namespace

bool HourStore::Store(int day, int hour, const HourValues& v, std::string& error) {
  auto cell = [&](int slot) -> int16_t& { return hours_.at(day, hour, slot); };
  auto before = [&](int slot) -> int16_t {
    if (hour > 0) return hours_.at(day, hour - 1, slot);
    if (day > 0) return hours_.at(day - 1, 23, slot);
    return 0;
  };
  if (v.has[kSlotTemperature]) {
    const double t = v.values[kSlotTemperature];
    if (!(t >= -90.0 && t <= 70.0)) {
      char text[96];
      std::snprintf(text, sizeof text, "a dry-bulb temperature of %.1f °C is out of range.", t);
      error = text;
      return false;
    }
    cell(kSlotTemperature) = Trunc16(t * 10.0);
  }
  if (v.has[kSlotHumidity]) {
    double rh = v.values[kSlotHumidity];
    if (rh > 100.0 && rh <= 110.0) rh = 100.0;
    if (rh >= 0.0 && rh <= 100.0)
      cell(kSlotHumidity) = Trunc16(rh);
    else
      cell(kSlotHumidity) = before(kSlotHumidity), ++missing_;
  }
  double speed = 0.0;
  if (v.has[kSlotWindSpeed]) {
    speed = v.values[kSlotWindSpeed];
    if (!(speed >= 0.0 && speed <= 400.0)) speed = 0.0, ++missing_;
    cell(kSlotWindSpeed) = Trunc16(speed * 10.0);
  } else {
    speed = cell(kSlotWindSpeed) * 0.1;
  }
  if (v.has[kSlotWindDirection]) {
    const double degrees = v.values[kSlotWindDirection];
    int sector = kCalmSector;
    if (degrees >= 0.0 && degrees <= 360.0) {
      sector = int(std::trunc(degrees / 22.5 + 0.5));
      if (sector >= 16) sector = 0;
    } else if (degrees != -1.0) {
      ++missing_;
    }
    if (speed < 0.1) sector = kCalmSector;
    cell(kSlotWindDirection) = int16_t(sector);
  }
  for (int slot : {kSlotDiffuse, kSlotDirect}) {
    if (!v.has[slot]) continue;
    double w = v.values[slot];
    if (w < 0.0 && w > -1.0) w = 0.0;  // "-0.00" and rounding below zero
    if (!(w >= 0.0 && w <= 2000.0)) w = 0.0, ++missing_;
    cell(slot) = Trunc16(w);
  }
  if (v.deriveDirect) {
    double g = v.global;
    if (!(g >= 0.0 && g <= 2000.0)) g = 0.0;
    cell(kSlotDirect) = int16_t(DirectFromGlobal(sun_, day, hour, g, cell(kSlotDiffuse)));
  }
  if (v.has[kSlotCloud]) {
    const double c = v.values[kSlotCloud];
    if (c >= 0.0 && c <= 100.0)
      cell(kSlotCloud) = Trunc16(c);
    else
      cell(kSlotCloud) = before(kSlotCloud), ++missing_;
  }
  if (v.has[kSlotRain]) {
    double r = v.values[kSlotRain];
    if (!(r >= 0.0 && r <= 3000.0)) r = 0.0, ++missing_;
    cell(kSlotRain) = Trunc16(r * 10.0);
  }
  return true;
}
