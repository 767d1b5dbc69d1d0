// Fitting the analysis grid in the real main window: the grid panel's fit
// button and its three choices, and the command word, over surfaces added
// to the sample house. Exact extents, the nodes marked, old values cleared,
// and the zero-distance refusal.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/cfd_settings.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "common/escape.h"
#include "canvas/model_canvas.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "model/model3d.h"
#include "scripting/script_interpreter.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr const char* kFitZeroDistance = "Fit failed - one or more of the selected axis resulted in a zero distance.";

struct GridFitWindowTest : MainWindowTest {
  CFDSettings keptCfd = TheCfdSettings();
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
    // A 20 x 12 node grid lying flat (x-y), as a new model's.
    TheGrid.header.planeAxis = kPlaneXY;
    ASSERT_EQ(TheGrid.Resize(20, 12, 2), 1);
    QApplication::processEvents();
  }
  void TearDown() override {
    TheCfdSettings() = keptCfd;
    MainWindowTest::TearDown();
    TheGrid = BaseGridClass();
  }
  GridPanel& Panel() { return window->Grid().Panel(); }
  // "&Form Fit in Current Axis (2D)" over two floors side by side, the
  // second 1000 higher.
  void FormFitTwoFloors() {
    const int low = Floor(30000, 40000, 35000, 46000, 0);
    const int high = Floor(35000, 40000, 40000, 46000, 1000);
    SelectAll({low, high});
    ChooseFit("&Form Fit in Current Axis (2D)");
    ASSERT_EQ(TheGrid.offsetsOn, 1);
  }
  // The fit button's menu, and its choice with `text`.
  void ChooseFit(const char* text) {
    Panel().fitButton->click();
    QApplication::processEvents();
    QAction* chosen = nullptr;
    for (QAction* a : Panel().fitMenu->actions())
      if (a->text() == QString::fromLatin1(text)) chosen = a;
    ASSERT_NE(chosen, nullptr) << text;
    Panel().fitMenu->hide();
    chosen->trigger();
    QApplication::processEvents();
  }
  void SelectAll(std::initializer_list<int> objects) {
    // As clicks do: the first replaces the selection, the others add to it.
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    for (int o : objects) {
      M().SelectObject(o, o == *objects.begin() ? 0 : 1);
      window->Editing().CommitSelection(0);
    }
    QApplication::processEvents();
  }
  int Floor(float x0, float y0, float x1, float y1, float z) {
    return AddObject(kFloor, kObjSurface | kObjClosed, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
  }
  Vector3D CanvasMin() { return window->Canvas().canvas.view.modelMin; }
  Vector3D CanvasMax() { return window->Canvas().canvas.view.modelMax; }
  int CountNodes(int state) {
    int n = 0;
    for (const GridNode& node : TheGrid.nodes) n += node.state == state;
    return n;
  }
};

}  // namespace

// "Fit Grid in Current Axis (2D)" on a 10 m x 6 m floor: x and y are the
// floor's, inset by half a cell (10000 / 40 and 6000 / 24, 250 each), z the
// canvas's; every node over the floor is enabled, old values are cleared
// and the grid is shown.
TEST_F(GridFitWindowTest, TheTwoDimensionalFitTakesTheFloorInsetByHalfACell) {
  const int floor = Floor(30000, 40000, 40000, 46000, 0);
  SelectAll({floor});
  EXPECT_EQ(Panel().fitButton->text().toStdString(), "  &Fit to Selected Objects ");
  TheGrid.SetTitle("Earlier results");
  TheGrid.nodes[5].value[0] = 42.0f;
  TheGrid.resultsPresent = 1;
  boxes.answer = 1;  // adjust the grid anyway
  TheCfdSettings().options &= ~kCfdFillChanged;
  const Vector3D cmin = CanvasMin(), cmax = CanvasMax();

  ChooseFit("Fit Grid in &Current Axis (2D)");

  EXPECT_TRUE(boxes.Saw("Adjusting the analysis grid will invalidate the currently displayed results."));
  EXPECT_EQ(TheGrid.header.minExtent[0], 30250.0f);
  EXPECT_EQ(TheGrid.header.maxExtent[0], 39750.0f);
  EXPECT_EQ(TheGrid.header.minExtent[1], 40250.0f);
  EXPECT_EQ(TheGrid.header.maxExtent[1], 45750.0f);
  EXPECT_EQ(TheGrid.header.minExtent[2], cmin.z);
  EXPECT_EQ(TheGrid.header.maxExtent[2], cmax.z);
  EXPECT_EQ(TheGrid.linesX.front().position, 30250.0f);
  EXPECT_EQ(TheGrid.linesX.back().position, 39750.0f);
  EXPECT_EQ(TheGrid.linesY.back().position, 45750.0f);
  EXPECT_EQ(CountNodes(kNodeActive), 20 * 12);
  EXPECT_EQ(TheGrid.nodes[5].value[0], 0.0f);
  EXPECT_EQ(TheGrid.resultsPresent, 0);
  EXPECT_NE(TheGrid.Title(), "Earlier results");
  EXPECT_TRUE(TheCfdSettings().options & kCfdFillChanged);
  EXPECT_EQ(TheGrid.header.shownInViews, 1);
  EXPECT_EQ(TheGrid.offsetsOn, 0);
}

