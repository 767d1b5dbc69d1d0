// Recomputing the geometry of every object of a large model.
#include <benchmark/benchmark.h>

#include "model/bench/bench_models.h"

namespace {

void BM_UpdateAllObjectGeometry(benchmark::State& state) {
  Model3DClass m;
  bench::BuildRandomSurfaces(m, int(state.range(0)), 4242);
  for (auto _ : state) {
    for (int i = 0; i < m.objects.Count(); ++i) m.UpdateObjectGeometry(i);
  }
  state.SetItemsProcessed(state.iterations() * m.objects.Count());
}

// Random surfaces, one in ten a parent holding an opening.
void BuildWithOpenings(Model3DClass& m, int count) {
  bench::BuildRandomSurfaces(m, count * 9 / 10, 4242);
  const int parents = m.objects.Count() / 9;
  for (int p = 0; p < parents; ++p) {
    const ObjectData& o = m.objects[p];
    std::vector<Vector3D> inner;
    const Vector3D c = o.center;
    for (int k = o.firstNode; k < o.lastNode; ++k) inner.push_back(c + (m.nodes[k].position - c) * 0.5f);
    const int child = bench::AppendObject(m, o.zone, kWindow, kObjSurface | kObjClosed | kObjLinkedChild | kObjHeldInPlane, inner);
    m.objects[child].link = p;
    m.objects[p].flags |= kObjHasChildren;
  }
}

// Recomputing every object's geometry as "selection.equ" does.
void BM_UpdateAllObjectGeometry_WithOpenings(benchmark::State& state) {
  Model3DClass m;
  BuildWithOpenings(m, int(state.range(0)));
  for (auto _ : state) m.UpdateAllObjectGeometry();
  state.SetItemsProcessed(state.iterations() * m.objects.Count());
}

// The same through the walk over every object for each parent, for
// comparison at the sizes it can finish.
void BM_UpdateAllObjectGeometry_WithOpeningsPlainWalk(benchmark::State& state) {
  Model3DClass m;
  BuildWithOpenings(m, int(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < m.objects.Count(); ++i) m.UpdateObjectGeometry(i);
  }
  state.SetItemsProcessed(state.iterations() * m.objects.Count());
}

}  // namespace

BENCHMARK(BM_UpdateAllObjectGeometry)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAllObjectGeometry_WithOpenings)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAllObjectGeometry_WithOpeningsPlainWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
