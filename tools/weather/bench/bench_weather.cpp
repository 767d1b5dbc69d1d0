// The weather engine's hot paths: importing an EnergyPlus year, a 1.26 MB
// fixed-column file, the monthly table and writing 8,760 separated lines.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "tools/weather/fixed_columns.h"
#include "tools/weather/monthly_table.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/tests/support/weather_test_support.h"

namespace {

// Reads the whole file into one string, in binary mode so that line ends arrive as stored. A file
// that cannot be opened gives an empty string.
std::string EnergyPlusText() {
  std::ifstream in(ORIELUX_SOURCE_DATA_DIR "/../tools/weather/tests/data/tmy_45.000_8.000_2005_2023.epw",
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_ImportEPW(benchmark::State& state) {
  // The text is loaded before the loop, so the figure covers parsing and not the disk.
  const std::string text = EnergyPlusText();
  SeparatedClass list;
  SetEnergyPlusColumns(list);
  HourlyTable hours;
  for (auto _ : state) {
    const ImportResult r = ReadSeparatedValues(list, text, {45.0f, 8.0f, 15.0f}, hours);
    // A failed import is reported with the reader's own message, so it does not pass for a fast
    // run.
    if (!r.ok) state.SkipWithError(r.message.c_str());
    benchmark::DoNotOptimize(hours.values.data());
  }
  state.counters["hours"] = 8760;
}
BENCHMARK(BM_ImportEPW)->Unit(benchmark::kMillisecond);

void BM_ImportFixedColumns(benchmark::State& state) {
  // Builds the text in memory from a rule for each field. Field 67 follows the hour (112 at h =
  // 12) and field 79 cycles with the day (d = 60 gives 40 + 10 = 50), so the columns are not all
  // constant.
  const std::string text = weather_test::Tmy2Year([](int d, int h, int field) {
    return field == 67 ? 100 + h : field == 79 ? 40 + d % 50 : field == 95 ? 25 : field == 90 ? 200 : 3;
  });
  ImportFormatTable format;
  format.ApplyPreset(kPresetTmy2);
  // Set by hand because no detection step runs in this benchmark.
  format.detectedFormat = kPresetTmy2;
  HourlyTable hours;
  for (auto _ : state) {
    // A fresh site in each pass keeps one read's results from reaching the next.
    ImportedSite site;
    const ImportResult r = ReadFixedColumns(format, text, ImportSite{}, hours, site);
    if (!r.ok) state.SkipWithError(r.message.c_str());
    benchmark::DoNotOptimize(hours.values.data());
  }
  state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ImportFixedColumns)->Unit(benchmark::kMillisecond);

void BM_MonthlyTable(benchmark::State& state) {
  SeparatedClass list;
  SetEnergyPlusColumns(list);
  HourlyTable hours;
  // Imported once outside the loop, which then times only the monthly table.
  ReadSeparatedValues(list, EnergyPlusText(), {45.0f, 8.0f, 15.0f}, hours);
  int32_t monthly[28 * 12] = {};
  for (auto _ : state) {
    CalcMonthlyTable(hours.values.data(), monthly, {45.0f, 8.0f, 15.0f});
    benchmark::DoNotOptimize(monthly);
  }
  state.counters["hours"] = 8760;
}
BENCHMARK(BM_MonthlyTable)->Unit(benchmark::kMillisecond);

void BM_WriteSeparatedValues(benchmark::State& state) {
  SeparatedClass import;
  SetEnergyPlusColumns(import);
  HourlyTable hours;
  ReadSeparatedValues(import, EnergyPlusText(), {45.0f, 8.0f, 15.0f}, hours);
  SeparatedClass list(",");
  for (int code : {kTokenMonth, kTokenDay, kTokenHour, kTokenTemperature, kTokenRelativeHumidity,
                   kTokenDewPoint, kTokenWindSpeed, kTokenWindDirection, kTokenGlobal, kTokenDiffuse,
                   kTokenDirect, kTokenCloud, kTokenRain}) {
    // A separator goes before each code except the first, so the 13 codes make 25 entries and no
    // line ends with a separator.
    if (code != kTokenMonth) list.Add({kTokenSeparator, 0, 1.0, ""});
    list.Add({code, -2, 1.0, ""});
  }
  for (auto _ : state) {
    const std::string text = WriteSeparatedValues(list, hours.values.data(), {45.0f, 8.0f, 15.0f});
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["lines"] = 8760;
}
BENCHMARK(BM_WriteSeparatedValues)->Unit(benchmark::kMillisecond);

}  // namespace
