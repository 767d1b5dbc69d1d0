// Inter-Zonal Adjacencies and Zone Volumes on the sample house arrayed to
// 10,000, 30,000 and 100,000 polygons, each copy with zones of its own that
// its surfaces do not close, so that every run fills the error log as real
// models do ("is not closed by its surfaces", the material checks): from the
// menu and from the command language (a peer's execute), both through the
// real main window (offscreen, shown) and its open error log, beside the
// engine alone on the same model with no log. Zone Volumes repeats on a log
// that keeps the earlier runs' lines. The window paths cost at most twice the
// engine's time plus a second, and all of them grow linearly with the model.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/peer_commands.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/interface_events.h"
#include "commands/message_catalogue.h"
#include "common/dde_frame.h"
#include "common/program_paths.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "testing/bench_main.h"

using namespace olx::app;

namespace {

// Answers every box with its default (OK to "Continue anyway?").
struct DefaultAnswers : MessagePresenter {
  int Present(const std::string&, const std::string&, const ButtonLayout& b, int) override {
    return b.buttons[b.defaultButton].result;
  }
};

// Copies of the model side by side in a square, each copy with zones of its
// own (named after the original with the copy's number), until it has at
// least `polygons` objects. Appended straight into the tables (the editing
// API re-indexes on every insert), then given their geometry.
void ArrayHouse(Model3DClass& m, int polygons) {
  const int objects = m.objects.Count(), zones = m.zones.Count();
  if (objects == 0) return;
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int k = 0; k < objects; ++k) m.GetObjectExtents(k, lo, hi, k ? 1 : 0);
  const int copies = std::max(1, (polygons + objects - 1) / objects);
  const int perRow = int(std::ceil(std::sqrt(double(copies))));
  const float dx = hi[0] - lo[0] + 5000.0f, dy = hi[1] - lo[1] + 5000.0f;
  int nodesPerCopy = 0;
  for (int k = 0; k < objects; ++k) nodesPerCopy += m.objects[k].NodeCount();
  m.zones.Resize(zones * copies + 16);
  m.objects.Resize(objects * copies + 16);
  m.nodes.Resize(m.nodes.Count() + nodesPerCopy * copies + 16);
  std::vector<int> zoneOf(std::size_t(zones), 0);
  for (int c = 1; c < copies; ++c) {
    const Vector3D offset{dx * float(c % perRow), dy * float(c / perRow), 0.0f};
    for (int z = 1; z < zones; ++z) {
      const int copy = m.zones.Count();
      m.zones.SetCount(copy + 1);
      ZoneData zone = m.zones[z];
      std::snprintf(zone.name, sizeof zone.name, "%.28s %d", m.zones[z].name, c);
      m.zones[copy] = zone;
      zoneOf[std::size_t(z)] = copy;
    }
    const int base = m.objects.Count();
    for (int k = 0; k < objects; ++k) {
      ObjectData o = m.objects[k];
      if (o.zone > 0 && o.zone < zones) o.zone = zoneOf[std::size_t(o.zone)];
      if (o.link >= 0) o.link += base;
      if (o.target >= 0) o.target += base;
      const int first = m.nodes.Count();
      for (int n = o.firstNode; n < o.lastNode; ++n) {
        NodeData node = m.nodes[n];
        node.position = node.position + offset;
        m.nodes[m.nodes.Count()] = node;
        m.nodes.SetCount(m.nodes.Count() + 1);
      }
      o.lastNode = first + o.NodeCount();
      o.firstNode = first;
      o.state = 0;
      m.objects[base + k] = o;
      m.objects.SetCount(base + k + 1);
    }
  }
  for (int k = objects; k < m.objects.Count(); ++k) m.UpdateObjectGeometry(k);
}

