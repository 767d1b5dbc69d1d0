// Modify > Break at Selected Nodes from the main window in node mode: a
// line broken at its middle node becomes two lines sharing that point; with
// only the last node of an open line selected the line keeps its nodes and
// a one-node piece is made there; a closed outline with only its first node
// selected is left as it is.
#include <gtest/gtest.h>

#include <QApplication>

#include <initializer_list>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PolylineBreak : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  // The object selected in node mode with its nodes `picked` (indices within
  // the object) selected.
  void SelectNodes(int object, std::initializer_list<int> picked) {
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    M().SelectObject(object, 16);
    window->Editing().CommitSelection(0);
    M().nodeEditing = 1;
    for (int n = 0; n < M().nodes.Count(); ++n) M().nodes[n].state = kNotSelected;
    for (int k : picked) M().nodes[M().objects[object].firstNode + k].state = kSelected;
    M().selectedNodeCount = int(picked.size());
  }
};

TEST_F(PolylineBreak, TheMiddleTheLastAndTheFirstNode) {
  {
    SCOPED_TRACE("middle node");
    const int line = AddObject(kLineType, kObjLine, {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}});
    SelectNodes(line, {2});
    const int before = M().objects.Count();
    ASSERT_EQ(Do(cmd::kBreakLines), 1);
    ASSERT_EQ(M().objects.Count(), before + 1);
    EXPECT_EQ(M().objects[line].NodeCount(), 3);
    const ObjectData& piece = M().objects[before];
    ASSERT_EQ(piece.NodeCount(), 2);
    EXPECT_FLOAT_EQ(M().nodes[piece.firstNode].position.x, 2000.0f);
    EXPECT_FLOAT_EQ(M().nodes[piece.firstNode + 1].position.x, 3000.0f);
  }
  {
    SCOPED_TRACE("last node");
    const int line = AddObject(kLineType, kObjLine, {{0, 5000, 0}, {1000, 5000, 0}, {2000, 5000, 0}});
    SelectNodes(line, {2});
    const int before = M().objects.Count();
    ASSERT_EQ(Do(cmd::kBreakLines), 1);
    ASSERT_EQ(M().objects.Count(), before + 1);
    EXPECT_EQ(M().objects[line].NodeCount(), 3);
    const ObjectData& piece = M().objects[before];
    ASSERT_EQ(piece.NodeCount(), 1);
    EXPECT_FLOAT_EQ(M().nodes[piece.firstNode].position.x, 2000.0f);
  }
  {
    SCOPED_TRACE("first node of a closed outline");
    const int floor =
        AddObject(kFloor, kObjSurface | kObjClosed, {{0, 9000, 0}, {3000, 9000, 0}, {3000, 12000, 0}, {0, 12000, 0}});
    SelectNodes(floor, {0});
    const int before = M().objects.Count();
    Do(cmd::kBreakLines);
    EXPECT_EQ(M().objects.Count(), before);
    EXPECT_EQ(M().objects[floor].NodeCount(), 4);
  }
}

}  // namespace
