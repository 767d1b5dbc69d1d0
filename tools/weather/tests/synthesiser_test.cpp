// The hourly data editor's logic: typical days of the real EnergyPlus year
// against means taken from the file's own text, a year synthesised back
// from them, the range and extreme rules of "Copy to Graph", the cosine
// blend of "Synthesise Data", pasting a day by groups and clear-sky
// radiation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/sun_position.h"
#include "tools/weather/hourly_synthesis.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/weather_data.h"
#include "tools/weather/weather_import.h"

namespace {

const std::string kEpw = "tmy_45.000_8.000_2005_2023.epw";

// The column list must be set for EnergyPlus before the import, which reads the columns through
// it.
WeatherDataClass ImportEpw() {
  WeatherDataClass w;
  SeparatedClass list;
  SetEnergyPlusColumns(list);
  const ImportResult r = ImportWeatherFile(w, weather_test::DataPath(kEpw), kDetectEnergyPlus, ImportFormat(), list);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one. After a failed import the caller still gets the object.
  EXPECT_TRUE(r.ok) << r.message;
  return w;
}

// Monthly mean of an EPW column (dry bulb 6, humidity 8) by hour, from the
// file's own text: line hour k (1..24) is the hour k - 1.
std::vector<std::array<double, 24>> FileMonthlyMeans(int column) {
  std::ifstream in(weather_test::DataPath(kEpw));
  std::string line;
  // An EPW file opens with eight header lines. The hourly data start on the ninth.
  for (int i = 0; i < 8; ++i) std::getline(in, line);
  // Sums and counts are kept for each month and hour, so months of different length each get their
  // own divisor.
  std::vector<std::array<double, 24>> sums(12), counts(12);
  for (auto& s : sums) s.fill(0.0);
  for (auto& c : counts) c.fill(0.0);
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) f.push_back(cell);
    // Skips blank or short lines before the month, the hour and the chosen column are taken by
    // index. Both columns used here, 6 and 8, lie within ten fields.
    if (f.size() < 10) continue;
    // Month and hour count from 1 in the file and from 0 in the arrays: hour 24 becomes index 23.
    const int month = std::stoi(f[1]) - 1, hour = std::stoi(f[3]) - 1;
    sums[std::size_t(month)][std::size_t(hour)] += std::stod(f[std::size_t(column)]);
    counts[std::size_t(month)][std::size_t(hour)] += 1.0;
  }
  // An hour without any line has a count of 0. Dividing by at least 1 leaves its mean at 0 instead
  // of not a number.
  for (int m = 0; m < 12; ++m)
    for (int h = 0; h < 24; ++h) sums[std::size_t(m)][std::size_t(h)] /= std::max(1.0, counts[std::size_t(m)][std::size_t(h)]);
  return sums;
}

TEST(Synthesiser, TypicalDaysOfTheRealYearAreTheFilesMonthlyMeans) {
  WeatherDataClass w = ImportEpw();
  TypicalDays typical;
  // Reduces the imported year to one typical day a month, which is compared with means worked out
  // separately from the text.
  BuildMonthlyTypicalDays(w.record, typical);
  const auto temperature = FileMonthlyMeans(6);
  const auto humidity = FileMonthlyMeans(8);
  for (int m = 0; m < 12; ++m)
    for (int h = 0; h < 24; ++h) {
      const HourRecord& r = typical.days[std::size_t(m)][std::size_t(h)];
      // Each stored hour and the mean are cut to tenths: two steps at most.
      EXPECT_NEAR(r.slot[kSlotTemperature] * 0.1, temperature[std::size_t(m)][std::size_t(h)], 0.2) << m << " " << h;
      // Humidity is stored in whole percent, so its tolerance is wider than that of the
      // temperature.
      EXPECT_NEAR(r.slot[kSlotHumidity], humidity[std::size_t(m)][std::size_t(h)], 2.0) << m << " " << h;
    }

  // The year synthesised from them without interpolation gives them back.
  WeatherDataClass synthesised = w;
  // Days 0 to 364 are the whole year. With interpolation off, each day takes its own month's
  // typical day.
  SynthesiseDays(synthesised.record, typical, 0, 364, kGroupsAll, false);
  TypicalDays again;
  BuildMonthlyTypicalDays(synthesised.record, again);
  // Equality is exact here: the days of a month now hold identical values, and their mean is that
  // same value.
  for (int m = 0; m < 12; ++m)
    for (int h = 0; h < 24; ++h)
      for (int slot : {kSlotTemperature, kSlotHumidity, kSlotDirect, kSlotDiffuse, kSlotWindSpeed, kSlotCloud})
        ASSERT_EQ(again.days[std::size_t(m)][std::size_t(h)].slot[slot], typical.days[std::size_t(m)][std::size_t(h)].slot[slot])
            << m << " " << h << " " << slot;
  // Wind direction and rainfall travel unchanged.
  for (int d : {0, 100, 364})
    for (int h : {0, 13}) {
      EXPECT_EQ(synthesised.record.hourly[d][h].slot[kSlotWindDirection], w.record.hourly[d][h].slot[kSlotWindDirection]);
      EXPECT_EQ(synthesised.record.hourly[d][h].slot[kSlotRainfall], w.record.hourly[d][h].slot[kSlotRainfall]);
    }
}

