// Station observation files and linear-row files.
#include <gtest/gtest.h>

#include <cstdio>

#include "testing/test_folder.h"
#include "tools/weather/station_files.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/weather_import.h"

namespace {

// A reading line: station, -, day, -, hour, RH, -, -, temperature, -,
// direction, speed (m/s).
std::string Reading(int day, int hour, double t, double rh = 50, double direction = 90, double speed = 3) {
  // The line is cut at 159 characters, far more than these short fields fill, so the newline that
  // ends a reading is kept.
  char line[160];
  // The zeros stand in the columns the heading calls YEAR, MONTH and X. The %g fields keep
  // fractions, which the calm test needs for its speed of 0.05.
  std::snprintf(line, sizeof line, "94610 0 %d 0 %d %g 0 0 %g 0 %g %g\n", day, hour, rh, t, direction, speed);
  return line;
}

// One line of column names without any number, put before the readings in these tests.
const char* kHeading = "STN_NUM YEAR DAY MONTH HOUR RH X X TEMP X DIR SPD\n";

// Runs the reader once on a text and keeps the table, the site and the result together, so that a
// test can check what was written as well as what was reported.
struct StationRead {
  HourlyTable hours;
  ImportedSite site;
  ImportResult result;
  explicit StationRead(const std::string& text) {
    // The 7 marks slots the reader has not written. The tests look for it after the last reading
    // and after a refused file.
    hours.values.fill(7);
    result = ReadStationObservations(text, hours, site);
  }
};

// The rise from 10 to 16 degrees between 0 h and 3 h is the only change in the data. The hours
// between climb by 2 degrees each, stored in tenths as 120 and 140.
TEST(StationObservations, ThreeHourlyReadingsBlendLinearly) {
  std::string text = kHeading;
  for (int d = 1; d <= 2; ++d)
    for (int h = 0; h < 24; h += 3) text += Reading(d, h, h == 3 ? 16 : 10);
  // The last interval needs an end: without this reading nothing would follow 21 h on day 2, and
  // its later hours could not be blended.
  text += Reading(3, 0, 10);
  const StationRead r(text);
  ASSERT_TRUE(r.result.ok) << r.result.message;
  EXPECT_EQ(r.hours.at(0, 0, kSlotTemperature), 100);
  EXPECT_EQ(r.hours.at(0, 1, kSlotTemperature), 120);
  EXPECT_EQ(r.hours.at(0, 2, kSlotTemperature), 140);
  EXPECT_EQ(r.hours.at(0, 3, kSlotTemperature), 160);
  // 21 h to 0 h of the next day fills 21, 22 and 23 h.
  EXPECT_EQ(r.hours.at(0, 22, kSlotTemperature), 100);
  EXPECT_EQ(r.hours.at(1, 23, kSlotTemperature), 100);
  // The last reading fills its own hour.
  EXPECT_EQ(r.hours.at(2, 0, kSlotTemperature), 100);
  // No reading follows 0 h on day 3, so 1 h still holds the 7 from the constructor.
  EXPECT_EQ(r.hours.at(2, 1, kSlotTemperature), 7);
  // Speed is stored in tenths of km/h: 3 m/s x 3.6 = 10.8 km/h, so 108.
  EXPECT_EQ(r.hours.at(0, 5, kSlotWindSpeed), 108);
  // Directions are stored as sectors of 22.5 degrees: 90 / 22.5 = 4.
  EXPECT_EQ(r.hours.at(0, 5, kSlotWindDirection), 4);
  EXPECT_EQ(r.hours.at(0, 5, kSlotCloud), 7);  // radiation, cloud and rain untouched
  EXPECT_EQ(r.site.name, "Stn: 94610");
  EXPECT_EQ(r.site.place, "");
}

// Day numbers in the file start at 1 and table rows at 0, so day 10 is row 9. Days 11 and 12 have
// no readings and become rows 10 and 11.
TEST(StationObservations, MissingDaysCopyTheDayBefore) {
  std::string text = kHeading;
  // A different temperature at each reading makes a copied hour recognisable: 0, 6 and 12 h give
  // 10, 16 and 22 degrees.
  for (int h = 0; h < 24; h += 3) text += Reading(10, h, 10 + h);
  text += Reading(13, 0, 30) + Reading(13, 3, 33);
  const StationRead r(text);
  ASSERT_TRUE(r.result.ok);
  for (int d : {10, 11})
    for (int h : {0, 6, 12})
      EXPECT_EQ(r.hours.at(d, h, kSlotTemperature), r.hours.at(9, h, kSlotTemperature)) << d << " " << h;
  // Blending starts again at the first reading after the gap: 30 to 33 degrees over three hours
  // gives 31 at 1 h.
  EXPECT_EQ(r.hours.at(12, 0, kSlotTemperature), 300);
  EXPECT_EQ(r.hours.at(12, 1, kSlotTemperature), 310);
}

TEST(StationObservations, DirectionsBlendTheShortWayAndCalm) {
  std::string text = kHeading;
  // From 350 to 30 degrees the short way is 40 degrees over four hours, so the hours pass 350, 0,
  // 10 and 20. A plain average of the two numbers would give 190 at 2 h.
  text += Reading(1, 0, 10, 50, 350, 3) + Reading(1, 4, 10, 50, 30, 3) + Reading(1, 8, 10, 50, 30, 0.05) +
          Reading(1, 12, 10);
  const StationRead r(text);
  ASSERT_TRUE(r.result.ok);
  // 350 / 22.5 = 15.6 rounds to 16, which wraps to sector 0.
  EXPECT_EQ(r.hours.at(0, 0, kSlotWindDirection), 0);  // 350 degrees: north
  EXPECT_EQ(r.hours.at(0, 2, kSlotWindDirection), 0);  // 10 degrees, not 190
  // 20 / 22.5 = 0.89 rounds to sector 1, while the 10 degrees of the hour before round down to 0.
  EXPECT_EQ(r.hours.at(0, 3, kSlotWindDirection), 1);  // 20 degrees
  // The reading at 8 h has only 0.05 m/s. The hour after it is still expected calm, although the
  // next reading blows at 3 m/s.
  EXPECT_EQ(r.hours.at(0, 9, kSlotWindDirection), kCalmSector);
}

TEST(StationObservations, BadFiles) {
  EXPECT_FALSE(StationRead("").result.ok);
  EXPECT_FALSE(StationRead(std::string(kHeading) + "text only\n").result.ok);
  // A good reading comes before the bad one, so a reader that stored values as it went would leave
  // 100 in the first hour instead of 7.
  const StationRead hot(std::string(kHeading) + Reading(1, 0, 10) + Reading(1, 3, 500));
  EXPECT_FALSE(hot.result.ok);
  EXPECT_NE(hot.result.message.find("out of range"), std::string::npos);
  EXPECT_EQ(hot.hours.at(0, 0, kSlotTemperature), 7);  // nothing written before the check
}

// A linear-row file of 365 days; row values from a function of (row, hour).
std::string LinearRows(const std::function<int(int, int)>& value, int days = 365, bool blankLines = false,
                       const std::string& head = "-32.0 20.0 0 0 116.0") {
  // The heading line holds latitude, altitude, two zeros and longitude, in that order.
  std::string text = head + "\n";
  char cell[8];
  for (int d = 0; d < days; ++d) {
    text += "day heading one\nday heading two\n";
    // Seven rows a day, each of 24 cells without separators. The four-character width alone tells
    // the cells apart, so values must lie between -999 and 9999.
    for (int r = 0; r < 7; ++r) {
      for (int h = 0; h < 24; ++h) {
        std::snprintf(cell, sizeof cell, "%4d", value(r, h));
        text += cell;
      }
      text += blankLines ? "\n\n" : "\n";
    }
  }
  return text;
}

TEST(LinearRows, RowsLandInTheirSlots) {
  HourlyTable hours;
  ImportedSite site;
  const std::string text = LinearRows(
      [](int r, int h) {
        // Rows in order: global and diffuse radiation, cloud in tenths, temperature in tenths of a
        // degree, wind in tenths of m/s, humidity, and direction in degrees.
        const int rows[7] = {h == 12 ? 600 : 0, h == 12 ? 100 : 0, 5, 215, 30, 60, h == 0 ? 350 : h == 1 ? 340 : 90};
        return rows[r];
      },
      365, true);
  const ImportResult result = ReadLinearRows(text, hours, site);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(site.latitude, -32.0f);
  EXPECT_EQ(site.longitude, 116.0f);
  EXPECT_EQ(site.altitude, 20.0f);
  EXPECT_EQ(hours.at(100, 5, kSlotTemperature), 215);
  EXPECT_EQ(hours.at(100, 5, kSlotHumidity), 60);
  // 30 tenths of m/s are 3 m/s, or 10.8 km/h.
  EXPECT_EQ(hours.at(100, 5, kSlotWindSpeed), 108);
  EXPECT_EQ(hours.at(100, 5, kSlotCloud), 50);
  EXPECT_EQ(hours.at(100, 5, kSlotWindDirection), 4);
  EXPECT_EQ(hours.at(100, 0, kSlotWindDirection), 0);   // 350 degrees: north, not calm
  EXPECT_EQ(hours.at(100, 1, kSlotWindDirection), 15);  // 340 degrees
  EXPECT_EQ(hours.at(100, 12, kSlotDiffuse), 100);
  // Global 600 less diffuse 100 leaves 500 on the horizontal. The sun is not overhead, so the beam
  // across its own direction must be stronger.
  EXPECT_GT(hours.at(100, 12, kSlotDirect), 500);  // normal beam from 500 on the horizontal
  EXPECT_EQ(hours.at(100, 5, kSlotRain), 0);
}

TEST(LinearRows, BadFiles) {
  HourlyTable hours;
  ImportedSite site;
  EXPECT_FALSE(ReadLinearRows("", hours, site).ok);
  const std::string year = LinearRows([](int, int) { return 10; });
  // A third of the text ends inside the 122nd day, so the file stops in the middle of a day's
  // rows.
  const ImportResult cut = ReadLinearRows(year.substr(0, year.size() / 3), hours, site);
  EXPECT_FALSE(cut.ok);
  EXPECT_NE(cut.message.find("ends on day"), std::string::npos);
  std::string bad = year;
  // The search starts at 200 to land among the cells of the first day, past its headings. The
  // replacement has the same width, so the other columns stay in place.
  bad.replace(bad.find("  10", 200), 4, "  x1");
  EXPECT_NE(ReadLinearRows(bad, hours, site).message.find("not a number"), std::string::npos);
  // A short row: the hours past its end repeat the hour before.
  std::string shortRow = year;
  // Start of the first data row, just after the first day's second heading.
  const std::size_t row = shortRow.find("\n", shortRow.find("day heading two")) + 1;
  // Keeps 40 characters, which are 10 cells, and removes the other 14 cells but not the newline.
  // Those 14 are the missing values counted below.
  shortRow.erase(row + 40, 56);
  const ImportResult r = ReadLinearRows(shortRow, hours, site);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.missingValues, 14);
}

