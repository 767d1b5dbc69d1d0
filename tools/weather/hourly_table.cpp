/*
 * Moves hourly values between the weather record and a working table as raw bytes, cuts name and
 * place texts to 31 characters, and turns global and diffuse readings into direct normal
 * radiation. DirectFromGlobal asks MidHourSun for the sine of the sun's altitude, and MidHourSun
 * sets its sun object to the day first and then to the hour.
 */
#include "tools/weather/hourly_table.h"
#include "common/angles.h"

#include <cmath>
#include <cstring>

#include "common/sun_position.h"

namespace {
}

static_assert(sizeof(HourlyTable::values) == sizeof(LocationData::hourly));

void HourlyTable::CopyFrom(const LocationData& record) {
  std::memcpy(values.data(), record.hourly, sizeof record.hourly);
}

void HourlyTable::CopyTo(LocationData& record) const {
  std::memcpy(record.hourly, values.data(), sizeof record.hourly);
}

void ImportedSite::SetName(const std::string& text) {
  name = text.substr(0, 31);
  hasName = true;
}

void ImportedSite::SetPlace(const std::string& text) {
  place = text.substr(0, 31);
  hasPlace = true;
}

MidHourSun::MidHourSun(const ImportSite& site) {
  sun_.SetLocation(float(site.latitude * kRadiansPerDegree), float(site.longitude * kRadiansPerDegree), float(site.meridian * kRadiansPerDegree));
}

double MidHourSun::SinAltitude(int day, int hour) {
  // day_ starts at -1, so the first call sets a day up. The sunrise and sunset tested below belong
  // to the day set here.
  if (day != day_) {
    sun_.SetDay(day + 1);
    day_ = day;
  }
  // SetHour keeps the sun between sunrise and sunset; test the hour first.
  const float h = float(hour) + 0.5f;
  if (h <= sun_.sunrise || h >= sun_.sunset) return 0.0;
  sun_.SetHour(h);
  const double s = std::sin(double(sun_.altitude));
  return s > 0.0 ? s : 0.0;
}

int DirectFromGlobal(MidHourSun& sun, int day, int hour, double global, double diffuse) {
  const double beamOnHorizontal = global - diffuse;
  if (beamOnHorizontal <= 0.0) return 0;
  double s = sun.SinAltitude(day, hour);
  if (s <= 0.0) return 0;
  if (s < 0.1) s = 0.1;  // low sun: keep the estimate bounded
  // With global 500, diffuse 200 and s raised from 0.05 to 0.1, 300 / 0.1 gives 3000, which is cut
  // to 1400.
  const double normal = beamOnHorizontal / s;
  return int(normal > 1400.0 ? 1400.0 : normal);
}
