#include "common/location_data.h"

#include <gtest/gtest.h>

#include <string>

#include <cstring>
#include <memory>

namespace {

// A record whose every hour has distinct values: slot s of (d, h) holds
// (d * 24 + h + s) % 1000, with diffuse = day and direct = hour for the
// radiation cases.
std::unique_ptr<LocationData> Patterned() {
  auto r = std::make_unique<LocationData>();
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < kClimateHours; ++h) {
      HourRecord& hr = r->hourly[d][h];
      for (int s = 0; s < kHourSlots; ++s) hr.slot[s] = std::int16_t((d * 24 + h + s) % 1000);
      hr.slot[kSlotDiffuse] = std::int16_t(d);
      hr.slot[kSlotDirect] = std::int16_t(h);
    }
  return r;
}

TEST(LocationData, ResetSetsNamesAndPositionAndKeepsTables) {
  auto r = Patterned();
  std::strcpy(r->name, "Perth");
  r->latitude = -32.0f;
  r->longitude = 116.0f;
  r->timeZoneMeridian = 120.0f;
  r->altitude = 20.0f;
  r->currentDay = 100;
  r->designSkyIlluminance = 9000;
  r->monthly[3][6] = 123;
  r->padding[0] = 0xAB;
  r->Reset();
  EXPECT_STREQ(r->name, "[NoName]");
  EXPECT_STREQ(r->place, "[NoWhere]");
  EXPECT_EQ(r->latitude, 0.0f);
  EXPECT_EQ(r->longitude, 0.0f);
  EXPECT_EQ(r->timeZoneMeridian, 0.0f);
  EXPECT_EQ(r->altitude, 0.0f);
  EXPECT_EQ(r->currentDay, 0);
  EXPECT_EQ(r->designSkyIlluminance, 0);
  EXPECT_EQ(r->monthly[3][6], 123);
  EXPECT_EQ(r->padding[0], 0xAB);
  EXPECT_EQ(r->hourly[200][13].slot[kSlotDiffuse], 200);
}

TEST(LocationData, HourlyAccessorsScaleTheirSlots) {
  auto r = std::make_unique<LocationData>();
  HourRecord& h = r->hourly[10][5];
  const std::int16_t values[kHourSlots] = {-53, 87, 36, 12, 140, 610, 75, 25};
  std::memcpy(h.slot, values, sizeof values);
  EXPECT_FLOAT_EQ(r->GetTemperature(10, 5), -5.3f);
  EXPECT_FLOAT_EQ(r->GetHumidity(10, 5), 87.0f);
  EXPECT_FLOAT_EQ(r->GetWindSpeed(10, 5), 3.6f);
  EXPECT_EQ(r->GetWindDirection(10, 5), 12);
  EXPECT_FLOAT_EQ(r->GetDiffuseRadiation(10, 5), 140.0f);
  EXPECT_FLOAT_EQ(r->GetDirectRadiation(10, 5), 610.0f);
  EXPECT_FLOAT_EQ(r->GetHourlyDiffuse(10, 5), 140.0f);
  EXPECT_FLOAT_EQ(r->GetHourlyDirect(10, 5), 610.0f);
  EXPECT_EQ(r->GetCloudCover(10, 5), 75);
  EXPECT_FLOAT_EQ(r->GetRainfall(10, 5), 2.5f);
}

TEST(LocationData, OutOfRangeDayOrHourGivesZero) {
  auto r = Patterned();
  for (auto [day, hour] : {std::pair{365, 0}, {-1, 0}, {65535, 0}, {0, 24}, {0, -1}, {400, 30}}) {
    EXPECT_EQ(r->Hour(day, hour), nullptr) << day << " " << hour;
    EXPECT_EQ(r->GetTemperature(day, hour), 0.0f);
    EXPECT_EQ(r->GetWindDirection(day, hour), 0);
    EXPECT_EQ(r->GetDirectRadiation(day, hour), 0.0f);
    EXPECT_EQ(r->GetCloudCover(day, hour), 0);
  }
  EXPECT_EQ(r->GetDiffuseRadiation(364, 23), 364.0f);
  // 16-bit comparison: 65536 + 3 is day 3 as a 16-bit value.
  EXPECT_EQ(r->GetDiffuseRadiation(65536 + 3, 0), 3.0f);
}

