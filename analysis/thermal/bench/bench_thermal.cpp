// The thermal engine's year and its adjacency test, against their size:
// monthly loads of N rooms with a window each over a year on one core
// (overshadowing from tables; the growth over all cores is measured by
// bench_monthly_loads), and the inter-zonal adjacency of N surfaces (250 mm
// samples, no overshadowing) with candidates from the index.
#include <benchmark/benchmark.h>

#include <tbb/global_control.h>

#include <cmath>
#include <memory>
#include <string>

#include "analysis/thermal/tests/support/thermal_scene.h"
#include "model/tests/support/ray_test_models.h"

using namespace thermaltest;

namespace {

// Rooms of 5 x 4 x 3 m side by side in rows, on `floors` storeys, each with a
// window in its south wall when asked.
void BuildRooms(ThermalScene& s, int rooms, bool windows, int perRow) {
  for (int i = 0; i < rooms; ++i) {
    const int zone = s.AddThermalZone(("Room " + std::to_string(i)).c_str());
    ZoneData& z = s.model.zones[zone];
    z.systemType = kSystemFullAirConditioning;
    z.values[kValueInfiltration] = 0.5f;
    z.values[kValueSensibleGains] = 10.0f;
    z.occupants = 2;
    const int row = (i / perRow) % 8, storey = i / (perRow * 8);
    const float x = 5000.0f * float(i % perRow), y = 4000.0f * float(row), zLevel = 3000.0f * float(storey);
    const int first = s.AddBoxRoom(zone, x, y, zLevel);
    if (windows) {
      const int window = raytest::AddRectangle(s.model, zone, kWindow, 2, y, x + 1000, zLevel + 900, x + 4000,
                                               zLevel + 2100, kGlazing);
      raytest::LinkOpening(s.model, first + 2, window);
    }
    z.values[kValueVolume] = 60.0f;
    z.flags |= kZoneVolumeDone;
  }
  for (int k = 0; k < s.model.GetObjectCount(); ++k)
    s.model.objects[k].alternate = s.model.objects[k].type == kWindow ? kGlazing : kAltFabric;
}

struct LoadsScene {
  explicit LoadsScene(int rooms) {
    s.LoadSampleWeather();
    // Walls and roofs that absorb the sun, as real ones do.
    s.elements->SetElementProperty(kFabric, ElementProp::kSolarAbsorption, 0.6f);
    s.elements->SetElementProperty(kAltFabric, ElementProp::kSolarAbsorption, 0.6f);
    // Rooms in one row facing south, so that each window sees the sky.
    BuildRooms(s, rooms, true, rooms);
    s.model.options2 |= kOpt2Overshadowing | kOpt2SolarRadiation | kOpt2InterZonalGains;
    s.model.options2 &= ~kOpt2SaveLoads;
    s.model.sampleSpacing = 500.0f;
    s.engine.OvershadowingPrecision() = -1.0f;  // tables of one point a direction: they are read, not made, here
    s.Adjacencies();
  }
  ThermalScene s;
};

void RunMonthlyLoads(benchmark::State& state, int threads) {
  LoadsScene scene(int(state.range(0)));
  std::unique_ptr<tbb::global_control> limit;
  if (threads > 0) limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, threads);
  for (auto _ : state) {
    if (!scene.s.engine.CalcMonthlyLoads(0)) state.SkipWithError("the run failed");
  }
  state.counters["zones"] = double(state.range(0));
}

void BM_MonthlyLoads_OneThread(benchmark::State& state) { RunMonthlyLoads(state, 1); }

void BM_InterZonalAdjacency(benchmark::State& state) {
  ThermalScene s;
  const int rooms = int(state.range(0)) / 6;
  BuildRooms(s, rooms, false, int(std::ceil(std::sqrt(double(rooms) / 8.0 / 2.0)) + 1));
  s.model.sampleSpacing = 250.0f;
  s.model.options2 &= ~kOpt2Overshadowing;
  for (auto _ : state) {
    if (s.engine.CalcInterZonalAdjacencies() < 0) state.SkipWithError("the calculation failed");
  }
  state.counters["surfaces"] = double(s.model.GetObjectCount());
}

}  // namespace

BENCHMARK(BM_MonthlyLoads_OneThread)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InterZonalAdjacency)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