struct HouseWindow {
  explicit HouseWindow(int polygons)
      : files(program.Library(), program.Schedules(), program.Analysis(), DefaultLibraryPath(SharedDataFolder())) {
    program.SetModelFiles(&files);
    StartupSettings startup = program.Start(false);
    window = std::make_unique<MainWindow>(program, startup);
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
    program.Messages().SetPresenter(&answers);
    // A copy in the throwaway home: the runs write their side files beside
    // the model.
    const QString copy = QDir::tempPath() + "/small_house.olx";
    QFile::remove(copy);
    QFile::copy(QString(ORIELUX_SAMPLES_DIR) + "/small_house.olx", copy);
    program.OpenModelFile(copy.toStdString());
    Model3DClass& m = program.Model();
    // Its rooms and roof space as thermal zones, as before a thermal
    // analysis (the shading zone stays out), and the roof space left open:
    // one roof slope out, so that each house has a zone that is not closed.
    for (int z = 1; z < m.GetZoneCount(); ++z)
      if (std::string(m.zones[z].name) != "Shading") m.zones[z].flags |= kZoneThermal;
    for (int k = 0; k < m.GetObjectCount(); ++k)
      if (m.objects[k].type == kRoof) {
        m.DeleteObject(k);
        break;
      }
    ModelInterface* ui = m.Interface();
    m.SetInterface(nullptr);
    ArrayHouse(m, polygons);
    m.SetInterface(ui);
    m.UpdateInterface(kEvZones);
    if (m.View()) m.View()->ViewKey(-99);  // the view fitted to the houses
    QApplication::processEvents();
    olx::app::test_support::ConnectPeer(program);
  }
  ~HouseWindow() {
    program.Model().SetModified(0);
    window->close();
  }
  // The adjacencies and the volumes to be worked out again.
  void Stale() {
    Model3DClass& m = program.Model();
    for (int z = 1; z < m.GetZoneCount(); ++z) m.zones[z].flags &= ~(kZoneVolumeDone | kZoneCalcDone);
  }
  void Count(benchmark::State& state) {
    state.counters["polygons"] = double(program.Model().GetObjectCount());
    state.counters["zones"] = double(program.Model().GetZoneCount());
    state.counters["log lines"] = double(window->ErrorLogView()->Log().Lines().size());
  }
  OrieluxProgram program;
  ProjectFiles files;
  DefaultAnswers answers;
  std::unique_ptr<MainWindow> window;
};

// The adjacency dialog, accepted as it opens.
int AdjacenciesFromTheMenu(HouseWindow& w) {
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<AdjacencyDialog*>(QApplication::activeModalWidget())) d->accept();
  });
  return w.program.Dispatcher().DoCommand(cmd::kInterZonalAdjacencies, 0);
}

int PeerRun(HouseWindow& w, const char* text) {
  return olx::app::test_support::PeerExecute(w.program, text) == olx::dde::kAcknowledged ? 1 : 0;
}

void BM_HouseAdjacencyEngine(benchmark::State& state) {
  HouseWindow w(int(state.range(0)));
  ErrorLog* log = w.program.Messages().Log();
  w.program.Messages().SetErrorLog(nullptr);  // the engine alone: no log
  ThermalAnalysisClass& engine = w.window->Part<ThermalParts>()->Engine();
  for (auto _ : state) {
    state.PauseTiming();
    w.Stale();
    state.ResumeTiming();
    if (engine.CalcInterZonalAdjacencies() != 1) state.SkipWithError("the calculation failed");
  }
  w.program.Messages().SetErrorLog(log);
  w.Count(state);
}

void BM_HouseAdjacencyMenu(benchmark::State& state) {
  HouseWindow w(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.Stale();
    state.ResumeTiming();
    if (AdjacenciesFromTheMenu(w) != 1) state.SkipWithError("the command failed");
  }
  w.Count(state);
}

void BM_HouseAdjacencyCommandLanguage(benchmark::State& state) {
  HouseWindow w(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.Stale();
    state.ResumeTiming();
    if (PeerRun(w, "calc.adj") != 1) state.SkipWithError("the command failed");
  }
  w.Count(state);
}

void BM_HouseZoneVolumesEngine(benchmark::State& state) {
  HouseWindow w(int(state.range(0)));
  ErrorLog* log = w.program.Messages().Log();
  w.program.Messages().SetErrorLog(nullptr);
  for (auto _ : state) {
    if (w.program.Analysis().CalcZoneVolumes(0) != 1) state.SkipWithError("the run failed");
  }
  w.program.Messages().SetErrorLog(log);
  w.Count(state);
}

// Each run after the first finds the earlier runs' lines in the log.
void BM_HouseZoneVolumesMenu(benchmark::State& state) {
  HouseWindow w(int(state.range(0)));
  for (auto _ : state) {
    if (w.program.Dispatcher().DoCommand(cmd::kZoneVolumes, 0) != 1) state.SkipWithError("the command failed");
  }
  w.Count(state);
}

void BM_HouseZoneVolumesCommandLanguage(benchmark::State& state) {
  HouseWindow w(int(state.range(0)));
  for (auto _ : state) {
    if (PeerRun(w, "calc.vol") != 1) state.SkipWithError("the command failed");
  }
  w.Count(state);
}

}  // namespace

#define OLX_HOUSE_SIZES(b) \
  BENCHMARK(b)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)
OLX_HOUSE_SIZES(BM_HouseAdjacencyEngine);
OLX_HOUSE_SIZES(BM_HouseAdjacencyMenu);
OLX_HOUSE_SIZES(BM_HouseAdjacencyCommandLanguage);
OLX_HOUSE_SIZES(BM_HouseZoneVolumesEngine);
OLX_HOUSE_SIZES(BM_HouseZoneVolumesMenu);
OLX_HOUSE_SIZES(BM_HouseZoneVolumesCommandLanguage);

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
