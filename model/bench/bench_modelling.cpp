// The modelling toolkit on large inputs: merging a field of coplanar
// triangles (sorted tables of their edges in place of every surface against every
// later object), tiling one surface, and trimming many objects by the
// cutting plane (one rebuild of the node table for all of them).
#include <benchmark/benchmark.h>

#include "model/model3d.h"
#include "model/morph_objects.h"
#include "model/plane_trim.h"
#include "model/surface_tiles.h"

namespace {

int AddClosed(Model3DClass& m, int type, std::initializer_list<Vector3D> points) {
  const int o = m.AddObject(type, kObjSurface | kObjClosed);
  int k = 0;
  for (const Vector3D& p : points) m.AddObjectNode(o, k++, p.x, p.y, p.z);
  m.UpdateObjectGeometry(o);
  return o;
}

// `count` triangles: squares of 1 m split along a diagonal, in rows of 50,
// each the half of a square, all in the plane z = 0, selected.
void BuildTriangleField(Model3DClass& m, int count) {
  m.NewModel();
  for (int t = 0; t < count; ++t) {
    const int square = t / 2;
    const float x = float(square % 50) * 1000, y = float(square / 50) * 1000;
    if (t % 2 == 0) AddClosed(m, kPartition, {{x, y, 0}, {x + 1000, y, 0}, {x + 1000, y + 1000, 0}});
    else AddClosed(m, kPartition, {{x, y, 0}, {x + 1000, y + 1000, 0}, {x, y + 1000, 0}});
  }
  for (int i = 0; i < m.objects.Count(); ++i) m.objects[i].state = kSelected;
  m.selectedCount = m.objects.Count();
}

void BM_MergeCoplanarTriangles(benchmark::State& state) {
  const int count = int(state.range(0));
  int left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Model3DClass model;
    BuildTriangleField(model, count);
    state.ResumeTiming();
    MergeCoplanarTriangles(model, 1);
    left = model.objects.Count();
  }
  state.counters["triangles"] = count;
  state.counters["objects left"] = left;
}
BENCHMARK(BM_MergeCoplanarTriangles)->Arg(500)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The plain walk, for comparison at sizes it can finish.
void BM_MergeCoplanarTrianglesPlainWalk(benchmark::State& state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Model3DClass model;
    BuildTriangleField(model, count);
    state.ResumeTiming();
    MergeCoplanarTrianglesReference(model, 1);
  }
  state.counters["triangles"] = count;
}
BENCHMARK(BM_MergeCoplanarTrianglesPlainWalk)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// About `tiles` tiles of 1 m on one square floor.
void BM_Subdivide(benchmark::State& state) {
  const int tiles = int(state.range(0));
  int side = 1;
  while ((side + 1) * (side + 1) <= tiles) ++side;
  const float edge = float(side) * 1000.0f;
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Model3DClass model;
    model.NewModel();
    const int floor = AddClosed(model, kFloor, {{0, 0, 0}, {edge, 0, 0}, {edge, edge, 0}, {0, edge, 0}});
    model.objects[floor].state = kSelected;
    model.selectedCount = 1;
    state.ResumeTiming();
    TileLayout layout;
    layout.flags = kTileFullyInside;
    CreateRectangularTiles(model, -1, layout);
    made = model.objects.Count() - 1;
  }
  state.counters["tiles"] = made;
}
BENCHMARK(BM_Subdivide)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// `count` floors crossed by a vertical cutting plane, trimmed.
void BM_TrimByPlane(benchmark::State& state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Model3DClass model;
    model.NewModel();
    for (int i = 0; i < count; ++i) {
      const float y = float(i) * 1500.0f;
      AddClosed(model, kFloor, {{0, y, 0}, {2000, y, 0}, {3000, y + 500, 0}, {2000, y + 1000, 0}, {0, y + 1000, 0}});
    }
    for (int i = 0; i < count; ++i) model.objects[i].state = kSelected;
    model.selectedCount = count;
    const int cutter = model.AddObject(kLineType, kObjLine);
    model.AddObjectNode(cutter, 0, 1000, -1000, 0);
    model.AddObjectNode(cutter, 1, 1000, float(count) * 1500.0f, 0);
    model.UpdateObjectGeometry(cutter);
    model.cuttingPlane = cutter;
    state.ResumeTiming();
    CutByPlane(model, kCutTrim, 0);
  }
  state.counters["objects"] = count;
}
BENCHMARK(BM_TrimByPlane)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
