// The cost of CheckForEscape in a calculation's inner loop with nothing
// pending: it should stay well under a microsecond per call, the event
// processing every 30 ms included. Figures per call, against the number of
// calls in a batch (the share of the 30 ms passes shrinks as batches grow).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "common/escape.h"

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "bench_escape";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

void BM_CheckForEscapeIdle(benchmark::State& state) {
  EnsureApplication();
  CalculationGuard guard;
  const int64_t calls = state.range(0);
  for (auto _ : state) {
    int aborted = 0;
    for (int64_t i = 0; i < calls; ++i) aborted |= CheckForEscape();
    benchmark::DoNotOptimize(aborted);
  }
  state.SetItemsProcessed(state.iterations() * calls);
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations() * calls),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CheckForEscapeIdle)->RangeMultiplier(100)->Range(1, 1000000);

void BM_CheckForEscapeNoGuard(benchmark::State& state) {
  EnsureApplication();
  for (auto _ : state) benchmark::DoNotOptimize(CheckForEscape());
}
BENCHMARK(BM_CheckForEscapeNoGuard);

}  // namespace
