// Edit > Undo on a line being drawn by clicks in the main window takes its
// appended nodes back one at a time; after the line is finished one Undo
// takes the whole object ("Add Object(s)"), and Redo brings it back; a
// drawn zone goes with its extrusion in one Undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct DrawingUndo : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    ShowPlan({0, 0, 0}, {40000, 40000, 6000});
  }
};

TEST_F(DrawingUndo, AppendedNodesGoBackOneByOneAndAFinishedLineWhole) {
  const int before = M().objects.Count();
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  for (float x : {5000.0f, 10000.0f, 15000.0f, 20000.0f, 25000.0f}) ClickAt({x, 10000.0f + x / 5.0f, 0});
  ASSERT_EQ(M().objects.Count(), before + 1);
  const int line = before;
  ASSERT_EQ(M().objects[line].NodeCount(), 5);
  for (int left = 4; left >= 2; --left) {
    ASSERT_EQ(Do(cmd::kUndo, 0), 1);
    ASSERT_TRUE(M().IsValidObject(line));
    EXPECT_EQ(M().objects[line].NodeCount(), left);
  }
  QTest::keyClick(window->View(), Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_TRUE(M().IsValidObject(line));
  EXPECT_EQ(M().objects[line].NodeCount(), 2);
  program.Undo().UpdateUndoList();
  ASSERT_FALSE(program.Undo().history.empty());
  EXPECT_EQ(program.Undo().history.back(), "Add Object(s)") << "the finished line replaced its appends";
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_EQ(M().objects.Count(), before) << "one Undo takes the finished line";
  ASSERT_EQ(Do(cmd::kRedo, 0), 1);
  ASSERT_EQ(M().objects.Count(), before + 1);
  EXPECT_EQ(M().objects[line].NodeCount(), 2);
}

// A zone drawn with Draw > Zone is extruded when its outline is finished:
// one Undo takes the floor with its sides and top, none left hanging.
TEST_F(DrawingUndo, OneUndoTakesADrawnZoneWithItsExtrusion) {
  keepOffered = true;
  AnswerPrompts();
  const int before = M().objects.Count();
  ASSERT_EQ(Do(cmd::kDrawZone, 0), 1);
  for (const Vector3D& p : {Vector3D{5000, 5000, 0}, Vector3D{15000, 5000, 0}, Vector3D{15000, 12000, 0},
                            Vector3D{5000, 12000, 0}})
    ClickAt(p);
  QTest::keyClick(window->View(), Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_GT(M().objects.Count(), before + 4) << "floor, sides and top";
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_EQ(M().objects.Count(), before);
}

}  // namespace
