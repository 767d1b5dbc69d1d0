// The CFD grid analysis: the blockage rays of a 100 x 100 x 40 grid over N
// random surfaces on the indexed ray engine and by the walk over every
// surface (the same cells), and the solver's geometry file of a grid of N
// line crossings.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/cfd_blockages.h"
#include "analysis/grid/cfd_solver_files.h"
#include "common/random15.h"
#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"

namespace {

// count random quadrilaterals (walls, floors and roofs) in a 100 m x 100 m x 40 m block.
void BuildScene(Model3DClass& m, int count) {
  m.NewModel();
  std::string zone = "Scene";
  m.AddZone(zone);
  // The constant seed draws the same sequence each time, so the indexed and the brute-force
  // benchmark measure the same surfaces.
  Random15 r(7);
  auto f = [&](float range) { return r.NextFraction() * range; };
  for (int i = 0; i < count; ++i) {
    const float x = f(98000), y = f(98000), z = f(38000), w = 300 + f(3000), h = 300 + f(3000);
    // The kinds take turns: a floor, a wall along x and a wall along y, so each of the z, y and x
    // ray passes meets surfaces square to it. A count of 10000 gives 3334 floors and 3333 walls of
    // each direction.
    const int kind = i % 3;
    const int o = m.AddObject(kind == 0 ? kFloor : kWall, kObjSurface | kObjClosed);
    Vector3D p[4];
    if (kind == 0) p[0] = {x, y, z}, p[1] = {x + w, y, z}, p[2] = {x + w, y + h, z}, p[3] = {x, y + h, z};
    else if (kind == 1) p[0] = {x, y, z}, p[1] = {x + w, y, z}, p[2] = {x + w, y, z + h}, p[3] = {x, y, z + h};
    else p[0] = {x, y, z}, p[1] = {x, y + w, z}, p[2] = {x, y + w, z + h}, p[3] = {x, y, z + h};
    for (int k = 0; k < 4; ++k) m.AddObjectNode(o, k, p[k].x, p[k].y, p[k].z);
    m.UpdateObjectGeometry(o);
  }
}

// Spaces the lines evenly from 0 to the far side of the block. The division by n - 1 needs at
// least two lines on each axis: 100 lines bound 99 cells of about 1010 mm, and 40 lines bound 39
// cells of about 1026 mm.
void Lines(BaseGridClass& g, int nx, int ny, int nz) {
  g.Resize(nx, ny, nz);
  for (int i = 0; i < nx; ++i) g.Lines(0)[size_t(i)].position = 100000.0f * float(i) / float(nx - 1);
  for (int i = 0; i < ny; ++i) g.Lines(1)[size_t(i)].position = 100000.0f * float(i) / float(ny - 1);
  for (int i = 0; i < nz; ++i) g.Lines(2)[size_t(i)].position = 40000.0f * float(i) / float(nz - 1);
}

// Scene and grid are built once, outside the timed loop. CalcCFDBlockages resets the cells itself,
// so iterations need no clean-up in between.
void RunBlockages(benchmark::State& state, CandidateSearch search, bool parallel) {
  Model3DClass model;
  BuildScene(model, int(state.range(0)));
  AnalysisClass engine(&model);
  BaseGridClass grid;
  Lines(grid, 100, 100, 40);
  CFDSettings s;
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  CfdRun run;
  run.search = search;
  run.parallel = parallel;
  size_t blocked = 0;
  for (auto _ : state) {
    CalcCFDBlockages(grid, model, engine, s, feedback, run);
    // Counted afresh in each iteration, so the counter shows the cells of one run and not a sum.
    blocked = 0;
    for (const GridCell3D& c : grid.cells) blocked += (c.cellFlags & kCellSurface) != 0;
  }
  state.counters["surface_cells"] = double(blocked);
}

void BM_CfdBlockages(benchmark::State& state) { RunBlockages(state, CandidateSearch::kIndexed, true); }
// Measured in wall-clock time, because the rays run on worker threads whose CPU time the main
// thread's clock does not include.
BENCHMARK(BM_CfdBlockages)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CfdBlockages_BruteForce(benchmark::State& state) { RunBlockages(state, CandidateSearch::kBruteForce, false); }
BENCHMARK(BM_CfdBlockages_BruteForce)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CfdGeometryFile(benchmark::State& state) {
  Model3DClass model;
  BuildScene(model, 2000);
  AnalysisClass engine(&model);
  BaseGridClass grid;
  // The argument counts line crossings: 400000 / 10000 gives 40 z lines over 100 x 100. An
  // argument below 20000 leaves fewer than two z lines, which Lines cannot space.
  Lines(grid, 100, 100, int(state.range(0) / 10000));
  CFDSettings s;
  // The fill mode has to be set before the single CalcCFDBlockages call that applies it; the loop
  // then times the writing alone.
  s.options = (s.options & ~kCfdFillCovered) | kCfdFillInOut;
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  CalcCFDBlockages(grid, model, engine, s, feedback);
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/bench_cfd_solver";
  CfdFileInputs in;
  in.date = "now";
  CfdFileResult result;
  std::string error;
  for (auto _ : state)
    if (!WriteCFDInputFiles(grid, model, s, in, path, result, error)) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_CfdGeometryFile)->Arg(400000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
