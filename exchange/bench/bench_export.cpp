// The rendering exports over a town of N objects: rows of buildings whose
// walls hold window openings, with a ceiling light in each: the Radiance
// file set and the POV-Ray scene.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/work_feedback.h"
#include "exchange/bench/bench_town.h"
#include "exchange/import_export.h"
#include "exchange/povray_export.h"
#include "exchange/radiance_export.h"

namespace {
using bench_town::Town;
std::string TempFolder(const std::string& name) { return bench_town::TempFolder("bench_export_", name); }

// Times only WriteRadianceFiles: the town, settings and folder are made once before the loop, and
// each iteration writes to the same path.
void BM_RadianceExport(benchmark::State& state) {
  Town town(int(state.range(0)));
  // Declared before the feedback, which keeps a pointer to it; 0 means no stop is requested.
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  ImportExportClass io;
  olx::app::RadianceExportSettings s;
  s.flags |= olx::app::kRadZoneFiles;
  s.action = 0;
  olx::exchange::RadianceExportInputs in;
  in.library = &town.library;
  in.extentsMax = {600000, 600000, 3000};
  const std::string folder = TempFolder("rad");
  for (auto _ : state) {
    if (!olx::exchange::WriteRadianceFiles(io, town.model, s, in, folder + "/town.rad", feedback))
      state.SkipWithError("not written");
  }
  // Read from the model rather than from the argument, so the report shows the size actually
  // exported.
  state.counters["objects"] = double(town.model.GetObjectCount());
}
// Wall-clock time includes waiting on the disk, which CPU time would miss; two sizes ten times
// apart show how the cost grows.
BENCHMARK(BM_RadianceExport)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Set up like the Radiance benchmark, so that the loop holds nothing but the scene export.
void BM_PovRayExport(benchmark::State& state) {
  Town town(int(state.range(0)));
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  ImportExportClass io;
  olx::exchange::PovRayExportSettings s;
  s.flags |= olx::exchange::kPovSky;
  // Cleared explicitly, so the result does not depend on whether the default settings include this
  // flag.
  s.flags &= ~olx::exchange::kPovRun;
  s.scale = 0.001f;
  olx::exchange::PovRayExportInputs in;
  in.library = &town.library;
  const std::string folder = TempFolder("pov");
  for (auto _ : state) {
    if (!olx::exchange::WritePovRayFile(io, town.model, s, in, folder + "/town.pov", feedback))
      state.SkipWithError("not written");
  }
}
BENCHMARK(BM_PovRayExport)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
