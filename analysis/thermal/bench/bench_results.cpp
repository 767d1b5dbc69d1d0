// The results window's heavy work against its size: the month-by-hour grid
// of a full year painted on a 1,200 x 800 picture, the full hourly solar
// exposure of one wall among N surfaces (365 days, Medium precision, all
// cores and one), and the resource year with the HVAC loads of N zones and
// one solar collector.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <tbb/global_control.h>

#include <cmath>
#include <string>

#include "analysis/thermal/resource_run.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/solar_page_run.h"
#include "analysis/thermal/tests/support/thermal_scene.h"
#include "libraries/element_record.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/bench_main.h"

using namespace thermaltest;

namespace {

void BM_MonthHourGrid(benchmark::State& state) {
  ThermalScene s;
  ResultsGraph graph(s.engine);
  ResultsPicture picture(graph, 1200, 800);
  // A fixed pattern that varies by day and hour and stays within the range set below: day 364,
  // hour 23 gives (2548 + 299) % 1000 = 847. The remainder is at most 999, under the maximum of
  // 1000.
  for (int d = 0; d < kDaysInYear; ++d)
    for (int h = 0; h < kHoursInDay; ++h) s.engine.graph->rows[d][h] = float((d * 7 + h * 13) % 1000);
  s.engine.graphCode = kGraphSolarYear;
  s.engine.resultState = 3;
  s.engine.graphMaximum = 1000.0f;
  s.engine.graphMinimum = 0.0f;
  // The graph code and value range are in place before the extents are set, and this happens once,
  // outside the timed loop.
  graph.SetGraphExtents();
  for (auto _ : state) {
    graph.Redraw();
    picture.canvas.Flush();
  }
  state.counters["cells"] = 365 * 24;
}
BENCHMARK(BM_MonthHourGrid)->Unit(benchmark::kMillisecond);

// One south wall among surfaces: rows of free-standing panels to its south.
struct SolarScene {
  explicit SolarScene(int surfaces) {
    s.LoadSampleWeather();
    const int zone = s.AddThermalZone("Room");
    const int first = s.AddBoxRoom(zone, 0, 0, 0, 10000, 8000, 3000);
    wall = first + 2;  // the wall facing -y
    // The box room counts as the first six surfaces, so an argument of 100 adds 94 panels. They
    // stand 40 to a row: two full rows and one of 14, at y = -6000, -8500 and -11000, with tops
    // from 1500 to 2100.
    int made = 6;
    for (int i = 0; made < surfaces; ++i, ++made) {
      const float x = -20000.0f + 1300.0f * float(i % 40), y = -6000.0f - 2500.0f * float(i / 40);
      raytest::AddRectangle(s.model, 0, kWall, 2, y, x, 0.0f, x + 1000.0f, 1500.0f + 100.0f * float(i % 7));
    }
    s.model.options2 |= kOpt2Overshadowing;
    s.engine.OvershadowingPrecision() = 0.25f;  // Medium (5x5)
    // No adjacency run is made in this scene, so the wall's exposed area is set by hand to its
    // whole area.
    s.model.objects[wall].exposed = s.model.objects[wall].area;
    // Clears every object's state first, so that the wall is the one selected object and agrees
    // with selectedCount and currentObject.
    for (int k = 0; k < s.model.GetObjectCount(); ++k) s.model.objects[k].state = 0;
    s.model.objects[wall].state = kSelected;
    s.model.selectedCount = 1;
    s.model.currentObject = wall;
  }
  ThermalScene s;
  int wall = 0;
};

void SolarYear(benchmark::State& state, bool parallel) {
  SolarScene scene(int(state.range(0)));
  scene.s.engine.links.parallel = parallel;
  SolarPageInput in;
  in.period = 3;
  for (auto _ : state) {
    const SolarPageResult r = RunSolarExposurePage(scene.s.engine, scene.s.sun, in);
    benchmark::DoNotOptimize(r.lines.size());
  }
  state.counters["surfaces"] = double(state.range(0));
}
void BM_SolarFullHourly(benchmark::State& state) { SolarYear(state, true); }
void BM_SolarFullHourly_OneThread(benchmark::State& state) {
  // Caps the TBB library at one thread until this function returns, so parallel work that does not
  // look at links.parallel is held to one core too.
  tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
  SolarYear(state, false);
}
BENCHMARK(BM_SolarFullHourly)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolarFullHourly_OneThread)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ResourceYear(benchmark::State& state) {
  ThermalScene s;
  s.LoadSampleWeather();
  const int zones = int(state.range(0));
  for (int i = 0; i < zones; ++i) {
    const int zone = s.AddThermalZone(("Room " + std::to_string(i)).c_str());
    s.model.zones[zone].systemType = kSystemFullAirConditioning;
    s.AddBoxRoom(zone, 5000.0f * float(i), 0, 0);
  }
  // The collector below takes the last element in the library, so nothing else may be added
  // between this and AddRectangle.
  ElementRecord panel = MakeElement(kElementSolarCollector, "Panel", {{ElementProp::kUValue, 15.0f}});
  s.elements->AddElement(panel, 0);
  raytest::AddRectangle(s.model, 1, kSolarCollector, 0, 3100.0f, 500.0f, 500.0f, 2500.0f, 1500.0f,
                        s.elements->GetCount() - 1);
  s.model.options2 &= ~kOpt2Overshadowing;
  // Run after the rooms and the collector are all in the model, and once only, so the loop times
  // just the resource run.
  s.Adjacencies();
  // Both ends are inclusive and count from zero: 0 to 364 is 365 days.
  s.engine.startDay = 0;
  s.engine.endDay = 364;
  ResourceInput in;
  in.kind = kResourceLoadMatching;
  in.hvac = true;
  for (auto _ : state) {
    const ResourceResult r = RunResourceConsumption(s.engine, s.sun, in, -1);
    benchmark::DoNotOptimize(r.lines.size());
  }
  state.counters["zones"] = double(zones);
}
BENCHMARK(BM_ResourceYear)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QGuiApplication>(argc, argv); }
