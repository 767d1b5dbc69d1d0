// Modify > Subdivide from the main window on a 3000 x 2000 floor with 1000
// sizes: tiles "Trim to fit" cover the floor exactly (its 6 m2); sensor
// points start their first column at min x + 1000; a line selected with the
// floor is skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <algorithm>

#include "analysis/solar/shading_settings.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct Subdivision : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    floor = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {3000, 0, 0}, {3000, 2000, 0}, {0, 2000, 0}});
    line = AddObject(kLineType, kObjLine, {{0, 5000, 0}, {1000, 5000, 0}});
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    M().SelectObject(floor, 16);
    M().SelectObject(line, 16);
    window->Editing().CommitSelection(0);
  }
  int Run(int command, int32_t flags) {
    TheSubdivisionSettings() = SubdivisionSettings{};
    TheSubdivisionSettings().flags = flags;
    QTimer::singleShot(0, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->accept();
    });
    return Do(command);
  }
  int floor = -1, line = -1;
};

TEST_F(Subdivision, TilesTrimmedToFitCoverTheFloorExactly) {
  const int before = M().objects.Count();
  ASSERT_EQ(Run(cmd::kRectangularTiles, kSubdivideTrim), 1);
  ASSERT_EQ(M().objects.Count() - before, 6);
  double area = 0.0;
  for (int i = before; i < M().objects.Count(); ++i) {
    area += M().objects[i].area;
    for (int n = M().objects[i].firstNode; n < M().objects[i].lastNode; ++n) {
      EXPECT_LE(M().nodes[n].position.x, 3000.0f + 0.1f);
      EXPECT_LE(M().nodes[n].position.y, 2000.0f + 0.1f);
    }
  }
  EXPECT_NEAR(area, 6.0, 1e-3);
}

// An L-shaped floor (12 m2) started at the corner from which it is seen
// whole: trimming it to fit is asked about first; No keeps the 21 tiles
// that touch it untrimmed (5 x 5 cells less the 4 off its missing corner).
TEST_F(Subdivision, AnLShapedFloorIsQuestionedBeforeItsTilesAreTrimmed) {
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  const int l = AddObject(kFloor, kObjSurface | kObjClosed,
                          {{10000, 0, 0}, {14000, 0, 0}, {14000, 2000, 0}, {12000, 2000, 0}, {12000, 4000, 0},
                           {10000, 4000, 0}});
  M().SelectObject(l, 16);
  window->Editing().CommitSelection(0);
  const int before = M().objects.Count();
  boxes.answers = {kResultNo};
  ASSERT_EQ(Run(cmd::kRectangularTiles, kSubdivideTrim), 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].rfind("WARNING: Object appears to be concave.", 0), 0u) << boxes.shown[0];
  EXPECT_EQ(M().objects.Count() - before, 21);
}

TEST_F(Subdivision, SensorPointsStartAFullStepIn) {
  const int before = M().objects.Count();
  ASSERT_EQ(Run(cmd::kSensorPoints, 0), 1);
  ASSERT_GT(M().objects.Count(), before);
  float lowest = 1e9f;
  for (int i = before; i < M().objects.Count(); ++i) {
    EXPECT_EQ(M().objects[i].NodeCount(), 1) << i;
    lowest = std::min(lowest, M().nodes[M().objects[i].firstNode].position.x);
  }
  EXPECT_NEAR(lowest, 1000.0f, 0.1f);
}

}  // namespace
