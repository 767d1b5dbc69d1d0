// The weather data: monthly table, jitter, design days, the monthly summary
// and the weather file through the weather program's object.
#include <gtest/gtest.h>

#include <cstring>

#include "common/random15.h"
#include "tools/weather/monthly_table.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/weather_data.h"

namespace {

// Every call overwrites the same eight slots in all hours, so a second call wipes what a test
// changed in them. Radiation left out of the call goes back to 0.
void Fill(WeatherDataClass& w, int t, int rh, int sector, int diffuse = 0, int direct = 0) {
  for (auto& day : w.record.hourly)
    for (auto& hour : day) {
      hour.slot[kSlotTemperature] = int16_t(t);
      hour.slot[kSlotHumidity] = int16_t(rh);
      hour.slot[kSlotWindDirection] = int16_t(sector);
      hour.slot[kSlotDiffuse] = int16_t(diffuse);
      hour.slot[kSlotDirect] = int16_t(direct);
      hour.slot[kSlotWindSpeed] = 50;
      hour.slot[kSlotCloud] = 0;
      hour.slot[kSlotRainfall] = 0;
    }
}

TEST(MonthlyTable, ConstantYear) {
  WeatherDataClass w;
  // At a steady 20.0 C neither degree-hour row may gain anything, and calm hours belong to no wind
  // sector, so rows 12 to 27 must stay 0 as well.
  Fill(w, 200, 50, kCalmWindSector);
  w.record.monthly[6][3] = 42;  // standard deviation: computed again
  ASSERT_EQ(w.CalcMonthlyTable(), 1);
  EXPECT_EQ(w.modified, 1);
  for (int m = 0; m < 12; ++m) {
    for (int row : {3, 4, 5}) EXPECT_EQ(w.record.monthly[row][m], 200) << row;
    for (int row : {1, 2}) EXPECT_EQ(w.record.monthly[row][m], 50) << row;
    for (int row : {0, 6, 7, 8, 9, 10, 11}) EXPECT_EQ(w.record.monthly[row][m], 0) << row;
    for (int row = 12; row < 28; ++row) EXPECT_EQ(w.record.monthly[row][m], 0) << row;
  }
}

TEST(MonthlyTable, DegreeHoursWindBinsAndDaylight) {
  WeatherDataClass w;
  Fill(w, 175, 50, 2, 100, 0);
  w.CalcMonthlyTable();
  EXPECT_EQ(w.record.monthly[9][0], 0);  // 17.5 C: each hour adds whole degrees only
  // The wind rows hold percentages of the month's days, so a sector that blows at every reading
  // gives 100.
  EXPECT_EQ(w.record.monthly[13][0], 100);
  EXPECT_EQ(w.record.monthly[21][5], 100);
  // Row 7 needs light as well as a clear sky: it stays 0 in the constant year, where the cloud is
  // 0 too but no diffuse radiation is set.
  EXPECT_EQ(w.record.monthly[7][0], 240);  // 24 clear hours of diffuse light a day
  Fill(w, 80, 50, 2);
  w.record.hourly[0][8].slot[kSlotWindDirection] = kCalmWindSector;  // the 9:00 reading
  w.record.hourly[1][9].slot[kSlotWindDirection] = kCalmWindSector;  // the 10:00 one: not counted
  w.CalcMonthlyTable();
  // 8.0 C is 10 degrees below the 18 C limit in each of January's 24 * 31 hours, 7440 in all.
  EXPECT_EQ(w.record.monthly[9][0], 10 * 24 * 31);
  EXPECT_EQ(w.record.monthly[13][0], 97);  // 30 of 31 days, 96.8 %
  Fill(w, 305, 50, 2);
  w.CalcMonthlyTable();
  EXPECT_EQ(w.record.monthly[10][1], 6720);  // 30.5 C: 10 whole degree hours each of 672 hours
}

// Each month's values stored once, to the nearest: the mean of 18.05 C is
// 18.1 (not 18.0), 29 hours 0.1 below 18 C add no degree hour (an hour adds
// whole degrees only); the standard deviation of hours alternating 10 and 20 C is 5.0 C; the
// 9am and 3pm humidities are those read at 9:00 and 15:00.
TEST(MonthlyTable, RoundsOnceAndReadsNineAndThreeOClock) {
  WeatherDataClass w;
  Fill(w, 180, 50, kCalmWindSector);
  for (int d = 0; d < 31; ++d)
    for (int h = 0; h < 24; ++h) {
      auto& cells = w.record.hourly[d][h].slot;
      // Index h holds the reading at h + 1 o'clock, so 9:00 is index 8 and 15:00 is index 14.
      // Their neighbours 9 and 15 hold quite different values, so a table that reads one hour late
      // gives 90 and 10 instead of 70 and 30.
      cells[kSlotHumidity] = int16_t(h == 8 ? 70 : h == 9 ? 90 : h == 14 ? 30 : h == 15 ? 10 : 50);
      // Half the hours at 180 and half at 181 put January's mean exactly between two tenths, and
      // each hour 0.05 C away from it.
      cells[kSlotTemperature] = int16_t(h % 2 == 0 ? 180 : 181);
    }
  // The 29 hours run from day 40 into the first five hours of day 41, all in February. Added up
  // before cutting they would make 2.9 degree hours; cut hour by hour they make none.
  for (int i = 0; i < 29; ++i) w.record.hourly[40 + i / 24][i % 24].slot[kSlotTemperature] = 179;
  // Days 59 to 89 are March. Every hour lies 5 C from the mean of 15 C, which gives the deviation
  // of 50 tenths.
  for (int d = 59; d < 90; ++d)
    for (int h = 0; h < 24; ++h) w.record.hourly[d][h].slot[kSlotTemperature] = int16_t(h % 2 == 0 ? 100 : 200);
  w.CalcMonthlyTable();
  EXPECT_EQ(w.record.monthly[1][0], 70);
  EXPECT_EQ(w.record.monthly[2][0], 30);
  EXPECT_EQ(w.record.monthly[3][0], 181);  // 180.5 tenths
  EXPECT_EQ(w.record.monthly[4][0], 181);
  EXPECT_EQ(w.record.monthly[5][0], 180);
  EXPECT_EQ(w.record.monthly[6][0], 1);  // 0.05 C
  EXPECT_EQ(w.record.monthly[9][1], 0);
  EXPECT_EQ(w.record.monthly[6][2], 50);
  EXPECT_EQ(w.record.monthly[3][2], 150);
  // Only the twelve hours a day at 10 C count, each 8 degrees below 18 C: 2976 in all.
  EXPECT_EQ(w.record.monthly[9][2], 31 * 12 * 8);
  EXPECT_EQ(w.record.monthly[10][2], 0);
}

TEST(MonthlyTable, RadiationWeighsTheBeamBySunHeight) {
  WeatherDataClass w;
  Fill(w, 200, 50, 0, 0, 0);
  // With site and time zone both on the zero meridian, clock noon stays close to solar noon, so
  // the noon hour sees the sun near its highest.
  w.record.latitude = 0.0f, w.record.longitude = 0.0f, w.record.timeZoneMeridian = 0.0f;
  // 1,000 Wh/m2 of direct normal radiation in the noon hour of every day.
  for (auto& day : w.record.hourly) day[12].slot[kSlotDirect] = 1000;
  w.CalcMonthlyTable();
  // The sun stands 67..90 degrees high at noon on the equator.
  for (int m = 0; m < 12; ++m) {
    // With no diffuse radiation only the beam counts: 1000 times the sine of 67 degrees is about
    // 920, and an overhead sun gives at most 1000.
    EXPECT_GT(w.record.monthly[8][m], 900) << m;
    EXPECT_LE(w.record.monthly[8][m], 1000) << m;
  }
}

TEST(Jitter, KeepsZerosSectorsAndRanges) {
  WeatherDataClass w;
  // The start values sit near their limits, so that noise could carry humidity and cloud past 100
  // or the direct radiation below 0. Temperature and diffuse radiation start at 0, which has to
  // stay 0.
  Fill(w, 0, 99, 7, 0, 3);
  for (auto& day : w.record.hourly) day[12].slot[kSlotCloud] = 98;
  // The seed is set directly before the noise is drawn, because the second run below must start
  // from the same point of the sequence.
  SeedRandom(77);
  w.AddRandomJitter();
  bool changed = false;
  for (auto& day : w.record.hourly)
    for (auto& hour : day) {
      EXPECT_EQ(hour.slot[kSlotTemperature], 0);
      EXPECT_EQ(hour.slot[kSlotDiffuse], 0);
      EXPECT_EQ(hour.slot[kSlotWindDirection], 7);
      EXPECT_LE(hour.slot[kSlotHumidity], 100);
      EXPECT_GE(hour.slot[kSlotDirect], 0);
      EXPECT_LE(hour.slot[kSlotCloud], 100);
      EXPECT_LE(std::abs(hour.slot[kSlotWindSpeed] - 50), 5);
      // The range checks would also pass on an untouched record; this one shows that noise was
      // really added.
      changed |= hour.slot[kSlotHumidity] != 99;
    }
  EXPECT_TRUE(changed);
  // The same seed gives the same noise.
  WeatherDataClass again;
  Fill(again, 0, 99, 7, 0, 3);
  for (auto& day : again.record.hourly) day[12].slot[kSlotCloud] = 98;
  SeedRandom(77);
  again.AddRandomJitter();
  EXPECT_EQ(std::memcmp(again.record.hourly, w.record.hourly, sizeof w.record.hourly), 0);
}

TEST(DesignDay, Kinds) {
  WeatherDataClass w;
  Fill(w, 150, 50, 0, 0, 100);
  // One hour at 40.0 C lifts the day's mean only to about 16 C, well under the 30 C of day 50, so
  // peak and mean kinds must pick different days.
  w.record.hourly[40][14].slot[kSlotTemperature] = 400;  // hottest peak
  for (auto& hour : w.record.hourly[50]) hour.slot[kSlotTemperature] = 300;  // hottest mean
  // The same split on the cold side: this day's mean is still about 13.5 C, against -10 C on day
  // 70.
  w.record.hourly[60][5].slot[kSlotTemperature] = -200;  // coldest peak
  for (auto& hour : w.record.hourly[70]) hour.slot[kSlotTemperature] = -100;  // coldest mean
  for (auto& hour : w.record.hourly[80]) hour.slot[kSlotDirect] = 600;
  for (auto& hour : w.record.hourly[90]) hour.slot[kSlotDirect] = 0;
  // A single gust of 900 gives a daily mean of about 85, below the steady 300 of day 110.
  w.record.hourly[100][3].slot[kSlotWindSpeed] = 900;
  for (auto& hour : w.record.hourly[110]) hour.slot[kSlotWindSpeed] = 300;
  for (auto& hour : w.record.hourly[120]) hour.slot[kSlotWindSpeed] = 0;
  const int expected[9] = {40, 50, 60, 70, 80, 90, 100, 110, 120};
  for (int kind = 0; kind < 9; ++kind) EXPECT_EQ(w.FindDesignDay(kind), expected[kind]) << kind;
  // A kind outside 0 to 8 gives day 0.
  EXPECT_EQ(w.FindDesignDay(9), 0);
  Fill(w, 150, 50, 0);
  EXPECT_EQ(w.FindDesignDay(0), 0);  // equal days: the earliest
}

TEST(MonthlySummary, AppendsItsLines) {
  WeatherDataClass w;
  w.SetName("Perth");
  // Row 3 is in tenths of a degree and prints as 23.5 down to 1.5; row 0 prints as whole numbers.
  for (int m = 0; m < 12; ++m) w.record.monthly[3][m] = 235 - 20 * m, w.record.monthly[0][m] = m * 10;
  const std::string path = weather_test::WriteTemp("summary.msy", "first\n");
  std::string error;
  ASSERT_EQ(w.AppendMonthlySummary(path, error), 1);
  // The second call must add a second block after the first and keep the text already in the file.
  ASSERT_EQ(w.AppendMonthlySummary(path, error), 1);
  const std::string lines =
      "\n\nlocname: Perth\n  23.5   21.5   19.5   17.5   15.5   13.5   11.5    9.5    7.5    5.5    3.5    1.5 \n"
      "     0     10     20     30     40     50     60     70     80     90    100    110 \n";
  EXPECT_EQ(weather_test::ReadAll(path), "first\n" + lines + lines);
  w.record.monthly[3][0] = -5;
  // The heading for the name "x" takes 13 characters and each month 7, so this is January. The
  // sign has to survive although the whole-degree part is 0.
  EXPECT_EQ(MonthlySummaryText("x", &w.record.monthly[0][0]).substr(13, 7), "  -0.5 ");
  EXPECT_EQ(w.AppendMonthlySummary("/nonexistent/dir/a.msy", error), 0);
}

TEST(WeatherFile, ReadAndWriteThroughTheWeatherData) {
  WeatherDataClass w;
  Fill(w, 123, 45, 3);
  w.SetName("Test site");
  w.modified = 1;
  const std::string path = weather_test::WriteTemp("a.wea", "");
  std::string error;
  ASSERT_EQ(w.WriteWeaFile(path, error), 1) << error;
  EXPECT_EQ(w.modified, 0);
  EXPECT_EQ(w.fileName, path);
  EXPECT_EQ(weather_test::ReadAll(path).size(), 141608u);
  WeatherDataClass r;
  // Values unlike the reset ones, so that the checks below show the read clearing what belonged to
  // the earlier record.
  r.climateClass = 5;
  r.windTableValid = 3;
  ASSERT_EQ(r.ReadWeaFile(path, error), 1) << error;
  EXPECT_EQ(std::memcmp(&r.record, &w.record, sizeof r.record), 0);
  EXPECT_EQ(r.climateClass, -1);
  EXPECT_EQ(r.windTableValid, 0.0f);
  EXPECT_EQ(r.fileName, path);
  // The explicit length of 16 keeps the zero byte after the 15 visible characters; without it the
  // string would end before that byte.
  const std::string loc = weather_test::WriteTemp("x.loc", std::string("tev_LOC_ver3.00\0", 16) + std::string(200, 'x'));
  EXPECT_EQ(r.ReadWeaFile(loc, error), 0);
  EXPECT_EQ(error, "Error: This is not a Skyvane data file.");
  // A refused read leaves the name of the last file read in place.
  EXPECT_EQ(r.fileName, path);
  w.modified = 1;
  EXPECT_EQ(w.WriteWeaFile("/nonexistent/dir/a.wea", error), 0);
  // A failed write must not clear the mark, or unsaved changes would pass for saved.
  EXPECT_EQ(w.modified, 1);
}

TEST(WeatherData, StartsReset) {
  WeatherDataClass w;
  EXPECT_EQ(w.Name(), "[NoName]");
  EXPECT_EQ(w.Place(), "[NoWhere]");
  // Both ends are inclusive indexes: hours 0 to 23 and days 0 to 364 cover the whole year.
  EXPECT_EQ(w.hourTo, 23);
  EXPECT_EQ(w.lastDay, 364);
  EXPECT_EQ(w.climateClass, -1);
  EXPECT_EQ(w.windPanels, 1);
  for (auto part : w.loadParts) EXPECT_EQ(part, 1);
}

}  // namespace
