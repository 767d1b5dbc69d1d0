// The real weather files of the repository import as a user expects: site,
// time zone and every hour's values in the right fields and units, compared
// with the files' own columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/weather/separated_values.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/weather_import.h"
#include "tools/weather/weather_text.h"

namespace {

// Splits on bare commas and gives quotes no special meaning. Empty fields are kept, so column
// numbers stay true: "1,,3" gives three fields with an empty one in the middle, and an empty line
// gives one empty field. Carriage returns are dropped, or the last field of a CRLF line would end
// in one.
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

// Leaves out the first `skip` lines, the file's headings, and splits the rest. A newline at the
// very end adds no empty row, because `at` then equals the text's size and the loop stops. A blank
// line further up would still count as a row and shift every hour after it.
std::vector<std::vector<std::string>> Rows(const std::string& text, int skip) {
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  int n = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // The last line may lack its newline; it then runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    if (n++ >= skip) rows.push_back(Split(text.substr(at, end - at)));
    at = end + 1;
  }
  return rows;
}

// The record's scaled value: truncated, without binary floating-point
// artefacts (33.3 x 10 is 333).
int Scaled(double v, double scale) { return int(std::trunc(v * scale + (v >= 0 ? 1e-6 : -1e-6))); }

// The sixteen sectors are 22.5 degrees wide and centred on their directions, hence the added half:
// 45 degrees gives 2.5, cut to 2. From 348.75 degrees on the sum reaches 16, which wraps round to
// sector 0. The calm test comes first and is made in km/h, so a calm hour's direction plays no
// part.
int Sector(double degrees, double speedMs) {
  if (speedMs * 3.6 < 0.1) return kCalmSector;
  const int s = int(std::trunc(degrees / 22.5 + 0.5));
  return s >= 16 ? 0 : s;
}

// One hour as the record stores it, in whole numbers: temperature in tenths of a degree, wind
// speed in tenths of a km/h, direction as a sector number. `index` counts the hours of the year
// from 0.
struct Expected {
  int index, temperature, humidity, windSpeed, direction, diffuse, direct, cloud;
};

void ExpectHour(const HourlyTable& hours, const Expected& e) {
  // Index 24 * 180 + 12 is day 180, hour 12, both from 0: the hour that the file numbers 13.
  const int d = e.index / 24, h = e.index % 24;
  EXPECT_EQ(hours.at(d, h, kSlotTemperature), e.temperature) << e.index;
  EXPECT_EQ(hours.at(d, h, kSlotHumidity), e.humidity) << e.index;
  EXPECT_EQ(hours.at(d, h, kSlotWindSpeed), e.windSpeed) << e.index;
  EXPECT_EQ(hours.at(d, h, kSlotWindDirection), e.direction) << e.index;
  EXPECT_EQ(hours.at(d, h, kSlotDiffuse), e.diffuse) << e.index;
  EXPECT_EQ(hours.at(d, h, kSlotDirect), e.direct) << e.index;
  EXPECT_EQ(hours.at(d, h, kSlotCloud), e.cloud) << e.index;
}

