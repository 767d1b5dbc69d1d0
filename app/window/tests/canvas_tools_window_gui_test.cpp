// The canvas tools on the real main window over the sample house in plan:
// double clicks, the zoom rectangle, cycling through stacked objects, the
// mouse cursor shapes, the transform tool's press on an object and on the
// origin marker, the add-node tool and the measure tool, each driven by mouse
// events sent to the canvas as a user makes them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/program.h"
#include "app/cursor_input.h"
#include "app/window/command_entry_box.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/tests/paint_count.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/drawing.h"
#include "common/escape.h"
#include "common/geometry.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/widgets/duplicate_dialog.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct CanvasToolsTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
    QApplication::processEvents();
  }

  ModelCanvasWidget* View() { return window->View(); }
  EditCursorClass& Cursor() { return window->Editing(); }
  Canvas3DClass& Canvas() { return window->Canvas().canvas; }
  QPoint EdgeMiddle(int object) {
    const ObjectData& o = M().objects[object];
    return Pixel((M().nodes[o.firstNode].position + M().nodes[o.firstNode + 1].position) * 0.5f);
  }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), View()->mapToGlobal(QPointF(at)), button, held, mods);
    QApplication::sendEvent(View(), &e);
  }
  void Hover(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, mods);
  }
  void Press(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
  }
  void Release(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
  }
  void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Hover(at, mods);
    Press(at, mods);
    Release(at, mods);
    QApplication::processEvents();
  }
  // As the platform delivers a double click: press, release, then the
  // second press as a double-click event, and its release.
  void DoubleClick(QPoint at) {
    Press(at);
    Release(at);
    Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(at);
    QApplication::processEvents();
  }
  std::vector<int> Selected() {
    std::vector<int> s;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].state == kSelected) s.push_back(i);
    return s;
  }
  // Objects on editable zones with at least two nodes whose first edge's
  // middle is on the canvas and hits that object alone among the first ones.
  std::vector<int> Pickable() {
    std::vector<int> out;
    for (int i = 0; i < M().objects.Count(); ++i) {
      const ObjectData& o = M().objects[i];
      if (o.NodeCount() < 2 || !M().IsZoneEditable(o.zone)) continue;
      if (!View()->rect().adjusted(20, 20, -20, -20).contains(EdgeMiddle(i))) continue;
      // In plan a floor's edge under a wall's line is the wall's to pick.
      Cursor().SnapToObjects(0, EdgeMiddle(i).x(), EdgeMiddle(i).y(), 0);
      if (Cursor().objectUnderCursor != i) continue;
      out.push_back(i);
    }
    return out;
  }
  // Selects the first pickable object, turns node mode on and clicks its
  // second node (which selects it and any at the same place); the node, or
  // -1 when node mode did not start.
  int SelectANodeInNodeMode() {
    const int object = Pickable().front();
    Click(EdgeMiddle(object));
    if (Do(cmd::kNodeMode, 0) != 1) return -1;
    const int node = M().objects[object].firstNode + 1;
    Click(Pixel(M().nodes[node].position));
    return node;
  }
  // Selects `object` alone and adds a node after its node `index` with
  // Modify > Insert Node in node mode: a press and release on that node
  // takes the new node up and a click at `to` puts it down.
  void InsertNodeAfter(int object, int index, QPoint to) {
    SelectOnly(object);
    ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
    ASSERT_EQ(Do(cmd::kInsertNode, 0), 1);
    ASSERT_EQ(Cursor().GetToolMode(), kToolAddNode);
    const QPoint onNode = Pixel(M().nodes[M().objects[object].firstNode + index].position);
    Hover(onNode);
    Press(onNode);
    Release(onNode);
    ASSERT_EQ(Cursor().GetDragState(), kDragNode);
    Hover(to);
    Click(to);
  }
  // The model cleared to one 6000 x 4000 floor (extruded to 2400 without
  // caps when asked) and a corner put in after its node 1 at (7000, 2000)
  // with Insert Node; the floor.
  int FloorWithACornerAdded(bool extruded) {
    for (int i = M().objects.Count() - 1; i >= 0; --i) M().DeleteObject(i);
    M().SetOption(kOptCapExtrusions, 0);
    const int base = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {6000, 0, 0}, {6000, 4000, 0}, {0, 4000, 0}});
    if (extruded) {
      EXPECT_EQ(ExtrudeObject(M(), base, 0.0f, 0.0f, 2400.0f), 1);
    }
    EXPECT_EQ(Do(cmd::kZoomToObjects, 0), 1);
    QApplication::processEvents();
    InsertNodeAfter(base, 1, Pixel(Vector3D(7000, 2000, 0)));
    return base;
  }
  // Objects the selection tool finds under the pixel (stacked ones too).
  std::vector<int> Under(QPoint at) {
    Cursor().PickAtCursor(at.x(), at.y(), 1);
    std::vector<int> out;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].tags & kTagPickMark) out.push_back(i);
    return out;
  }
  bool Empty(QPoint at) {
    Cursor().SnapToObjects(0, at.x(), at.y(), 0);
    return Cursor().objectUnderCursor < 0;
  }
  QPoint EmptySpot() {
    for (int y = 30; y < View()->height() - 30; y += 17)
      for (int x = 30; x < View()->width() - 30; x += 17)
        if (Empty(QPoint(x, y))) return QPoint(x, y);
    return {};
  }
  // An empty pixel 40 or more pixels from `at` straight right, left, down or
  // up (the nearest found); a null point when there is none.
  QPoint EmptyNear(QPoint at) {
    for (int r = 40; r < 300; r += 5)
      for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
        if (View()->rect().adjusted(5, 5, -5, -5).contains(at + d * r) && Empty(at + d * r)) return at + d * r;
    return {};
  }
  Qt::CursorShape Shape() { return View()->cursor().shape(); }
};

}  // namespace

// The second press of a double click is skipped, and only that one: the
// press after it is taken as usual.
TEST_F(CanvasToolsTest, ADoubleClickSkipsItsSecondPressOnly) {
  const std::vector<int> objects = Pickable();
  ASSERT_GE(objects.size(), 2u);
  int a = -1, b = -1;
  for (int i : objects) {
    const std::vector<int> under = Under(EdgeMiddle(i));
    if (a < 0) {
      a = i;
      continue;
    }
    if (std::find(under.begin(), under.end(), a) == under.end()) {
      b = i;
      break;
    }
  }
  ASSERT_GE(b, 0);
  const QPoint empty = EmptySpot();
  ASSERT_FALSE(empty.isNull());

  DoubleClick(EdgeMiddle(a));
  ASSERT_EQ(M().objects[a].state, kSelected) << "the first press of the double click selects";
  EXPECT_EQ(Cursor().GetDragState(), kDragNone);

  Click(EdgeMiddle(b));
  const std::vector<int> picked = Under(EdgeMiddle(b));
  ASSERT_FALSE(Selected().empty()) << "the press after a double click is not lost";
  EXPECT_NE(std::find(picked.begin(), picked.end(), Selected().front()), picked.end());
  EXPECT_EQ(M().objects[a].state, kNotSelected);

  // A double click on empty canvas clears the selection once; the next click
  // selects again.
  DoubleClick(empty);
  EXPECT_TRUE(Selected().empty());
  Click(EdgeMiddle(a));
  EXPECT_EQ(M().objects[a].state, kSelected);
}

// A double click on an object selects it and shows its nodes for editing;
// in node mode it leaves node mode on; with the transform tool running it
// leaves node mode off; on empty canvas it leaves nothing to edit, so node
// mode stays off and the next click selects as usual.
TEST_F(CanvasToolsTest, ADoubleClickOnAnObjectShowsItsNodes) {
  const std::vector<int> objects = Pickable();
  ASSERT_FALSE(objects.empty());
  const int a = objects.front();
  DoubleClick(EdgeMiddle(a));
  EXPECT_EQ(M().objects[a].state, kSelected);
  EXPECT_EQ(M().nodeEditing, 1);
  EXPECT_EQ(Cursor().skipNextPress, 0) << "the second press was the one skipped";

  DoubleClick(EdgeMiddle(a));
  EXPECT_EQ(M().nodeEditing, 1);
  ASSERT_EQ(Do(cmd::kNodeMode, -1), 1);  // F3: node mode off
  ASSERT_EQ(M().nodeEditing, 0);

  ASSERT_EQ(Cursor().StartTool(kToolTransform, 0, 0), 1);
  DoubleClick(EdgeMiddle(a));
  EXPECT_EQ(M().nodeEditing, 0) << "not while the transform tool runs";
  ASSERT_EQ(Cursor().StartTool(-1, 0, 0), 1);

  const QPoint empty = EmptySpot();
  ASSERT_FALSE(empty.isNull());
  DoubleClick(empty);
  EXPECT_EQ(M().nodeEditing, 0);
  Click(EdgeMiddle(a));
  EXPECT_EQ(M().objects[a].state, kSelected);
}