// An L-shaped floor: the nodes over the missing corner have no data.
TEST_F(GridFitWindowTest, NodesOverTheMissingCornerOfAnLShapedFloorHaveNoData) {
  const int floor = AddObject(kFloor, kObjSurface | kObjClosed,
                              {{30000, 40000, 0}, {40000, 40000, 0}, {40000, 43000, 0}, {35000, 43000, 0},
                               {35000, 46000, 0}, {30000, 46000, 0}});
  SelectAll({floor});
  ChooseFit("Fit Grid in &Current Axis (2D)");
  EXPECT_EQ(TheGrid.GetNodeFlag(19, 11), kNodeHidden);
  EXPECT_EQ(TheGrid.GetNodeFlag(0, 11), kNodeActive);
  EXPECT_EQ(TheGrid.GetNodeFlag(19, 0), kNodeActive);
  // Columns 10 .. 19 (x 35250 ..) of rows 6 .. 11 (y 43250 ..) lie over the gap.
  EXPECT_EQ(CountNodes(kNodeHidden), 10 * 6);
}

// "Form Fit in Current Axis (2D)" over two floors at different heights:
// each node takes the height of the floor below it.
TEST_F(GridFitWindowTest, TheFormFitLiftsEachNodeOntoItsFloor) {
  ASSERT_NO_FATAL_FAILURE(FormFitTwoFloors());
  Vector3D left, right;
  TheGrid.GridToModelPoint(0, 5, &left);
  TheGrid.GridToModelPoint(19, 5, &right);
  EXPECT_EQ(right.z - left.z, 1000.0f);
  EXPECT_EQ(left.x, 30250.0f);
  EXPECT_EQ(right.x, 39750.0f);
  EXPECT_EQ(CountNodes(kNodeActive), 20 * 12);
}

// After a form fit the plane position typed on the panel is taken as it is,
// beyond the extents too (the nodes sit at it plus their offsets), and the
// plane's range narrows by the offsets' spread: here offsets 0 and 1000 over
// extents min .. max give min - 1000 .. max - 0.
TEST_F(GridFitWindowTest, AfterAFormFitThePlanePositionIsNotClampedAndTheRangeNarrows) {
  ASSERT_NO_FATAL_FAILURE(FormFitTwoFloors());
  float least = 1e30f, most = -1e30f;
  for (float o : TheGrid.offsets) least = std::min(least, o), most = std::max(most, o);
  ASSERT_EQ(most - least, 1000.0f);
  const float zMin = TheGrid.header.minExtent[2], zMax = TheGrid.header.maxExtent[2];
  float lo = 0.0f, hi = 0.0f;
  TheGrid.GetPlaneRange(&lo, &hi);
  EXPECT_EQ(lo, zMin - most);
  EXPECT_EQ(hi, zMax - least);
  GridPanel& panel = window->Grid().Panel();
  const float typed = zMax + 5000.0f;
  panel.editBase->setText(QString::number(double(typed)));
  QTest::keyClick(panel.editBase, Qt::Key_Return);
  EXPECT_EQ(TheGrid.planePosition, typed);
  Vector3D left, right;
  TheGrid.GridToModelPoint(0, 5, &left);
  TheGrid.GridToModelPoint(19, 5, &right);
  EXPECT_EQ(right.z - left.z, 1000.0f);
  EXPECT_EQ(std::min(left.z, right.z), typed + least);
}

