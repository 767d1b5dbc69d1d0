// Taking the typed site over into the weather record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/calendar.h"
#include "common/sun_position.h"
#include "tools/weather/site_entry.h"
#include "tools/weather/weather_data.h"

namespace {

int ZoneRow(const char* name) {
  for (int row = 0; row < kTimeZoneCount; ++row)
    if (std::strcmp(GetTimeZone(row).name, name) == 0) return row;
  ADD_FAILURE() << "no zone " << name;
  return 0;
}

TEST(SiteEntry, TimeZoneFollowsTheLongitudeOnlyWhenFarFromTheChosenZone) {
  struct Case {
    float longitude;
    const char* shown;     // zone the panel shows before
    const char* expected;  // zone after
    float meridian;        // the record's meridian after (120 before)
  };
  const Case cases[] = {
      {116.0f, "+8:00 Perth", "+8:00 Perth", 120.0f},          // within its zone: kept
      {-75.0f, "+8:00 Perth", "-5:00 New York", -75.0f},       // far away: moved
      {138.6f, "+8:00 Perth", "+8:00 Perth", 120.0f},          // Adelaide's longitude is two zones away: kept
      {0.0f, "+8:00 Perth", "GMT London", 0.0f},              // longitude 0: the zone of meridian 0
      {0.0f, "+1:00 Paris", "+1:00 Paris", 120.0f},            // ... unless the chosen one is near it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longitude);
    WeatherDataClass weather;
    weather.record.timeZoneMeridian = 120.0f;
    SiteEntry e;
    e.name = "Site";
    e.longitude = c.longitude;
    e.zoneRow = ZoneRow(c.shown);
    EXPECT_EQ(TakeOverSite(weather, e), ZoneRow(c.expected));
    EXPECT_FLOAT_EQ(weather.record.timeZoneMeridian, c.meridian);
    EXPECT_EQ(weather.modified, 1);
  }
}

TEST(SiteEntry, NamesAreCutAndTheSkyIsWholeLux) {
  WeatherDataClass weather;
  SiteEntry e;
  e.name = std::string(40, 'N');
  e.where = "Western Australia, a region with a long name";
  e.latitude = -31.95f;
  e.longitude = 115.86f;
  e.altitude = 29.6f;
  e.sky = 12345.9f;
  e.zoneRow = ZoneRow("+8:00 Perth");
  TakeOverSite(weather, e);
  EXPECT_EQ(weather.Name(), std::string(31, 'N'));
  EXPECT_EQ(weather.Place(), e.where.substr(0, 31));
  EXPECT_EQ(weather.record.designSkyIlluminance, 12345);
  const SiteTexts t = SiteTextsOf(weather);
  EXPECT_EQ(t.latitude, "-32.0");
  EXPECT_EQ(t.longitude, "115.9");
  EXPECT_EQ(t.altitude, "29.6");
  EXPECT_EQ(t.sky, "12345");
  // Out-of-range lux (a typed 1e30) holds instead of overflowing.
  e.sky = 1e30f;
  TakeOverSite(weather, e);
  EXPECT_GT(weather.record.designSkyIlluminance, 2000000000);
}

TEST(SiteEntry, ChosenZoneSetsTheMeridianAndTheSunTakesTheSiteInRadians) {
  WeatherDataClass weather;
  ChooseSiteZone(weather, ZoneRow("+9:30 Adelaide"));
  EXPECT_FLOAT_EQ(weather.record.timeZoneMeridian, 142.5f);
  EXPECT_EQ(SiteTextsOf(weather).zoneRow, ZoneRow("+9:30 Adelaide"));
  SunPositionClass sun;
  SiteEntry e;
  e.latitude = -34.93f;
  e.longitude = 138.6f;
  e.zoneRow = ZoneRow("+9:30 Adelaide");
  TakeOverSite(weather, e, &sun);
  EXPECT_NEAR(sun.latitude, -34.93 * 3.14159265 / 180.0, 1e-5);
  EXPECT_NEAR(sun.meridian, 142.5 * 3.14159265 / 180.0, 1e-5);
}

}  // namespace