// View > Zoom Window: a rectangle of five pixels or less (|dx| + |dy|) keeps
// the view; a larger one zooms into it; the zoom cursor shows meanwhile.
TEST_F(CanvasToolsTest, TheZoomRectangleZoomsOnlyWhenLargerThanFivePixels) {
  const float scale = Canvas().view.scale.x;
  ASSERT_EQ(Do(cmd::kZoomWindow, 0), 1);
  EXPECT_EQ(Shape(), Qt::CrossCursor);
  const QPoint from(300, 300);
  Press(from);
  Send(QEvent::MouseMove, from + QPoint(3, 2), Qt::NoButton, Qt::LeftButton);
  Release(from + QPoint(3, 2));
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(Canvas().view.scale.x, scale);
  EXPECT_EQ(Shape(), Qt::ArrowCursor);
  EXPECT_EQ(Cursor().zooming, 0);

  ASSERT_EQ(Do(cmd::kZoomWindow, 0), 1);
  Press(from);
  Send(QEvent::MouseMove, from + QPoint(90, 70), Qt::NoButton, Qt::LeftButton);
  Release(from + QPoint(90, 70));
  QApplication::processEvents();
  EXPECT_NEAR(Canvas().view.scale.x, scale * std::min(View()->width() / 90.0f, View()->height() / 70.0f),
              scale * 0.01f);

  // The view before the zoom is the previous view.
  ASSERT_EQ(Do(cmd::kUndoViewChange, 0), 1);
  EXPECT_FLOAT_EQ(Canvas().view.scale.x, scale);

  // Undo View while the zoom rectangle is awaited takes the view back and
  // leaves the zoom, its cursor with it.
  ASSERT_EQ(Do(cmd::kZoomWindow, 0), 1);
  Press(from);
  Send(QEvent::MouseMove, from + QPoint(90, 70), Qt::NoButton, Qt::LeftButton);
  Release(from + QPoint(90, 70));
  QApplication::processEvents();
  ASSERT_NE(Canvas().view.scale.x, scale);
  ASSERT_EQ(Do(cmd::kZoomWindow, 0), 1);
  ASSERT_EQ(Cursor().zooming, 1);
  ASSERT_EQ(Do(cmd::kUndoViewChange, 0), 1);
  EXPECT_FLOAT_EQ(Canvas().view.scale.x, scale);
  EXPECT_EQ(Cursor().zooming, 0);
  EXPECT_EQ(Shape(), Qt::ArrowCursor);
}

