// The Radiance scene reader over a file of command lines that are not run
// (no Radiance folder known): the time per line, and the peak memory the
// import adds ("peak_MB"), which stays flat however many lines the file holds
// because only a count of them is kept, the first ten named.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/import_run.h"
#include "libraries/element_library.h"
#include "model/library_catalog.h"
#include "model/model3d.h"

namespace {

double PeakMegabytes() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return double(use.ru_maxrss) / 1024.0;
}

void BM_RadianceSceneUnrunLines(benchmark::State& state) {
  const long lines = state.range(0);
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/bench_radiance_unrun.rad";
  {
    std::ofstream out(path, std::ios::binary);
    out << "void plastic grey 0 0 5 .5 .5 .5 0 0\ngrey polygon base 0 0 9 0 0 0 9 0 0 0 9 0\n";
    for (long i = 0; i < lines; ++i) out << "!genbox grey box" << i << " 1 2 3 # a box of the scene\n";
  }
  WriteSetting(orielux_settings::kRadianceFolder, "");
  Model3DClass model;
  LibraryClass library;
  LibraryElementCatalog catalog{library};
  model.SetElementCatalog(&catalog);
  model.NewModel();
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  ImportExportClass io;
  const double before = PeakMegabytes();
  for (auto _ : state) {
    model.NewModel();
    benchmark::DoNotOptimize(ImportForeignFile(io, model, &library, ForeignFormat::kRadiance, path, 0, feedback));
  }
  state.counters["peak_MB"] = PeakMegabytes() - before;
  state.SetItemsProcessed(state.iterations() * lines);
  std::remove(path.c_str());
}
BENCHMARK(BM_RadianceSceneUnrunLines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
