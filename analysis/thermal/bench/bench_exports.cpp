// The thermal exports against the model's size: N box rooms of ten
// surfaces (three windows and a daylight point each), about 10 N objects,
// written as an EnergyPlus input file and as an HTB2 set, and the Part L
// report with the floors sampled at 250 mm for the solar gains.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "analysis/thermal/energyplus_export.h"
#include "analysis/thermal/espr_export.h"
#include "analysis/thermal/htb2_export.h"
#include "analysis/thermal/part_l_report.h"
#include "analysis/thermal/tests/support/export_scene.h"
#include "analysis/thermal/thermal_records.h"
#include <unistd.h>

using namespace thermaltest;

namespace {

// Zone 0 is passed over and the other zones get full air conditioning. The callers build the scene
// before their timed loops, so its cost stays out of the results.
std::unique_ptr<ExportScene> Town(int rooms) {
  auto scene = std::make_unique<ExportScene>();
  scene->BuildRoomsModel(rooms);
  for (int z = 1; z < scene->model.GetZoneCount(); ++z) scene->model.zones[z].systemType = kSystemFullAirConditioning;
  return scene;
}

// The folder is made on the first call and reused after that; the process id in its name keeps two
// runs at the same time from writing over each other's files.
std::string Folder() {
  static const std::string folder = [] {
    const auto f = std::filesystem::temp_directory_path() / ("bench_exports-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f.string();
  }();
  return folder;
}

void BM_ExportEnergyPlus(benchmark::State& state) {
  auto scene = Town(int(state.range(0)));
  ThermalExportRun run = scene->Run();
  run.checked = true;
  EnergyPlusOptions options;
  options.flags |= kIdfDaylighting;
  const std::string path = Folder() + "/town.idf";
  // Each pass writes to the same path, so files do not pile up however many iterations the library
  // picks.
  for (auto _ : state) benchmark::DoNotOptimize(WriteEnergyPlusFile(run, options, path));
  state.counters["objects"] = double(scene->model.GetObjectCount());
}
BENCHMARK(BM_ExportEnergyPlus)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ExportHTB2(benchmark::State& state) {
  auto scene = Town(int(state.range(0)));
  ThermalExportRun run = scene->Run();
  run.checked = true;
  HTB2ExportSettings settings;
  settings.maximumMasks = 100000;
  const std::string path = Folder() + "/town.bld";
  for (auto _ : state) benchmark::DoNotOptimize(WriteHTB2Files(run, settings, path));
  state.counters["objects"] = double(scene->model.GetObjectCount());
}
BENCHMARK(BM_ExportHTB2)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ExportESPr(benchmark::State& state) {
  auto scene = Town(int(state.range(0)));
  ThermalExportRun run = scene->Run();
  run.checked = true;
  ESPrInput input;
  // The template path points into the source tree fixed at compile time, so that tree must be
  // present where the benchmark runs.
  input.templatePath = std::string(ORIELUX_SOURCE_DATA_DIR) + "/ESP-r-Template.cfg";
  for (auto _ : state) {
    // A fresh, modifiable string for each pass, so that a change made to it by the writer cannot
    // carry over to the next one.
    std::string path = Folder() + "/town.cfg";
    benchmark::DoNotOptimize(WriteESPrFiles(run, input, path));
  }
  state.counters["objects"] = double(scene->model.GetObjectCount());
}
BENCHMARK(BM_ExportESPr)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PartLReport(benchmark::State& state) {
  auto scene = Town(int(state.range(0)));
  ThermalExportRun run = scene->Run();
  PartLInput input;
  input.options = kPartLDefaultOptions | kReportSolarGains | kReportNotional;
  input.templatePath = std::string(ORIELUX_SOURCE_DATA_DIR) + "/Part-L-Header.htm";
  for (auto _ : state) {
    std::string path = Folder() + "/town.htm";
    benchmark::DoNotOptimize(WritePartLReport(run, input, path));
  }
  state.counters["objects"] = double(scene->model.GetObjectCount());
}
BENCHMARK(BM_PartLReport)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

// The BENCHMARK lines register during static initialisation, so this main finds them although they
// sit in an unnamed namespace.
BENCHMARK_MAIN();
