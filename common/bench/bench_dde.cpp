// Cost of the inter-program message frames against the number of frames a
// reader takes from one buffer (the server reads a connection's bytes in one
// go and answers frame after frame).
#include <benchmark/benchmark.h>

#include "common/dde_frame.h"

using namespace olx::dde;

static void BM_DecodeExecuteStream(benchmark::State& state) {
  QByteArray stream;
  const QByteArray text = "setlocation 51.5 -0.1 0.0 1 " + QByteArray(480, 'x');
  for (int64_t i = 0; i < state.range(0); ++i) stream += EncodeFrame(kExecute, {"", text});
  for (auto _ : state) {
    int64_t at = 0, frames = 0;
    for (;;) {
      const DecodeResult decoded = DecodeFrame(QByteArrayView(stream).sliced(at));
      if (decoded.status != DecodeStatus::Complete) break;
      at += decoded.consumed;
      ++frames;
    }
    benchmark::DoNotOptimize(frames);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_DecodeExecuteStream)->RangeMultiplier(8)->Range(1, 4096);

static void BM_EncodeAnswer(benchmark::State& state) {
  const QByteArray data(state.range(0), 'd');
  for (auto _ : state) benchmark::DoNotOptimize(EncodeAnswer(1, data));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncodeAnswer)->RangeMultiplier(16)->Range(16, 1 << 16)->Arg(kMaxAnswerData);
