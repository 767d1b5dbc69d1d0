// The weather program's window: reading a real EnergyPlus year as Open does
// (after its column dialog is accepted) and redrawing the whole window with
// the monthly climate summary.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "tools/weather/import_format.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/weather_import.h"
#include "tools/weather/weather_data.h"
#include "testing/bench_main.h"

namespace {

const QString kEpw = ORIELUX_SOURCE_DATA_DIR "/../tools/weather/tests/data/tmy_45.000_8.000_2005_2023.epw";

void BM_OpenAndRefresh(benchmark::State& state) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(960, 640);
  window.show();
  QApplication::processEvents();
  SeparatedClass list;
  for (auto _ : state) {
    SetEnergyPlusColumns(list);
    const ImportResult result = ImportWeatherFile(weather, kEpw.toStdString(), kDetectEnergyPlus, ImportFormat(), list);
    if (!result.ok) state.SkipWithError(result.message.c_str());
    window.Refresh();
    benchmark::DoNotOptimize(window.SummaryImage().constBits());
  }
  state.counters["hours"] = 8760;
}
BENCHMARK(BM_OpenAndRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QApplication>(argc, argv); }
