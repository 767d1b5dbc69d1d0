// Calculate > Zone Volumes and the inter-zonal adjacencies on a town of
// rooms through the real main window and the command language: one progress
// bar that runs once over all zones, the view repainted only a few times a
// second while the rays are drawn, Esc stopping the run with what was done
// kept, and the error log painted before the adjacency's long work. Rooms
// left open (no roof) warn as real models do: the log takes each run's lines
// without listing the earlier ones again, Esc ends a run while it lists its
// warnings, and the command language's run shows the same bar as the menu's.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/tests/paint_count.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "commands/warning_log.h"
#include "scripting/script_interpreter.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ZoneVolumesWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  // `count` rooms of 5 x 4 x 3 m in rows of ten, each a thermal zone; left
  // open at the top without `roofs` (then each warns that it is not closed).
  std::vector<int> Town(int count, int precision, bool roofs = true) {
    std::vector<int> zones;
    M().options2 &= ~kOpt2Overshadowing;
    for (int i = 0; i < count; ++i) {
      std::string name = "Room " + std::to_string(i);
      const int zone = M().AddZone(name);
      M().zones[zone].flags |= kZoneThermal;
      M().zones[zone].volumePrecision = precision;
      M().currentZone = zone;
      const float x = 6000.0f * float(i % 10), y = 5000.0f * float(i / 10);
      const Vector3D lo{x, y, 0}, hi{x + 5000, y + 4000, 3000};
      const int32_t f = kObjSurface | kObjClosed;
      AddObject(kFloor, f, {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}});
      if (roofs)
        AddObject(kRoof, f, {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}});
      AddObject(kWall, f, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}});
      AddObject(kWall, f, {{hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}});
      AddObject(kWall, f, {{lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}});
      AddObject(kWall, f, {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}});
      zones.push_back(zone);
    }
    return zones;
  }
  // The progress bar's values from now on; Esc is posted to the window once
  // the bar passes `escapeAt` percent (never when negative).
  void WatchProgress(int escapeAt = -1) {
    bar = window->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    values.clear();
    escaped = false;
    QObject::disconnect(watching);
    // The run's own bar, until it hides it (a large model's redraw at the
    // end shows a bar of its own afterwards).
    bar->removeEventFilter(&hides);
    bar->installEventFilter(&hides);
    hides.hidden = false;
    watching = QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [this, escapeAt](int v) {
      if (hides.hidden) return;
      values.push_back(v);
      if (escapeAt >= 0 && v >= escapeAt && !escaped) {
        escaped = true;
        QCoreApplication::postEvent(window->View(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      }
    });
  }
  // One bar: it never goes back while the run lasts.
  void ExpectOneRun() {
    ASSERT_FALSE(values.empty());
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]) << "the bar restarted at " << i;
  }
  QProgressBar* bar = nullptr;
  QMetaObject::Connection watching;
  struct HideWatch : QObject {
    bool hidden = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide) hidden = true;
      return false;
    }
  } hides;
  std::vector<int> values;
  bool escaped = false;
};

TEST_F(ZoneVolumesWindowTest, TheMenuRunsOneBarAndRepaintsTheViewAFewTimesASecond) {
  const std::vector<int> zones = Town(40, 2);
  PaintCount paints;
  window->View()->installEventFilter(&paints);
  WatchProgress();
  // Half way, the rays drawn so far (to look at, with ORIELUX_PICTURE_DIR).
  QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [this](int v) {
    static bool kept = false;
    const QByteArray dir = qgetenv("ORIELUX_PICTURE_DIR");
    if (v >= 50 && !kept && !dir.isEmpty()) {
      kept = true;
      window->View()->grab().save(QString::fromLocal8Bit(dir) + "/zone_volumes_rays.png");
    }
  });
  QElapsedTimer clock;
  clock.start();
  ASSERT_EQ(Do(cmd::kZoneVolumes), 1);
  const qint64 ms = clock.elapsed();
  window->View()->removeEventFilter(&paints);
  ExpectOneRun();
  EXPECT_GE(values.back(), 97);
  EXPECT_FALSE(bar->isVisible()) << "the bar goes when the run ends";
  // Drawn rays are shown a few times a second and the view is redrawn whole
  // at most a few times a second, not after every zone (40 here).
  EXPECT_LE(paints.paints, 4 + int(ms / 60)) << ms << " ms";
  for (int z : zones) EXPECT_NEAR(M().zones[z].values[0], 60.0f, 1e-3f) << z;
}

