// Calculate > Zone Volumes through the real main window (offscreen, shown),
// the rays drawn on its model view, against the volume engine alone on the
// same model, at 1,000, 10,000 and 100,000 polygons of a town of box rooms.
// The menu path costs at most twice the engine's time (the view repainted a
// few times a second, not after every zone) and both grow with the model.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/interface_events.h"
#include "common/program_paths.h"
#include "model/analysis.h"
#include "model/bench/bench_town.h"
#include "model/model3d.h"
#include "testing/bench_main.h"

using namespace olx::app;

namespace {

struct Window {
  Window()
      : files(program.Library(), program.Schedules(), program.Analysis(), DefaultLibraryPath(SharedDataFolder())) {
    program.SetModelFiles(&files);
    StartupSettings startup = program.Start(false);
    window = std::make_unique<MainWindow>(program, startup);
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
  }
  ~Window() {
    program.Model().SetModified(0);
    window->close();
  }
  // The town built without the window hearing of every zone, then shown.
  void Build(int polygons) {
    Model3DClass& m = program.Model();
    ModelInterface* ui = m.Interface();
    m.SetInterface(nullptr);
    bench::BuildTown(m, polygons);
    m.SetInterface(ui);
    m.UpdateInterface(kEvZones);
    if (m.View()) m.View()->ViewKey(-99);  // the view fitted to the town
    QApplication::processEvents();
  }
  OrieluxProgram program;
  ProjectFiles files;
  std::unique_ptr<MainWindow> window;
};

void BM_ZoneVolumesMenu(benchmark::State& state) {
  Window w;
  w.Build(int(state.range(0)));
  for (auto _ : state) {
    if (w.program.Dispatcher().DoCommand(cmd::kZoneVolumes, 0) != 1) state.SkipWithError("the command failed");
  }
  state.counters["polygons"] = double(w.program.Model().GetObjectCount());
}

void BM_ZoneVolumesEngine(benchmark::State& state) {
  Window w;
  w.Build(int(state.range(0)));
  for (auto _ : state) {
    if (w.program.Analysis().CalcZoneVolumes(0) != 1) state.SkipWithError("the run failed");
  }
  state.counters["polygons"] = double(w.program.Model().GetObjectCount());
}

}  // namespace

BENCHMARK(BM_ZoneVolumesMenu)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoneVolumesEngine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  // Settings, run folders and temporary files of a throwaway home.
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toUtf8());
  qputenv("TMPDIR", home.path().toUtf8());
  QDir().mkpath(home.path() + "/run");
  QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return olx::testing::RunQtBenchmarks<QApplication>(argc, argv);
}