TEST(RealWeatherFiles, EnergyPlusFile) {
  const std::string text = weather_test::ReadAll(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"));
  ImportedSite site;
  ReadEnergyPlusSite(text.substr(0, text.find('\n')), site);
  EXPECT_EQ(site.name, "unknown");
  EXPECT_EQ(site.place, "unknown");
  EXPECT_EQ(site.latitude, 45.0f);
  EXPECT_EQ(site.longitude, 8.0f);
  EXPECT_EQ(site.meridian, 15.0f);
  EXPECT_EQ(site.altitude, 250.0f);
  SeparatedClass list;
  SetEnergyPlusColumns(list);
  HourlyTable hours;
  const ImportResult r = ReadSeparatedValues(list, text, {45.0f, 8.0f, 15.0f}, hours);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.linesRead, 8760);
  // Hours read off the file: 1 January 1 h, 30 June 13 h, 20 July 14 h,
  // 31 December 24 h. Sky cover (99) and rain (999) are the file's
  // "missing" marks and read as 0.
  const Expected table[] = {{0, 20, 94, 25, 11, 0, 0, 0},
                            {24 * 180 + 12, 330, 26, 25, 0, 142, 891, 0},
                            {24 * 200 + 13, 261, 34, 57, 15, 144, 866, 0},
                            {8759, 21, 93, 25, 10, 0, 0, 0}};
  // These few hours also check the cloud slot, which the loop over the whole year leaves out.
  for (const Expected& e : table) ExpectHour(hours, e);
  // Every hour against the file's own columns.
  const auto rows = Rows(text, 8);
  // Must stop the test on failure, since the loop below indexes the rows by hour of the year
  // without a bounds check.
  ASSERT_EQ(rows.size(), 8760u);
  for (int i = 0; i < 8760; ++i) {
    const auto& f = rows[std::size_t(i)];
    const int d = i / 24, h = i % 24;
    // The file numbers its hours 1 to 24 and the table 0 to 23. A row out of step would make all
    // the comparisons below meaningless, so the test ends there.
    ASSERT_EQ(std::stoi(f[3]), h + 1);
    EXPECT_EQ(hours.at(d, h, kSlotTemperature), Scaled(NumberOr0(f[6]), 10)) << i;
    EXPECT_EQ(hours.at(d, h, kSlotHumidity), Scaled(NumberOr0(f[8]), 1)) << i;
    // A negative direct reading is expected as 0 in the table.
    EXPECT_EQ(hours.at(d, h, kSlotDirect), std::max(0, Scaled(NumberOr0(f[14]), 1))) << i;
    EXPECT_EQ(hours.at(d, h, kSlotDiffuse), Scaled(NumberOr0(f[15]), 1)) << i;
    // From m/s to tenths of a km/h: 0.7 m/s is 2.52 km/h, kept as 25.
    EXPECT_EQ(hours.at(d, h, kSlotWindSpeed), Scaled(NumberOr0(f[21]) * 3.6, 10)) << i;
    EXPECT_EQ(hours.at(d, h, kSlotWindDirection), Sector(NumberOr0(f[20]), NumberOr0(f[21]))) << i;
  }
}

TEST(RealWeatherFiles, Tmy3File) {
  const std::string text = weather_test::ReadAll(weather_test::DataPath("723170TYA.CSV"));
  const std::size_t second = text.find('\n') + 1;
  // The format is recognised from the whole first line together with the first 40 characters of
  // the second.
  ASSERT_TRUE(LooksLikeTmy3(text.substr(0, second - 1), text.substr(second, 40)));
  ImportedSite site;
  ReadTmy3Site(text.substr(0, second - 1), site);
  EXPECT_EQ(site.name, "GREENSBORO PIEDMONT TRIAD INT");
  EXPECT_EQ(site.place, "NC");
  EXPECT_FLOAT_EQ(site.latitude, 36.1f);
  EXPECT_FLOAT_EQ(site.longitude, -79.95f);
  EXPECT_EQ(site.meridian, -75.0f);
  EXPECT_EQ(site.altitude, 273.0f);
  SeparatedClass list;
  SetTmy3Columns(list);
  HourlyTable hours;
  const ImportResult r = ReadSeparatedValues(list, text, {36.1f, -79.95f, -75.0f}, hours);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.linesRead, 8760);
  const Expected table[] = {{0, 100, 77, 223, 9, 0, 0, 100},
                            {24 * 180 + 12, 250, 54, 75, 2, 250, 730, 20},
                            {24 * 200 + 13, 333, 58, 187, 8, 346, 303, 90},
                            {8759, 22, 89, 93, 8, 0, 0, 100}};
  for (const Expected& e : table) ExpectHour(hours, e);
  // Two heading lines come before the hours here, against eight in the EnergyPlus file.
  const auto rows = Rows(text, 2);
  ASSERT_EQ(rows.size(), 8760u);
  for (int i = 0; i < 8760; ++i) {
    const auto& f = rows[std::size_t(i)];
    const int d = i / 24, h = i % 24;
    EXPECT_EQ(hours.at(d, h, kSlotTemperature), Scaled(NumberOr0(f[31]), 10)) << i;
    EXPECT_EQ(hours.at(d, h, kSlotHumidity), Scaled(NumberOr0(f[37]), 1)) << i;
    EXPECT_EQ(hours.at(d, h, kSlotDirect), int(NumberOr0(f[7]))) << i;
    EXPECT_EQ(hours.at(d, h, kSlotDiffuse), int(NumberOr0(f[10]))) << i;
    // Sky cover is in tenths in the file and in percent in the table: 9 becomes 90.
    EXPECT_EQ(hours.at(d, h, kSlotCloud), int(NumberOr0(f[25]) * 10)) << i;
    EXPECT_EQ(hours.at(d, h, kSlotWindSpeed), Scaled(NumberOr0(f[46]) * 3.6, 10)) << i;
    EXPECT_EQ(hours.at(d, h, kSlotWindDirection), Sector(NumberOr0(f[43]), NumberOr0(f[46]))) << i;
    EXPECT_EQ(hours.at(d, h, kSlotRain), Scaled(NumberOr0(f[64]), 10)) << i;
  }
}

