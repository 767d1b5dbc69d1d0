// The wind rose of a year of hourly weather: every kind over the whole
// year (8,760 hours), and the frequency rose over shorter spans.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "common/wind_rose.h"
#include "common/location_data.h"

namespace {

std::unique_ptr<LocationData> RandomClimate() {
  auto c = std::make_unique<LocationData>();
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  };
  for (auto& day : c->hourly)
    for (auto& r : day) {
      r = HourRecord{};
      r.slot[kSlotWindDirection] = int16_t(next() % 17 == 16 ? 255 : next() % 16);
      r.slot[kSlotWindSpeed] = int16_t(next() % 600);
      r.slot[kSlotTemperature] = int16_t(next() % 400 - 50);
      r.slot[kSlotHumidity] = int16_t(next() % 100);
      r.slot[kSlotRainfall] = int16_t(next() % 20);
    }
  return c;
}

// Hours counted: 8760 is the whole year; smaller sizes take the first
// months (whole months, so the count rounds to them).
void BM_WindRose(benchmark::State& state) {
  const auto climate = RandomClimate();
  WindRose rose;
  const int hours = int(state.range(0));
  rose.monthEnd = hours >= 8760 ? 11 : std::max(0, hours / 730 - 1);
  for (auto _ : state) {
    for (int kind = 0; kind <= WindRose::kPeakRainfall; ++kind) {
      rose.kind = kind;
      benchmark::DoNotOptimize(rose.Calculate(climate.get()));
    }
  }
  state.SetLabel("all 9 kinds per iteration");
}
BENCHMARK(BM_WindRose)->Arg(730)->Arg(4380)->Arg(8760)->Unit(benchmark::kMicrosecond);

}  // namespace
