// Searching the whole shipped place database by name.
#include <benchmark/benchmark.h>

#include <string>

#include "tools/location/place_search.h"

namespace {

// The load runs once, in the static's initialiser, and both benchmarks share the one object, which
// is never deleted. They call this before their timed loops, so loading stays out of the figures;
// a database that fails to load throws.
PlaceSearch& Search() {
  static PlaceSearch* search = [] {
    auto* s = new PlaceSearch;
    const std::string dir = std::string(ORIELUX_SOURCE_DATA_DIR) + "/location";
    s->SetDatabasePath(dir + "/Geodex.datz");
    s->TimeZones().Load(QString::fromStdString(dir + "/timezones.png"));
    std::string error;
    if (!s->EnsureDatabase(&error)) throw std::runtime_error(error);
    return s;
  }();
  return *search;
}

// One search as the window runs it: matching, time zones, sorting.
void BM_SearchByName(benchmark::State& state) {
  PlaceSearch& search = Search();
  const char* texts[] = {"pert", "SPRINGFIELD", "zzzz", "SAN "};
  const char* text = texts[state.range(0)];
  std::size_t rows = 0;
  for (auto _ : state) {
    // Set again on each pass because the object is shared: a mode left at ByPosition would answer
    // "pert" with BadPosition.
    search.SetMode(PlaceSearch::Mode::ByName);
    rows = search.Search(text).rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["places"] = double(search.Database().Size());
  state.counters["rows"] = double(rows);
  state.SetLabel(text);
}
// The range runs over the indices of texts, so its end must follow that array's size.
BENCHMARK(BM_SearchByName)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_SearchByPosition(benchmark::State& state) {
  PlaceSearch& search = Search();
  for (auto _ : state) {
    search.SetMode(PlaceSearch::Mode::ByPosition);
    benchmark::DoNotOptimize(search.Search("-32, 116, 2").rows.size());
  }
}
BENCHMARK(BM_SearchByPosition)->Unit(benchmark::kMillisecond);

}  // namespace
