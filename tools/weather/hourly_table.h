#pragma once
// A year of hourly weather as the importers build it: the weather record's
// 365 x 24 x 8 scaled values (slot 0 dry bulb x 10, 1 RH %, 2 wind km/h x 10,
// 3 sector 0..15 or 255, 4 diffuse Wh/m2, 5 direct normal Wh/m2, 6 cloud %,
// 7 rain mm x 10) and the site values a file's header gave. An importer
// fills a copy and the weather record takes it over only when the whole file
// was read, so a refused file never changes the loaded climate.
#include <array>
#include <cstdint>
#include <string>

#include "common/location_data.h"
#include "common/sun_position.h"

constexpr int kWeatherDays = kClimateDays;
constexpr int kWeatherHours = kClimateHours;
constexpr int kWeatherSlots = kHourSlots;
constexpr int kCalmSector = kCalmWindSector;
constexpr int kSlotRain = kSlotRainfall;

// The same layout as the record's hourly table (LocationData::hourly).
struct HourlyTable {
  std::array<int16_t, kWeatherDays * kWeatherHours * kWeatherSlots> values{};
  void CopyFrom(const LocationData& record);
  void CopyTo(LocationData& record) const;
  int16_t& at(int day, int hour, int slot) { return values[std::size_t((day * 24 + hour) * 8 + slot)]; }
  int16_t at(int day, int hour, int slot) const { return values[std::size_t((day * 24 + hour) * 8 + slot)]; }
};

// Site values found in a file; each group is used only when its flag is set.
struct ImportedSite {
  bool hasName = false, hasPlace = false, hasPosition = false, hasMeridian = false, hasAltitude = false;
  std::string name, place;  // at most 31 characters each
  float latitude = 0.0f, longitude = 0.0f;  // degrees, north and east positive
  float meridian = 0.0f;                    // degrees (time zone x 15)
  float altitude = 0.0f;                    // metres
  void SetName(const std::string& text);
  void SetPlace(const std::string& text);
};

// What an importer did: refused files say why in `message`; accepted ones
// may carry a note (values that were missing or out of range).
struct ImportResult {
  bool ok = false;
  std::string message;
  int linesRead = 0;
  int missingValues = 0;
  static ImportResult Fail(std::string text) {
    ImportResult r;
    r.message = std::move(text);
    return r;
  }
};

// The site an importer works with for solar geometry (degrees).
struct ImportSite {
  float latitude = -32.0f, longitude = 116.0f, meridian = 120.0f;
};

// sin(altitude) of the sun at the middle of an hour (0..23 of day 0..364),
// 0 when it is below the horizon. Hourly values cover the hour that ends at
// the next whole hour, so mid-hour is where the beam is weighed. Keeps the
// day it last set up, so walking a year in order costs one day set-up a day.
class MidHourSun {
 public:
  explicit MidHourSun(const ImportSite& site);
  double SinAltitude(int day, int hour);

 private:
  SunPositionClass sun_;
  int day_ = -1;
};

// Direct normal radiation from global and diffuse horizontal values of an
// hour: (global - diffuse) / sin(altitude), 0 at night, never above
// 1,400 Wh/m2.
int DirectFromGlobal(MidHourSun& sun, int day, int hour, double global, double diffuse);