// "Fit Grid Extents in All Axis (3D)" on a box of walls takes their box in
// all three axes, with no inset, and keeps the grid's titles.
TEST_F(GridFitWindowTest, TheThreeDimensionalFitTakesTheBoxOfTheWalls) {
  const int a = AddObject(kWall, kObjSurface | kObjClosed, {{30000, 40000, 0}, {34000, 40000, 0}, {34000, 40000, 2500}, {30000, 40000, 2500}});
  const int b = AddObject(kWall, kObjSurface | kObjClosed, {{34000, 40000, 0}, {34000, 43000, 0}, {34000, 43000, 2500}, {34000, 40000, 2500}});
  SelectAll({a, b});
  TheGrid.SetTitle("Kept title");
  ChooseFit("Fit Grid Extents in All Axis (3D)");
  const float expectMin[3] = {30000, 40000, 0}, expectMax[3] = {34000, 43000, 2500};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(TheGrid.header.minExtent[k], expectMin[k]) << k;
    EXPECT_EQ(TheGrid.header.maxExtent[k], expectMax[k]) << k;
  }
  EXPECT_EQ(CountNodes(kNodeActive), 20 * 12);
  EXPECT_EQ(TheGrid.Title(), "Kept title");
}

// A vertical wall under a flat grid spans nothing in y: the fit is refused
// with its message and the grid keeps its extents.
TEST_F(GridFitWindowTest, AVerticalWallIsRefusedWithTheZeroDistanceMessage) {
  const int wall = AddObject(kWall, kObjSurface | kObjClosed, {{30000, 40000, 0}, {34000, 40000, 0}, {34000, 40000, 2500}, {30000, 40000, 2500}});
  SelectAll({wall});
  const float before[2] = {TheGrid.header.minExtent[0], TheGrid.header.maxExtent[1]};
  ChooseFit("Fit Grid in &Current Axis (2D)");
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(), kFitZeroDistance);
  EXPECT_EQ(TheGrid.header.minExtent[0], before[0]);
  EXPECT_EQ(TheGrid.header.maxExtent[1], before[1]);
}

// With nothing selected the button fits to the model: the extents come from
// every closed surface, inset by half a cell, and every node is enabled
// (none is tested against a selection that is not there).
TEST_F(GridFitWindowTest, WithNothingSelectedTheGridFitsTheModelAndEveryNodeIsEnabled) {
  SelectAll({});
  EXPECT_EQ(Panel().fitButton->text().toStdString(), "     &Fit to Model Extents   ");
  TheGrid.SetNodeFlag(3, 3, kNodeHidden);
  float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
  for (int o = 0; o < M().GetObjectCount(); ++o) {
    const ObjectData& d = M().objects[o];
    if (!(d.flags & kObjSurface) || !(d.flags & kObjClosed) || d.NodeCount() < 3) continue;
    float a[3], b[3];
    M().GetObjectExtents(o, a, b, 0);
    for (int k = 0; k < 3; ++k) mn[k] = std::min(mn[k], a[k]), mx[k] = std::max(mx[k], b[k]);
  }
  ASSERT_LT(mn[0], mx[0]);
  ChooseFit("Fit Grid in &Current Axis (2D)");
  EXPECT_FLOAT_EQ(TheGrid.header.minExtent[0], mn[0] + (mx[0] - mn[0]) / 40.0f);
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[0], mx[0] - (mx[0] - mn[0]) / 40.0f);
  EXPECT_FLOAT_EQ(TheGrid.header.minExtent[1], mn[1] + (mx[1] - mn[1]) / 24.0f);
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[1], mx[1] - (mx[1] - mn[1]) / 24.0f);
  EXPECT_EQ(CountNodes(kNodeActive), 20 * 12);
}

