#pragma once
// The site as typed into the weather program's location panel, and how it
// is taken over into the weather record: names cut to the record's 31
// characters, the sky illuminance to whole lux, and the time zone moved to
// the longitude's own zone when the chosen one lies more than two and a half
// zones away from it.
#include <string>

class SunPositionClass;
class WeatherDataClass;

struct SiteEntry {
  std::string name;   // place name
  std::string where;  // state or country
  float latitude = 0.0f;   // degrees, south negative
  float longitude = 0.0f;  // degrees, east positive
  float altitude = 0.0f;   // metres
  float sky = 0.0f;        // design sky illuminance, lux
  int zoneRow = 0;         // the time-zone row the panel shows
};

// Takes the entry over into the weather record (marked modified) and, when
// given, the sun's site (angles in radians, its hour placed again). Returns
// the time-zone row the panel shows afterwards.
int TakeOverSite(WeatherDataClass& weather, const SiteEntry& entry, SunPositionClass* sun = nullptr);

// The time-zone row of a longitude: the first zone whose offset plus 0.1 h
// lies east of it (the zone of meridian 0 for a longitude of 0).
int LongitudeZoneRow(float longitude);

// A chosen time-zone row: the record's meridian becomes its offset x 15.
void ChooseSiteZone(WeatherDataClass& weather, int zoneRow);
// A standard time picked on the world map, in minutes east of Greenwich:
// the meridian becomes minutes / 4 degrees, exact for quarter-hour zones
// and +14 h, which the list of zones has no row for.
void ChooseSiteMinutes(WeatherDataClass& weather, int minutes);

// The panel's boxes as the record gives them back.
struct SiteTexts {
  std::string name, where, latitude, longitude, altitude, sky;
  int zoneRow = 0;
};
SiteTexts SiteTextsOf(const WeatherDataClass& weather);