// A linear-row file names no time zone: it gets that of its longitude,
// never the zone of the file loaded before, and the weather file saved
// from it carries that zone.
TEST(LinearRows, TheTimeZoneComesFromTheFilesLongitudeNotTheFileBefore) {
  WeatherDataClass weather;
  // Stands for a file loaded earlier, with a zone 120 degrees east that must not survive the
  // import.
  weather.record.latitude = -31.95f, weather.record.longitude = 115.86f, weather.record.timeZoneMeridian = 120.0f;
  const std::string path = weather_test::WriteTemp(
      "newyork.wfl", LinearRows([](int r, int) { return r == 3 ? 50 : 10; }, 365, false, "40.7 10.0 0 0 -74.0"));
  const ImportResult r = ImportWeatherFile(weather, path, kImportLinearRows, ImportFormatTable(), SeparatedClass());
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(weather.record.latitude, 40.7f);
  EXPECT_EQ(weather.record.longitude, -74.0f);
  // Zones lie 15 degrees apart: -74 / 15 = -4.93 rounds to -5, which is -75 degrees.
  EXPECT_EQ(weather.record.timeZoneMeridian, -75.0f);
  std::string error;
  const std::string wea = olx::testing::TestFolder() + "/newyork.wea";
  ASSERT_EQ(weather.WriteWeaFile(wea, error), 1) << error;
  // A fresh object reads the file back, so the zone can only come from what was saved.
  WeatherDataClass saved;
  ASSERT_EQ(saved.ReadWeaFile(wea, error), 1) << error;
  EXPECT_EQ(saved.record.timeZoneMeridian, -75.0f);
  // Half an hour east of a zone's middle rounds to the next zone.
  const std::string east = weather_test::WriteTemp(
      "east.wfl", LinearRows([](int, int) { return 10; }, 365, false, "0.0 0.0 0 0 127.6"));
  ASSERT_TRUE(ImportWeatherFile(weather, east, kImportLinearRows, ImportFormatTable(), SeparatedClass()).ok);
  // 127.6 / 15 = 8.51 rounds to 9, which is 135 degrees. The object still held -75 from the import
  // before.
  EXPECT_EQ(weather.record.timeZoneMeridian, 135.0f);
}

}  // namespace