TEST_F(ZoneVolumesWindowTest, EscStopsTheMenuRunAndKeepsTheZonesDone) {
  const std::vector<int> zones = Town(30, 3);
  WatchProgress(30);
  EXPECT_EQ(Do(cmd::kZoneVolumes), 0);
  ASSERT_TRUE(escaped);
  ExpectOneRun();
  int done = 0;
  for (std::size_t i = 0; i < zones.size(); ++i) {
    const float v = M().zones[zones[i]].values[0];
    if (v == 0.0f) continue;
    EXPECT_EQ(done, int(i)) << "the zones done come first";
    EXPECT_NEAR(v, 60.0f, 1e-3f);
    ++done;
  }
  EXPECT_GE(done, 5);
  EXPECT_LT(done, int(zones.size()));
  // The status says the run was stopped, with what it kept (60 m3 a room).
  char said[160];
  std::snprintf(said, sizeof said, "Zone volumes stopped: %d zones worked out, %.1f m3 in all", done, 60.0 * done);
  EXPECT_NE(window->PanelText(3).find(said), std::string::npos) << window->PanelText(3);
}

TEST_F(ZoneVolumesWindowTest, TheCommandLanguageRunsTheSameBarAndStopsOnEsc) {
  // Esc early in the run: the rest of it takes several of the escape
  // polls' intervals even on a fast machine.
  const std::vector<int> zones = Town(60, 3);
  WatchProgress(20);
  EXPECT_EQ(program.CommandLanguage().ExecuteScriptCommand("calc.vol"), -1);
  ASSERT_TRUE(escaped);
  ExpectOneRun();
  EXPECT_GT(M().zones[zones.front()].values[0], 0.0f);
  EXPECT_EQ(M().zones[zones.back()].values[0], 0.0f);
  // Run again to the end.
  WatchProgress();
  EXPECT_EQ(program.CommandLanguage().ExecuteScriptCommand("calc.vol"), 1);
  ExpectOneRun();
  for (int z : zones) EXPECT_NEAR(M().zones[z].values[0], 60.0f, 1e-3f);
}

TEST_F(ZoneVolumesWindowTest, TheAdjacencyRunsOneBarEscStopsItAndTheVolumesDoneStay) {
  // Esc early in a run long enough that the volumes' part outlasts several
  // of the escape polls' intervals on a busy machine.
  const std::vector<int> zones = Town(150, 3);
  ThermalAnalysisClass& engine = window->Part<ThermalParts>()->Engine();
  std::filesystem::remove(engine.SidePath("adj"));
  WatchProgress(1);  // while the volumes are worked out
  EXPECT_EQ(WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.accept(); }), 0);
  ASSERT_TRUE(escaped);
  ExpectOneRun();
  EXPECT_FALSE(std::filesystem::exists(engine.SidePath("adj")));
  EXPECT_NEAR(M().zones[zones.front()].values[0], 60.0f, 1e-3f) << "a volume worked out before Esc stays";
  EXPECT_FALSE(M().zones[zones.back()].flags & kZoneVolumeDone);
  // To the end: the bar runs once more over volumes and tests together.
  WatchProgress();
  EXPECT_EQ(WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.accept(); }), 1);
  ExpectOneRun();
  EXPECT_GE(values.back(), 90);
  EXPECT_TRUE(std::filesystem::exists(engine.SidePath("adj")));
}

// The error log left open by an earlier run with warnings is painted before
// the adjacency's work begins, not when it ends: the thermal analysis finds
// the adjacencies stale, asks, and the answer starts the work.
TEST_F(ZoneVolumesWindowTest, TheOpenErrorLogIsPaintedBeforeTheAdjacencyWork) {
  Town(40, 0);
  // Two floors of one room overlapping: a warning that opens the log.
  M().currentZone = 1;
  AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {0, 2000, 0}, {2000, 2000, 0}, {2000, 0, 0}});
  ThermalAnalysisClass& engine = window->Part<ThermalParts>()->Engine();
  boxes.answers = {kResultOk};
  ASSERT_EQ(engine.CalcInterZonalAdjacencies(), 1);
  ErrorLogWindow* log = window->ErrorLogView();
  ASSERT_TRUE(log->isVisible());
  QApplication::processEvents();
  // Something covers the log and goes (the question that starts a run).
  PaintCount paints;
  log->installEventFilter(&paints);
  log->update();
  // The work begins when its progress bar shows.
  struct ShowWatch : QObject {
    PaintCount* paints = nullptr;
    int paintedAtWork = -1;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Show && paintedAtWork < 0) paintedAtWork = paints->paints;
      return false;
    }
  } shows;
  shows.paints = &paints;
  bar = window->findChild<QProgressBar*>();
  ASSERT_FALSE(bar->isVisible());
  bar->installEventFilter(&shows);
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags &= ~(kZoneCalcDone | kZoneVolumeDone);
  boxes.answers = {kResultOk, kResultOk};  // recalculate now; continue anyway
  ASSERT_EQ(engine.CheckAdjacencies(0), 1);
  ASSERT_TRUE(boxes.Saw("Recalculate now?"));
  log->removeEventFilter(&paints);
  bar->removeEventFilter(&shows);
  EXPECT_GT(shows.paintedAtWork, 0) << "the log was painted before the work began";
}

