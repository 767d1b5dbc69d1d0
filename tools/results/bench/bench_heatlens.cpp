// The viewer's readers, calculations and colour map on a year of 50 spaces.
//   BM_LoadBlockFile/50: a block file of a year, 50 spaces, every optional
//     block set (< 400 ms).
//   BM_ReadEnergyPlusTable/50: 8,760 lines of 50 zones (< 150 ms).
//   BM_CalcDiscomfort/50, BM_CalcTemperatureDistribution/50 (< 50 ms each).
//   BM_DrawMonthByHourMap: the month-by-hour map at 1280 x 800 (< 30 ms).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "testing/bench_main.h"
#include "tools/results/block_file.h"
#include "tools/results/energyplus_table.h"
#include "tools/results/results_graphs.h"

using namespace heatlens;

namespace {

// A made-up year: daily and yearly waves, each space a little apart.
float Outdoor(int d, int h) { return 10.0f - 8.0f * std::cos(6.2832f * float(d) / 365.0f) - 4.0f * std::cos(6.2832f * float(h) / 24.0f); }
// Follows the outdoor wave at 0.4 of its swing. Outdoor runs from -2 (10 - 8 - 4) to about 22, so
// space 0 runs from 12.2 to about 21.8. The offset repeats every seven spaces, so spaces 0 and 7
// have equal temperatures.
float Zone(int s, int d, int h) { return Outdoor(d, h) * 0.4f + 13.0f + float(s % 7); }

std::string Folder() {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/bench_heatlens";
  std::filesystem::create_directories(folder);
  return folder;
}

// Writes the made-up year to a file and returns its path. One set of records serves all the hours:
// the loop overwrites four values per space, and the others stay 0 from the start.
std::string BlockFile(int spaces) {
  const std::string path = Folder() + "/year" + std::to_string(spaces) + ".blk";
  BlockFileHeader header;
  header.flags.fill(1.0f);
  header.n1 = 2;
  header.ns = float(spaces);
  header.n2 = 4;
  header.ne = 20;
  header.nh = 10;
  header.nf = 20;
  BlockFileWriter writer(header);
  std::vector<std::vector<float>> records(std::size_t(spaces), std::vector<float>(30, 0.0f));
  for (int d = 0; d < kDays; ++d) {
    int dayOfMonth = 0, month = 0;
    // Turns the zero-based day of the year into month and day. Day 31 is not below 31, so `before`
    // becomes 31; then 31 < 59 gives month 1 and day 31 - 31 + 1 = 1, written as month 2, the
    // first of February.
    for (int m = 0, before = 0; m < 12; ++m) {
      static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      if (d < before + lengths[m]) {
        month = m;
        dayOfMonth = d - before + 1;
        break;
      }
      before += lengths[m];
    }
    for (int h = 0; h < kHours; ++h) {
      std::vector<float> outdoor(15, 0.0f);
      outdoor[0] = Outdoor(d, h);
      outdoor[3] = 3.0f;
      // Both bounds are exclusive: hours 7 to 17 get a value here, hours 9 to 17 in the gains
      // below.
      outdoor[4] = h > 6 && h < 18 ? 400.0f : 0.0f;
      for (int s = 0; s < spaces; ++s) {
        records[std::size_t(s)][0] = float(s + 1);
        records[std::size_t(s)][1] = Zone(s, d, h);
        records[std::size_t(s)][5] = 200.0f;
        records[std::size_t(s)][7] = h > 8 && h < 18 ? 300.0f : 0.0f;
      }
      writer.AddHour(dayOfMonth, month + 1, h + 1, outdoor, records);
    }
  }
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before a
  // caller can open the path.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(writer.Bytes().data()), std::streamsize(writer.Bytes().size()));
  return path;
}

// Builds the table in memory. A row must have the header's columns in the same order: seven fixed
// ones, then one per zone. The header counts zones from 1 and Zone from 0, so "ZONE 1" holds the
// values of Zone(0, ...).
std::string Table(int zones) {
  std::string text = "Date/Time,T,RH,Wind,Direct,Ground,Diffuse";
  for (int z = 1; z <= zones; ++z) text += ",ZONE " + std::to_string(z) + ":Zone Mean Air Temperature [C](Hourly)";
  text += "\n";
  char field[64];
  for (int d = 0, month = 1, day = 1; d < kDays; ++d) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int h = 0; h < kHours; ++h) {
      // Hours are written 01 to 24, so the last one stays on its own day as 24:00:00. The longest
      // row start is about 40 characters, which fits the 64 of `field`.
      std::snprintf(field, sizeof field, " %02d/%02d  %02d:00:00,%.2f,60,3.1,200,9.5,80", month, day, h + 1,
                    double(Outdoor(d, h)));
      text += field;
      for (int z = 0; z < zones; ++z) {
        std::snprintf(field, sizeof field, ",%.2f", double(Zone(z, d, h)));
        text += field;
      }
      text += "\n";
    }
    // The length is looked up before the month moves on: after 31 January `day` becomes 32, which
    // is above 31, so the next row is 1 February.
    if (++day > lengths[month - 1]) {
      day = 1;
      ++month;
    }
  }
  return text;
}