// A press on a selected object without a key held, then a drag of more than
// 20 pixels down, selects the next object found under the press; up, the
// previous one.
TEST_F(CanvasToolsTest, DraggingOnASelectedObjectCyclesThroughTheStackedObjects) {
  QPoint at;
  std::vector<int> stacked;
  for (int i : Pickable()) {
    stacked = Under(EdgeMiddle(i));
    if (stacked.size() >= 3) {
      at = EdgeMiddle(i);
      break;
    }
  }
  ASSERT_GE(stacked.size(), 3u) << "plan shows walls over floor and ceiling edges";
  Click(at);
  ASSERT_EQ(Selected().size(), 1u);
  const int first = M().currentObject;
  ASSERT_NE(std::find(stacked.begin(), stacked.end(), first), stacked.end());

  // 20 pixels down is not yet enough.
  Press(at);
  Send(QEvent::MouseMove, at + QPoint(0, 20), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(M().currentObject, first);
  Send(QEvent::MouseMove, at + QPoint(0, 21), Qt::NoButton, Qt::LeftButton);
  Release(at + QPoint(0, 21));
  QApplication::processEvents();
  const int next = M().currentObject;
  ASSERT_NE(next, first);
  EXPECT_NE(std::find(stacked.begin(), stacked.end(), next), stacked.end());
  EXPECT_EQ(Selected(), std::vector<int>{next});
  EXPECT_EQ(Cursor().GetDragState(), kDragNone);

  // Back up: the previous object again.
  Press(at);
  Send(QEvent::MouseMove, at - QPoint(0, 21), Qt::NoButton, Qt::LeftButton);
  Release(at - QPoint(0, 21));
  QApplication::processEvents();
  EXPECT_EQ(M().currentObject, first);
  EXPECT_EQ(Selected(), std::vector<int>{first});
}

// The mouse cursor over the canvas follows what lies under it and the key
// held: select over an object, plus with Shift, minus with Ctrl over a
// selected one, the arrow over empty canvas, move in the transform tool and
// the add cursor while drawing.
TEST_F(CanvasToolsTest, TheMouseCursorShowsWhatAPressWouldDo) {
  const int object = Pickable().front();
  const QPoint at = EdgeMiddle(object);
  const QPoint empty = EmptySpot();
  ASSERT_FALSE(empty.isNull());
  struct Case {
    Qt::KeyboardModifiers mods;
    bool selectFirst;
    QPoint where;
    Qt::CursorShape shape;
  };
  const Case cases[] = {
      {Qt::NoModifier, false, at, Qt::PointingHandCursor},
      {Qt::ShiftModifier, false, at, Qt::DragCopyCursor},
      {Qt::ControlModifier, false, at, Qt::ArrowCursor},
      {Qt::ControlModifier, true, at, Qt::ForbiddenCursor},
      {Qt::NoModifier, false, empty, Qt::ArrowCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Do(cmd::kSelectByRule, -1);
    if (c.selectFirst) Click(at);
    Hover(c.where + QPoint(1, 0), c.mods);
    Hover(c.where, c.mods);
    EXPECT_EQ(Shape(), c.shape);
  }
  Click(at);
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  Hover(at + QPoint(0, 1));
  EXPECT_EQ(Shape(), Qt::SizeAllCursor);
}

// In node mode the cursor over a node says what a press does to it: move a
// selected node, minus with Ctrl over a selected one, select an unselected
// one, plus with Shift; drawing a new object and zooming show their cursors.
TEST_F(CanvasToolsTest, OverNodesAndWhileDrawingTheMouseCursorShowsThePress) {
  const int node = SelectANodeInNodeMode();
  ASSERT_GE(node, 0);
  ASSERT_EQ(M().nodes[node].state, kSelected);
  ASSERT_LT(M().nodes[node].type, 3) << "a free node";
  int other = -1;
  for (int object : Selected())
    for (int n = M().objects[object].firstNode; n < M().objects[object].lastNode && other < 0; ++n)
      if (M().nodes[n].state != kSelected && (Pixel(M().nodes[n].position) - Pixel(M().nodes[node].position)).manhattanLength() > 30)
        other = n;
  ASSERT_GE(other, 0);
  struct Case {
    int node;
    Qt::KeyboardModifiers mods;
    Qt::CursorShape shape;
  };
  const Case cases[] = {
      {node, Qt::NoModifier, Qt::SizeAllCursor},
      {node, Qt::ControlModifier, Qt::ForbiddenCursor},
      {other, Qt::NoModifier, Qt::PointingHandCursor},
      {other, Qt::ShiftModifier, Qt::DragCopyCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const QPoint at = Pixel(M().nodes[c.node].position);
    Hover(at + QPoint(1, 0), c.mods);
    Hover(at, c.mods);
    EXPECT_EQ(Shape(), c.shape);
  }
  ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
  ASSERT_FALSE(M().nodeEditing);
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  ASSERT_EQ(Cursor().GetToolMode(), kToolAddObject);
  const QPoint empty = EmptySpot();
  Hover(empty + QPoint(1, 0));
  Hover(empty);
  EXPECT_EQ(Shape(), Qt::CrossCursor);
  QTest::keyClick(View(), Qt::Key_Escape);
  ASSERT_EQ(Cursor().GetToolMode(), kToolSelect);
  Hover(empty + QPoint(1, 0));
  Hover(empty);
  ASSERT_EQ(Shape(), Qt::ArrowCursor);
  // View > Zoom Window: the zoom cursor.
  ASSERT_EQ(Do(cmd::kZoomWindow, 0), 1);
  ASSERT_EQ(Cursor().zooming, 1);
  EXPECT_EQ(Shape(), Qt::CrossCursor);
  QTest::keyClick(View(), Qt::Key_Escape);
}

// With the transform tool running and nothing selected, a press on an object
// selects it alone and starts moving it; the next press puts it down.
TEST_F(CanvasToolsTest, ATransformPressOnAnObjectWithNothingSelectedMovesThatObject) {
  const int object = Pickable().front();
  const QPoint at = EdgeMiddle(object);
  Click(at);
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  ASSERT_EQ(Cursor().GetToolMode(), kToolTransform);
  Do(cmd::kSelectByRule, -1);
  ASSERT_EQ(M().selectedCount, 0);
  ASSERT_EQ(Cursor().GetToolMode(), kToolTransform);

  std::vector<Vector3D> before;
  for (int i = 0; i < M().objects.Count(); ++i)
    before.push_back(M().objects[i].NodeCount() ? M().nodes[M().objects[i].firstNode].position : Vector3D{});
  Hover(at);
  Press(at);
  Release(at);
  const int moved = Cursor().objectUnderCursor;
  ASSERT_GE(moved, 0);
  EXPECT_EQ(Selected(), std::vector<int>{moved});
  EXPECT_EQ(Cursor().GetDragState(), kDragTransform);
  const QPoint to = at + QPoint(0, 80);
  Hover(at + QPoint(0, 40));
  Hover(to);
  Click(to);
  EXPECT_EQ(Cursor().GetDragState(), kDragArmed) << "the tool waits for the next move";
  const float y = M().nodes[M().objects[moved].firstNode].position.y;
  EXPECT_LT(y, before[moved].y - 100.0f) << "plan: down the screen is -y";
  // One undo step puts it back.
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_NEAR(M().nodes[M().objects[moved].firstNode].position.y, before[moved].y, 0.5f);
}

// In the rotate tool a press on the origin marker drags the origin, not the
// selection; the next press sets it down.
TEST_F(CanvasToolsTest, APressOnTheOriginMarkerDragsTheOrigin) {
  const int object = Pickable().front();
  Click(EdgeMiddle(object));
  ASSERT_EQ(Do(cmd::kTransformTool + 1, 0), 1);  // rotate
  ASSERT_EQ(Cursor().GetToolMode(), kToolTransform);
  const Vector3D origin = Cursor().transform.origin;
  const QPoint marker = Pixel(origin);
  ASSERT_TRUE(View()->rect().contains(marker));
  const Vector3D node = M().nodes[M().objects[object].firstNode].position;

  Hover(marker);
  Press(marker);
  Release(marker);
  EXPECT_EQ(Cursor().GetDragState(), kDragOrigin);
  const QPoint to = EmptyNear(marker);
  ASSERT_FALSE(to.isNull());
  Vector3D wanted;
  Canvas().ScreenToModel(wanted, to.x(), to.y());
  Hover((marker + to) / 2);
  Hover(to);
  Press(to);
  Release(to);
  QApplication::processEvents();
  EXPECT_EQ(Cursor().GetDragState(), kDragArmed) << "the rotate tool waits for its base point again";
  const Vector3D now = Cursor().transform.origin;
  EXPECT_NEAR(now.x, wanted.x, 0.6f * Canvas().view.gridStep.x + 1.0f);
  EXPECT_NEAR(now.y, wanted.y, 0.6f * Canvas().view.gridStep.y + 1.0f);
  EXPECT_GT(std::fabs(now.x - origin.x) + std::fabs(now.y - origin.y), 100.0f);
  const Vector3D still = M().nodes[M().objects[object].firstNode].position;
  EXPECT_EQ(still.x, node.x);
  EXPECT_EQ(still.y, node.y);
  EXPECT_EQ(Cursor().GetToolMode(), kToolTransform);
  // The move is one step of the Edit menu, and undoing it puts the origin back.
  window->UpdateMenu(window->MenuNamed("MenuEdit"));
  EXPECT_EQ(window->findChild<QAction*>("MenuEditUndo")->text(), "Undo Move Origin");
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_EQ(Cursor().transform.origin.x, origin.x);
  EXPECT_EQ(Cursor().transform.origin.y, origin.y);
  EXPECT_EQ(Cursor().transform.origin.z, origin.z);
}

// Modify > Insert Node in node mode: a press on a node of a selected object
// inserts the new node after it, a press on an edge after the edge's first
// node; a press on empty canvas leaves the tool.
TEST_F(CanvasToolsTest, TheAddNodeToolInsertsAfterTheNodeOrEdgeUnderThePress) {
  // An object whose second and third nodes lie apart in plan (a wall's
  // stand on one another).
  int object = -1;
  for (int i : Pickable()) {
    const int n = M().objects[i].firstNode;
    if (M().objects[i].NodeCount() >= 3 && Pixel(M().nodes[n + 1].position) != Pixel(M().nodes[n + 2].position)) {
      object = i;
      break;
    }
  }
  ASSERT_GE(object, 0);
  Click(EdgeMiddle(object));
  ASSERT_EQ(M().objects[object].state, kSelected);
  ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
  ASSERT_TRUE(M().nodeEditing);
  ASSERT_EQ(Do(cmd::kInsertNode, 0), 1);
  ASSERT_EQ(Cursor().GetToolMode(), kToolAddNode);

  const int count = M().objects[object].NodeCount();
  const int first = M().objects[object].firstNode;
  const Vector3D second = M().nodes[first + 1].position;
  // On the second node: the new node comes third and the old third moves on.
  const QPoint onNode = Pixel(second);
  Hover(onNode);
  Press(onNode);
  Release(onNode);
  EXPECT_EQ(Cursor().GetDragState(), kDragNode);
  const QPoint to = onNode + QPoint(25, 25);
  Hover(to);
  Click(to);
  ASSERT_EQ(M().objects[object].NodeCount(), count + 1);
  const int f = M().objects[object].firstNode;
  EXPECT_EQ(M().nodes[f + 1].position.x, second.x);
  EXPECT_EQ(M().nodes[f + 1].position.y, second.y);
  EXPECT_NE(M().nodes[f + 2].position.x, second.x);

  // On empty canvas the tool ends and nothing is added.
  ASSERT_EQ(Do(cmd::kInsertNode, 0), 1);
  const QPoint empty = EmptySpot();
  Click(empty);
  EXPECT_EQ(Cursor().GetToolMode(), kToolSelect);
  EXPECT_EQ(M().objects[object].NodeCount(), count + 1);
}

// Modify > Insert Node in node mode on a floor extruded 2400 up: the corner
// added on the edge from (6000, 0) to (6000, 4000) takes the sides with it,
// one side over each edge of the new outline, each standing on the two
// corners of its edge, reaching 2400 up and facing out of the solid, as
// the sides the extrusion made do. One Undo gives back the four sides.
TEST_F(CanvasToolsTest, ACornerAddedToAnExtrudedOutlineTakesItsSidesWithIt) {
  for (int i = M().objects.Count() - 1; i >= 0; --i) M().DeleteObject(i);
  M().SetOption(kOptCapExtrusions, 0);
  const int base = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {6000, 0, 0}, {6000, 4000, 0}, {0, 4000, 0}});
  ASSERT_EQ(ExtrudeObject(M(), base, 0.0f, 0.0f, 2400.0f), 1);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  QApplication::processEvents();
  const int objectsBefore = M().objects.Count();
  ASSERT_EQ(objectsBefore, 5);
  ASSERT_NO_FATAL_FAILURE(InsertNodeAfter(base, 1, Pixel(Vector3D(7000, 2000, 0))));
  const ObjectData& b = M().objects[base];
  ASSERT_EQ(b.NodeCount(), 5);
  const Vector3D added = M().nodes[b.firstNode + 2].position;
  ASSERT_GT(added.x, 6000.0f);  // out beyond the old edge
  // Every edge k -> k + 1 of the outline has one side on it.
  std::vector<int> onEdge(5, 0);
  for (int i = 0; i < M().objects.Count(); ++i) {
    const ObjectData& o = M().objects[i];
    if (i == base || o.link != base || !(o.flags & kObjLinkedChild)) continue;
    ASSERT_EQ(o.NodeCount(), 4) << i;
    const NodeData* n = &M().nodes[o.firstNode];
    const int from = n[0].link - b.firstNode, next = n[3].link - b.firstNode;
    ASSERT_TRUE(from >= 0 && from < 5 && next == (from + 1) % 5) << i << ": " << from << " " << next;
    ++onEdge[size_t(from)];
    const Vector3D p = M().nodes[b.firstNode + from].position, q = M().nodes[b.firstNode + next].position;
    EXPECT_EQ(n[0].position, p);
    EXPECT_EQ(n[3].position, q);
    EXPECT_NEAR(n[1].position.z, 2400.0f, 0.01f);
    EXPECT_NEAR(n[2].position.z, 2400.0f, 0.01f);
    // The outline runs anticlockwise seen from above: out of the solid is
    // to the right of each edge, (dy, -dx).
    const Vector3D out(q.y - p.y, p.x - q.x, 0.0f);
    EXPECT_GT(Dot(o.normal, out), 0.0f) << "side " << i << " over edge " << from;
  }
  EXPECT_EQ(onEdge, std::vector<int>(5, 1));
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_EQ(M().objects.Count(), objectsBefore);
  EXPECT_EQ(M().objects[base].NodeCount(), 4);
}

// The same on an open line extruded 2400 up, from its last node: the node
// added past the end makes the outline longer, and a side stands on the new
// last edge as on the others (a lone upright line stood at the new end
// before). One Undo gives back exactly the line and its two sides.
TEST_F(CanvasToolsTest, ANodeAddedPastTheEndOfAnExtrudedLineGetsASideOnTheNewEdge) {
  for (int i = M().objects.Count() - 1; i >= 0; --i) M().DeleteObject(i);
  M().SetOption(kOptCapExtrusions, 0);
  const int base = AddObject(kLineType, 0, {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}});
  ASSERT_EQ(ExtrudeObject(M(), base, 0.0f, 0.0f, 2400.0f), 1);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  QApplication::processEvents();
  ASSERT_EQ(M().objects.Count(), 3);
  const std::vector<NodeData> nodesBefore(M().nodes.Data(), M().nodes.Data() + M().nodes.Count());
  const QPoint lastNode = Pixel(M().nodes[M().objects[base].firstNode + 2].position);
  ASSERT_NO_FATAL_FAILURE(InsertNodeAfter(base, 2, lastNode + QPoint(0, -60)));  // further along +y in plan
  const ObjectData& b = M().objects[base];
  ASSERT_EQ(b.NodeCount(), 4);
  const Vector3D end = M().nodes[b.firstNode + 3].position;
  ASSERT_GT(end.y, 3000.0f);
  ASSERT_EQ(M().objects.Count(), 4);
  std::vector<int> onEdge(3, 0);
  for (int i = 0; i < M().objects.Count(); ++i) {
    const ObjectData& o = M().objects[i];
    if (i == base) continue;
    ASSERT_TRUE((o.flags & kObjLinkedChild) && o.link == base) << i;
    ASSERT_EQ(o.NodeCount(), 4) << i;  // a wall on an edge, not an upright line
    const NodeData* n = &M().nodes[o.firstNode];
    const int from = n[0].link - b.firstNode;
    ASSERT_TRUE(from >= 0 && from < 3 && n[3].link - b.firstNode == from + 1) << i;
    ++onEdge[size_t(from)];
    EXPECT_EQ(n[3].position, M().nodes[b.firstNode + from + 1].position);
    EXPECT_NEAR(n[2].position.z, 2400.0f, 0.01f);
  }
  EXPECT_EQ(onEdge, std::vector<int>(3, 1));
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  ASSERT_EQ(M().objects.Count(), 3);
  ASSERT_EQ(M().nodes.Count(), int(nodesBefore.size()));
  for (int k = 0; k < M().nodes.Count(); ++k) {
    EXPECT_EQ(M().nodes[k].position, nodesBefore[size_t(k)].position) << k;
    EXPECT_EQ(M().nodes[k].link, nodesBefore[size_t(k)].link) << k;
    EXPECT_EQ(M().nodes[k].type, nodesBefore[size_t(k)].type) << k;
  }
}