// The command word reaches the same fit with its argument as the mode.
TEST_F(GridFitWindowTest, TheCommandWordFitsWithItsArgumentAsTheMode) {
  const int a = AddObject(kWall, kObjSurface | kObjClosed, {{30000, 40000, 0}, {34000, 40000, 0}, {34000, 40000, 2500}, {30000, 40000, 2500}});
  const int b = AddObject(kWall, kObjSurface | kObjClosed, {{34000, 40000, 0}, {34000, 43000, 0}, {34000, 43000, 2500}, {34000, 40000, 2500}});
  SelectAll({a, b});
  TheGrid.header.shownInViews = 0;
  EXPECT_EQ(program.CommandLanguage().ExecuteScriptCommand("menu.calculate.fit.area -1"), 1);
  QApplication::processEvents();
  EXPECT_EQ(TheGrid.header.minExtent[2], 0.0f);
  EXPECT_EQ(TheGrid.header.maxExtent[2], 2500.0f);
  EXPECT_EQ(TheGrid.header.maxExtent[1], 43000.0f);
  EXPECT_EQ(TheGrid.header.shownInViews, 1);
  SelectAll({Floor(30000, 40000, 40000, 46000, 0)});
  EXPECT_EQ(program.CommandLanguage().ExecuteScriptCommand("menu.calculate.fit.area 0"), 1);
  EXPECT_EQ(TheGrid.header.minExtent[0], 30250.0f);
  EXPECT_EQ(TheGrid.header.maxExtent[1], 45750.0f);
}

// Plume shadowing run by its command word in the window: the grid's plane
// goes to the ground and the panel's edits show the new range and a base
// of 0 in the display units.
TEST_F(GridFitWindowTest, PlumeShadowingShowsItsRangeAndTheGroundPlaneOnThePanel) {
  const int floor = Floor(30000, 40000, 40000, 46000, 0);
  SelectAll({floor});
  ChooseFit("Fit Grid in &Current Axis (2D)");
  TheGrid.SetPlanePosition(1200.0f);
  Panel().UpdateFromGrid();
  ASSERT_EQ(Panel().editBase->text().toStdString(), "1200.0 ");  // a length in the user's units
  EXPECT_EQ(program.CommandLanguage().ExecuteScriptCommand("calc.plume"), 1);
  QApplication::processEvents();
  EXPECT_EQ(TheGrid.planePosition, 0.0f);
  EXPECT_EQ(TheGrid.Title(), "Plume Shadowing");
  EXPECT_EQ(Panel().editBase->text().toStdString(), "0.0 ");
  char text[32];
  std::snprintf(text, sizeof text, "%0.2f", TheGrid.header.displayMax);
  EXPECT_EQ(Panel().editMax->text().toStdString(), text);
  std::snprintf(text, sizeof text, "%0.2f", TheGrid.header.contourStep);
  EXPECT_EQ(Panel().editInc->text().toStdString(), text);
}

// With 3-D results in the grid the form fit asks first: No keeps the
// extents and the volume and only lifts the nodes; Cancel changes nothing.
TEST_F(GridFitWindowTest, WithVolumeResultsTheFormFitAsksAndNoKeepsTheExtents) {
  ASSERT_EQ(TheGrid.Init3DData(TheGrid.nx, TheGrid.ny, TheGrid.nz), 1);
  ASSERT_FALSE(TheGrid.cells.empty());
  const int low = Floor(30000, 40000, 35000, 46000, 0);
  const int high = Floor(35000, 40000, 40000, 46000, 1000);
  SelectAll({low, high});
  const float minX = TheGrid.header.minExtent[0], maxY = TheGrid.header.maxExtent[1];

  boxes.answers = {GridHooks::kAnswerCancel};
  ChooseFit("&Form Fit in Current Axis (2D)");
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(),
            "Changing the grid extents will invalidate your 3D results.  However, you can still form-fit using the "
            "existing grid.\n\nWould you like to fit the extents as well ?");
  EXPECT_EQ(TheGrid.offsetsOn, 0);

  boxes.answers = {GridHooks::kAnswerNo};
  ChooseFit("&Form Fit in Current Axis (2D)");
  EXPECT_EQ(TheGrid.header.minExtent[0], minX);
  EXPECT_EQ(TheGrid.header.maxExtent[1], maxY);
  EXPECT_FALSE(TheGrid.cells.empty());
  EXPECT_EQ(TheGrid.offsetsOn, 1);

  // Yes frees the volume and fits the extents as well.
  boxes.answers = {GridHooks::kAnswerYes};
  ChooseFit("&Form Fit in Current Axis (2D)");
  EXPECT_TRUE(TheGrid.cells.empty());
  EXPECT_EQ(TheGrid.header.minExtent[0], 30250.0f);
  EXPECT_EQ(TheGrid.header.maxExtent[1], 45750.0f);
}

