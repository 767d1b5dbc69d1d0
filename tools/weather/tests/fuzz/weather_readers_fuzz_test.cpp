// Mutations of the weather program's input files: location library, EPW and
// separated values, fixed columns, station observations and linear rows.
// Every read ends; a refused file leaves the weather record byte for byte as
// it was and names its reason; an accepted one holds only values in range.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "testing/mutations.h"
#include "testing/test_folder.h"
#include "tools/weather/location_library.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/weather_import.h"

namespace {

using olx::testing::Bytes;

// Feeds mutated copies of valid input files to the weather readers and checks the outcome of each
// attempt. A test builds or loads a sound original, ForEachMutation hands each mutant to a
// callback, and the callback writes it to disk, reads it into a fresh copy of a base object and
// reports whether it was accepted. Refusals are compared with the untouched base, acceptances are
// checked for valid contents. Minimum counts at the end make sure that both outcomes really
// occurred.
Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The string is built from the byte range and not from a C string, so zero bytes inside a mutant
// reach the file.
std::string Write(const Bytes& bytes) {
  return weather_test::WriteTemp("mutant.dat", std::string(bytes.begin(), bytes.end()));
}

// Offsets of the first characters of the first lines and a few further ones.
std::vector<size_t> LineStarts(const Bytes& file, size_t lines) {
  // For each line found, up to 12 offsets are stored. Lines shorter than that overlap: in
  // "ab\ncd", offsets 3 and 4 are stored for the first line and again for the second, so
  // duplicates are possible.
  std::vector<size_t> at;
  size_t line = 0;
  for (size_t i = 0; i < file.size() && line < lines; ++i) {
    if (i == 0 || file[i - 1] == '\n') {
      for (size_t k = 0; k < 12 && i + k < file.size(); ++k) at.push_back(i + k);
      ++line;
    }
  }
  return at;
}

// The ASSERT macros leave this helper at the first bad hour, which avoids thousands of messages
// for one file; the caller carries on. Temperatures are in tenths of a degree, so the bounds mean
// -90.0 to 70.0.
void ExpectInRange(const LocationData& r) {
  for (const auto& day : r.hourly)
    for (const auto& hour : day) {
      const int16_t* s = hour.slot;
      ASSERT_GE(s[kSlotTemperature], -900);
      ASSERT_LE(s[kSlotTemperature], 700);
      ASSERT_GE(s[kSlotHumidity], 0);
      ASSERT_LE(s[kSlotHumidity], 100);
      // A sector is an index from 0 to 15; calm has its own value and must be let through
      // separately.
      ASSERT_TRUE(s[kSlotWindDirection] == kCalmWindSector || (s[kSlotWindDirection] >= 0 && s[kSlotWindDirection] < 16));
      ASSERT_GE(s[kSlotWindSpeed], 0);
      ASSERT_GE(s[kSlotDiffuse], 0);
      ASSERT_GE(s[kSlotDirect], 0);
      ASSERT_GE(s[kSlotCloud], 0);
      ASSERT_LE(s[kSlotCloud], 100);
      ASSERT_GE(s[kSlotRainfall], 0);
    }
}

// Imports every mutant of original as kind into a record filled from a
// sane year; refused mutants must leave it as it was.
void FuzzImport(const Bytes& original, int kind, const SeparatedClass& list, const ImportFormatTable& format,
                uint32_t seed, int cuts, int changes, int minimumAccepted, int minimumRefused) {
  WeatherDataClass weather;
  // Calm is a valid direction for the base year, so hours that an accepted file does not fill
  // still pass ExpectInRange.
  for (auto& day : weather.record.hourly)
    for (auto& hour : day) hour.slot[kSlotWindDirection] = kCalmWindSector;
  const auto counts = olx::testing::ForEachMutation(
      original, LineStarts(original, 40), seed, cuts, changes, [&](const Bytes& mutant) {
        // Each mutant starts from its own copy, so values from an earlier accepted file cannot
        // hide a change made by a later refused one.
        WeatherDataClass trial = weather;
        const ImportResult r = ImportWeatherFile(trial, Write(mutant), kind, format, list);
        if (!r.ok) {
          EXPECT_FALSE(r.message.empty());
          EXPECT_EQ(std::memcmp(&trial.record, &weather.record, sizeof weather.record), 0)
              << "a refused file changed the record: " << r.message;
          return false;
        }
        ExpectInRange(trial.record);
        return true;
      });
  // Without these minimums a reader that refused everything, or accepted everything, would pass,
  // as the callback would then test just one of its two branches.
  EXPECT_GE(counts.refused, minimumRefused);
  EXPECT_GE(counts.accepted, minimumAccepted);
}

TEST(WeatherReadersFuzz, EnergyPlus) {
  SeparatedClass list;
  // The column list has to be filled before the import, as the list is what FuzzImport passes on
  // to the reader.
  SetEnergyPlusColumns(list);
  const std::string text = weather_test::ReadAll(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"));
  FuzzImport(ToBytes(text), kDetectEnergyPlus, list, ImportFormatTable{}, 2801, 6, 10, 3, 4);
}

TEST(WeatherReadersFuzz, SeparatedValues) {
  // Both separators are needed: the rows below use commas throughout except for a semicolon
  // between the last two values.
  SeparatedClass list(",;");
  // The second member is 2 for codes up to kTokenHour and -2 for higher ones, so this choice
  // depends on the numeric order of the token constants.
  for (int code : {kTokenMonth, kTokenDay, kTokenHour, kTokenTemperature, kTokenDewPoint, kTokenWindSpeed,
                   kTokenWindDirection, kTokenGlobal, kTokenDiffuse, kTokenCloud, kTokenRain})
    list.Add({code, code <= kTokenHour ? 2 : -2, 1.0, ""});
  std::string text = "month,day,hour,t,dp,ws,wd,g,d,c,r\n";
  for (int d = 0; d < 365; ++d) {
    int month, dom;
    weather_test::MonthDay(d, month, dom);
    // Hours are written as 1 to 24, so the one sunlit row, h == 12, appears in the file as hour
    // 13.
    for (int h = 0; h < 24; ++h)
      text += std::to_string(month) + "," + std::to_string(dom) + "," + std::to_string(h + 1) + ",21.5,9.5,12,180," +
              (h == 12 ? "600,100" : "0,0") + ",40;0.2\n";
  }
  FuzzImport(ToBytes(text), kDetectSeparatedValues, list, ImportFormatTable{}, 2802, 8, 16, 4, 4);
}

TEST(WeatherReadersFuzz, FixedColumns) {
  ImportFormatTable format;
  format.ApplyPreset(kPresetTmy2);
  format.detectedFormat = kPresetTmy2;
  // The generator is asked by field number; 67 gets 100 to 123 over the day and 79 gets 40 to 89
  // over the year, so neighbouring rows differ and a shifted column can show up.
  const std::string text = weather_test::Tmy2Year([](int d, int h, int field) {
    return field == 67 ? 100 + h : field == 79 ? 40 + d % 50 : field == 95 ? 25 : field == 90 ? 200 : 3;
  });
  FuzzImport(ToBytes(text), kDetectFixedColumns, SeparatedClass{}, format, 2803, 8, 12, 3, 4);
  // Lines counted as hours after the header, in a file that stops in May
  // and so fills the rest of the year from its last line.
  format.components[kComponentHour].state = kStateZero;
  // The cut falls before the line break, so the last line kept has no terminator. If the searched
  // text were absent, find would return npos and the whole year would be used, silently losing the
  // short-file case.
  FuzzImport(ToBytes(text.substr(0, text.find("\n 880503"))), kDetectFixedColumns, SeparatedClass{}, format, 2807, 8,
             12, 3, 4);
}

TEST(WeatherReadersFuzz, StationObservations) {
  // The heading has twelve names and each row twelve values. Twenty days with a reading every 3
  // hours give 160 rows, so most hours of the year have no reading of their own. Directions run
  // from 0 to 315 degrees in steps of 45.
  std::string text = "STN_NUM YEAR DAY MONTH HOUR RH X X TEMP X DIR SPD\n";
  for (int d = 1; d <= 20; ++d)
    for (int h = 0; h < 24; h += 3)
      text += "94610 0 " + std::to_string(d) + " 0 " + std::to_string(h) + " 55 0 0 " + std::to_string(10 + h) +
              ".5 0 " + std::to_string(h * 15) + " 3.5\n";
  FuzzImport(ToBytes(text), kDetectStationObservations, SeparatedClass{}, ImportFormatTable{}, 2804, 20, 60, 25, 3);
}

TEST(WeatherReadersFuzz, LinearRows) {
  std::string text = "-32.0 20.0 0 0 116.0\n";
  char cell[16];
  for (int d = 0; d < 365; ++d) {
    // Each day takes two text lines followed by seven rows of 24 numbers, so a damaged line break
    // shifts everything behind it.
    text += "day\nday\n";
    for (int r = 0; r < 7; ++r) {
      for (int h = 0; h < 24; ++h) {
        // Cells are four characters wide with nothing between them unless padding supplies a
        // blank, giving 96 characters a row. Row 0 is zero except for 600 at hour 12, rows 1 to 5
        // hold 26 to 30 and row 6 holds 90.
        std::snprintf(cell, sizeof cell, "%4d", r == 0 ? (h == 12 ? 600 : 0) : r == 6 ? 90 : 25 + r);
        text += cell;
      }
      text += "\n";
    }
  }
  FuzzImport(ToBytes(text), kImportLinearRows, SeparatedClass{}, ImportFormatTable{}, 2805, 10, 30, 1, 15);
}

TEST(WeatherReadersFuzz, LocationLibrary) {
  WeatherDataClass source;
  source.SetName("Perth");
  source.record.latitude = -32.0f;
  for (auto& day : source.record.hourly)
    for (auto& hour : day) hour.slot[kSlotTemperature] = 215, hour.slot[kSlotWindSpeed] = 40;
  // The empty file serves to obtain a path, which WriteLocFile then fills.
  const std::string path = weather_test::WriteTemp("source.loc", "");
  std::string error;
  ASSERT_EQ(WriteLocFile(source, path, error), 1);
  const Bytes original = ToBytes(weather_test::ReadAll(path));
  std::vector<size_t> interesting;
  // These 120 bytes cover the 32-byte file header, the 82 bytes ahead of the hourly values and the
  // first 6 bytes of those values.
  for (size_t i = 0; i < 120; ++i) interesting.push_back(i);
  // The hourly block ends here: 82 bytes plus 365 * 24 hours of 8 bytes is 70162, counted from the
  // end of the file header. The 16 offsets are the first bytes behind it.
  for (size_t i = 32 + 70162; i < 32 + 70162 + 16; ++i) interesting.push_back(i);
  WeatherDataClass weather;
  const auto counts =
      olx::testing::ForEachMutation(original, interesting, 2806, 40, 120, [&](const Bytes& mutant) {
        const std::string file = Write(mutant);
        std::vector<std::string> places;
        std::string e;
        // The listing's answer is left unchecked, because a mutant may be listable and still
        // unreadable or the reverse; the call just has to return.
        ListLocFile(file, places, e);
        WeatherDataClass trial = weather;
        if (!ReadLocFile(trial, file, 0, e)) {
          EXPECT_FALSE(e.empty());
          EXPECT_EQ(std::memcmp(&trial.record, &weather.record, sizeof weather.record), 0);
          return false;
        }
        // The graph day is an index into a year of 365 days, so an accepted file must not bring in
        // 365 or more.
        EXPECT_LE(trial.record.GetGraphDay(), 364);
        // The last byte of the name must stay zero, or code treating it as a C string would run on
        // into the fields behind it.
        EXPECT_EQ(trial.record.name[31], 0);
        return true;
      });
  EXPECT_GT(counts.refused, 10);
  EXPECT_GT(counts.accepted, 20);
}

// The program's own comma-separated export, read back with the columns its
// heading names: mutants of the heading change the columns, mutants of the
// lines their values; every read ends and a refusal keeps the record.
TEST(WeatherReadersFuzz, CommaSeparatedExportWithItsHeading) {
  HourlyTable hours;
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) {
      // Values stay between 71 and 215, or 7.1 to 21.5 degrees, and vary by hour and day, so the
      // unmutated export is well inside the accepted range.
      hours.at(d, h, kSlotTemperature) = int16_t(100 + h * 5 - d % 30);
      hours.at(d, h, kSlotHumidity) = int16_t(40 + h);
      hours.at(d, h, kSlotWindSpeed) = 72;
      hours.at(d, h, kSlotWindDirection) = int16_t(h % 16);
      hours.at(d, h, kSlotDiffuse) = int16_t(h == 12 ? 150 : 0);
    }
  SeparatedClass columns;
  SetCommaSeparatedColumns(columns);
  const std::string path = weather_test::WriteTemp("export.csv", "");
  std::string error;
  ASSERT_EQ(WriteSeparatedValuesFile(columns, hours.values.data(), ImportSite{}, path, error), 1) << error;
  const Bytes original = ToBytes(weather_test::ReadAll(path));
  std::vector<size_t> interesting = LineStarts(original, 40);
  // Offsets near the start of the heading are already in the list from LineStarts, so they occur
  // twice.
  for (size_t i = 0; i < 300 && i < original.size(); ++i) interesting.push_back(i);  // the heading
  WeatherDataClass weather;
  const auto counts = olx::testing::ForEachMutation(original, interesting, 2807, 10, 40, [&](const Bytes& mutant) {
    const std::string text(mutant.begin(), mutant.end());
    // The list is copied for each mutant because ColumnsFromHeading changes it; a shared list
    // would carry the columns of one damaged heading into the next.
    SeparatedClass list = columns;
    // If the mutation removed every line break, find returns npos and the whole text is taken as
    // the heading. The view points into text, which therefore has to stay alive during the call.
    ColumnsFromHeading(std::string_view(text).substr(0, text.find('\n')), list);
    WeatherDataClass trial = weather;
    const ImportResult r = ImportWeatherFile(trial, Write(mutant), kDetectSeparatedValues, ImportFormatTable{}, list);
    if (!r.ok) {
      EXPECT_FALSE(r.message.empty());
      EXPECT_EQ(std::memcmp(&trial.record, &weather.record, sizeof weather.record), 0) << r.message;
      return false;
    }
    ExpectInRange(trial.record);
    return true;
  });
  EXPECT_GE(counts.refused, 4);
  EXPECT_GE(counts.accepted, 4);
}

// Mutations of a column definition file whose separators end in a TAB: every
// read ends; a refused file names its reason and leaves the list as it was;
// an accepted one holds at most 31 separators and only known columns.
TEST(WeatherReadersFuzz, ColumnDefinitionFile) {
  SeparatedClass list(",;|:\t");
  for (int code : {kTokenMonth, kTokenDay, kTokenHour, kTokenTemperature, kTokenSeparator, kTokenWindSpeed, kTokenIgnore})
    list.Add({code, -2, 1.5, "5.1"});
  const std::string path = weather_test::WriteTemp("columns.ccf", "");
  std::string error;
  ASSERT_EQ(list.WriteDefinition(path, error), 1) << error;
  const Bytes original = ToBytes(weather_test::ReadAll(path));
  // The base list differs from the written one in separators and has no columns, so anything a
  // refused file leaves behind is visible.
  const SeparatedClass before(" \t");
  const auto counts = olx::testing::ForEachMutation(original, LineStarts(original, 12), 2808, 10, 40,
                                                    [&](const Bytes& mutant) {
                                                      SeparatedClass trial = before;
                                                      std::string reason;
                                                      if (!trial.ReadDefinition(Write(mutant), reason)) {
                                                        EXPECT_FALSE(reason.empty());
                                                        EXPECT_EQ(trial.Separators(), before.Separators());
                                                        EXPECT_EQ(trial.Count(), 0);
                                                        return false;
                                                      }
                                                      EXPECT_LE(trial.Separators().size(), 31u);
                                                      // SeparatedComponentName answers "Bad Index" for a
                                                      // code it does not know, which makes it the test for
                                                      // an unknown column.
                                                      for (int i = 0; i < trial.Count(); ++i)
                                                        EXPECT_STRNE(SeparatedComponentName(trial.GetComponent(i)),
                                                                     "Bad Index");
                                                      return true;
                                                    });
  EXPECT_GE(counts.refused, 4);
  EXPECT_GE(counts.accepted, 4);
}

}  // namespace
