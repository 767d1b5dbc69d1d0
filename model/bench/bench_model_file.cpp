// Opening and saving large model files: the reader checks every record and
// index once and the writer streams the tables, so both grow linearly with
// the model. Sizes: objects, each with six nodes (50,000 objects make
// 300,000 nodes).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <string>

#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/model_file.h"

namespace {

constexpr int kNodesPerObject = 6;

// A model of `count` six-node surfaces over ten zones; every tenth is a
// window linked to the one before, with its nodes held on the parent's plane.
void BuildModel(Model3DClass& model, int count) {
  model.NewModel();
  for (int z = 0; z < 10; ++z) {
    std::string name = "Zone " + std::to_string(z);
    model.AddZone(name);
  }
  const int nodeCount = count * kNodesPerObject;
  model.objects.Allocate(count + 16);
  model.nodes.Allocate(nodeCount + 16);
  model.objects.SetCount(count);
  model.nodes.SetCount(nodeCount);
  for (int i = 0; i < count; ++i) {
    ObjectData& o = model.objects[i];
    o.Reset();
    const bool window = i % 10 == 9;
    o.type = window ? kWindow : kWall;
    o.flags = kObjSurface | kObjClosed;
    o.zone = 1 + i % 10;
    o.firstNode = i * kNodesPerObject;
    o.lastNode = o.firstNode + kNodesPerObject;
    o.group = i - i % 5;
    o.material = i % 16;
    if (window) {
      o.link = i - 1;
      o.flags |= kObjLinkedChild | kObjHeldInPlane;
      model.objects[i - 1].flags |= kObjHasChildren;
    }
    const float x = float(i % 500) * 1000.0f, y = float(i / 500) * 1000.0f;
    for (int k = 0; k < kNodesPerObject; ++k) {
      NodeData& n = model.nodes[o.firstNode + k];
      n = NodeData::Default();
      n.modifier = 1.0f;
      n.position = Vector3D(x + 100.0f * float(k), y, 100.0f * float(k % 2));
      if (window) {
        n.type = kNodeConstrained;
        n.flags = kNodeOnParentPlane;
        n.link = i - 1;
      }
    }
  }
}

struct LargeProject {
  Model3DClass model;
  LibraryClass elements;
  SunPositionClass sun;
  ModelProject project;
  explicit LargeProject(int count) {
    BuildModel(model, count);
    for (const ElementRecord& e : DefaultElements()) elements.AddElement(e, 0);
    project.model = &model;
    project.elements = &elements;
    project.sun = &sun;
  }
};

void BM_SaveModelFile(benchmark::State& state) {
  const int count = int(state.range(0));
  LargeProject large(count);
  QTemporaryDir folder;
  const std::string path = folder.path().toStdString() + "/large.olx";
  for (auto _ : state) {
    if (!WriteModelFile(large.project, path)) state.SkipWithError("cannot save");
  }
  state.counters["objects"] = count;
  state.counters["nodes"] = large.model.GetNodeCount();
}
BENCHMARK(BM_SaveModelFile)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_OpenModelFile(benchmark::State& state) {
  const int count = int(state.range(0));
  QTemporaryDir folder;
  const std::string path = folder.path().toStdString() + "/large.olx";
  {
    LargeProject large(count);
    if (!WriteModelFile(large.project, path)) state.SkipWithError("cannot save");
  }
  LargeProject open(0);
  for (auto _ : state) {
    if (!ReadModelFile(open.project, path)) state.SkipWithError("cannot open");
  }
  state.counters["objects"] = open.model.GetObjectCount();
  state.counters["nodes"] = open.model.GetNodeCount();
}
BENCHMARK(BM_OpenModelFile)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
