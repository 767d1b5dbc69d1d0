/*
 * Moves a site from the panel's entry into the weather record and back out as text. The meridian
 * travels apart from the other fields. A chosen zone must already be in the record when
 * TakeOverSite runs, since that writes the meridian only when the longitude overrules the row.
 */
#include "tools/weather/site_entry.h"
#include "common/angles.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/c_number_text.h"
#include "common/calendar.h"
#include "common/sun_position.h"
#include "tools/weather/weather_data.h"

namespace {


// Whole lux, held to what the record's integer can carry.
int WholeLux(float lux) {
  if (std::isnan(lux)) return 0;
  const double v = std::trunc(double(lux));
  // Converting a double beyond int's range is undefined, so both ends are clamped before the cast.
  if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(v);
}

}  // namespace

int LongitudeZoneRow(float longitude) {
  const int row = GetTimeZoneIndex(longitude);
  return row < 0 ? kTimeZoneCount - 1 : row;
}

void ChooseSiteZone(WeatherDataClass& weather, int zoneRow) {
  weather.record.timeZoneMeridian = GetTimeZone(zoneRow).offset * 15.0f;
}

void ChooseSiteMinutes(WeatherDataClass& weather, int minutes) {
  // One degree is 4 minutes of time: 345 minutes give 86.25.
  weather.record.timeZoneMeridian = float(minutes) * 0.25f;
}

int TakeOverSite(WeatherDataClass& weather, const SiteEntry& entry, SunPositionClass* sun) {
  LocationData& r = weather.record;
  weather.SetName(entry.name);
  weather.SetPlace(entry.where);
  r.latitude = entry.latitude;
  r.longitude = entry.longitude;
  r.altitude = entry.altitude;
  r.designSkyIlluminance = WholeLux(entry.sky);
  weather.modified = 1;
  int row = entry.zoneRow;
  const int own = LongitudeZoneRow(r.longitude);
  // Both are whole rows, so a gap of 2 stays and 3 moves. A kept row leaves a meridian from
  // ChooseSiteMinutes intact.
  if (std::abs(own - row) > 2.5) {
    row = own;
    ChooseSiteZone(weather, row);
  }
  if (sun) {
    // Must follow the zone check, which may have changed the meridian.
    sun->SetLocation(r.latitude * kRadiansPerDegreeF, r.longitude * kRadiansPerDegreeF,
                     r.timeZoneMeridian * kRadiansPerDegreeF);
    sun->SetHour(sun->hour);
  }
  return row;
}

SiteTexts SiteTextsOf(const WeatherDataClass& weather) {
  const LocationData& r = weather.record;
  SiteTexts t;
  t.name = weather.Name();
  t.where = weather.Place();
  t.latitude = FormatFixed(r.latitude, 1);
  t.longitude = FormatFixed(r.longitude, 1);
  t.altitude = FormatFixed(r.altitude, 1);
  t.sky = FormatFixed(float(r.designSkyIlluminance), 0);
  const int row = GetTimeZoneIndex(r.timeZoneMeridian);
  // A negative index, meaning no row was found, shows the default row.
  t.zoneRow = row < 0 ? kDefaultTimeZoneRow : row;
  return t;
}
