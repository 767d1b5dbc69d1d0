// The VRML export over the benchmarks' town of N objects (rows of
// buildings whose walls hold window openings, with a ceiling light in
// each): one VRML 2.0 file, and the OpenGL view's sketch style (three
// jittered strokes per edge, segmented lines).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/work_feedback.h"
#include "exchange/bench/bench_town.h"
#include "exchange/import_export.h"
#include "exchange/vrml_writer.h"

namespace {
using bench_town::Town;
std::string TempFolder(const std::string& name) { return bench_town::TempFolder("bench_vrml_", name); }

void Export(benchmark::State& state, bool sketch) {
  Town town(int(state.range(0)));
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  ImportExportClass io;
  olx::exchange::VrmlExportSettings s;
  s.options = olx::exchange::kVrmlCurrentView | olx::exchange::kVrmlLights;
  olx::exchange::VrmlExportInputs in;
  in.library = &town.library;
  in.extentsMax = {600000, 600000, 3000};
  if (sketch) {
    s.options |= olx::exchange::kVrmlSimulateOpenGL;
    in.gl.displayFlags = kGLSketchLines | kGLSegmentLines | kGLExtendLines;
    in.gl.strokeCount = 3;
    in.gl.outlineMode = kGLColourForeground;
  }
  const std::string file = TempFolder(sketch ? "sketch" : "plain") + "/town.wrl";
  for (auto _ : state) {
    if (!olx::exchange::WriteVrmlFile(io, town.model, s, in, file, false, feedback))
      state.SkipWithError("not written");
  }
  state.counters["objects"] = double(town.model.GetObjectCount());
  state.counters["MB"] = double(std::filesystem::file_size(file)) / 1e6;
}

void BM_VrmlExport(benchmark::State& state) { Export(state, false); }
BENCHMARK(BM_VrmlExport)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VrmlExportSketch(benchmark::State& state) { Export(state, true); }
BENCHMARK(BM_VrmlExportSketch)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
