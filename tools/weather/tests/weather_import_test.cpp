// Importing whole files into the weather data: the record takes over a file
// only when it was read whole, and the real files' monthly figures agree
// with figures computed from the files directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/weather_import.h"
#include "tools/weather/weather_text.h"

namespace {

// Monthly mean of a column and monthly sums of another, from the file itself.
struct FileMonths {
  // The arrays start at 0 because Compute adds each hour to them before it turns two of them into
  // means.
  double meanTemperature[12] = {};
  double sum[12] = {};
  double globalPerDay[12] = {};
};

// Splits each line after the first skip lines at every comma and adds its values to the month it
// names. Field numbers count from 0. The month indexes the arrays directly, so each data row must
// give 1 to 12, and every month needs at least one row for the division at the end.
FileMonths Compute(const std::string& text, int skip, int monthField, int temperatureField, int sumField,
                   int globalField, char dateSeparator = 0) {
  FileMonths f;
  int hours[12] = {};
  LineCursor lines(text);
  std::string_view line;
  int n = 0;
  while (lines.Next(line)) {
    if (n++ < skip) continue;
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
      if (c == ',') {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    // The last field has no comma after it, so it is stored here.
    fields.push_back(field);
    int month = int(NumberOr0(fields[std::size_t(monthField)])) - 1;
    // The separator only acts as a switch: when it is set, the month is the first two characters
    // of the first field, as in 01/31/1988, and the value from monthField is dropped.
    if (dateSeparator) month = int(NumberOr0(fields[0].substr(0, 2))) - 1;
    const double rain = NumberOr0(fields[std::size_t(sumField)]);
    f.meanTemperature[month] += NumberOr0(fields[std::size_t(temperatureField)]);
    // Negative amounts and the missing mark 999 count as no rain.
    f.sum[month] += rain >= 0 && rain < 900 ? rain : 0.0;
    f.globalPerDay[month] += NumberOr0(fields[std::size_t(globalField)]);
    ++hours[month];
  }
  for (int m = 0; m < 12; ++m) {
    f.meanTemperature[m] /= hours[m];
    // The mean hour times 24 is a daily total whatever the month's length: a mean of 150 gives
    // 3600.
    f.globalPerDay[m] = f.globalPerDay[m] / hours[m] * 24.0;
  }
  return f;
}

TEST(WeatherImport, EnergyPlusMonthlyFiguresMatchTheFile) {
  const std::string path = weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw");
  WeatherDataClass w;
  ImportFormatTable format;
  SeparatedClass list;
  SetEnergyPlusColumns(list);
  const ImportResult r = ImportWeatherFile(w, path, kDetectEnergyPlus, format, list);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(w.Name(), "unknown");
  EXPECT_EQ(w.record.latitude, 45.0f);
  EXPECT_EQ(w.record.longitude, 8.0f);
  // A time zone hour is 15 degrees, east positive, so this is one hour ahead of Greenwich; the -75
  // of the TMY3 station is five hours behind.
  EXPECT_EQ(w.record.timeZoneMeridian, 15.0f);
  EXPECT_EQ(w.record.altitude, 250.0f);
  // Imported data has no weather file of its own yet, so the name is empty and the record counts
  // as modified.
  EXPECT_EQ(w.fileName, "");
  EXPECT_EQ(w.modified, 1);
  // Eight heading lines, then month, dry bulb, precipitation and global radiation in fields 1, 6,
  // 33 and 13.
  const FileMonths f = Compute(weather_test::ReadAll(path), 8, 1, 6, 33, 13);
  for (int m = 0; m < 12; ++m) {
    // Row 3 holds tenths, each hour truncated: within 0.15 degrees.
    EXPECT_NEAR(w.record.monthly[3][m] / 10.0, f.meanTemperature[m], 0.15) << m;
    // Global radiation rebuilt from the direct normal and diffuse values.
    EXPECT_NEAR(w.record.monthly[8][m], f.globalPerDay[m], f.globalPerDay[m] * 0.08 + 40) << m;
    // The file records no precipitation (999, its missing mark, in every
    // hour): no rain, not 999 mm an hour.
    EXPECT_EQ(w.record.monthly[kRowRainfall][m], 0) << m;
  }
  // The hours are checked one by one too, since a monthly total in whole units could hide small
  // amounts.
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) ASSERT_EQ(w.record.hourly[d][h].slot[kSlotRainfall], 0) << d << " " << h;
}

TEST(WeatherImport, Tmy3MonthlyFiguresMatchTheFile) {
  const std::string path = weather_test::DataPath("723170TYA.CSV");
  WeatherDataClass w;
  ImportFormatTable format;
  SeparatedClass list;
  SetTmy3Columns(list);
  const ImportResult r = ImportWeatherFile(w, path, kDetectTmy3, format, list);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(w.Name(), "GREENSBORO PIEDMONT TRIAD INT");
  EXPECT_EQ(w.Place(), "NC");
  EXPECT_EQ(w.record.timeZoneMeridian, -75.0f);
  // Two heading lines; the month comes from the date in field 0, so the separator is passed.
  const FileMonths f = Compute(weather_test::ReadAll(path), 2, 0, 31, 64, 4, '/');
  double year = 0;
  for (int m = 0; m < 12; ++m) {
    EXPECT_NEAR(w.record.monthly[3][m] / 10.0, f.meanTemperature[m], 0.15) << m;
    EXPECT_NEAR(w.record.monthly[0][m], f.sum[m], 1.0) << m;  // whole mm
    EXPECT_NEAR(w.record.monthly[8][m], f.globalPerDay[m], f.globalPerDay[m] * 0.08 + 40) << m;
    year += f.sum[m];
  }
  // Shows that the rain comparison above ran on real amounts and not on a column of zeros.
  EXPECT_GT(year, 500.0);
}

TEST(WeatherImport, RefusedFilesLeaveTheRecordAsItWas) {
  WeatherDataClass w;
  ImportFormatTable format;
  SeparatedClass list;
  SetEnergyPlusColumns(list);
  // A good import comes first, so the record holds a full year that a later failure could damage.
  ASSERT_TRUE(ImportWeatherFile(w, weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"), kDetectEnergyPlus,
                                format, list)
                  .ok);
  // The import has just cleared the name and set the modified mark; both are replaced by values
  // the refused files must leave alone.
  w.fileName = "kept.wea";
  w.modified = 0;
  w.climateClass = 7;
  const LocationData before = w.record;
  const std::string epw = weather_test::ReadAll(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"));
  struct Case {
    const char* what;
    std::string text;
    int kind;
  };
  // Half an EnergyPlus file has valid headings and many valid hours, so its failure shows only
  // after much has been read. That case proves readings do not reach the record early.
  const Case cases[] = {{"empty", "", kDetectEnergyPlus},
                        {"truncated", epw.substr(0, epw.size() / 2), kDetectEnergyPlus},
                        {"other format", "tev_LOC_ver3.00 binary", kDetectEnergyPlus},
                        {"station without readings", "STN_NUM heading\n", kDetectStationObservations},
                        {"linear rows cut", "-32 20 0 0 116\n", kImportLinearRows},
                        {"fixed columns", "nothing here\n", kDetectFixedColumns}};
  for (const Case& c : cases) {
    const ImportResult r = ImportWeatherFile(w, weather_test::WriteTemp("bad.txt", c.text), c.kind, format, list);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.message.empty()) << c.what;
    // Compares every byte of the record, including the site data and monthly table, not only the
    // hours.
    EXPECT_EQ(std::memcmp(&w.record, &before, sizeof before), 0) << c.what;
    EXPECT_EQ(w.fileName, "kept.wea") << c.what;
    EXPECT_EQ(w.modified, 0) << c.what;
  }
  // A file that cannot be opened has to be reported as such, apart from one with unusable
  // contents.
  const ImportResult missing = ImportWeatherFile(w, "/nonexistent.epw", kDetectEnergyPlus, format, list);
  EXPECT_NE(missing.message.find("Could not open"), std::string::npos);
}

TEST(WeatherImport, SeparatedValuesNameTheRecordAfterTheFile) {
  WeatherDataClass w;
  ImportFormatTable format;
  // With the switch at 0 the import leaves the monthly table alone, which the mark 999 set below
  // makes visible.
  format.summarySwitch = 0;
  SeparatedClass list(",");
  list.Add({kTokenTemperature, -2, 1.0, ""});
  std::string text;
  // One reading a line without headings: 365 days of 24 hours make 8760 lines.
  for (int n = 0; n < 8760; ++n) text += "12.5\n";
  w.record.monthly[3][0] = 999;
  const ImportResult r = ImportWeatherFile(w, weather_test::WriteTemp("site data.csv", text), kDetectSeparatedValues,
                                           format, list);
  ASSERT_TRUE(r.ok) << r.message;
  // The file gives no site name, so the file's own name is used, with its extension but without
  // the folder.
  EXPECT_EQ(w.Name(), "site data.csv");
  EXPECT_EQ(w.Place(), "");
  EXPECT_EQ(w.record.monthly[3][0], 999);  // summary switch off: not recomputed
  // The record keeps tenths of a degree, so 12.5 is stored as 125 although the column's factor is
  // 1.0.
  EXPECT_EQ(w.record.hourly[200][5].slot[kSlotTemperature], 125);
}

}  // namespace