// Select > Measure: the first click fixes the start, the line then follows
// the mouse and its 3-D length is the distance between the two points.
TEST_F(CanvasToolsTest, TheMeasureToolMeasuresBetweenTwoPoints) {
  ASSERT_EQ(Do(cmd::kMeasure, 0), 1);
  const QPoint a = EmptySpot();
  // Before the first point the status shows the position alone.
  Hover(a - QPoint(5, 0));
  Hover(a);
  std::string shown = window->PanelText(3);
  EXPECT_NE(shown.find(" X: "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("["), std::string::npos) << shown;
  Click(a);
  EXPECT_EQ(Cursor().GetDragState(), kDragMeasure);
  const Vector3D start = Cursor().startPoint;
  const QPoint b = a + QPoint(120, 0);
  Hover(a + QPoint(60, 0));
  Hover(b);
  const Vector3D end = Cursor().cursorPoint;
  EXPECT_GT(end.x - start.x, 100.0f);
  // Then the distance and the angles from the first point: straight along +x
  // in plan reads azimuth 0.0 and altitude 0.0.
  shown = window->PanelText(3);
  EXPECT_NE(shown.find(" -  [Dist: "), std::string::npos) << shown;
  if (std::fabs(end.y - start.y) < 1e-3f) {
    EXPECT_NE(shown.find("Azi: 0.0\xB0  Alt: 0.0\xB0]"), std::string::npos) << shown;
  }
  EXPECT_NEAR(Cursor().measuredDistance, std::sqrt((end.x - start.x) * (end.x - start.x) +
                                                   (end.y - start.y) * (end.y - start.y) +
                                                   (end.z - start.z) * (end.z - start.z)),
              0.01f);
}

// Select > Measure: after the first point the rubber line follows the mouse
// with its length, and each move erases the line and label it drew before:
// once the last one is erased the picture is as it was at the first point.
TEST_F(CanvasToolsTest, TheMeasureLineFollowsTheMouseAndLeavesNoLabelBehind) {
  ASSERT_EQ(Do(cmd::kMeasure, 0), 1);
  const QPoint a = EmptySpot();
  Hover(a);
  Click(a);
  ASSERT_EQ(Cursor().GetDragState(), kDragMeasure);
  auto picture = [this] {
    // Without the XOR cursor and guide, which follow the mouse on their own.
    Canvas().HideCursor();
    Canvas().HideGuide();
    Canvas().Canvas()->Flush();
    return Canvas().Canvas()->Image()->copy();
  };
  const QImage atFirstPoint = picture();
  const QPoint b = a + QPoint(140, 60);
  for (int step = 1; step <= 4; ++step) Hover(a + (b - a) * step / 4);
  const QImage withLine = picture();
  auto changed = [&atFirstPoint](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != atFirstPoint.pixel(x, y);
    return n;
  };
  // The line is there: at least as many pixels as it is long changed.
  EXPECT_GE(changed(withLine), 140) << "no rubber line on the canvas";
  // Drawn once more it is gone, label and all, and nothing else is left.
  Cursor().DrawToolOverlay(kToolMeasure);
  Canvas().Canvas()->Flush();
  EXPECT_EQ(changed(Canvas().Canvas()->Image()->copy()), 0) << "pixels left behind by the line's earlier places";
}

// Draw > Line on an empty model in plan: a second click on the same spot asks
// about the zero-length segment and No adds nothing; a click back on the
// first node offers to close the line, and Yes makes it a closed planar
// object and ends the tool.
TEST_F(CanvasToolsTest, DrawingALineAsksAboutZeroLengthAndClosingIt) {
  ASSERT_EQ(Do(cmd::kSelectByRule, -2), 1);
  Do(cmd::kDelete, 0);
  const int objects = M().objects.Count();
  Canvas3DClass& c = Canvas();
  c.view.modelMin = {0, 0, 0};
  c.view.modelMax = {6000, 6000, 6000};
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);
  QApplication::processEvents();
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  ASSERT_EQ(Cursor().GetToolMode(), kToolAddObject);
  const Vector3D corners[] = {{1000, 1000, 0}, {4000, 1000, 0}, {4000, 3000, 0}};
  for (const Vector3D& p : corners) Click(Pixel(p));
  ASSERT_EQ(M().objects.Count(), objects + 1);
  const int line = M().objects.Count() - 1;
  ASSERT_EQ(M().objects[line].NodeCount(), 3);

  boxes.answers = {kResultNo};
  Click(Pixel(corners[2]));
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(),
            "This node is in the same position as the previous node.  This will create a zero-length segment in "
            "the new object.\n\nAdd the node here anyway?");
  EXPECT_EQ(M().objects[line].NodeCount(), 3);
  EXPECT_EQ(Cursor().GetToolMode(), kToolAddObject);

  boxes.answers = {kResultYes};
  Click(Pixel(corners[0]));
  EXPECT_EQ(boxes.shown.back(),
            "You have just joined this object up.\nWould you like to turn it into a closed,\nplanar object?");
  EXPECT_EQ(M().objects[line].NodeCount(), 3);
  EXPECT_TRUE(M().objects[line].flags & kObjClosed);
  EXPECT_TRUE(M().objects[line].flags & kObjSurface);
  EXPECT_EQ(Cursor().GetToolMode(), kToolSelect);
  EXPECT_EQ(M().objects.Count(), objects + 1);
}

// The two other answers at the first node: drawing a plane (closed from
// the start), a click back on its first node says the object is closed
// already and No adds nothing; drawing a line, No to "joined this object
// up" puts the node on the first one and the line stays open and drawing.
TEST_F(CanvasToolsTest, AClickBackOnTheFirstNodeOfAPlaneOrLineAnsweredNo) {
  ASSERT_EQ(Do(cmd::kSelectByRule, -2), 1);
  Do(cmd::kDelete, 0);
  Canvas3DClass& c = Canvas();
  c.view.modelMin = {0, 0, 0};
  c.view.modelMax = {6000, 6000, 6000};
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);
  QApplication::processEvents();
  const Vector3D corners[] = {{1000, 1000, 0}, {4000, 1000, 0}, {4000, 3000, 0}};
  struct Case {
    int command;
    const char* question;
    int nodesAfter;
  };
  const Case cases[] = {
      {cmd::kDrawPlane,
       "This object is already closed so you don't need to click back on its first node to close it.  This will "
       "create a zero-length segment in the new object.\n\nAdd the node here anyway?",
       3},
      {cmd::kDrawLine, "You have just joined this object up.\nWould you like to turn it into a closed,\nplanar object?", 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    const int objects = M().objects.Count();
    ASSERT_EQ(Do(k.command, 0), 1);
    ASSERT_EQ(Cursor().GetToolMode(), kToolAddObject);
    for (const Vector3D& p : corners) Click(Pixel(p));
    ASSERT_EQ(M().objects.Count(), objects + 1);
    const int made = M().objects.Count() - 1;
    const bool closed = M().objects[made].flags & kObjClosed;
    ASSERT_EQ(closed, k.command == cmd::kDrawPlane);
    boxes.answers = {kResultNo};
    Click(Pixel(corners[0]));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back(), k.question);
    EXPECT_EQ(M().objects[made].NodeCount(), k.nodesAfter);
    EXPECT_EQ(bool(M().objects[made].flags & kObjClosed), closed);
    EXPECT_EQ(Cursor().GetToolMode(), kToolAddObject) << "still drawing";
    const ObjectData& o = M().objects[made];
    EXPECT_LT(Distance3D(M().nodes[o.lastNode - 1].position, corners[k.nodesAfter == 4 ? 0 : 2]), 1.0f);
    QTest::keyClick(View(), Qt::Key_Escape);
    QApplication::processEvents();
  }
}

// Esc while a line is being drawn ends the drawing and keeps the nodes put
// down so far.
TEST_F(CanvasToolsTest, EscEndsTheDrawingKeepingItsNodes) {
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  const int objects = M().objects.Count();
  const QPoint a = EmptySpot();
  Click(a);
  Click(a + QPoint(90, 0));
  Click(a + QPoint(90, 70));
  ASSERT_EQ(M().objects.Count(), objects + 1);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(Cursor().GetToolMode(), kToolSelect);
  ASSERT_EQ(M().objects.Count(), objects + 1);
  EXPECT_EQ(M().objects[objects].NodeCount(), 3);
  EXPECT_FALSE(M().objects[objects].tags & kTagPending) << "no longer under construction";
}