// A record with 0 in all the hourly slots, so that values written by a test stand out.
LocationData Flat() {
  LocationData record;
  std::memset(&record.hourly[0][0], 0, sizeof record.hourly);
  return record;
}

// Temperature equals the day number, so an extreme or a mean shows which days were taken. Wind
// speed and cloud are constant and must come back unchanged.
TEST(Synthesiser, CopyToGraphRangesAndExtremes) {
  LocationData record = Flat();
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < 24; ++h) {
      record.hourly[d][h].slot[kSlotWindSpeed] = 20;
      record.hourly[d][h].slot[kSlotCloud] = 80;
      record.hourly[d][h].slot[kSlotTemperature] = std::int16_t(d);
    }
  DayRecords day{};
  // Both ends of the range belong to it: days 10 to 20 give a maximum of 20 and a minimum of 10.
  ObtainDays(record, 10, 20, kSourceMaximum, day);
  EXPECT_EQ(day[5].slot[kSlotWindSpeed], 20);
  EXPECT_EQ(day[5].slot[kSlotCloud], 80);
  EXPECT_EQ(day[5].slot[kSlotTemperature], 20);
  ObtainDays(record, 10, 20, kSourceMinimum, day);
  EXPECT_EQ(day[5].slot[kSlotTemperature], 10);
  // 1st December to 31st January: 62 days over the year's end.
  ObtainDays(record, 334, 30, kSourceAverage, day);
  double sum = 0;
  for (int d = 334; d < 365; ++d) sum += d;
  for (int d = 0; d <= 30; ++d) sum += d;
  EXPECT_EQ(day[0].slot[kSlotTemperature], std::int16_t(std::trunc(sum / 62)));
}

// The weight belongs to the month after the previous one. It is the cosine of a quarter turn times
// the days left to the next 16th over the days between the two 16ths. Day 14 has 1 of 31 left,
// giving cos(pi / 62), and day 0 has 15 left. On a 16th the weight is 0 and the previous month is
// that month itself.
TEST(Synthesiser, InterpolationBlendsMonthsByACosine) {
  struct Case {
    int day, previous;
    double weight;
  };
  const double pi = 3.14159265358979323846;
  for (const Case& c : {Case{15, 0, 0.0}, Case{14, 11, std::cos(pi / 62)}, Case{46, 1, 0.0}, Case{349, 11, 0.0},
                        Case{0, 11, std::cos(15 * pi / 62)}, Case{364, 11, std::cos(16 * pi / 62)},
                        Case{30, 0, std::cos(16 * pi / 62)}}) {
    // Starts at an impossible month, so the check below fails unless the call sets it.
    int previous = -1;
    EXPECT_NEAR(InterpolationWeight(c.day, previous), c.weight, 1e-6) << c.day;
    EXPECT_EQ(previous, c.previous) << c.day;
  }
  // Each 16th takes its month's day exactly; November to February over the
  // year's end gives January and February days their own months' values.
  TypicalDays typical;
  // Month m gets 100 x m, so a stored temperature tells which month it came from, or how two were
  // mixed.
  for (int m = 0; m < 12; ++m)
    for (auto& h : typical.days[std::size_t(m)]) h.slot[kSlotTemperature] = std::int16_t(100 * m);
  LocationData record = Flat();
  SynthesiseDays(record, typical, 0, 364, kGroupTemperature, true);
  for (int m = 0; m < 12; ++m) EXPECT_EQ(record.hourly[MonthFirstDay(m) + 15][3].slot[kSlotTemperature], 100 * m);
  // Day 14 lies between December at 1100 and January at 0. The weight of 0.9987 for January leaves
  // 1.4, which is cut to 1.
  EXPECT_EQ(record.hourly[14][3].slot[kSlotTemperature], std::int16_t(std::trunc(1100 - 1100 * std::cos(pi / 62))));
  LocationData wrap = Flat();
  // 1st November to 28th February, over the year's end and without interpolation. Day 40 is in
  // February and gets 100, day 304 is in November and gets 1000.
  SynthesiseDays(wrap, typical, 304, 58, kGroupTemperature, false);
  EXPECT_EQ(wrap.hourly[0][0].slot[kSlotTemperature], 0);
  EXPECT_EQ(wrap.hourly[40][0].slot[kSlotTemperature], 100);
  EXPECT_EQ(wrap.hourly[304][0].slot[kSlotTemperature], 1000);
  EXPECT_EQ(wrap.hourly[100][0].slot[kSlotTemperature], 0);  // outside the range
  // Only the chosen groups are written.
  LocationData some = Flat();
  // January now has a humidity to copy, but only the temperature group is asked for, so the target
  // keeps its 0.
  for (auto& h : typical.days[0]) h.slot[kSlotHumidity] = 55;
  SynthesiseDays(some, typical, 0, 30, kGroupTemperature, false);
  EXPECT_EQ(some.hourly[3][3].slot[kSlotHumidity], 0);
}

