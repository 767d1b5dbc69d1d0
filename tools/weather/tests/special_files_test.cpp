// Every reader of the weather program against a pipe with no writer, a link
// to /dev/zero, a folder and a 6 GB sparse file: each answers at once with a
// message that says what the path is, and the loaded year stays. Every
// writer on a full disk: the old file stays whole and the caller is told.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tools/weather/format_detection.h"
#include "tools/weather/location_library.h"
#include "tools/weather/monthly_table.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/tests/support/special_files.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/weather_import.h"
#include "tools/weather/weather_text.h"

namespace {

using weather_test::MakeSpecialFiles;
using weather_test::RunsWithin;

struct Route {
  const char* name;
  // Reads the path into the weather data: false (and the reason) on refusal.
  std::function<bool(WeatherDataClass&, const std::string&, std::string&)> read;
};

std::vector<Route> Routes() {
  auto import = [](int kind) {
    return [kind](WeatherDataClass& w, const std::string& path, std::string& error) {
      SeparatedClass list;
      SetEnergyPlusColumns(list);
      const ImportResult r = ImportWeatherFile(w, path, kind, ImportFormatTable(), list);
      error = r.message;
      return r.ok;
    };
  };
  return {
      {"detection",
       [](WeatherDataClass&, const std::string& path, std::string& error) {
         ImportFormatTable table;
         RegisterWeatherSignatures(table);
         DetectionPreview preview;
         const int kind = DetectFileFormat(path, table, {}, &preview);
         error = preview.error;
         return kind != kDetectUnreadable;
       }},
      {"weather file", import(kDetectWeatherFile)},
      {"station file", import(kDetectStationObservations)},
      {"EnergyPlus file", import(kDetectEnergyPlus)},
      {"TMY3 file", import(kDetectTmy3)},
      {"separated values", import(kDetectSeparatedValues)},
      {"fixed columns", import(kDetectFixedColumns)},
      {"linear rows", import(kImportLinearRows)},
      {"location library list",
       [](WeatherDataClass&, const std::string& path, std::string& error) {
         std::vector<std::string> places;
         return ListLocFile(path, places, error) == 1;
       }},
      {"location library place",
       [](WeatherDataClass& w, const std::string& path, std::string& error) {
         return ReadLocFile(w, path, 0, error) == 1;
       }},
      {"column definition",
       [](WeatherDataClass&, const std::string& path, std::string& error) {
         SeparatedClass list;
         return list.ReadDefinition(path, error) == 1;
       }},
      {"custom format",
       [](WeatherDataClass&, const std::string& path, std::string& error) {
         ImportFormatTable table;
         return table.ReadCustomFormat(path, error) == 1;
       }},
      {"monthly summary append",
       [](WeatherDataClass& w, const std::string& path, std::string& error) {
         return w.AppendMonthlySummary(path, error) == 1;
       }},
  };
}

TEST(SpecialFiles, EveryReaderRefusesAtOnceAndSaysWhatThePathIs) {
  const auto files = MakeSpecialFiles("input");
  for (const Route& route : Routes())
    for (const auto& file : files) {
      WeatherDataClass weather;
      weather.SetName("Kept");
      weather.record.hourly[100][12].slot[kSlotTemperature] = 234;
      const LocationData before = weather.record;
      bool ok = true;
      std::string error;
      RunsWithin(std::string(route.name) + " on a " + file.what,
                 [&] { ok = route.read(weather, file.path, error); });
      EXPECT_FALSE(ok) << route.name << " took a " << file.what;
      EXPECT_NE(error.find(file.what), std::string::npos) << route.name << ", " << file.what << ": " << error;
      EXPECT_EQ(std::memcmp(&weather.record, &before, sizeof before), 0) << route.name << ", " << file.what;
    }
}

// The readers never go past the length a file had when it was opened, so
// a file that grows while it is read (a stream someone appends to) ends.
TEST(SpecialFiles, ReadingTakesTheFileAsItWasWhenOpened) {
  const std::string path = weather_test::WriteTemp("grows.txt", "first line\n");
  std::string text, error;
  ASSERT_EQ(ReadWeatherBytes(path, 4, text, error), 1) << error;
  EXPECT_EQ(text, "firs");
  ASSERT_EQ(ReadWeatherText(path, text, error), 1) << error;
  EXPECT_EQ(text, "first line\n");
}

// A full disk under every writer: no file may grow past 64 bytes, so the
// old file can be read but the new one not be written whole.
TEST(FullDisk, EveryWriterKeepsTheOldFileAndSaysSo) {
  WeatherDataClass weather;
  weather.SetName("Perth");
  for (int m = 0; m < 12; ++m) weather.record.monthly[kRowAverageTemperature][m] = 200 + m;
  SeparatedClass columns(",");
  for (int code : {kTokenMonth, kTokenDay, kTokenHour, kTokenTemperature}) columns.Add({code, -2, 1.0, ""});
  ImportFormatTable format;
  struct Writer {
    const char* name;
    std::function<int(const std::string&, std::string&)> write;
  };
  const Writer writers[] = {
      {"monthly summary",
       [&](const std::string& path, std::string& error) { return weather.AppendMonthlySummary(path, error); }},
      {"separated values",
       [&](const std::string& path, std::string& error) {
         return WriteSeparatedValuesFile(columns, &weather.record.hourly[0][0].slot[0], weather.Site(), path, error);
       }},
      {"location library", [&](const std::string& path, std::string& error) { return WriteLocFile(weather, path, error); }},
      {"column definition", [&](const std::string& path, std::string& error) { return columns.WriteDefinition(path, error); }},
      {"custom format", [&](const std::string& path, std::string& error) { return format.WriteCustomFormat(path, error); }},
      {"weather file", [&](const std::string& path, std::string& error) { return weather.WriteWeaFile(path, error); }},
  };
  // An old file of 40 lines: about 2 KB.
  std::string old;
  for (int i = 0; i < 40; ++i) old += "line " + std::to_string(i) + " of the file kept from before\n";
  for (const Writer& writer : writers) {
    const std::string path = weather_test::WriteTemp(std::string(writer.name) + ".old", old);
    std::string error;
    int written = 1;
    {
      weather_test::FileSizeLimit full(64);
      written = writer.write(path, error);
    }
    EXPECT_EQ(written, 0) << writer.name;
    EXPECT_NE(error.find("An error occurred while saving"), std::string::npos) << writer.name << ": " << error;
    EXPECT_EQ(weather_test::ReadAll(path), old) << writer.name;
    // With room again the same save works.
    ASSERT_EQ(writer.write(path, error), 1) << writer.name << ": " << error;
    EXPECT_NE(weather_test::ReadAll(path), old) << writer.name;
  }
  // Room for part of the new lines only: no cut record behind the old text.
  const std::string path = weather_test::WriteTemp("again.msy", old);
  std::string error;
  {
    weather_test::FileSizeLimit full(old.size() + 40);
    EXPECT_EQ(weather.AppendMonthlySummary(path, error), 0);
  }
  EXPECT_EQ(weather_test::ReadAll(path), old);
  // The monthly summary still appends: the old text, then the new lines.
  ASSERT_EQ(weather.AppendMonthlySummary(path, error), 1) << error;
  EXPECT_EQ(weather_test::ReadAll(path), old + MonthlySummaryText("Perth", &weather.record.monthly[0][0]));
}

}  // namespace
