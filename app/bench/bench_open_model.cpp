// Opening a large model through the File command, up to the first drawn
// frame: the dialog's answer, the model-file reader (into a fresh project,
// swapped in), the extents, the fit of the view and a full redraw of the
// model canvas. Sizes: objects, each with ten nodes (10,000 objects make
// 100,000 nodes; the target there is under 1.5 s).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "app/file_commands.h"
#include "commands/message_catalogue.h"
#include "app/project_files.h"
#include "canvas/canvas3d.h"
#include "canvas/model_sketch.h"
#include "common/file_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/bench_main.h"

using namespace olx::app;

namespace {

constexpr int kNodesPerObject = 10;

// Answers every question with its default and shows nothing.
struct Quiet : MessageSink {
  int ShowMessageDialog(const std::string&, int, int) override { return kResultNo; }
  void LogMessage(const std::string&) override {}
  bool InputText(const std::string&, const std::string&, std::string&) override { return false; }
};

// `count` ten-sided floor and roof plates over ten zones, laid out on a
// grid of 100 x count/100 rooms.
void BuildModel(Model3DClass& model, int count) {
  model.NewModel();
  for (int z = 0; z < 10; ++z) {
    std::string name = "Zone " + std::to_string(z);
    model.AddZone(name);
  }
  model.objects.Allocate(count + 16);
  model.nodes.Allocate(count * kNodesPerObject + 16);
  model.objects.SetCount(count);
  model.nodes.SetCount(count * kNodesPerObject);
  for (int i = 0; i < count; ++i) {
    ObjectData& o = model.objects[i];
    o.Reset();
    o.type = i % 2 ? kRoof : kFloor;
    o.flags = kObjSurface | kObjClosed;
    o.zone = 1 + i % 10;
    o.firstNode = i * kNodesPerObject;
    o.lastNode = o.firstNode + kNodesPerObject;
    const float cx = float((i / 2) % 100) * 5000.0f, cy = float((i / 2) / 100) * 5000.0f;
    const float z = i % 2 ? 3000.0f : 0.0f;
    for (int k = 0; k < kNodesPerObject; ++k) {
      NodeData& n = model.nodes[o.firstNode + k];
      n = NodeData::Default();
      const float a = float(k) * 6.2831853f / float(kNodesPerObject);
      n.position = Vector3D(cx + 2000.0f * std::cos(a), cy + 2000.0f * std::sin(a), z);
    }
  }
}

void BM_OpenModelToFirstFrame(benchmark::State& state) {
  const int count = int(state.range(0));
  QTemporaryDir dir;
  const std::string path = dir.filePath("large.olx").toStdString();

  Quiet quiet;
  Model3DClass model;
  model.SetMessageSink(&quiet);
  LibraryClass elements;
  for (const ElementRecord& e : DefaultElements()) elements.AddElement(e, 0);
  ProjectFiles files(elements, "");
  BuildModel(model, count);
  if (!files.Write(path, model)) {
    state.SkipWithError("could not write the model");
    return;
  }
  model.modified = 0;
  model.NewModel();

  Canvas3DClass canvas;
  canvas.SetCanvasSize(1280, 960);
  ModelSketch sketch(model, canvas.surface);
  LibrarySymbolSource symbols(elements);
  sketch.elements = &symbols;
  canvas.sketch = &sketch;
  ImportExportContext io;
  io.model = &model;
  CommandDispatcher dispatcher;
  FileCommandHost h;
  h.model = &model;
  h.files = &files;
  h.io = &io;
  h.view = &canvas;
  h.redraw = [&](int full) { canvas.Redraw(full); };
  h.updateExtents = [&] { UpdateCanvasExtents(model, canvas, nullptr); };
  FileCommands commands(h);
  CommandSet bound(dispatcher);
  BindModelFileCommands(bound, commands);
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });

  for (auto _ : state) {
    model.modified = 0;
    if (dispatcher.DoCommand(olx::app::cmd::kOpen, 0) != 1 || model.GetObjectCount() != count) {
      state.SkipWithError("the model did not open");
      break;
    }
    benchmark::DoNotOptimize(canvas.canvas->Image()->constBits());
  }
  SetFileDialogFunction(nullptr);
  // The frame, to look at.
  if (const char* keep = std::getenv("ORIELUX_RENDER_DIR"))
    canvas.canvas->Image()->save(QString("%1/open_model_%2.png").arg(keep).arg(count));
  state.counters["objects"] = count;
  state.counters["nodes"] = double(count) * kNodesPerObject;
}
BENCHMARK(BM_OpenModelToFirstFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QGuiApplication>(argc, argv); }
