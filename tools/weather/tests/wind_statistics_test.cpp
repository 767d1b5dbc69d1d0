// The wind display's tables: the real EnergyPlus and TMY3 years imported as
// a user opens them give the frequency and mean-temperature tables counted
// straight from the files' own direction, speed and temperature columns (by
// the record's rule: the nearest 22.5 degree sector, calm below 0.1 km/h not
// counted), for the whole year and for a filter that wraps both the year and
// midnight; an all-calm year; the read-out's geometry and labels.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/work_feedback.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/weather_data.h"
#include "tools/weather/weather_import.h"
#include "tools/weather/weather_text.h"
#include "tools/weather/wind_display.h"

namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

// One hour of a file: month 0..11, hour 0..23 (the file's hour less one),
// direction in degrees, speed in m/s and dry bulb in degrees.
struct FileHour {
  int month, hour;
  double direction, speed, dryBulb;
};

std::vector<FileHour> ReadHours(const std::string& file, bool energyPlus) {
  std::istringstream in(weather_test::ReadAll(weather_test::DataPath(file)));
  std::vector<FileHour> hours;
  int line = 0;
  for (std::string text; std::getline(in, text); ++line) {
    if (line < (energyPlus ? 8 : 2)) continue;
    const auto f = Split(text);
    if (energyPlus)
      hours.push_back({std::stoi(f[1]) - 1, std::stoi(f[3]) - 1, NumberOr0(f[20]), NumberOr0(f[21]), NumberOr0(f[6])});
    else
      hours.push_back({std::stoi(f[0].substr(0, 2)) - 1, std::stoi(f[1].substr(0, 2)) - 1, NumberOr0(f[43]),
                       NumberOr0(f[46]), NumberOr0(f[31])});
  }
  return hours;
}

// The record's scaled value, cut toward zero.
int Scaled(double v, double scale) { return int(std::trunc(v * scale + (v >= 0 ? 1e-6 : -1e-6))); }

bool InFilter(int x, int from, int to) { return to >= from ? x >= from && x <= to : x <= to || x >= from; }

struct Table {
  double hours[16][10] = {}, temperature[16][10] = {};
};

Table Count(const std::vector<FileHour>& hours, int monthFrom, int monthTo, int hourFrom, int hourTo) {
  Table t;
  for (const FileHour& h : hours) {
    if (!InFilter(h.month, monthFrom, monthTo) || !InFilter(h.hour, hourFrom, hourTo)) continue;
    const int tenths = Scaled(h.speed * 3.6, 10);
    if (h.speed * 3.6 < 0.1) continue;  // calm
    int sector = int(std::trunc(h.direction / 22.5 + 0.5));
    if (sector >= 16) sector = 0;
    const int cls = std::min(9, int(tenths * 0.1 * 0.2));
    t.hours[sector][cls] += 1;
    t.temperature[sector][cls] += Scaled(h.dryBulb, 10) * 0.1;
  }
  return t;
}

struct Case {
  const char* file;
  bool energyPlus;
  int monthFrom, monthTo, hourFrom, hourTo;
};

class WindStatisticsOfRealYears : public ::testing::TestWithParam<Case> {};

TEST_P(WindStatisticsOfRealYears, FrequencyAndMeanTemperatureTablesAreTheFilesOwnCounts) {
  const Case c = GetParam();
  WeatherDataClass weather;
  SeparatedClass list;
  if (c.energyPlus)
    SetEnergyPlusColumns(list);
  else
    SetTmy3Columns(list);
  const ImportResult r = ImportWeatherFile(weather, weather_test::DataPath(c.file),
                                           c.energyPlus ? kDetectEnergyPlus : kDetectTmy3, ImportFormat(), list);
  ASSERT_TRUE(r.ok) << r.message;
  weather.monthFrom = c.monthFrom, weather.monthTo = c.monthTo;
  weather.hourFrom = c.hourFrom, weather.hourTo = c.hourTo;
  const Table want = Count(ReadHours(c.file, c.energyPlus), c.monthFrom, c.monthTo, c.hourFrom, c.hourTo);
  double total = 0;
  for (const auto& row : want.hours)
    for (double n : row) total += n;
  ASSERT_GT(total, 100.0);
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  weather.windStatistic = 0;
  ASSERT_EQ(CalcWindStatistics(weather, quiet), 1);
  for (int s = 0; s < 16; ++s)
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(weather.windValues[s][k], want.hours[s][k]) << "sector " << s << " class " << k;
      EXPECT_NEAR(weather.windShares[s][k], want.hours[s][k] / total, 1e-6) << "sector " << s << " class " << k;
    }
  weather.windStatistic = 1;
  ASSERT_EQ(CalcWindStatistics(weather, quiet), 1);
  for (int s = 0; s < 16; ++s)
    for (int k = 0; k < 10; ++k)
      if (want.hours[s][k] > 0) {
        EXPECT_NEAR(weather.windValues[s][k], want.temperature[s][k] / want.hours[s][k], 1e-3)
            << "sector " << s << " class " << k;
      }
}

INSTANTIATE_TEST_SUITE_P(Files, WindStatisticsOfRealYears,
                         ::testing::Values(Case{"tmy_45.000_8.000_2005_2023.epw", true, 0, 11, 0, 23},
                                           Case{"tmy_45.000_8.000_2005_2023.epw", true, 11, 1, 22, 5},
                                           Case{"723170TYA.CSV", false, 0, 11, 0, 23},
                                           Case{"723170TYA.CSV", false, 11, 1, 22, 5}));

TEST(WindStatistics, AnAllCalmYearCountsNothing) {
  WeatherDataClass weather;
  for (auto& day : weather.record.hourly)
    for (auto& hour : day) hour.slot[kSlotWindDirection] = 255, hour.slot[kSlotTemperature] = 120;
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  for (int statistic = 0; statistic <= 8; ++statistic) {
    weather.windStatistic = statistic;
    CalcWindStatistics(weather, quiet);
    EXPECT_EQ(weather.windTableValid, 1.0f) << statistic;
    for (int s = 0; s < 16; ++s)
      for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(weather.windShares[s][k], 0.0f);
        // Cells without hours keep the statistic's start value.
        EXPECT_EQ(weather.windValues[s][k], statistic == 3 || statistic == 6 ? 10001.0f : 0.0f);
      }
  }
}

TEST(WindStatistics, ReadoutClassesRingsAndLabels) {
  struct Case {
    float units;
    int cls;
  };
  // Within the first unit: outside; class k fills k + 1 .. k + 2 units.
  for (const Case& c : {Case{0.5f, -1}, Case{1.0f, 0}, Case{1.99f, 0}, Case{2.0f, 1}, Case{10.5f, 9}, Case{11.5f, 10}})
    EXPECT_EQ(WindClassAtRadius(c.units), c.cls) << c.units;
  // The ring at 2 units is where 5 km/h begins, the one at 10 units 45 km/h.
  EXPECT_EQ(WindRingSpeed(2), 5);
  EXPECT_EQ(WindRingSpeed(10), 45);
  EXPECT_EQ(WindShareLabel(0.123f), "12.3%");
  EXPECT_EQ(WindShareLabel(1.0f), "100.0%");
  EXPECT_STREQ(WindStatisticName(2), "Maximum Wind Temperatures");
  EXPECT_STREQ(WindStatisticName(9), "[Error]");
}

}  // namespace
