// The element getters run for every object and ray of the analyses; reading a
// library chunk runs for every model opened. Both against the library size.
#include <benchmark/benchmark.h>

#include <QBuffer>

#include "libraries/element_library.h"

namespace {

// Adds count elements with predictable data: types cycle through kElementTypeCount, names are
// numbered, and the profile rises by band, 0.1 in band 0 and 0.4 in band 3.
void Fill(LibraryClass& library, int count) {
  for (int i = 0; i < count; ++i) {
    ElementRecord e;
    InitElementRecord(e);
    e.type = i % kElementTypeCount;
    std::snprintf(e.name, sizeof(e.name), "Element_%d", i);
    for (int b = 0; b < kOctaveBandCount; ++b) e.profile[b] = 0.1f * (b + 1);
    library.AddElement(e, 0);
  }
}

void BM_AbsorptionOfEveryBand(benchmark::State& state) {
  LibraryClass library;
  // Filled before the timed loop, so only the getter calls are measured.
  Fill(library, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    float sum = 0;
    for (int e = 0; e < library.GetCount(); ++e)
      for (int b = 0; b < kOctaveBandCount; ++b) sum += library.GetAbsorption(e, b);
    // Keeps the compiler from dropping the sum, and the getter calls with it.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * kOctaveBandCount);
}
BENCHMARK(BM_AbsorptionOfEveryBand)->Arg(16)->Arg(256)->Arg(4096);

void BM_ReadElementChunk(benchmark::State& state) {
  LibraryClass library;
  Fill(library, static_cast<int>(state.range(0)));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ChunkWriter writer(buffer);
  library.WriteElementChunk(writer);
  QByteArray bytes = buffer.data();
  // Views the bytes from offset 12 on without copying them, so the array must stay alive and
  // unchanged through the loop.
  std::span<const std::uint8_t> payload(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + 12,
                                        static_cast<std::size_t>(bytes.size()) - 12);
  for (auto _ : state) {
    // A new library for each pass keeps elements from piling up; its construction and destruction
    // are therefore timed too.
    LibraryClass read;
    benchmark::DoNotOptimize(read.ReadElementChunk(ByteCursor(payload), -1));
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadElementChunk)->Arg(40)->Arg(400)->Arg(4000);

}  // namespace
