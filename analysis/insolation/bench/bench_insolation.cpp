// Insolation on a 20 x 20 grid over a whole year among N random surfaces on
// all cores: on the ray engine's spatial index and by the walk over every
// surface. The comfort pass over N grid nodes at one hour, as each redraw
// runs it (the radiant views built beforehand).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/insolation/grid_comfort.h"
#include "analysis/insolation/insolation.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace {

// A year of made-up weather: direct and diffuse in every daylight hour.
std::unique_ptr<LocationData> Climate() {
  auto c = std::make_unique<LocationData>();
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 6; h < 19; ++h) {
      c->Hour(d, h)->slot[kSlotDirect] = std::int16_t(200 + (d * 7 + h * 13) % 500);
      c->Hour(d, h)->slot[kSlotDiffuse] = std::int16_t(60 + (d + h) % 90);
    }
  return c;
}

// Points a calculation's context at the scene's parts.
template <class Context>
void Connect(Context& c, Model3DClass& model, AnalysisClass& engine, BaseGridClass& grid, LegendClass& legend,
             SunPositionClass& site, LocationData* climate, WorkFeedback& feedback) {
  c.model = &model;
  c.engine = &engine;
  c.grid = &grid;
  c.legend = &legend;
  c.site = &site;
  c.climate = climate;
  c.feedback = &feedback;
}

// A year's insolation run over a grid of the given extents and size on a
// model the caller builds, the whole year of made-up weather, no redraws.
struct InsolationScene {
  raytest::ScopedTestElements elements;
  Model3DClass model;
  AnalysisClass engine{&model};
  BaseGridClass grid;
  LegendClass legend;
  const std::unique_ptr<LocationData> climate = Climate();
  SunPositionClass site;
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  InsolationContext c;

  // Call once the model is built.
  void Prepare(float x0, float y0, float x1, float y1, int cols, int rows) {
    engine.RebuildRayIndex();
    engine.settings.startDay = 0;
    engine.settings.stopDay = 364;
    grid.legend = &legend;
    grid.SetExtents(x0, y0, 0, x1, y1, 3000);
    grid.Resize(cols, rows, 2);
    grid.SetPlanePosition(850);
    grid.header.shownInViews = 1;
    Connect(c, model, engine, grid, legend, site, climate.get(), feedback);
  }
};

void RunGrid(benchmark::State& state, CandidateSearch search) {
  InsolationScene s;
  raytest::BuildRandomModel(s.model, int(state.range(0)), 4242, 100000.0f);
  s.Prepare(-40000, -40000, 40000, 40000, 20, 20);
  s.c.search = search;
  for (auto _ : state) benchmark::DoNotOptimize(CalcInsolation(s.c, kPeriodFullYear));
  state.counters["surfaces"] = double(state.range(0));
  state.counters["nodes"] = double(s.grid.NodeCount());
}

void BM_InsolationGrid(benchmark::State& state) { RunGrid(state, CandidateSearch::kIndexed); }
void BM_InsolationGrid_BruteForce(benchmark::State& state) { RunGrid(state, CandidateSearch::kBruteForce); }

void BM_GridComfortRedraw(benchmark::State& state) {
  raytest::ScopedTestElements elements;
  Model3DClass model;
  raytest::BuildHouse(model);
  for (int z = 0; z < model.zones.Count(); ++z)
    for (int h = 0; h < 24; ++h) model.GetZone(z)->temperature[h] = 18.0f + float(h % 7);
  AnalysisClass engine(&model);
  engine.RebuildRayIndex();
  BaseGridClass grid;
  LegendClass legend;
  grid.legend = &legend;
  grid.SetExtents(-2000, -2000, 0, 12000, 7000, 3000);
  const int side = int(std::lround(std::sqrt(double(state.range(0)))));
  grid.Resize(side, int(state.range(0)) / side, 2);
  grid.SetPlanePosition(850);
  grid.header.shownInViews = 1;
  const std::unique_ptr<LocationData> climate = Climate();
  SunPositionClass site;
  site.SetDayAndHour(172, 11.5f);
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  RadiantViews views;
  std::int32_t stamp = 0;
  GridComfortContext c;
  Connect(c, model, engine, grid, legend, site, climate.get(), feedback);
  c.views = &views;
  c.keptStamp = &stamp;
  if (CalcGridComfort(c, true) != 1) state.SkipWithError("no radiant views");
  for (auto _ : state) benchmark::DoNotOptimize(GridComfortPass(c));
  state.counters["nodes"] = double(views.records.size());
}

// Esc on a year of insolation over a side x side grid (the sample-house
// scene), pressed as the run starts: the figure is the time from the call
// to the run's return, which holds everything done before the first poll
// and after the stop (tables of the whole grid once made it seconds). It
// must not grow with the grid.
void BM_InsolationEscape(benchmark::State& state) {
  InsolationScene s;
  raytest::BuildHouse(s.model);
  s.Prepare(-4000, -4000, 14000, 11000, int(state.range(0)), int(state.range(0)));
  s.feedback.escape = [] { return true; };
  for (auto _ : state) benchmark::DoNotOptimize(CalcInsolation(s.c, kPeriodFullYear));
  state.counters["nodes"] = double(s.grid.NodeCount());
}

// Esc pressed in the middle of the same run, once the progress has moved:
// the figure is the time from the key to the run's return (the user's wait),
// which must stay under half a second at any size.
void BM_InsolationEscapeMidRun(benchmark::State& state) {
  InsolationScene s;
  raytest::BuildHouse(s.model);
  s.Prepare(-4000, -4000, 14000, 11000, int(state.range(0)), int(state.range(0)));
  std::atomic<bool> pressed{false};
  std::chrono::steady_clock::time_point at;
  s.feedback.progress = [&](float fraction) {
    if (fraction > 0.0f && !pressed) {
      at = std::chrono::steady_clock::now();
      pressed = true;
    }
  };
  s.feedback.escape = [&pressed] { return pressed.load(); };
  for (auto _ : state) {
    pressed = false;
    benchmark::DoNotOptimize(CalcInsolation(s.c, kPeriodFullYear));
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(pressed ? std::chrono::duration<double>(end - at).count() : 0.0);
  }
  state.counters["nodes"] = double(s.grid.NodeCount());
  state.counters["pressed"] = pressed ? 1.0 : 0.0;
}

}  // namespace

BENCHMARK(BM_InsolationEscape)->Arg(250)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_InsolationEscapeMidRun)->Arg(250)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_InsolationGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_InsolationGrid_BruteForce)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_GridComfortRedraw)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();