// With 3-D results in the grid the plain fit asks whether to reset the grid:
// Cancel changes nothing; No fits the extents and keeps the volume; Yes fits
// them and frees it.
TEST_F(GridFitWindowTest, WithVolumeResultsThePlainFitAsksAndNoStillFitsTheExtents) {
  ASSERT_EQ(TheGrid.Init3DData(TheGrid.nx, TheGrid.ny, TheGrid.nz), 1);
  const int floor = Floor(30000, 40000, 40000, 46000, 0);
  SelectAll({floor});
  const float minX = TheGrid.header.minExtent[0];
  ASSERT_NE(minX, 30250.0f);

  boxes.answers = {GridHooks::kAnswerCancel};
  ChooseFit("Fit Grid in &Current Axis (2D)");
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(),
            "Changing the grid will likely invalidate your current analysis results.  You should really reset grid "
            "values.\n\nWould you like to reset the grid ?");
  EXPECT_EQ(TheGrid.header.minExtent[0], minX);
  EXPECT_FALSE(TheGrid.cells.empty());

  boxes.answers = {GridHooks::kAnswerNo};
  ChooseFit("Fit Grid in &Current Axis (2D)");
  EXPECT_EQ(TheGrid.header.minExtent[0], 30250.0f);
  EXPECT_EQ(TheGrid.header.maxExtent[1], 45750.0f);
  EXPECT_FALSE(TheGrid.cells.empty()) << "No keeps the volume";

  boxes.answers = {GridHooks::kAnswerYes};
  ChooseFit("Fit Grid in &Current Axis (2D)");
  EXPECT_TRUE(TheGrid.cells.empty()) << "Yes frees it";
  EXPECT_EQ(TheGrid.header.minExtent[0], 30250.0f);
}

// Esc pressed while the nodes are being marked (a 20 x 20 grid over one
// floor: 400 tests, so "Fitting Grid..." and the bar are shown row by row,
// the status staying through the marking):
// the rows marked before the press are enabled, the rest keep the state they
// had, and the status is cleared.
TEST_F(GridFitWindowTest, EscWhileTheNodesAreMarkedLeavesTheRemainingRowsAsTheyWere) {
  ASSERT_EQ(TheGrid.Resize(20, 20, 2), 1);
  const int floor = Floor(30000, 40000, 40000, 46000, 0);
  SelectAll({floor});
  for (GridNode& node : TheGrid.nodes) node.state = kNodeHidden;
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);
  bool sawStatus = false, pressed = false;
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
    if (window->PanelText(2).find("Fitting Grid...") == std::string::npos) return;
    sawStatus = true;
    // The bar reads (row + 1) / 20 before row `row` is marked: at 30 % five
    // rows are done.
    if (!pressed && v >= 30) {
      pressed = true;
      // What an Esc press does while work runs (its poll takes the press
      // from the queue at most every few ms, too late to place it here).
      AbortRequested = 1;
    }
  });
  ChooseFit("Fit Grid in &Current Axis (2D)");
  EXPECT_TRUE(sawStatus);
  ASSERT_TRUE(pressed);
  EXPECT_EQ(CountNodes(kNodeActive), 5 * 20) << "the rows marked before the press";
  EXPECT_EQ(CountNodes(kNodeHidden), 15 * 20) << "the rest as they were";
  EXPECT_EQ(window->PanelText(2).find("Fitting Grid..."), std::string::npos);
}
