// The monthly loads of a town of rooms against its size: 170, 1,700 and
// 17,000 air-conditioned rooms of 5 x 4 x 3 m, each with a south window,
// standing apart, over the repository's weather year with the sun on (all
// cores). Ten times the rooms should cost at most twelve times the time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analysis/thermal/tests/support/thermal_scene.h"
#include "model/tests/support/ray_test_models.h"

using namespace thermaltest;

namespace {

struct Town {
  explicit Town(int rooms) {
    s.LoadSampleWeather();
    s.elements->SetElementProperty(kFabric, ElementProp::kSolarAbsorption, 0.6f);
    const int perRow = 100;
    for (int i = 0; i < rooms; ++i) {
      const int zone = s.AddThermalZone(("Room " + std::to_string(i)).c_str());
      ZoneData& z = s.model.zones[zone];
      z.systemType = kSystemFullAirConditioning;
      z.values[kValueInfiltration] = 0.5f;
      z.values[kValueSensibleGains] = 10.0f;
      z.values[kValueFloorArea] = 20.0f;
      z.values[kValueVolume] = 60.0f;
      z.occupants = 2;
      const float x = 8000.0f * float(i % perRow), y = 7000.0f * float(i / perRow);
      const int first = s.AddBoxRoom(zone, x, y, 0.0f);
      const int window = raytest::AddSurface(
          s.model, zone, kWindow, {{x + 1000, y, 900}, {x + 4000, y, 900}, {x + 4000, y, 2100}, {x + 1000, y, 2100}},
          kGlazing);
      raytest::LinkOpening(s.model, first + 2, window);
    }
    // Rooms apart: every surface exposed (the adjacency test is not what
    // is measured here).
    for (int k = 0; k < s.model.GetObjectCount(); ++k) {
      ObjectData& o = s.model.objects[k];
      o.exposed = o.area;
      o.alternate = o.type == kWindow ? kGlazing : kFabric;
    }
    s.engine.CalcZoneFabricTotals();
    s.model.options2 |= kOpt2SolarRadiation;
    s.model.options2 &= ~(kOpt2Overshadowing | kOpt2InterZonalGains | kOpt2SaveLoads);
  }
  ThermalScene s;
};

void BM_MonthlyLoads(benchmark::State& state) {
  Town town(int(state.range(0)));
  for (auto _ : state) {
    if (!town.s.engine.CalcMonthlyLoads(0)) state.SkipWithError("the run failed");
  }
  state.counters["zones"] = double(state.range(0));
  state.counters["surfaces"] = double(town.s.model.GetObjectCount());
}

}  // namespace

BENCHMARK(BM_MonthlyLoads)->Arg(170)->Arg(1700)->Arg(17000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
