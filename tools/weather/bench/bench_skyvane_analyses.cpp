// The weather program's charts and analyses over the real EnergyPlus year
// (45 N, 8 E): the psychrometric chart with every hourly point, its
// frequency grid, the passive design analysis (8,760 hours against the
// comfort zone and six technique zones), the hourly display of a year of dry
// bulbs with the comfort band and running means, the wind table and the
// twelve monthly roses.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <atomic>
#include <memory>

#include "common/draw3d.h"
#include "common/work_feedback.h"
#include "testing/bench_main.h"
#include "tools/weather/hourly_display.h"
#include "tools/weather/psych_chart.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/weather_data.h"
#include "tools/weather/weather_import.h"
#include "tools/weather/wind_display.h"

namespace {

// The path is joined to a source directory that the build passes in as a macro, so the benchmark
// finds the file whatever directory it is run from.
const std::string kEpw = ORIELUX_SOURCE_DATA_DIR "/../tools/weather/tests/data/tmy_45.000_8.000_2005_2023.epw";

// The file is parsed on the first call and the same record is handed out afterwards, so the import
// is paid for once per process. The reference is const; a benchmark that sets options on the
// record takes its own copy, which keeps those settings out of the others.
const WeatherDataClass& Year() {
  static const std::unique_ptr<WeatherDataClass> year = [] {
    auto w = std::make_unique<WeatherDataClass>();
    SeparatedClass list;
    SetEnergyPlusColumns(list);
    ImportWeatherFile(*w, kEpw, kDetectEnergyPlus, ImportFormat(), list);
    return w;
  }();
  return *year;
}

// Pairs an image with the drawing object attached to it. The image is declared first, so it is
// built before the drawing object and destroyed after it.
struct Canvas {
  Canvas(int w, int h) : canvas(w, h) {
    d.AttachImage(&canvas, nullptr);
    d.width = w, d.height = h;
  }
  // Looks at a flat area from 0 to x and 0 to y. With equal set one scale serves both directions,
  // otherwise the area may stretch to the shape of the image.
  void Plan(float x, float y, bool equal) {
    d.SetGridSteps(1000.0f, 1000.0f, 1000.0f);
    d.SetUniformScale(equal ? 1 : 0);
    d.SetMinExtents(0, 0, 0);
    d.SetMaxExtents(x, y, 5000.0f);
    d.SetMargins(2.0f, 2.0f, 1.0f, 1.0f);
    d.ViewKey(0, 0, KeyModifiers{});
  }
  void Clear() { canvas.Image()->fill(Qt::black); }
  DrawCanvas canvas;
  Draw3DClass d;
};

// The chart at 1280 x 800 with a year's hourly points (the range's hours).
void BM_DrawPsychroChart(benchmark::State& state) {
  WeatherDataClass weather = Year();
  Canvas c(1280, 800);
  PsychChartClass chart(weather);
  chart.drawing = &c.d;
  chart.SetupView();
  chart.dataMode = kDataPoints;
  // The last day counts from 0: 8760 hours / 24 = 365 days, which gives 364.
  chart.endDay = int(state.range(0) / 24) - 1;
  for (auto _ : state) {
    // Clearing and flushing stay inside the timed loop, so a reported frame covers both as well as
    // the drawing.
    c.Clear();
    chart.Draw();
    c.canvas.Flush();
  }
  state.counters["hours"] = double(state.range(0));
}
BENCHMARK(BM_DrawPsychroChart)->Arg(8760)->Unit(benchmark::kMillisecond);

void BM_AnalyseClimate(benchmark::State& state) {
  WeatherDataClass weather = Year();
  PsychChartClass chart(weather);
  // DoNotOptimize keeps the compiler from dropping a result that nothing else reads.
  for (auto _ : state) benchmark::DoNotOptimize(chart.AnalyseClimate());
  state.counters["hours"] = 8760;
}
BENCHMARK(BM_AnalyseClimate)->Unit(benchmark::kMillisecond);

void BM_AnalysePassiveStrategies(benchmark::State& state) {
  WeatherDataClass weather = Year();
  PsychChartClass chart(weather);
  // Nothing in this function changes the counter, so it stays at the 0 it starts with here.
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  for (auto _ : state) benchmark::DoNotOptimize(chart.AnalysePassiveStrategies(quiet));
  state.counters["hours"] = 8760;
  state.counters["zones"] = 7;
}
// Wall-clock time is used because the default CPU time would not count work done on other threads.
BENCHMARK(BM_AnalysePassiveStrategies)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawHourlyYear(benchmark::State& state) {
  WeatherDataClass weather = Year();
  weather.hourlyComponent = 1;
  weather.comfortBand = weather.runningMeans = 1;
  Canvas c(1280, 800);
  c.Plan(15000.0f, 10000.0f, false);
  for (auto _ : state) {
    c.Clear();
    DrawHourlyDisplay(weather, c.d);
    c.canvas.Flush();
  }
  state.counters["days"] = 365;
}
BENCHMARK(BM_DrawHourlyYear)->Unit(benchmark::kMillisecond);

void BM_CalcWindStatistics(benchmark::State& state) {
  WeatherDataClass weather = Year();
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  for (auto _ : state) benchmark::DoNotOptimize(CalcWindStatistics(weather, quiet));
  state.counters["hours"] = 8760;
}
BENCHMARK(BM_CalcWindStatistics)->Unit(benchmark::kMillisecond);

void BM_DrawMonthlyRoses(benchmark::State& state) {
  WeatherDataClass weather = Year();
  weather.windPanels = 12;
  Canvas c(1280, 800);
  c.Plan(12000.0f, 10000.0f, true);
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  for (auto _ : state) {
    c.Clear();
    // Reset in each pass, so that a frame starts with the same mark whatever the previous
    // DrawWindDisplay left in it.
    weather.windTableValid = 0.0f;
    DrawWindDisplay(weather, c.d, quiet);
    c.canvas.Flush();
  }
  state.counters["roses"] = 12;
}
BENCHMARK(BM_DrawMonthlyRoses)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QGuiApplication>(argc, argv); }
