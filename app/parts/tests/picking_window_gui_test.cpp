// What a click on the model view picks and where the Ins key's window goes,
// on the sample house in the real main window: in plan a click on a wall's
// line takes the wall (not the floor or ceiling sharing that line), in the
// front elevation a click inside a face takes the face (the window in it
// when the click is inside the window); Ins then puts a window into the
// wall, and a window put into a floor says so on the status bar. Windows
// made that way carry the library's window element, primary and alternate.
// After Insert Node and Esc, Move works on the selected objects.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <string>

#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "panels/widgets/child_object_dialog.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// The sample house's objects used here (see data/samples/small_house.olx):
// the living room's floor, ceiling, south wall (y = 0, x 0..6000) with its
// two windows, and west wall (x = 0, y 0..5000).
constexpr int kLivingFloor = 0, kLivingCeiling = 1, kSouthWall = 2, kWestWall = 5;
constexpr int kWideWindow = 6;    // x 800..3200, z 800..2200 in the south wall
constexpr int kNarrowWindow = 7;  // x 4000..5200, z 800..2200

struct PickingWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    program.Undo().Reset();
  }
  EditCursorClass& Cursor() { return window->Cursor(); }
  void ShowView(int kind) {
    ASSERT_EQ(Do(cmd::kViewKind, kind), 1);
    QApplication::processEvents();
  }
  void ClearSelection() {
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
  }
  std::string Selected() {
    std::string out;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].state == kSelected) out += std::to_string(i) + " ";
    return out;
  }
  // Ins on the model view, the child dialog accepted as it comes.
  void PressInsert() {
    bool seen = false;
    WhenShown<ChildObjectDialog>([&seen](ChildObjectDialog* d) {
      seen = true;
      d->ChooseType(kWindow);
      d->findChild<QPushButton*>("ButtonOK")->click();
    });
    QTest::keyClick(window->View(), Qt::Key_Insert);
    QApplication::processEvents();
    EXPECT_TRUE(seen);
  }
  QAction* Item(int command, int argument = 0) {
    QAction* a = window->ActionFor(command, argument);
    EXPECT_NE(a, nullptr) << command;
    return a;
  }
};

TEST_F(PickingWindow, InPlanAClickOnAWallsLineTakesTheWallAndInsPutsTheWindowInIt) {
  ShowView(kPlan);
  ClearSelection();
  // The west wall's line is also the floor's and the ceiling's edge.
  ClickAt({0.0f, 2500.0f, 0.0f});
  EXPECT_EQ(Selected(), std::to_string(kWestWall) + " ");
  EXPECT_NE(M().objects[kLivingFloor].state, kSelected);
  EXPECT_NE(M().objects[kLivingCeiling].state, kSelected);

  const int before = M().objects.Count();
  PressInsert();
  ASSERT_EQ(M().objects.Count(), before + 1);
  const ObjectData& w = M().objects[before];
  EXPECT_EQ(w.type, kWindow);
  EXPECT_EQ(w.link, kWestWall);
  // Upright in the wall's plane x = 0.
  float lo[3], hi[3];
  M().GetObjectExtents(before, lo, hi, 0);
  EXPECT_NEAR(lo[0], 0.0f, 0.5f);
  EXPECT_NEAR(hi[0], 0.0f, 0.5f);
  EXPECT_GT(hi[2] - lo[2], 100.0f);
}

struct FaceCase {
  Vector3D at;
  int expected;
  const char* what;
};

TEST_F(PickingWindow, InTheFrontElevationAClickInsideAFaceTakesTheNearestFace) {
  ShowView(kFrontElevation);
  const FaceCase cases[] = {
      {{3600.0f, 0.0f, 1200.0f}, kSouthWall, "the wall between its windows (walls behind it too)"},
      {{4600.0f, 0.0f, 1500.0f}, kNarrowWindow, "the window, not the wall around it"},
      {{2000.0f, 0.0f, 1500.0f}, kWideWindow, "the other window"},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearSelection();
    ClickAt(c.at);
    EXPECT_EQ(Selected(), std::to_string(c.expected) + " ");
  }
  // Ins with the wall so picked: the window goes into the wall.
  ClearSelection();
  ClickAt(cases[0].at);
  const int before = M().objects.Count();
  PressInsert();
  ASSERT_EQ(M().objects.Count(), before + 1);
  EXPECT_EQ(M().objects[before].link, kSouthWall);
  // Outside every face nothing is picked.
  ClearSelection();
  ClickAt({-2000.0f, 0.0f, 1000.0f});
  EXPECT_EQ(Selected(), "");
}

TEST_F(PickingWindow, AWindowInsertedIntoAFloorSaysWhereItWent) {
  SelectOnly(kLivingFloor);
  const int before = M().objects.Count();
  PressInsert();
  ASSERT_EQ(M().objects.Count(), before + 1);
  EXPECT_EQ(M().objects[before].link, kLivingFloor);
  EXPECT_EQ(window->PanelText(2), "Inserted into floor");
  EXPECT_EQ(window->PanelText(3), "The new window lies flat in the floor (object 0), not in a wall: select a wall "
                                  "first to put it there.");
}

TEST_F(PickingWindow, WindowsFromInsertChildObjectCarryTheDefaultWindowElement) {
  const int element = program.Library().GetDefaultElement(kWindow);
  ASSERT_GE(element, 0);
  ASSERT_EQ(program.Library().GetElementType(element), kWindow);
  SelectOnly(kWestWall);
  const int before = M().objects.Count();
  PressInsert();
  ASSERT_EQ(M().objects.Count(), before + 1);
  const ObjectData& w = M().objects[before];
  EXPECT_EQ(w.material, element);
  EXPECT_EQ(w.alternate, element);
  EXPECT_EQ(program.Library().GetElementType(w.material), kWindow);
}

// Select > By Type > Windows, Modify > Insert Node, Esc, then Modify >
// Transform > Move: the move tool starts on the five windows.
TEST_F(PickingWindow, MoveAfterInsertNodeAndEscWorksOnTheSelectedObjects) {
  ClearSelection();
  Item(cmd::kSelectByType, kWindow)->trigger();
  QApplication::processEvents();
  ASSERT_EQ(M().selectedCount, 5);
  Item(cmd::kInsertNode)->trigger();
  EXPECT_EQ(Cursor().GetToolMode(), kToolAddNode);
  EXPECT_TRUE(M().nodeEditing);
  QTest::keyClick(window->View(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(Cursor().GetToolMode(), kToolSelect);
  boxes.shown.clear();
  Item(cmd::kTransformTool)->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(Cursor().GetToolMode(), kToolTransform);
  EXPECT_EQ(M().selectedCount, 5);
  EXPECT_FALSE(M().nodeEditing);
  QTest::keyClick(window->View(), Qt::Key_Escape);
}

}  // namespace