// Undo while a line is being drawn takes its newest node back and the
// drawing goes on from the node before; once its first node is taken back
// the object is gone and the drawing tool ends.
TEST_F(CanvasToolsTest, UndoWhileDrawingTakesTheNodesBackOneByOne) {
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  const int objects = M().objects.Count();
  const QPoint a = EmptySpot();
  ASSERT_FALSE(a.isNull());
  Click(a);
  Click(a + QPoint(90, 0));
  Click(a + QPoint(90, 70));
  ASSERT_EQ(M().objects.Count(), objects + 1);
  const int line = objects;
  ASSERT_EQ(M().objects[line].NodeCount(), 3);
  ASSERT_GT(M().objects[line].firstNode, 0) << "the house's nodes come first";
  window->UpdateMenu(window->MenuNamed("MenuEdit"));
  EXPECT_EQ(window->findChild<QAction*>("MenuEditUndo")->text(), "Undo Append Node(s)");

  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  ASSERT_EQ(M().objects[line].NodeCount(), 2);
  EXPECT_EQ(Cursor().GetToolMode(), kToolAddObject);
  const int last = M().objects[line].lastNode - 1;
  EXPECT_EQ(M().currentNode, last) << "the drawing's own last node, not a count";
  EXPECT_EQ(Cursor().previousNode, last);
  // The next click goes on from there.
  Click(a + QPoint(0, 70));
  ASSERT_EQ(M().objects[line].NodeCount(), 3);
  Vector3D second, third;
  Canvas().ScreenToModel(second, a.x() + 90, a.y());
  Canvas().ScreenToModel(third, a.x(), a.y() + 70);
  const int first = M().objects[line].firstNode;
  const float near = 0.6f * Canvas().view.gridStep.x + 1.0f;
  EXPECT_NEAR(M().nodes[first + 1].position.x, second.x, near);
  EXPECT_NEAR(M().nodes[first + 2].position.x, third.x, near);
  EXPECT_NEAR(M().nodes[first + 2].position.y, third.y, near);

  for (int i = 0; i < 3; ++i) ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_EQ(M().objects.Count(), objects);
  EXPECT_EQ(Cursor().GetToolMode(), kToolSelect);
}

// In node mode a rubber band round a node of the selected object selects that
// node; a band over empty canvas selects none and leaves node mode.
TEST_F(CanvasToolsTest, ANodeRubberBandSelectsNodesAndAnEmptyOneLeavesNodeMode) {
  const int object = Pickable().front();
  Click(EdgeMiddle(object));
  ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
  ASSERT_TRUE(M().nodeEditing);
  const int node = M().objects[object].firstNode;
  const QPoint at = Pixel(M().nodes[node].position);
  auto band = [&](QPoint from, QPoint to) {
    Hover(from);
    Press(from);
    Send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Release(to);
    QApplication::processEvents();
  };
  // A press right on a node picks it; start the band beside it instead.
  QPoint from;
  for (int r = 12; r < 40 && from.isNull(); r += 2)
    if (Empty(at - QPoint(r, r))) from = at - QPoint(r, r);
  ASSERT_FALSE(from.isNull());
  band(from, at + (at - from));
  EXPECT_EQ(M().nodes[node].state, kSelected);
  EXPECT_GE(M().selectedNodeCount, 1);
  EXPECT_TRUE(M().nodeEditing);

  const QPoint empty = EmptySpot();
  band(empty, empty + QPoint(8, 8));
  EXPECT_EQ(M().selectedNodeCount, 0);
  EXPECT_FALSE(M().nodeEditing) << "an empty node band leaves node mode";
}

// Each tool names itself on the status bar with its hint, as the user starts
// it from its menu command.
TEST_F(CanvasToolsTest, EachToolShowsItsCaptionAndHintOnTheStatusBar) {
  const int object = Pickable().front();
  struct Case {
    int command, argument;
    const char* caption;
    const char* hint;
  };
  const Case cases[] = {
      {cmd::kTransformTool, 0, "Move Selection",
       "Click to initiate transform or enter values directly in Cursor Input toolbar"},
      {cmd::kTransformTool + 1, 0, "Rotate Selection", nullptr},
      {cmd::kTransformTool + 3, 0, "Scale Selection", nullptr},
      {cmd::kTransformTool + 4, 0, "Mirror Selection", nullptr},
      {cmd::kTransformTool - 1, 0, "Move Origin",
       "Drag origin into position or enter coordinates directly in the Cursor Input toolbar"},
      {cmd::kMeasure, 0, "Measure Tool", " Click to measure distance and angles..."},
      {cmd::kInsertNode, 0, "Add Node", " Click and drag an object to add new node..."},
      {cmd::kDrawLine, 0, "Adding Object",
       " Click and drag to create new object - use CTRL to move up/down in Z axis..."},
      {cmd::kZoomWindow, 0, "Zooming", " Click and drag the zoom area..."},
      {cmd::kPitchedRoof, 0, "Add Roof", " Click and drag to create a pitched roof..."},
      {cmd::kDragGrid, 0, "Resize Grid", " Click and drag new grid area..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Cursor().StartTool(kToolSelect, 0, 0);
    Do(cmd::kSelectByRule, -1);
    Click(EdgeMiddle(object));
    ASSERT_EQ(M().objects[object].state, kSelected);
    ASSERT_EQ(Do(c.command, c.argument), 1);
    QApplication::processEvents();
    std::string bar;
    for (int p = 0; p < 4; ++p) bar += window->PanelText(p) + "|";
    EXPECT_NE(bar.find(c.caption), std::string::npos) << bar;
    if (c.hint) {
      EXPECT_NE(bar.find(c.hint), std::string::npos) << bar;
    }
    // Leave a zoom that was started before the next tool.
    if (Cursor().zooming) QTest::keyClick(View(), Qt::Key_Escape);
  }
}

// While a line is drawn the status bar keeps naming the tool: after each
// node it reads "Adding Nodes" with its hint, not "Idle".
TEST_F(CanvasToolsTest, DrawingALineKeepsNamingTheToolAfterEachNode) {
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  ASSERT_EQ(Cursor().GetToolMode(), kToolAddObject);
  std::vector<QPoint> spots;
  for (const QPoint p : {QPoint(60, 60), QPoint(140, 70), QPoint(90, 150), QPoint(180, 160), QPoint(50, 200)})
    if (Empty(p)) spots.push_back(p);
  ASSERT_GE(spots.size(), 2u) << "empty places on the canvas to draw at";
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    Click(spots[k]);
    Hover(spots[k] + QPoint(7, 5));
    QApplication::processEvents();
    ASSERT_EQ(Cursor().GetToolMode(), kToolAddObject) << "still drawing";
    EXPECT_EQ(window->PanelText(2), "Adding Nodes");
    EXPECT_EQ(window->PanelText(3), " Click and drag to add new node - use CTRL to move up/down in Z axis...");
  }
  QTest::keyClick(View(), Qt::Key_Escape);
}

// Modify > Insert Node stays on after a node is put in, ready for the
// next: the status bar keeps naming it, so that the next press is not
// mistaken for a selection.
TEST_F(CanvasToolsTest, InsertNodeKeepsNamingTheToolAfterANodeIsPutIn) {
  int base = -1;
  ASSERT_NO_FATAL_FAILURE(base = FloorWithACornerAdded(false));
  ASSERT_EQ(M().objects[base].NodeCount(), 5);
  Hover(Pixel(Vector3D(3000, 5000, 0)));
  QApplication::processEvents();
  ASSERT_EQ(Cursor().GetToolMode(), kToolAddNode) << "the tool is still on";
  EXPECT_EQ(window->PanelText(2), "Add Node");
  EXPECT_EQ(window->PanelText(3), " Click and drag an object to add new node...");
  QTest::keyClick(View(), Qt::Key_Escape);
}

// A node put into an extruded outline brings a new side with it: the count
// of objects on the status bar takes it in at once.
TEST_F(CanvasToolsTest, TheSideAddedWithANodeIsCountedOnTheStatusBar) {
  ASSERT_NO_FATAL_FAILURE(FloorWithACornerAdded(true));
  QApplication::processEvents();
  ASSERT_EQ(M().objects.Count(), 6) << "the floor, its four sides and the new one";
  EXPECT_EQ(window->PanelText(0), std::to_string(M().selectedCount) + "/6");
  QTest::keyClick(View(), Qt::Key_Escape);
}

// After a move is put down the tool is armed again for the next: the status
// bar still names it.
TEST_F(CanvasToolsTest, TheMoveToolNamesItselfAgainAfterAMoveIsPutDown) {
  const int object = Pickable().front();
  const QPoint at = EdgeMiddle(object);
  Click(at);
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  Hover(at);
  Press(at);
  Release(at);
  ASSERT_EQ(Cursor().GetDragState(), kDragTransform);
  Hover(at + QPoint(0, 40));
  Click(at + QPoint(0, 80));
  Hover(at + QPoint(0, 90));
  QApplication::processEvents();
  ASSERT_EQ(Cursor().GetToolMode(), kToolTransform);
  ASSERT_EQ(Cursor().GetDragState(), kDragArmed);
  EXPECT_EQ(window->PanelText(2), "Move Selection");
  QTest::keyClick(View(), Qt::Key_Escape);
}

