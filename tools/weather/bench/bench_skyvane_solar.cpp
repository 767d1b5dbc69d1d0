// The solar and weekly displays over the real EnergyPlus year (45 N, 8 E):
// the 144-orientation analysis on all cores and on one, one frame of the
// annual radiation animation, the sun-path diagram with its hourly-data
// overlay, building the weekly grid and drawing its shaded surface.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <atomic>
#include <memory>

#include "common/draw3d.h"
#include "common/work_feedback.h"
#include "testing/bench_main.h"
#include "tools/weather/hourly_synthesis.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/solar_diagram.h"
#include "tools/weather/solar_orientation.h"
#include "tools/weather/weather_data.h"
#include "tools/weather/weather_import.h"
#include "tools/weather/weekly_grid.h"

namespace {

const std::string kEpw = ORIELUX_SOURCE_DATA_DIR "/../tools/weather/tests/data/tmy_45.000_8.000_2005_2023.epw";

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

struct Canvas {
  Canvas(int w, int h) : canvas(w, h) {
    d.AttachImage(&canvas, nullptr);
    d.width = w, d.height = h;
  }
  void Clear() { canvas.Image()->fill(Qt::black); }
  DrawCanvas canvas;
  Draw3DClass d;
};

SolarDiagramClass Diagram() {
  SolarDiagramClass diagram;
  diagram.weather = &Year();
  SetSunFromRecord(diagram.sun, Year());
  return diagram;
}

void Analyse(benchmark::State& state, int threads) {
  const SolarDiagramClass diagram = Diagram();
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  OrientationResults results;
  for (auto _ : state) {
    AnalyseOrientations(Year().record, diagram.sun, diagram.under, diagram.over, quiet, results, threads);
    benchmark::DoNotOptimize(results.compromise);
  }
  state.counters["orientations"] = kOrientations;
}

// 144 orientations over the year, every core.
void BM_AnalyseOrientations(benchmark::State& state) { Analyse(state, 0); }
BENCHMARK(BM_AnalyseOrientations)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnalyseOrientations_OneThread(benchmark::State& state) { Analyse(state, 1); }
BENCHMARK(BM_AnalyseOrientations_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the animation: the annual graph of one wall, recomputed.
void BM_AnnualRadiationFrame(benchmark::State& state) {
  SolarDiagramClass diagram = Diagram();
  diagram.mode = kSolarRadiation;
  Canvas c(1280, 800);
  diagram.SetupView(c.d);
  float degrees = 180.0f;
  for (auto _ : state) {
    c.Clear();
    degrees = degrees <= -180.0f ? 180.0f : degrees - 5.0f;
    diagram.orientation = degrees * 3.14159265f / 180.0f;
    diagram.Draw(c.d);
    c.canvas.Flush();
  }
}
BENCHMARK(BM_AnnualRadiationFrame)->Unit(benchmark::kMillisecond);

// The stereographic diagram at 1280 x 800 with half a year of the weekly
// mean temperature over it.
void BM_DrawSunPathWithOverlay(benchmark::State& state) {
  SolarDiagramClass diagram = Diagram();
  GridDataClass grid;
  BuildWeeklyGrid(grid, Year().record, 0, true);
  diagram.grid = &grid;
  diagram.overlayHalf = 1;
  Canvas c(1280, 800);
  diagram.SetupView(c.d);
  for (auto _ : state) {
    c.Clear();
    diagram.Draw(c.d);
    c.canvas.Flush();
  }
}
BENCHMARK(BM_DrawSunPathWithOverlay)->Unit(benchmark::kMillisecond);

void BM_BuildWeeklyGrid(benchmark::State& state) {
  GridDataClass grid;
  for (auto _ : state) {
    BuildWeeklyGrid(grid, Year().record, 0, true);
    benchmark::DoNotOptimize(grid.cells.data());
  }
}
BENCHMARK(BM_BuildWeeklyGrid)->Unit(benchmark::kMicrosecond);

// The 52 x 24 cells in painter's order with colour shading and outlines.
void BM_DrawShadedSurface(benchmark::State& state) {
  GridDataClass grid;
  BuildWeeklyGrid(grid, Year().record, 0, true);
  Canvas c(1280, 800);
  c.d.SetUniformScale(0);
  c.d.SetMargins(1, 1, 1, 1);
  c.d.view.kind = 4;
  grid.SetViewExtents(c.d);
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  for (auto _ : state) {
    c.Clear();
    grid.Draw(c.d, 0, &quiet);
    c.canvas.Flush();
  }
}
BENCHMARK(BM_DrawShadedSurface)->Unit(benchmark::kMillisecond);


// The whole year from the twelve typical days, blended month to month,
// every group.
void BM_SynthesiseYear(benchmark::State& state) {
  WeatherDataClass weather = Year();
  TypicalDays typical;
  BuildMonthlyTypicalDays(weather.record, typical);
  for (auto _ : state) {
    SynthesiseDays(weather.record, typical, 0, 364, kGroupsAll, true);
    benchmark::DoNotOptimize(weather.record.hourly[200][12].slot[0]);
  }
}
BENCHMARK(BM_SynthesiseYear)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QGuiApplication>(argc, argv); }