TEST(Synthesiser, PasteDayTakesOnlyTheCheckedGroups) {
  DayRecords from{}, into{};
  // Each slot gets its own number, so a value pasted into the wrong slot would show. The target
  // starts at zero, which marks the groups left out.
  for (auto& h : from)
    for (int s = 0; s < kHourSlots; ++s) h.slot[s] = std::int16_t(10 + s);
  // Groups are bits joined with or. The solar group covers both the direct and the diffuse slot.
  PasteDayValues(into, from, kGroupSolar | kGroupCloud);
  EXPECT_EQ(into[4].slot[kSlotDirect], 10 + kSlotDirect);
  EXPECT_EQ(into[4].slot[kSlotDiffuse], 10 + kSlotDiffuse);
  EXPECT_EQ(into[4].slot[kSlotCloud], 10 + kSlotCloud);
  EXPECT_EQ(into[4].slot[kSlotTemperature], 0);
  EXPECT_EQ(into[4].slot[kSlotWindDirection], 0);
}

TEST(Synthesiser, GraphUnitsOfTheDataLines) {
  struct Case {
    int line, stored;
    float graph;
  };
  // Graph heights run from 0 to 1. Temperature spans -200 to 500 in tenths of a degree, so -20
  // degrees is the bottom and 50 the top. Wind at 300 is half way, so full height is 600.
  for (const Case& c : {Case{kLineTemperature, -200, 0.0f}, Case{kLineTemperature, 500, 1.0f}, Case{kLineHumidity, 50, 0.5f},
                        Case{kLineDirect, 1400, 1.0f}, Case{kLineWind, 300, 0.5f}, Case{kLineCloud, 100, 1.0f}}) {
    EXPECT_NEAR(DataLineToGraph(c.line, c.stored), c.graph, 1e-6f) << c.line;
    // The way back cuts to whole stored units, so a float just below the exact value may come out
    // one lower.
    EXPECT_NEAR(DataLineFromGraph(c.line, c.graph), c.stored, 1) << c.line;
  }
  EXPECT_EQ(DataLineFromGraph(kLineHumidity, 0.555f), 55);  // cut toward zero
  // Colours as 0x00BBGGRR: temperature blue, direct yellow, wind aqua.
  EXPECT_EQ(DataLineColour(kLineTemperature), 0xFF0000u);
  EXPECT_EQ(DataLineColour(kLineDirect), 0x00FFFFu);
  EXPECT_EQ(DataLineColour(kLineDiffuse), 0x00AAAAu);
  EXPECT_EQ(DataLineColour(kLineWind), 0xFFFF00u);
  EXPECT_EQ(DataLineColour(9), 0xFFFFFFu);
}

TEST(Synthesiser, ClearSkyRadiationByClimateKindAndDaylight) {
  // The kind follows the distance from the equator: 10 degrees gives 1, 32 south gives 2 and 70
  // gives 3.
  EXPECT_EQ(ClearSkyClimateKind(-32.0f), 2);
  EXPECT_EQ(ClearSkyClimateKind(10.0f), 1);
  EXPECT_EQ(ClearSkyClimateKind(70.0f), 3);
  LocationData record = Flat();
  // Filled with 999 first, so the zeros expected at night must have been written by the call.
  for (auto& day : record.hourly)
    for (auto& h : day) h.slot[kSlotDirect] = h.slot[kSlotDiffuse] = 999;
  SunPositionClass sun;
  sun.daylightSaving = 0;
  // The sun's position takes radians: latitude, longitude and the meridian of the time zone, here
  // 120 degrees east.
  sun.SetLocation(-32.0f * 3.14159265f / 180.0f, 116.0f * 3.14159265f / 180.0f, 120.0f * 3.14159265f / 180.0f);
  SetClearSkyRadiation(record, sun, 20.0f);
  // Day 0 at 2 h and day 172 at 23 h are dark at this latitude, in summer and in winter.
  EXPECT_EQ(record.hourly[0][2].slot[kSlotDirect], 0);
  EXPECT_EQ(record.hourly[0][2].slot[kSlotDiffuse], 0);
  EXPECT_EQ(record.hourly[172][23].slot[kSlotDirect], 0);
  // Noon on 1st January is high summer at 32 degrees south, so the direct beam must be strong. The
  // limits only bracket it, since the exact figure depends on the sky model.
  EXPECT_GT(record.hourly[0][12].slot[kSlotDirect], 300);
  EXPECT_GT(record.hourly[0][12].slot[kSlotDiffuse], 0);
  EXPECT_LT(record.hourly[0][12].slot[kSlotDirect], 1400);
}

}  // namespace