// Fills `r` from a file written once per process. The first call fixes the number of spaces, so
// callers must all pass the same one, as they do here with 50. The file is read again each time
// because its buffer is moved into `r`.
void Loaded(ThermalResultsClass& r, int spaces) {
  static std::string path;
  if (path.empty()) path = BlockFile(spaces);
  BlockFileLoad load = ReadBlockFile(path);
  if (!load.ok) throw std::runtime_error(load.message);
  r.Adopt(std::move(load.buffer));
  r.resultsReady = 1;
}

void BM_LoadBlockFile(benchmark::State& state) {
  // Written before the loop, so the timing covers reading only.
  const std::string path = BlockFile(int(state.range(0)));
  for (auto _ : state) {
    BlockFileLoad load = ReadBlockFile(path);
    // 8760 is 365 days of 24 hours; a partial read is reported as an error instead of passing for
    // a fast one.
    if (!load.ok || load.blocks != 8760) state.SkipWithError("the block file was not read");
    benchmark::DoNotOptimize(load.buffer.values.data());
  }
  state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
}

void BM_ReadEnergyPlusTable(benchmark::State& state) {
  // The text is already in memory, so no disk access is timed.
  const std::string text = Table(int(state.range(0)));
  for (auto _ : state) {
    TableLoad load = ReadEnergyPlusText(text);
    if (!load.ok || load.hoursStored != 8760) state.SkipWithError("the table was not read");
    benchmark::DoNotOptimize(load.buffer.values.data());
  }
}

void BM_CalcDiscomfort(benchmark::State& state) {
  ThermalResultsClass r;
  Loaded(r, int(state.range(0)));
  // Mode and data are set once, so each pass repeats the same calculation on the same input.
  r.comfortMode = kAdaptiveConditioned;
  for (auto _ : state) {
    r.CalcDiscomfort();
    benchmark::DoNotOptimize(r.series[0][0]);
  }
}

void BM_CalcTemperatureDistribution(benchmark::State& state) {
  ThermalResultsClass r;
  Loaded(r, int(state.range(0)));
  r.comfortMode = kAdaptiveAverage;
  for (auto _ : state) {
    r.CalcTemperatureDistribution();
    benchmark::DoNotOptimize(r.series[0][0]);
  }
}

void BM_DrawMonthByHourMap(benchmark::State& state) {
  ThermalResultsClass r;
  Loaded(r, 50);
  // The map's values are worked out once, ahead of the loop; only painting and the canvas flush
  // are timed.
  r.CalcMonthlyHourlyGains(kInternalGainsMap, 0);
  Graph3DClass graph;
  DrawCanvas canvas(1280, 800);
  FixedImageControl control(1280, 800);
  graph.AttachImage(&canvas, &control);
  ResultsGraph painter(graph, r);
  painter.typeTitle = "Internal Gains - sQi";
  painter.SetGraphExtents();
  for (auto _ : state) {
    painter.Paint();
    canvas.Flush();
  }
}

}  // namespace

// The argument arrives as state.range(0), the number of spaces or zones. The map benchmark takes
// none, as it loads 50 itself.
BENCHMARK(BM_LoadBlockFile)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEnergyPlusTable)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcDiscomfort)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcTemperatureDistribution)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMonthByHourMap)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QGuiApplication>(argc, argv); }
