// Opening and saving large model files: the reader checks every record and
// index once and the writer streams the tables, so both grow linearly with
// the model. Sizes: objects, each with six nodes (50,000 objects make
// 300,000 nodes).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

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

// Writes over more memory than the processor caches hold, so that the next
// open finds in them what other work left there, as a user's open does,
// rather than the file and tables of the open before. Untimed; it touches
// only memory of its own.
void EvictCaches() {
  static std::vector<uint64_t> other(size_t(64 << 20) / sizeof(uint64_t), 1);
  for (size_t i = 0; i < other.size(); i += 8) other[i] += i;
  benchmark::DoNotOptimize(other.data());
  benchmark::ClobberMemory();
}

// Opens the file again and again into the same project, as the program
// reopens; the previous model's tables are freed on each open. Cold: each
// open finds the caches holding other memory; warm: as the last open left
// them, so a model small enough to stay in them opens faster than any real
// open does.
void OpenAgainAndAgain(benchmark::State& state, bool cold) {
  const int count = int(state.range(0));
  QTemporaryDir folder;
  const std::string path = folder.path().toStdString() + "/large.olx";
  {
    LargeProject large(count);
    if (!WriteModelFile(large.project, path)) state.SkipWithError("cannot save");
  }
  LargeProject open(0);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    if (!ReadModelFile(open.project, path)) state.SkipWithError("cannot open");
  }
  state.counters["objects"] = open.model.GetObjectCount();
  state.counters["nodes"] = open.model.GetNodeCount();
}

void BM_OpenModelFile(benchmark::State& state) { OpenAgainAndAgain(state, true); }
BENCHMARK(BM_OpenModelFile)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_OpenModelFileWarm(benchmark::State& state) { OpenAgainAndAgain(state, false); }
BENCHMARK(BM_OpenModelFileWarm)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Opening 50,000 objects against 20,000, the two opened in turn so that a
// change of the machine's load falls on both: `ratio` is the median time of
// the larger over the median of the smaller (linear would be 2.5).
void BM_OpenModelFileRatio(benchmark::State& state) {
  QTemporaryDir folder;
  const int counts[2] = {20000, 50000};
  std::string paths[2];
  for (int k = 0; k < 2; ++k) {
    paths[k] = folder.path().toStdString() + "/large" + std::to_string(k) + ".olx";
    LargeProject large(counts[k]);
    if (!WriteModelFile(large.project, paths[k])) state.SkipWithError("cannot save");
  }
  LargeProject open(0);
  std::vector<double> times[2];
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      if (!ReadModelFile(open.project, paths[k])) state.SkipWithError("cannot open");
      times[k].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  auto median = [](std::vector<double>& t) {
    std::nth_element(t.begin(), t.begin() + long(t.size() / 2), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
  };
  const double small = median(times[0]), large = median(times[1]);
  state.counters["ms20k"] = small;
  state.counters["ms50k"] = large;
  state.counters["ratio"] = small > 0 ? large / small : 0.0;
}
BENCHMARK(BM_OpenModelFileRatio)->Unit(benchmark::kMillisecond);

}  // namespace