// The monthly summary of a real year, worked here from the file's own
// columns (each hour's values as the record keeps them: tenths of a degree
// cut toward zero, whole percent): means, spreads and the degree hours of
// every hour (the whole degrees below 18.0 or above 20.0 C, the part degree
// cut off each hour), the humidity read at 9:00 and at 15:00.
struct FileHour {
  int month, day, hour;  // month 1..12, day 0..364, hour as the file writes it (1..24)
  int temperature, humidity;
};

// Running totals of one month. `sum` and `squares` gather every hour and are divided by `n`; the
// daily extremes and the two humidity readings gather one value a day and are divided by `days`.
struct MonthSummary {
  double n = 0, days = 0, sum = 0, squares = 0, maxima = 0, minima = 0, rh9 = 0, rh15 = 0;
  int heating = 0, cooling = 0;
};

// Works through the year in blocks of 24 hours, so the hours must be in order and start at a day's
// first hour. A failed ASSERT leaves only this helper; the calling test carries on after it.
void ExpectMonthlySummary(const std::vector<FileHour>& hours, const WeatherDataClass& weather) {
  ASSERT_EQ(hours.size(), 8760u);
  MonthSummary months[12];
  for (std::size_t i = 0; i < hours.size(); i += 24) {
    MonthSummary& m = months[hours[i].month - 1];
    // Starting values far outside any temperature in tenths, so that the day's first hour replaces
    // both.
    int high = -10000, low = 10000;
    for (std::size_t j = i; j < i + 24; ++j) {
      const FileHour& h = hours[j];
      ASSERT_EQ(h.day, hours[i].day);
      m.n += 1;
      m.sum += h.temperature;
      m.squares += double(h.temperature) * h.temperature;
      high = std::max(high, h.temperature);
      low = std::min(low, h.temperature);
      // 17.95 C is 179 tenths: 0.1 below 18 C, no whole degree.
      m.heating += std::max(0, 180 - h.temperature) / 10;
      // Divided hour by hour, before adding: 22.5 C is 225 tenths and adds 2. Dividing the month's
      // total instead would count the part degrees too. Hours from 18.0 to 20.0 C add to neither
      // sum.
      m.cooling += std::max(0, h.temperature - 200) / 10;
      // Compares the hour as the file writes it, so 9 is the ninth row of the day, not the tenth.
      if (h.hour == 9) m.rh9 += h.humidity;
      if (h.hour == 15) m.rh15 += h.humidity;
    }
    m.maxima += high;
    m.minima += low;
    m.days += 1;
  }
  const auto& table = weather.record.monthly;
  for (int k = 0; k < 12; ++k) {
    const MonthSummary& m = months[k];
    // In tenths of a degree, like the temperature rows of the table, so the tolerance of 1.0 below
    // means 0.1 degrees. Each month needs at least one day, or this divides 0 by 0.
    const double mean = m.sum / m.n;
    EXPECT_NEAR(table[kRowAverageTemperature][k], mean, 1.0) << k;
    EXPECT_NEAR(table[kRowMaximumTemperature][k], m.maxima / m.days, 1.0) << k;
    EXPECT_NEAR(table[kRowMinimumTemperature][k], m.minima / m.days, 1.0) << k;
    // The spread over all hours of the month, as the root of the mean square less the squared
    // mean. Two hours of 100 and 200 tenths give 25000 - 22500 = 2500, so 50 tenths.
    EXPECT_NEAR(table[kRowTemperatureDeviation][k], std::sqrt(m.squares / m.n - mean * mean), 1.0) << k;
    // Degree hours are sums of whole numbers on both sides, so they must match exactly.
    EXPECT_EQ(table[kRowHeatingDegreeHours][k], m.heating) << k;
    EXPECT_EQ(table[kRowCoolingDegreeHours][k], m.cooling) << k;
    EXPECT_NEAR(table[kRowHumidity9am][k], m.rh9 / m.days, 1.0) << k;
    EXPECT_NEAR(table[kRowHumidity3pm][k], m.rh15 / m.days, 1.0) << k;
  }
}