// Esc in Draw > Line before the first node: the cross-hair and the snap's
// guide (the mid-point mark on a wall's edge) leave the view with the tool,
// and the picture is the one before the tool started.
TEST_F(CanvasToolsTest, EscInTheLineToolTakesTheCursorAndGuideOffTheView) {
  const int object = Pickable().front();
  auto picture = [this] {
    Canvas().Canvas()->Flush();
    return Canvas().Canvas()->Image()->copy();
  };
  Hover(QPoint(5, 5));
  QApplication::processEvents();
  const QImage before = picture();
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  Hover(EdgeMiddle(object) + QPoint(1, 1));
  Hover(EdgeMiddle(object));
  QApplication::processEvents();
  ASSERT_TRUE(Canvas().cursorShown) << "the cross-hair follows the mouse";
  ASSERT_NE(picture(), before);
  // The keys go where the user's keys go: the Cursor Input box the tool
  // focused.
  QWidget* keys = QApplication::focusWidget();
  PaintCount count;
  View()->installEventFilter(&count);
  QTest::keyClick(keys ? keys : View(), Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_EQ(Cursor().GetToolMode(), kToolSelect);
  EXPECT_EQ(picture(), before) << "a cross-hair or guide stayed on the view after the tool ended";
  EXPECT_GE(count.paints, 1) << "the screen keeps showing the cross-hair after the tool ended";
  count.paints = 0;
  Hover(EdgeMiddle(object) + QPoint(3, 2));
  QApplication::processEvents();
  EXPECT_EQ(picture(), before) << "hovering in the select tool draws a cross-hair again";
  View()->removeEventFilter(&count);
}

// Three X keys nudge the selection three grid steps along x: the status bar
// names the nudge and the cursor position adds the steps up.
TEST_F(CanvasToolsTest, NudgesShowTheirRunningTotalOnTheStatusBar) {
  const int object = Pickable().front();
  Click(EdgeMiddle(object));
  ASSERT_EQ(M().objects[object].state, kSelected);
  const float step = Canvas().view.snapStep;  // the snaps bar's "Grid:" box
  ASSERT_GT(step, 0.0f);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QWidget* keys = QApplication::focusWidget();
  ASSERT_NE(keys, nullptr);
  for (int i = 0; i < 3; ++i) QTest::keyClick(keys, Qt::Key_X);
  QApplication::processEvents();
  EXPECT_EQ(Cursor().GetDragState(), kDragNudge);
  EXPECT_NEAR(Canvas().cursorPoint.x, 3.0f * step, 0.01f);
  EXPECT_NEAR(Canvas().cursorPoint.y, 0.0f, 0.01f);
  EXPECT_EQ(window->PanelText(2), "Nudge Selection");
  EXPECT_EQ(window->PanelText(3).rfind(" X: ", 0), 0u) << window->PanelText(3);
}

// While a node is carried in node mode the Cursor Input boxes follow the
// mouse with the offset from where it was picked up (dX, dY, dZ), and the
// press that puts it down moves it by what they last showed.
TEST_F(CanvasToolsTest, ACarriedNodeShowsItsOffsetInTheCursorInputBoxes) {
  auto* boxes = window->findChild<CursorInputPanel*>("PanelCursor");
  ASSERT_NE(boxes, nullptr);
  const int node = SelectANodeInNodeMode();
  ASSERT_GE(node, 0);
  ASSERT_EQ(M().nodes[node].state, kSelected);
  const Vector3D start = M().nodes[node].position;
  const QPoint at = Pixel(start);
  Hover(at);
  Press(at);
  Release(at);
  ASSERT_EQ(Cursor().GetDragState(), kDragNode);
  const QPoint to = EmptyNear(at);
  ASSERT_FALSE(to.isNull());
  Hover((at + to) / 2);
  Hover(to);
  QApplication::processEvents();
  LengthUnits units;
  units.SetUnitMode(program.Settings().units);
  const Vector3D shown = Cursor().cursorPoint - Canvas().anchor;
  EXPECT_GT(std::fabs(shown.x) + std::fabs(shown.y), 100.0f) << "the mouse carried the node away";
  EXPECT_EQ(boxes->Text(0), FormatLengthText(units, shown.x));
  EXPECT_EQ(boxes->Text(1), FormatLengthText(units, shown.y));
  EXPECT_EQ(boxes->Text(2), FormatLengthText(units, shown.z));
  Press(to);
  Release(to);
  QApplication::processEvents();
  const Vector3D put = M().nodes[node].position;
  EXPECT_EQ(FormatLengthText(units, put.x - start.x), FormatLengthText(units, shown.x)) << "dX shown is dX applied";
  EXPECT_EQ(FormatLengthText(units, put.y - start.y), FormatLengthText(units, shown.y)) << "dY shown is dY applied";
}

// A locked node (type 3) picked up in node mode does not follow the mouse:
// the band and the cursor stay on it, and the press that puts it down
// leaves it where it was.
TEST_F(CanvasToolsTest, ALockedNodeCarriedByTheMouseStaysWhereItIs) {
  const int node = SelectANodeInNodeMode();
  ASSERT_GE(node, 0) << "node mode";
  ASSERT_EQ(M().nodes[node].state, kSelected);
  ASSERT_EQ(M().SetNodeType(node, kNodeLocked), 1);
  const Vector3D start = M().nodes[node].position;
  const QPoint at = Pixel(start);
  Hover(at);
  Press(at);
  Release(at);
  ASSERT_EQ(Cursor().GetDragState(), kDragNode);
  const QPoint to = EmptyNear(at);
  ASSERT_FALSE(to.isNull());
  Hover((at + to) / 2);
  Hover(to);
  QApplication::processEvents();
  EXPECT_LT(Distance3D(Cursor().startPoint, start), 0.01f) << "the band stays on the locked node";
  Press(to);
  Release(to);
  QApplication::processEvents();
  EXPECT_LT(Distance3D(M().nodes[node].position, start), 0.01f);
}

// In node mode a press on a selected node picks it up and the next press
// puts it down where the mouse went; a tool chosen while it is carried
// abandons the move and leaves the node where it was.
TEST_F(CanvasToolsTest, ACarriedNodeIsPutDownByTheNextPressOrLeftByANewTool) {
  const int node = SelectANodeInNodeMode();
  ASSERT_GE(node, 0) << "node mode";
  ASSERT_EQ(M().nodes[node].state, kSelected);
  const Vector3D start = M().nodes[node].position;
  const QPoint at = Pixel(start);
  auto carry = [&](QPoint to) {
    Hover(at);
    Press(at);
    Release(at);
    EXPECT_EQ(Cursor().GetDragState(), kDragNode);
    Hover((at + to) / 2);
    Hover(to);
  };
  const QPoint to = EmptyNear(at);
  ASSERT_FALSE(to.isNull());
  Vector3D wanted;
  Canvas().ScreenToModel(wanted, to.x(), to.y());

  carry(to);
  ASSERT_EQ(Do(cmd::kMeasure, 0), 1);
  EXPECT_EQ(M().nodes[node].position.x, start.x);
  EXPECT_EQ(M().nodes[node].position.y, start.y);
  Cursor().StartTool(kToolSelect, 0, 0);

  carry(to);
  Press(to);
  Release(to);
  QApplication::processEvents();
  const Vector3D put = M().nodes[node].position;
  EXPECT_NEAR(put.x, wanted.x, 0.6f * Canvas().view.gridStep.x + 1.0f);
  EXPECT_NEAR(put.y, wanted.y, 0.6f * Canvas().view.gridStep.y + 1.0f);
  EXPECT_GT(std::fabs(put.x - start.x) + std::fabs(put.y - start.y), 100.0f);
  EXPECT_EQ(put.z, start.z) << "in plan the node keeps its height";
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_NEAR(M().nodes[node].position.x, start.x, 0.01f);
  EXPECT_NEAR(M().nodes[node].position.y, start.y, 0.01f);
}

// Drawing: in plan the cursor keeps the height of the last node while the
// mouse moves, and Ctrl holds its place on the plan; in a 3-D view Ctrl moves
// it up and down only.
TEST_F(CanvasToolsTest, CtrlMovesTheDrawingCursorInHeightOnly) {
  // The sample was saved looking level along x; the drag up is read in the
  // tilted view a new model starts in.
  UseNewModelView();
  for (int kind : {0, 3}) {
    SCOPED_TRACE(kind);
    Cursor().StartTool(kToolSelect, 0, 0);
    ASSERT_EQ(Do(cmd::kViewKind, kind), 1);
    QApplication::processEvents();
    ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
    const QPoint a = EmptySpot();
    ASSERT_FALSE(a.isNull());
    Click(a);
    const Vector3D first = Cursor().cursorPoint;
    const QPoint b = EmptyNear(a);
    ASSERT_FALSE(b.isNull());
    Hover((a + b) / 2);
    Hover(b);
    const Vector3D across = Cursor().cursorPoint;
    EXPECT_GT(std::fabs(across.x - first.x) + std::fabs(across.y - first.y), 10.0f);
    EXPECT_EQ(across.z, first.z) << "the height is kept";

    Hover(b + QPoint(0, -20), Qt::ControlModifier);
    Hover(b + QPoint(0, -60), Qt::ControlModifier);
    const Vector3D up = Cursor().cursorPoint;
    EXPECT_NEAR(up.x, across.x, 0.01f);
    EXPECT_NEAR(up.y, across.y, 0.01f);
    if (kind == 3) {
      EXPECT_GT(up.z, across.z + 10.0f) << "Ctrl moves the cursor up";
    }
    QTest::keyClick(View(), Qt::Key_Escape);
  }
}

// A transform tool with nothing selected says so and leaves the select tool;
// drawing on a locked current zone asks first, unless it makes a new zone.
TEST_F(CanvasToolsTest, ToolsRefuseWithoutASelectionOrOnALockedZone) {
  Do(cmd::kSelectByRule, -1);
  ASSERT_EQ(M().selectedCount, 0);
  boxes.shown.clear();
  Do(cmd::kTransformTool + 3, 0);  // scale
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0],
            "No objects/nodes selected.\nPlease select the element(s) you wish to transform and try again.");
  EXPECT_EQ(Cursor().GetToolMode(), kToolSelect);
  EXPECT_EQ(Cursor().GetDragState(), kDragNone);

  M().SetZoneFlag(M().currentZone, kZoneLocked);
  boxes.shown.clear();
  boxes.answers = {kResultCancel};
  Do(cmd::kDrawLine, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "ERROR: Current zone is locked or hidden.\n\nEnable this zone and continue ?");
  EXPECT_EQ(Cursor().GetToolMode(), kToolSelect);
  EXPECT_TRUE(M().zones[M().currentZone].flags & kZoneLocked);

  // A new zone needs no editable current zone.
  ASSERT_EQ(Do(cmd::kDrawZone, 0), 1);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(Cursor().GetToolMode(), kToolAddObject);
  Cursor().StartTool(kToolSelect, 0, 0);

  // OK unlocks the zone and starts drawing.
  boxes.answers = {kResultOk};
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(Cursor().GetToolMode(), kToolAddObject);
  EXPECT_FALSE(M().zones[M().currentZone].flags & kZoneLocked);
}

