// Insert > Child Object for doors: in a selected wall a door starts 10 above
// the wall's lowest point, centred on the wall; with nothing selected a
// 2100 by 900 door at (1000, 0, 0) is the rectangle up to (1900, 0, 2100).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/length_units.h"
#include "commands/command_ids.h"
#include "model/model3d.h"
#include "panels/widgets/child_object_dialog.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Drives the child object dialog in the real main window and checks the geometry of the door it
// makes. Each test sets the selection, has InsertDoor fill in and confirm the dialog, then
// measures the new object's nodes with BoxOf. The selection must be set before InsertDoor, and the
// object count shows where the new door sits in the model's list.
struct ChildDoors : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  // The door dialog with height and width, and the position when given.
  void InsertDoor(const float* position) {
    WithDialog<ChildObjectDialog>(cmd::kInsertChildObject, 0, [position](ChildObjectDialog& d) {
      d.ChooseType(kDoor);
      const float sizes[2] = {2100.0f, 900.0f};
      for (int row = 0; row < 2; ++row)
        d.Table()->item(row, 1)->setText(QString::fromStdString(FormatLengthText(GlobalLengthUnits, sizes[row])));
      // A null position leaves these rows as the dialog filled them, so the wall test measures the
      // program's own placement. Rows 4, 5 and 6 take x, y and z.
      if (position)
        for (int row = 4; row < 7; ++row)
          d.Table()->item(row, 1)->setText(
              QString::fromStdString(FormatLengthText(GlobalLengthUnits, position[row - 4])));
      d.findChild<QPushButton*>("ButtonOK")->click();
    });
  }
  struct Box {
    // The limits start inverted, so the first node replaces both; an object without nodes keeps lo
    // above hi.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  };
  Box BoxOf(int object) {
    Box b;
    // The node at lastNode itself is not read.
    for (int n = M().objects[object].firstNode; n < M().objects[object].lastNode; ++n)
      for (int k = 0; k < 3; ++k) {
        b.lo[k] = std::min(b.lo[k], (&M().nodes[n].position.x)[k]);
        b.hi[k] = std::max(b.hi[k], (&M().nodes[n].position.x)[k]);
      }
    return b;
  }
};

TEST_F(ChildDoors, ADoorInAWallStartsTenAboveItsFoot) {
  const int wall = AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 0, 2400}, {0, 0, 2400}});
  SelectOnly(wall);
  M().currentObject = wall;
  InsertDoor(nullptr);
  // Stops here on a wrong count, because the door is read at wall + 1 next.
  ASSERT_EQ(M().objects.Count(), wall + 2);
  const int door = wall + 1;
  EXPECT_EQ(M().objects[door].type, kDoor);
  EXPECT_EQ(M().objects[door].link, wall);
  const Box b = BoxOf(door);
  EXPECT_NEAR(b.lo[2], 10.0f, 0.01f);
  EXPECT_NEAR(b.hi[2], 2110.0f, 0.01f);
  // The wall's middle is x = 2000 and half the width is 450, giving 1550 and 2450.
  EXPECT_NEAR(b.lo[0], 1550.0f, 0.01f);
  EXPECT_NEAR(b.hi[0], 2450.0f, 0.01f);
}

TEST_F(ChildDoors, WithNothingSelectedTheDoorStandsAtThePositionTyped) {
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  const int before = M().objects.Count();
  const float at[3] = {1000.0f, 0.0f, 0.0f};
  InsertDoor(at);
  ASSERT_EQ(M().objects.Count(), before + 1);
  const Box b = BoxOf(before);
  EXPECT_EQ(M().objects[before].type, kDoor);
  EXPECT_NEAR(b.lo[0], 1000.0f, 0.01f);
  EXPECT_NEAR(b.hi[0], 1900.0f, 0.01f);
  // Both y limits are 0: the door stands upright in the plane y = 0.
  EXPECT_NEAR(b.lo[1], 0.0f, 0.01f);
  EXPECT_NEAR(b.hi[1], 0.0f, 0.01f);
  EXPECT_NEAR(b.lo[2], 0.0f, 0.01f);
  EXPECT_NEAR(b.hi[2], 2100.0f, 0.01f);
}

}  // namespace