// Rows the error log's list takes in and gives up, and whether it was
// rebuilt, from now on.
struct ListRows : QObject {
  explicit ListRows(QListWidget* list) {
    QAbstractItemModel* m = list->model();
    connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int a, int b) { inserted += b - a + 1; });
    connect(m, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int a, int b) { removed += b - a + 1; });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { ++resets; });
  }
  int inserted = 0, removed = 0, resets = 0;
};

// Users repeat Zone Volumes after every edit: a second run adds its own
// "not closed" lines to those the first left, and the list takes only those
// (the first run's rows stay the same objects), so it costs no more.
TEST_F(ZoneVolumesWindowTest, ARepeatedRunAppendsOnlyItsOwnLinesToTheLog) {
  const std::vector<int> zones = Town(30, 0, false);
  ErrorLogWindow* log = window->ErrorLogView();
  ASSERT_EQ(Do(cmd::kZoneVolumes), 1);
  QApplication::processEvents();
  const std::size_t first = log->Log().Lines().size();
  ASSERT_GE(first, zones.size()) << "each open room has its line";
  EXPECT_TRUE(ErrorLogHolds(*window, "is not closed by its surfaces"));
  QListWidget* list = log->List();
  ASSERT_EQ(std::size_t(list->count()), first);
  std::vector<QListWidgetItem*> before;
  for (int i = 0; i < list->count(); ++i) before.push_back(list->item(i));
  ListRows rows(list);
  ASSERT_EQ(Do(cmd::kZoneVolumes), 1);
  QApplication::processEvents();
  EXPECT_EQ(log->Log().Lines().size(), 2 * first);
  ASSERT_EQ(std::size_t(log->List()->count()), 2 * first);
  EXPECT_EQ(rows.inserted, int(first)) << "only the second run's lines were added";
  EXPECT_EQ(rows.removed, 0);
  EXPECT_EQ(rows.resets, 0);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(list->item(int(i)), before[i]) << i;
  EXPECT_EQ(list->item(int(first))->text(), list->item(0)->text()) << "the second run's lines follow in the same order";
}

// Esc while the adjacency lists its warnings (a probe presses it once the
// first line is in the log, when the log opens and is painted): the listing
// stops with "Action aborted!", no question follows, the run returns 0 and
// the model has taken every result all the same.
TEST_F(ZoneVolumesWindowTest, EscWhileTheAdjacencyListsItsWarningsEndsTheRun) {
  const std::vector<int> zones = Town(60, 0, false);
  ThermalAnalysisClass& engine = window->Part<ThermalParts>()->Engine();
  std::filesystem::remove(engine.SidePath("adj"));
  ErrorLog* log = program.Messages().Log();
  ASSERT_NE(log, nullptr);
  log->Reset();
  bool pressed = false;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (pressed || log->WarningCount() == 0) return;
    pressed = true;
    QTest::keyClick(window->View(), Qt::Key_Escape);
  });
  probe.start();
  boxes.answers = {kResultOk};  // were it to ask, it would go on
  bar = window->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.accept(); }), 0);
  probe.stop();
  ASSERT_TRUE(pressed);
  EXPECT_FALSE(boxes.Saw("Continue anyway?"));
  const std::vector<std::string>& lines = window->ErrorLogView()->Log().Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Action aborted!");
  int open = 0;
  for (const std::string& line : lines) open += line.find("is not closed by its surfaces") != std::string::npos;
  EXPECT_GE(open, 1);
  EXPECT_LT(open, int(zones.size())) << "the listing stopped";
  EXPECT_EQ(window->PanelText(2), "Calculation aborted!");
  EXPECT_FALSE(bar->isVisible());
  for (int z : zones) EXPECT_TRUE(M().zones[z].flags & kZoneCalcDone) << z;
  EXPECT_TRUE(std::filesystem::exists(engine.SidePath("adj")));
}

// calc.vol from another program over the command server: the status bar
// shows the run's bar and its text while it runs, as the menu's run does.
TEST_F(ZoneVolumesWindowTest, CalcVolFromAPeerShowsTheBarWhileItRuns) {
  const std::vector<int> zones = Town(60, 3);
  ASSERT_TRUE(ConnectPeer(program));
  bar = window->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  struct Sample {
    bool bar;
    std::string status;
  };
  std::vector<Sample> samples;
  QTimer probe;
  probe.setInterval(5);
  QObject::connect(&probe, &QTimer::timeout, [&] { samples.push_back({bar->isVisible(), window->PanelText(2)}); });
  probe.start();
  EXPECT_EQ(PeerExecute(program, "calc.vol"), olx::dde::kAcknowledged);
  probe.stop();
  ASSERT_FALSE(samples.empty()) << "the run let the probe in";
  int withBar = 0;
  for (const Sample& s : samples) {
    withBar += s.bar;
    EXPECT_NE(s.status, "Idle") << "while it runs";
  }
  EXPECT_GT(withBar, 0);
  EXPECT_FALSE(bar->isVisible()) << "the bar goes when the run ends";
  for (int z : zones) EXPECT_NEAR(M().zones[z].values[0], 60.0f, 1e-3f);
}

}  // namespace