// Edit > Duplicate on the whole of one zone offers to copy the zone too and
// names the copy as typed; Edit > Delete on the copies offers to delete that
// zone with them.
TEST_F(CanvasToolsTest, DuplicatingAndDeletingAWholeZone) {
  // Prompts keep their offered text, but for the duplicate zone's name.
  keepOffered = true;
  typedFor["Rename Zone"] = "Copied Room";
  AnswerPrompts();
  // A room drawn with Draw > Zone far beside the house.
  Canvas3DClass& c = Canvas();
  c.view.modelMin = {0, 0, 0};
  c.view.modelMax = {60000, 60000, 6000};
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);
  QApplication::processEvents();
  const int before = M().objects.Count();
  ASSERT_EQ(Do(cmd::kDrawZone, 0), 1);
  for (const Vector3D& p : {Vector3D{40000, 40000, 0}, Vector3D{50000, 40000, 0}, Vector3D{50000, 48000, 0},
                            Vector3D{40000, 48000, 0}})
    Click(Pixel(p));
  QTest::keyClick(View(), Qt::Key_Escape);
  ASSERT_GT(M().objects.Count(), before);
  const int zone = M().objects[before].zone;
  ASSERT_GT(zone, 0);
  ASSERT_TRUE(M().objects[before].flags & kObjOwnZone);
  Do(cmd::kSelectByRule, -1);
  int count = 0;
  for (int i = 0; i < M().objects.Count(); ++i)
    if (M().objects[i].zone == zone) {
      M().SelectObject(i, 16);
      ++count;
    }
  Cursor().CommitSelection(0);
  ASSERT_EQ(M().selectedCount, count);
  const int zones = M().GetZoneCount(), objects = M().objects.Count();
  const std::string name = M().GetZoneName(zone, 0);

  boxes.answers = {kResultYes};
  AnswerDialog<DuplicateDialog>([](DuplicateDialog&) {});  // its offsets as offered
  ASSERT_EQ(Do(cmd::kDuplicate, 0), 1);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(),
            "Selection appears to contain a single zone.  Would you like to duplicate the zone properties as well ?");
  ASSERT_EQ(M().GetZoneCount(), zones + 1);
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts.back(), "Rename Zone|Enter name of duplicate zone:|" + (name.size() < 34 ? name + "-copy" : name));
  EXPECT_EQ(std::string(M().GetZoneName(zones, 0)), "Copied Room");
  EXPECT_EQ(M().objects.Count(), objects + count);
  EXPECT_EQ(M().selectedCount, count) << "the copies are selected";
  for (int i = objects; i < M().objects.Count(); ++i) EXPECT_EQ(M().objects[i].zone, zones);

  boxes.answers = {kResultYes};
  ASSERT_EQ(Do(cmd::kDelete, 0), 1);
  EXPECT_EQ(boxes.shown.back(), "One or more zones have all their objects selected.\nDelete these zones as well?");
  EXPECT_EQ(M().GetZoneCount(), zones);
  EXPECT_EQ(M().objects.Count(), objects);
}

// Modify > Transform > Move Origin: the Cursor Input boxes take the place of
// the date/time panel (and of the entry box being typed in) while the origin
// follows the mouse; the press that sets it down ends the tool and gives the
// panel, the entry box and the select button back.
TEST_F(CanvasToolsTest, TheMoveOriginToolGivesThePanelsBackWhenTheOriginIsSetDown) {
  CommandEntryBox* entry = window->Entry();
  QWidget* dateTime = window->findChild<QWidget*>("PanelDateTime");
  QWidget* cursorBoxes = window->findChild<QWidget*>("PanelCursor");
  auto* zone = window->findChild<QToolBar*>("PanelZone");
  QAction* select = window->findChild<QAction*>("ToolButtonSelect");
  ASSERT_TRUE(entry && dateTime && cursorBoxes && zone && select);
  // Their places in the zone bar (a narrow screen may fold a shown panel
  // into the bar's extension menu).
  auto shown = [zone](QWidget* panel) {
    for (QAction* a : zone->actions())
      if (zone->widgetForAction(a) == panel) return a->isVisible();
    return false;
  };
  ASSERT_EQ(Do(cmd::kCommandEntry, 0), 1);
  ASSERT_TRUE(entry->EditMode());
  ASSERT_TRUE(shown(dateTime));

  ASSERT_EQ(Do(cmd::kTransformTool - 1, 0), 1);
  EXPECT_EQ(Cursor().GetDragState(), kDragOrigin);
  EXPECT_TRUE(shown(cursorBoxes));
  EXPECT_FALSE(shown(dateTime));
  EXPECT_FALSE(entry->isVisible());
  EXPECT_FALSE(select->isChecked());

  const QPoint to = EmptySpot();
  ASSERT_FALSE(to.isNull());
  Vector3D wanted;
  Canvas().ScreenToModel(wanted, to.x(), to.y());
  Hover(to + QPoint(-15, -15));
  Hover(to);
  EXPECT_EQ(window->PanelText(2), "Moving Origin");
  Press(to);
  Release(to);
  QApplication::processEvents();
  EXPECT_EQ(Cursor().GetToolMode(), kToolSelect);
  EXPECT_EQ(Cursor().GetDragState(), kDragNone);
  EXPECT_NEAR(Cursor().transform.origin.x, wanted.x, 0.6f * Canvas().view.gridStep.x + 1.0f);
  EXPECT_NEAR(Cursor().transform.origin.y, wanted.y, 0.6f * Canvas().view.gridStep.y + 1.0f);
  EXPECT_FALSE(shown(cursorBoxes));
  EXPECT_TRUE(shown(dateTime));
  EXPECT_TRUE(entry->isVisible());
  EXPECT_TRUE(entry->EditMode());
  EXPECT_TRUE(select->isChecked());
}

