// An undo step for moving every node of a large model: storing it (node
// positions, 20 bytes a node, written to the level file) and undoing it
// (the redo snapshot of the tables, the file read back, positions put back,
// each object's geometry and the links updated).
#include <benchmark/benchmark.h>

#include "common/private_folder.h"
#include "model/model3d.h"
#include "model/undo_store.h"

namespace {

// `nodes` / 4 square floors, every object and node selected.
void BuildModel(Model3DClass& model, int nodes) {
  model.NewModel();
  for (int i = 0; i < nodes / 4; ++i) {
    const int o = model.AddObject(kFloor, kObjSurface | kObjClosed);
    const float x = float(i % 500) * 2000.0f, y = float(i / 500) * 2000.0f;
    model.AddObjectNode(o, 0, x, y, 0);
    model.AddObjectNode(o, 1, x + 1000, y, 0);
    model.AddObjectNode(o, 2, x + 1000, y + 1000, 0);
    model.AddObjectNode(o, 3, x, y + 1000, 0);
    model.objects[o].state = kSelected;
  }
  for (int n = 0; n < model.nodes.Count(); ++n) model.nodes[n].state = kSelected;
}

// A model of range(0) nodes with its undo store in a folder of its own.
struct UndoBench {
  explicit UndoBench(const benchmark::State& state) : run(PrivateBaseFolder()) {
    BuildModel(model, int(state.range(0)));
    undo.SetModel(&model);
    undo.SetFolder(run.path());
  }
  RunFolder run;
  Model3DClass model;
  UndoClass undo;
};

void MoveAll(Model3DClass& model) {
  for (int n = 0; n < model.nodes.Count(); ++n) model.nodes[n].position.x += 10.0f;
}

void BM_StoreMoveStep(benchmark::State& state) {
  UndoBench bench(state);
  Model3DClass& model = bench.model;
  UndoClass& undo = bench.undo;
  for (auto _ : state) {
    if (!undo.StoreUndo(507, 0)) state.SkipWithError("store failed");
  }
  state.counters["nodes"] = double(model.nodes.Count());
}
BENCHMARK(BM_StoreMoveStep)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_UndoMoveStep(benchmark::State& state) {
  UndoBench bench(state);
  Model3DClass& model = bench.model;
  UndoClass& undo = bench.undo;
  for (auto _ : state) {
    state.PauseTiming();
    undo.StoreUndo(507, 0);
    MoveAll(model);
    state.ResumeTiming();
    if (!undo.Undo()) state.SkipWithError("undo failed");
  }
  state.counters["nodes"] = double(model.nodes.Count());
}
BENCHMARK(BM_UndoMoveStep)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first undo after a new model: the redo snapshot's blocks are made
// anew (each page faulted in once).
void BM_FirstUndoMoveStep(benchmark::State& state) {
  UndoBench bench(state);
  Model3DClass& model = bench.model;
  UndoClass& undo = bench.undo;
  for (auto _ : state) {
    state.PauseTiming();
    undo.Reset();  // frees the snapshot
    undo.StoreUndo(507, 0);
    MoveAll(model);
    state.ResumeTiming();
    if (!undo.Undo()) state.SkipWithError("undo failed");
  }
  state.counters["nodes"] = double(model.nodes.Count());
}
BENCHMARK(BM_FirstUndoMoveStep)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