TEST(LocationData, AverageSolarRadiationWrapsTheYear) {
  auto r = Patterned();
  // Day 3, window 30: days 353..364 and 0..17; diffuse = day, direct = hour.
  double sum = 0;
  for (int d = 353; d <= 364; ++d) sum += d + 12;
  for (int d = 0; d <= 17; ++d) sum += d + 12;
  EXPECT_FLOAT_EQ(r->GetAverageSolarRadiation(3, 12, 30), float(sum / 30));
  // Day 400 is day 35; window 30 averages days 20..49.
  EXPECT_FLOAT_EQ(r->GetAverageSolarRadiation(400, 0, 30), 34.5f);
  EXPECT_FLOAT_EQ(r->GetAverageSolarRadiation(-330, 0, 30), 34.5f);
  // Hours held to 0..23.
  EXPECT_FLOAT_EQ(r->GetAverageSolarRadiation(35, 99, 30), 34.5f + 23);
  EXPECT_FLOAT_EQ(r->GetAverageSolarRadiation(35, -5, 30), 34.5f);
  // A window of 0 or 1 gives 0.
  EXPECT_EQ(r->GetAverageSolarRadiation(35, 12, 0), 0.0f);
  EXPECT_EQ(r->GetAverageSolarRadiation(35, 12, 1), 0.0f);
  EXPECT_EQ(r->GetAverageSolarRadiation(35, 12, -30), 0.0f);
  // A window wider than the year stays inside the table.
  EXPECT_FLOAT_EQ(r->GetAverageSolarRadiation(0, 0, 730), 182.0f);
}

TEST(LocationData, GraphDayWraps) {
  LocationData r;
  EXPECT_EQ(r.SetGraphDay(-1), 364);
  EXPECT_EQ(r.currentDay, 364);
  EXPECT_EQ(r.SetGraphDay(365), 0);
  EXPECT_EQ(r.SetGraphDay(100), 100);
  EXPECT_EQ(r.GetGraphDay(), 100);
}

TEST(LocationData, MonthlyRowLabels) {
  EXPECT_STREQ(MonthlyRowLabel(0), "Rainfall (mm)");
  EXPECT_STREQ(MonthlyRowLabel(3), "Avg.Temp. (\xB0" "C)");
  EXPECT_STREQ(MonthlyRowLabel(8), "Sol.Rad.(Wh/m\xB2)");
  EXPECT_STREQ(MonthlyRowLabel(13), "Wind 9am - NE");
  EXPECT_STREQ(MonthlyRowLabel(27), "Wind 3pm - NW");
  EXPECT_EQ(MonthlyRowLabel(28), nullptr);
  EXPECT_EQ(MonthlyRowLabel(-1), nullptr);
  EXPECT_TRUE(MonthlyRowInTenths(3));
  EXPECT_TRUE(MonthlyRowInTenths(7));
  EXPECT_FALSE(MonthlyRowInTenths(8));
}

// Each wind row counts the days whose wind came from sector 2b or 2b + 1
// (sector s centred s x 22.5 degrees clockwise from north), so its label
// names the compass point at 45b degrees clockwise from north.
TEST(LocationData, WindRowLabelsFollowTheSectorsClockwise) {
  struct Point {
    double bearing;
    const char* name;
  };
  const Point compass[] = {{0, "N"}, {45, "NE"}, {90, "E"}, {135, "SE"}, {180, "S"}, {225, "SW"}, {270, "W"}, {315, "NW"}};
  for (int b = 0; b < 8; ++b) {
    const double bearing = (2 * b) * 22.5;
    const char* name = nullptr;
    for (const Point& p : compass)
      if (p.bearing == bearing) name = p.name;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(MonthlyRowLabel(kRowWind9amFirst + b)), std::string("Wind 9am - ") + name) << b;
    EXPECT_EQ(std::string(MonthlyRowLabel(kRowWind3pmFirst + b)), std::string("Wind 3pm - ") + name) << b;
  }
}

}  // namespace
