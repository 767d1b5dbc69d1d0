// The sun's position for every hour of a year, as the hourly calculations
// (shading tables, solar exposure, thermal runs) step a local copy of the
// current sun.
#include <benchmark/benchmark.h>

#include "common/sun_position.h"

namespace {

void BM_SunPositionYearOfHours(benchmark::State& state) {
  SunPositionClass site;
  site.SetLocation(0.8988445f, -0.0017453f, 0.0f);  // 51.5 N, 0.1 W, GMT
  for (auto _ : state) {
    SunPositionClass sun;
    sun.CopyFrom(site, 1);
    float sum = 0.0f;
    for (int day = 1; day <= 365; ++day) {
      sun.SetDay(day);
      for (int h = 0; h < 24; ++h) {
        sun.SetHour(h + 0.5f);
        sum += sun.altitude + sun.azimuth;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 365 * 24);
  state.counters["hours"] = 365 * 24;
}
BENCHMARK(BM_SunPositionYearOfHours)->Unit(benchmark::kMillisecond);

void BM_SunPositionCopy(benchmark::State& state) {
  SunPositionClass site;
  site.SetDay(172);
  for (auto _ : state) {
    SunPositionClass sun;
    sun.CopyFrom(site, 0);
    benchmark::DoNotOptimize(sun.altitude);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SunPositionCopy);

}  // namespace