// Objects grouped with Edit > Group are clicked as one; a click with Alt
// takes only the member clicked.
TEST_F(CanvasToolsTest, AnAltClickTakesOneMemberOfAGroup) {
  const QPoint empty = EmptySpot();
  ASSERT_FALSE(empty.isNull());
  // Two places whose clicks take two different objects, a and b.
  const std::vector<int> objects = Pickable();
  ASSERT_GE(objects.size(), 2u);
  const QPoint atA = EdgeMiddle(objects.front());
  Click(atA);
  ASSERT_EQ(Selected().size(), 1u);
  const int a = Selected().front();
  int b = -1;
  for (int i : objects) {
    Click(empty);
    Click(EdgeMiddle(i));
    if (Selected().size() != 1u || Selected().front() == a) continue;
    b = Selected().front();
    break;
  }
  ASSERT_GE(b, 0);
  Click(atA, Qt::ShiftModifier);
  ASSERT_EQ(Selected(), (std::vector<int>{std::min(a, b), std::max(a, b)}));
  ASSERT_EQ(Do(cmd::kGroupObjects, 0), 1);

  Click(empty);
  ASSERT_TRUE(Selected().empty());
  Click(atA);
  EXPECT_EQ(Selected(), (std::vector<int>{std::min(a, b), std::max(a, b)})) << "the whole group";
  Click(empty);
  ASSERT_TRUE(Selected().empty());
  Click(atA, Qt::AltModifier);
  EXPECT_EQ(Selected(), std::vector<int>{a}) << "the member alone";

  // Ctrl takes the whole group off. With Alt held too, Alt is the key the
  // click sees: it adds, so the group stays as it was.
  Click(empty);
  Click(atA);
  ASSERT_EQ(Selected().size(), 2u);
  Click(atA, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(Selected(), (std::vector<int>{std::min(a, b), std::max(a, b)}));
  Click(empty);
  Click(atA);
  Click(atA, Qt::ControlModifier);
  EXPECT_TRUE(Selected().empty()) << "the whole group goes";
}

// Esc pressed while Edit > Delete walks the selection stops it between
// objects: the object deleted so far goes, the others stay, and one undo
// step gives it back.
TEST_F(CanvasToolsTest, EscStopsADeletionBetweenObjects) {
  const std::vector<int> objects = Pickable();
  ASSERT_GE(objects.size(), 3u);
  for (int k = 0; k < 3; ++k) M().SelectObject(objects[k], 16);
  Cursor().CommitSelection(0);
  ASSERT_EQ(M().selectedCount, 3);
  const int before = M().objects.Count();
  boxes.answer = kResultNo;  // the zones stay, should all of one be selected
  AbortRequested = 1;        // as Esc sets it while the work runs
  Do(cmd::kDelete, 0);
  EXPECT_EQ(AbortRequested.load(), 0) << "the request was taken";
  EXPECT_EQ(M().objects.Count(), before - 1);
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_EQ(M().objects.Count(), before);
}

// Edit > Group, Edit > Ungroup and Modify > Reverse Normals on a selected
// object say what they did on the status bar; the reversal flips the
// object's normal and one undo step flips it back.
TEST_F(CanvasToolsTest, SelectionEditsSayWhatTheyDidOnTheStatusBar) {
  int object = -1;
  for (int i : Pickable())
    if (M().objects[i].flags & kObjSurface) object = i;
  ASSERT_GE(object, 0);
  SelectOnly(object);
  const Vector3D normal = M().objects[object].normal;
  struct Case {
    int command;
    const char* status;
  };
  for (const Case& c : {Case{cmd::kGroupObjects, "Selected objects grouped."},
                        Case{cmd::kUngroup, "Selected objects ungrouped."},
                        Case{cmd::kReverseNormals, " Normals reversed."}}) {
    SCOPED_TRACE(c.status);
    ASSERT_EQ(Do(c.command, 0), 1);
    EXPECT_EQ(window->PanelText(3), c.status);
  }
  EXPECT_NEAR(Dot(M().objects[object].normal, normal), -Dot(normal, normal), 1e-3);
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_NEAR(Dot(M().objects[object].normal, normal), Dot(normal, normal), 1e-3);
}

// While rotate or scale runs, the origin shows that tool's indicator in place
// of the plain marker, also after a full redraw of the view; Esc puts the
// plain marker back, leaving the picture as it was before the tool. The view
// is painted again when the tool starts and when it ends, so the screen shows
// the indicator come and go at once, not at the next mouse move.
TEST_F(CanvasToolsTest, TheOriginMarkerComesBackPlainAfterATransformToolRedrawnInFull) {
  const int object = Pickable().front();
  Click(EdgeMiddle(object));
  ASSERT_EQ(Selected(), std::vector<int>{object});
  ASSERT_TRUE(Cursor().originShown);
  auto picture = [this] {
    Canvas().HideCursor();
    Canvas().HideGuide();
    Canvas().Canvas()->Flush();
    return Canvas().Canvas()->Image()->copy();
  };
  PaintCount count;
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan again: a full redraw
  QApplication::processEvents();
  const QImage before = picture();
  View()->installEventFilter(&count);
  for (const int kind : {1, 3}) {  // rotate, scale
    SCOPED_TRACE(kind);
    count.paints = 0;
    ASSERT_EQ(Cursor().StartTool(kToolTransform, kind, 0), 1);  // as the menu's command starts it
    QApplication::processEvents();
    EXPECT_GE(count.paints, 1) << "the indicator waits for the next mouse move to be seen";
    const QImage withIndicator = picture();
    ASSERT_NE(withIndicator, before);
    ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // redrawn in full while the tool runs
    EXPECT_EQ(picture(), withIndicator) << "the redraw shows more than the tool's indicator at the origin";
    QApplication::processEvents();
    count.paints = 0;
    QTest::keyClick(View(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(Cursor().GetToolMode(), kToolSelect);
    EXPECT_GE(count.paints, 1) << "the screen keeps showing the indicator after the tool ended";
    EXPECT_EQ(picture(), before) << "the origin marker is not back as it was";
  }
  View()->removeEventFilter(&count);
}

// A scale by mouse with the grid snap on and no object under the cursor takes
// factors in steps of 0.05, and the cursor jumps to where that scale takes
// the base point: (P - O) / (S - O) is a whole number of steps on each axis
// and is the factor the transform holds. The Cursor Input boxes show those
// factors, not the mouse's raw ratio.
TEST_F(CanvasToolsTest, TheCursorFollowsTheSnappedScaleFactors) {
  auto* boxes = window->findChild<CursorInputPanel*>("PanelCursor");
  ASSERT_NE(boxes, nullptr);
  const int object = Pickable().front();
  Click(EdgeMiddle(object));
  ASSERT_EQ(Selected(), std::vector<int>{object});
  ASSERT_TRUE(Cursor().snapFlags & 1) << "grid snap";
  ASSERT_EQ(Do(cmd::kTransformTool + 3, 0), 1);  // scale
  const Vector3D o = Cursor().transform.origin;
  // The base point on a node away from the origin on both axes.
  Vector3D s{};
  for (int n = M().objects[object].firstNode; n < M().objects[object].lastNode; ++n) {
    const Vector3D& p = M().nodes[n].position;
    if (std::fabs(p.x - o.x) > 500.0f && std::fabs(p.y - o.y) > 500.0f) s = p;
  }
  ASSERT_TRUE(std::fabs(s.x - o.x) > 500.0f && std::fabs(s.y - o.y) > 500.0f);
  Hover(Pixel(s));
  Press(Pixel(s));
  Release(Pixel(s));
  ASSERT_EQ(Cursor().GetDragState(), kDragTransform);
  // In plan a wall's top node lies over its bottom one: either is the base.
  ASSERT_NEAR(std::hypot(Cursor().startPoint.x - s.x, Cursor().startPoint.y - s.y), 0.0f, 0.01f) << "pressed on the node";
  s = Cursor().startPoint;
  int tried = 0;
  for (const QPoint d : {QPoint(37, -23), QPoint(51, -29), QPoint(63, -41), QPoint(29, -57), QPoint(71, -13)}) {
    const QPoint at = Pixel(s) + d;
    if (!Empty(at)) continue;
    ++tried;
    Hover(at);
    SCOPED_TRACE(QString("%1,%2").arg(d.x()).arg(d.y()).toStdString());
    ASSERT_EQ(Canvas().guideKind, 0);
    const Vector3D p = Cursor().cursorPoint;
    for (int k = 0; k < 2; ++k) {
      const float num = k == 0 ? p.x - o.x : p.y - o.y;
      const float den = k == 0 ? s.x - o.x : s.y - o.y;
      const float factor = num / den;
      EXPECT_NEAR(factor / 0.05f, std::round(factor / 0.05f), 1e-3f) << "axis " << k << " factor " << factor;
      EXPECT_NEAR(factor, Cursor().transform.values[k], 1e-4f) << "axis " << k;
      EXPECT_EQ(boxes->Text(k), FactorBoxText(Cursor().transform.values[k])) << "the box of axis " << k;
    }
    EXPECT_NEAR(Distance3D(Canvas().cursorPoint, p), 0.0f, 0.01f) << "the canvas cursor is where the scale puts it";
  }
  EXPECT_GE(tried, 2);
  QTest::keyClick(View(), Qt::Key_Escape);
}

namespace {

// With the node type for new points set to fillet (radius typed as 250),
// a corner added to a plain floor with Insert Node makes the floor curved
// and the new corner a fillet whose value is the radius.
TEST_F(CanvasToolsTest, ACornerAddedWithTheFilletTypeIsAFilletOfTheTypedRadius) {
  for (int i = M().objects.Count() - 1; i >= 0; --i) M().DeleteObject(i);
  const int base = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {6000, 0, 0}, {6000, 4000, 0}, {0, 4000, 0}});
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  QApplication::processEvents();
  ASSERT_EQ(M().objects[base].flags & kObjCurved, 0);
  AnswerPrompts();
  typed = "250";
  Do(cmd::kDrawLine);
  Do(cmd::kNodeType, 5);
  ASSERT_EQ(M().drawNodeType, 5);
  Cursor().StartTool(kToolSelect, 0, 0);
  ASSERT_NO_FATAL_FAILURE(InsertNodeAfter(base, 1, Pixel(Vector3D(7000, 2000, 0))));
  const ObjectData& b = M().objects[base];
  ASSERT_EQ(b.NodeCount(), 5);
  EXPECT_NE(b.flags & kObjCurved, 0);
  const NodeData& added = M().nodes[b.firstNode + 2];
  EXPECT_EQ(added.type, 5);
  EXPECT_NEAR(added.modifier, 250.0f, 0.01f);
  // The corners that were there keep their own type.
  EXPECT_EQ(M().nodes[b.firstNode + 1].type, 0);
}

}  // namespace

// A click whose point falls exactly half a snap step from the grid lines
// snaps away from zero on both sides of the origin: +g/2 goes to g and -g/2
// to -g (a rounding of halves down or to even would give 0). The step,
// typed into the snaps bar's "Grid:" box, is twice the raw distance under
// the pixel, so the half is exact.
TEST_F(CanvasToolsTest, AClickOnAnExactHalfSnapStepRoundsAwayFromZero) {
  ASSERT_TRUE(Cursor().snapFlags & 1) << "grid snap";
  ASSERT_EQ(Canvas().view.kind, kPlan);
  // An empty pixel on each side of x = 0, well away from it.
  QPoint spots[2];
  float raw[2] = {0.0f, 0.0f};
  const int keep = Canvas().snapToGrid;
  Canvas().snapToGrid = 0;
  for (int y = 30; y < View()->height() - 30; y += 17)
    for (int x = 30; x < View()->width() - 30; x += 17) {
      Vector3D p{};
      Canvas().ScreenToModel(p, x, y);
      const int side = p.x < 0.0f ? 0 : 1;
      if (spots[side].isNull() && std::fabs(p.x) > 200.0f && Empty(QPoint(x, y))) {
        spots[side] = QPoint(x, y);
        raw[side] = p.x;
      }
    }
  Canvas().snapToGrid = keep;
  ASSERT_FALSE(spots[0].isNull()) << "an empty pixel left of the origin";
  ASSERT_FALSE(spots[1].isNull()) << "an empty pixel right of the origin";
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const float g = 2.0f * std::fabs(raw[side]);  // the raw x is exactly +-g/2
    // Typed into the Grid box in full, as millimetres.
    QWidget* bar = window->findChild<QWidget*>("PanelSnapBoxes");
    ASSERT_NE(bar, nullptr);
    QLineEdit* box = bar->findChild<QLineEdit*>("EditSnapGrid");
    ASSERT_NE(box, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::number(double(g), 'g', 17));
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(Canvas().view.snapStep, g) << box->text().toStdString();
    ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
    const int objects = M().objects.Count();
    Hover(spots[side]);
    Click(spots[side]);
    ASSERT_EQ(M().objects.Count(), objects + 1);
    const Vector3D put = M().nodes[M().objects[objects].firstNode].position;
    EXPECT_EQ(put.x, side == 0 ? -g : g) << "raw " << raw[side];
    // y is on the grid too.
    EXPECT_NEAR(put.y / g, std::round(put.y / g), 1e-4) << put.y;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(Cursor().GetToolMode(), kToolSelect);
  }
}
