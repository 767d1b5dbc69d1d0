// The script output window under a flood of lines: 200,000 lines added as
// a script's print adds them, the event loop run after every 3,000 (as
// often as a running script's Esc poll lets it run at that rate), shown
// line by line or in batches.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

#include "scripting/widgets/script_output_dialog.h"
#include "testing/bench_main.h"

namespace {

void BM_OutputWindowFlood(benchmark::State& state) {
  const bool batched = state.range(0) != 0;
  constexpr int kLines = 200000;
  for (auto _ : state) {
    olx::scripting::ScriptOutputDialog dialog;
    dialog.Prepare(0, true);
    dialog.BatchLines(batched);
    for (int i = 1; i <= kLines; ++i) {
      dialog.AddLine("flood, " + std::to_string(i));
      if (i % 3000 == 0) QApplication::processEvents();
    }
    dialog.BatchLines(false);
    benchmark::DoNotOptimize(dialog.LineCount());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_OutputWindowFlood)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QApplication>(argc, argv); }