TEST(RealWeatherFiles, MonthlySummaryOfTheEnergyPlusFile) {
  const std::string path = weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw");
  const auto rows = Rows(weather_test::ReadAll(path), 8);
  std::vector<FileHour> hours;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& f = rows[i];
    hours.push_back({std::stoi(f[1]), int(i / 24), std::stoi(f[3]), Scaled(NumberOr0(f[6]), 10),
                     Scaled(NumberOr0(f[8]), 1)});
  }
  WeatherDataClass weather;
  SeparatedClass list;
  SetEnergyPlusColumns(list);
  // Goes through the import by path, which also fills the monthly table, where the hourly test
  // above hands the text straight to the column reader.
  const ImportResult r = ImportWeatherFile(weather, path, kDetectEnergyPlus, ImportFormatTable(), list);
  ASSERT_TRUE(r.ok) << r.message;
  ExpectMonthlySummary(hours, weather);
  // A cold and a warm month of this place: January needs heating, July cooling.
  EXPECT_GT(weather.record.monthly[kRowHeatingDegreeHours][0], 5000);
  // Months count from 0 in the table, so 6 is July and 5, below, is June.
  EXPECT_GT(weather.record.monthly[kRowCoolingDegreeHours][6], 1000);
  // January and June of this file summed by hand from its dry-bulb column.
  EXPECT_EQ(weather.record.monthly[kRowHeatingDegreeHours][0], 9222);
  EXPECT_EQ(weather.record.monthly[kRowCoolingDegreeHours][5], 2508);
}

TEST(RealWeatherFiles, MonthlySummaryOfTheTmy3File) {
  const std::string path = weather_test::DataPath("723170TYA.CSV");
  const auto rows = Rows(weather_test::ReadAll(path), 2);
  std::vector<FileHour> hours;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& f = rows[i];
    // Month and hour are the first two characters of the date and time fields; a leading zero does
    // no harm, as "09" reads as 9. The day number comes from the row's position, not from the
    // date.
    hours.push_back({std::stoi(f[0].substr(0, 2)), int(i / 24), std::stoi(f[1].substr(0, 2)),
                     Scaled(NumberOr0(f[31]), 10), Scaled(NumberOr0(f[37]), 1)});
  }
  WeatherDataClass weather;
  SeparatedClass list;
  SetTmy3Columns(list);
  const ImportResult r = ImportWeatherFile(weather, path, kDetectTmy3, ImportFormatTable(), list);
  ASSERT_TRUE(r.ok) << r.message;
  ExpectMonthlySummary(hours, weather);
}

}  // namespace
