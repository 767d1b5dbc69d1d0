// Calculate > Zone Volumes on many rooms left open at the top: each warns
// that it is not closed once the volumes are worked out. Esc while those
// lines are listed ends the listing with "Action aborted!" and the run as
// stopped; the volumes worked out stay.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "commands/warning_log.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ZoneVolumeWarnings : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  // `count` thermal rooms of 5 x 4 x 3 m without roofs, in rows of ten.
  std::vector<int> OpenRooms(int count) {
    std::vector<int> zones;
    for (int i = 0; i < count; ++i) {
      std::string name = "Open Room " + std::to_string(i);
      const int zone = M().AddZone(name);
      M().zones[zone].flags |= kZoneThermal;
      M().zones[zone].volumePrecision = 0;
      M().currentZone = zone;
      const float x = 6000.0f * float(i % 10), y = 5000.0f * float(i / 10);
      const Vector3D lo{x, y, 0}, hi{x + 5000, y + 4000, 3000};
      const int32_t f = kObjSurface | kObjClosed;
      AddObject(kFloor, f, {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}});
      AddObject(kWall, f, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}});
      AddObject(kWall, f, {{hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}});
      AddObject(kWall, f, {{lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}});
      AddObject(kWall, f, {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}});
      zones.push_back(zone);
    }
    return zones;
  }
  int OpenLines() {
    int open = 0;
    for (const std::string& line : window->ErrorLogView()->Log().Lines())
      open += line.find("is not closed by its surfaces") != std::string::npos;
    return open;
  }
};

TEST_F(ZoneVolumeWarnings, EscWhileTheOpenRoomsAreListedEndsTheListing) {
  const std::vector<int> zones = OpenRooms(60);
  ErrorLog* log = program.Messages().Log();
  ASSERT_NE(log, nullptr);
  log->Reset();
  // Esc when the run's bar goes, its volumes worked out: the listing follows.
  auto* bar = window->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  struct EscOnHide : QObject {
    QWidget* view = nullptr;
    bool pressed = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide && !pressed) {
        pressed = true;
        QTest::keyClick(view, Qt::Key_Escape);
      }
      return false;
    }
  } esc;
  esc.view = window->View();
  bar->installEventFilter(&esc);
  EXPECT_EQ(Do(cmd::kZoneVolumes), 0);
  bar->removeEventFilter(&esc);
  ASSERT_TRUE(esc.pressed);
  const std::vector<std::string>& lines = window->ErrorLogView()->Log().Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Action aborted!");
    EXPECT_LT(OpenLines(), int(zones.size())) << "the listing stopped";
  EXPECT_FALSE(bar->isVisible());
  // Every room's volume was worked out before the listing.
  for (int z : zones) EXPECT_TRUE(M().zones[z].flags & kZoneVolumeDone) << z;

  // Without Esc every open room has its line and the run succeeds.
  log->Reset();
  ASSERT_EQ(Do(cmd::kZoneVolumes), 1);
  EXPECT_EQ(OpenLines(), int(zones.size()));
  EXPECT_NE(window->ErrorLogView()->Log().Lines().back(), "Action aborted!");
}

}  // namespace
