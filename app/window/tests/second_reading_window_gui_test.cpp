// Selecting, snapping and node commands tried on the real main window in
// plan, over small models the tests draw: Space walks through the objects met
// under the last click, each snap of the snap word pulls the drawing cursor
// where it says, and floating or dropping the selected nodes moves only the
// nodes that find a surface, as one undo step.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/tests/plan_canvas_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/curves.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "libraries/element_library.h"
#include "libraries/element_record.h"
#include "common/escape.h"
#include "model/model3d.h"
#include "panels/widgets/selection_page.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SecondReadingTest : PlanCanvasTest {
  // Shows every object of the model on the canvas.
  void SrFit() {
    M().UpdateInterface(kEvObjects);
    ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
    QApplication::processEvents();
  }
  void SrKey(Qt::Key key) {
    QTest::keyClick(View(), key);
    QApplication::processEvents();
  }
  std::vector<int> SrSelected() {
    std::vector<int> s;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].state == kSelected) s.push_back(i);
    return s;
  }
  int SrLine(Vector3D a, Vector3D b) { return AddObject(kLineType, kObjLine, {a, b}); }
  int SrFloor(float x0, float y0, float x1, float y1, float z) {
    return AddObject(kFloor, kObjSurface | kObjClosed, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
  }
  // Every node of one object chosen in node mode, as Float and Drop Nodes
  // take them.
  void SelectAllNodesOf(int object) {
    SelectOnly(object);
    ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
    ASSERT_TRUE(M().nodeEditing);
    ASSERT_EQ(Cursor().SelectNodes(-2), 1);
  }
};

// Three lines through one point: a click there selects one of them and
// marks all three; Space then selects each of the others in turn, alone,
// and comes back round to the first.
TEST_F(SecondReadingTest, SpaceSelectsEachObjectMetUnderTheLastClickInTurn) {
  const Vector3D hub{2000, 2000, 0};
  const int lines[3] = {SrLine({0, 2000, 0}, {4000, 2000, 0}), SrLine({2000, 0, 0}, {2000, 4000, 0}),
                        SrLine({0, 0, 0}, {4000, 4000, 0})};
  const int apart = SrLine({6000, 0, 0}, {6000, 4000, 0});
  SrFit();
  Click(Pixel(hub) + QPoint(3, 3));
  std::vector<int> visited = SrSelected();
  ASSERT_EQ(visited.size(), 1u);
  for (int l : lines) EXPECT_TRUE(M().objects[l].tags & kTagPickMark) << l;
  EXPECT_FALSE(M().objects[apart].tags & kTagPickMark);

  for (int step = 0; step < 2; ++step) {
    SrKey(Qt::Key_Space);
    const std::vector<int> now = SrSelected();
    ASSERT_EQ(now.size(), 1u) << step;
    EXPECT_EQ(M().currentObject, now[0]);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), now[0]), 0) << "each object once before coming round";
    visited.push_back(now[0]);
  }
  std::vector<int> sorted = visited;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, std::vector<int>(std::begin(lines), std::end(lines)));
  SrKey(Qt::Key_Space);
  EXPECT_EQ(SrSelected(), std::vector<int>{visited[0]});
}

// The drawing cursor over two crossing lines, snap by snap: the node, the
// mid-point and the crossing with the default word; a point on the line
// only once Lines is on; the centre before all others once Centre is on;
// and the plain point while the snaps are off, every one of them coming
// back when they are turned on again.
TEST_F(SecondReadingTest, EachSnapPullsTheDrawingCursorWhereItSays) {
  const int a = SrLine({0, 0, 0}, {4000, 0, 0});
  SrLine({1000, -1000, 0}, {1000, 3000, 0});
  SrFit();
  ASSERT_EQ(Cursor().snapFlags, kDefaultSnapFlags);
  // Grid off, so that the plain point is where the mouse is.
  ASSERT_EQ(Do(cmd::kSnapFlags, 1), 1);
  const int32_t word = kDefaultSnapFlags & ~1;
  ASSERT_EQ(Cursor().snapFlags, word);
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  ASSERT_EQ(Cursor().GetToolMode(), kToolAddObject);
  auto at = [this](Vector3D p, QPoint nudge) {
    Hover(Pixel(p) + nudge);
    return Cursor().cursorPoint;
  };
  auto expectAt = [](Vector3D got, Vector3D want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
  };
  const float r = M().GetSnapRadius();
  ASSERT_GT(r, 4.0f);
  const QPoint near(2, -2);

  expectAt(at({4000, 0, 0}, near), {4000, 0, 0});       // node
  expectAt(at({2000, 0, 0}, near), {2000, 0, 0});       // mid-point of the first line
  expectAt(at({1000, 0, 0}, QPoint(3, 2)), {1000, 0, 0});  // the crossing
  // A quarter of the way along: no snap of the default word applies there.
  const Vector3D quarter{3000, 0, 0};
  const QPoint off(0, 3);
  const Vector3D plain = at(quarter, off);
  EXPECT_GT(std::fabs(plain.y), 0.5f) << "the plain point follows the mouse off the line";

  ASSERT_EQ(Do(cmd::kSnapFlags, 256), 1);  // Lines on
  EXPECT_EQ(Cursor().snapFlags, word | 256);
  const Vector3D onLine = at(quarter, off);
  EXPECT_NEAR(onLine.y, 0.0f, 0.01f);
  EXPECT_NEAR(onLine.x, 3000.0f, 4000.0f / 200.0f);

  ASSERT_EQ(Do(cmd::kSnapFlags, 8), 1);  // Centre first, even over a node
  expectAt(at({4000, 0, 0}, near), M().objects[a].center);

  ASSERT_EQ(Do(cmd::kSnapsOff, 0), 1);
  EXPECT_EQ(Cursor().snapFlags, 0);
  const Vector3D free = at({4000, 0, 0}, QPoint(0, 3));
  EXPECT_GT(std::fabs(free.y), 0.5f) << "nothing pulls the cursor while the snaps are off";
  ASSERT_EQ(Do(cmd::kSnapsOff, 0), 1);
  EXPECT_EQ(Cursor().snapFlags, word | 256 | 8);
  QTest::keyClick(View(), Qt::Key_Escape);
}

// Float Nodes lifts each selected node to the given distance under the
// nearest surface above it, leaves a node with nothing above where it is,
// and is undone in one step; Drop Nodes puts them the distance over the
// surface below.
TEST_F(SecondReadingTest, FloatAndDropMoveOnlyNodesThatFindASurface) {
  const int floor = SrFloor(0, 0, 4000, 3000, 0);
  SrFloor(-500, -500, 2000, 3500, 3000);  // a roof over the western half only
  SrFloor(-500, -500, 4500, 3500, -1000);  // ground under everything
  SrFit();
  ASSERT_NO_FATAL_FAILURE(SelectAllNodesOf(floor));
  ASSERT_EQ(M().selectedNodeCount, 4);
  AnswerPrompts();
  typed = "100";
  boxes.shown.clear();
  ASSERT_EQ(Do(cmd::kFloatNodes, 0), 1);
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts.back().substr(0, prompts.back().rfind('|')), "Float/Drop Nodes|Enter offset distance:");
  const ObjectData& o = M().objects[floor];
  for (int n = o.firstNode; n < o.lastNode; ++n) {
    const Vector3D& p = M().nodes[n].position;
    EXPECT_FLOAT_EQ(p.z, p.x < 2000 ? 2900.0f : 0.0f) << n;
  }
  EXPECT_TRUE(boxes.shown.empty());

  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  for (int n = M().objects[floor].firstNode; n < M().objects[floor].lastNode; ++n)
    EXPECT_FLOAT_EQ(M().nodes[n].position.z, 0.0f) << n;

  ASSERT_NO_FATAL_FAILURE(SelectAllNodesOf(floor));
  typed = "50";
  ASSERT_EQ(Do(cmd::kFloatNodes, 1), 1);
  for (int n = M().objects[floor].firstNode; n < M().objects[floor].lastNode; ++n)
    EXPECT_FLOAT_EQ(M().nodes[n].position.z, -950.0f) << n;
}

// On the sample house each room's ceiling has the floor's own outline, so
// the floor's corners lie under the ceiling's corners: Float Nodes puts
// them the distance under that ceiling, not on the roof above it.
TEST_F(SecondReadingTest, FloatedFloorCornersStopUnderTheCeilingOfTheSameOutline) {
  M().modified = 0;  // the fixture's empty room is not to be saved first
  OpenSample("small_house");
  int floor = -1;
  for (int i = 0; i < M().objects.Count() && floor < 0; ++i)
    if (M().objects[i].type == kFloor && std::string(M().GetZoneName(M().objects[i].zone, 0)) == "Living") floor = i;
  ASSERT_GE(floor, 0);
  ASSERT_NO_FATAL_FAILURE(SelectAllNodesOf(floor));
  ASSERT_EQ(M().selectedNodeCount, 4);
  AnswerPrompts();
  typed = "100";
  ASSERT_EQ(Do(cmd::kFloatNodes, 0), 1);
  // By hand: the living room's ceiling at 2700, less the 100 asked for (the
  // roof over the corners is at 2812.5 and 4312.5).
  const ObjectData& o = M().objects[floor];
  for (int n = o.firstNode; n < o.lastNode; ++n) EXPECT_FLOAT_EQ(M().nodes[n].position.z, 2600.0f) << n;
}

// A Bezier handle beside a smooth handle node carried by the mouse in node
// mode: put down with Shift held, its partner mirrors it at equal length;
// without Shift the partner turns onto the same line and keeps its length.
TEST_F(SecondReadingTest, ACarriedBezierHandleTurnsItsSmoothPartner) {
  struct Case {
    Qt::KeyboardModifiers mods;
    float x, y;
  };
  // By hand: the handle goes from (1000,0) to (1000,-500) beside the smooth
  // node at (2000,0); with Shift the partner goes to (2000,0) + ((2000,0) -
  // (1000,-500)) = (3000,500); without, it keeps its length of 1000 on that
  // line: (2000,0) + (1000,500) x 1000 / 1118.034 = (2894.427,447.214).
  const Case cases[] = {{Qt::ShiftModifier, 3000.0f, 500.0f}, {Qt::NoModifier, 2894.427f, 447.214f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mods));
    M().NewModel();
    std::string name = "Room";
    M().AddZone(name);
    M().currentZone = 1;
    const int line = AddObject(kLineType, kObjCurved,
                               {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}, {4000, 0, 0}});
    const int first = M().objects[line].firstNode;
    for (int k = 1; k <= 3; ++k) M().nodes[first + k].type = kNodeBezier;
    M().nodes[first + 2].flags |= kNodeSmoothHandle;
    SrFit();
    SelectOnly(line);
    ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
    const QPoint handle = Pixel(M().nodes[first + 1].position);
    Click(handle);
    ASSERT_EQ(M().nodes[first + 1].state, kSelected);
    ASSERT_NE(M().nodes[first + 3].state, kSelected);
    // A press on the selected handle takes it up; the next press puts it down.
    Send(QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, handle, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(Cursor().GetDragState(), kDragNode);
    const QPoint to = Pixel({1000, -500, 0});
    Send(QEvent::MouseMove, (handle + to) / 2, Qt::NoButton, Qt::NoButton, c.mods);
    Send(QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton, c.mods);
    Send(QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton, c.mods);
    Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, c.mods);
    QApplication::processEvents();
    ASSERT_NEAR(M().nodes[first + 1].position.x, 1000.0f, 0.01f);
    ASSERT_NEAR(M().nodes[first + 1].position.y, -500.0f, 0.01f);
    EXPECT_NEAR(M().nodes[first + 3].position.x, c.x, 0.01f);
    EXPECT_NEAR(M().nodes[first + 3].position.y, c.y, 0.01f);
    ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
  }
}

// The Selection panel follows Float Nodes: the floated nodes' height is
// what it shows next, not the height they had.
TEST_F(SecondReadingTest, TheSelectionPanelShowsTheFloatedHeight) {
  const int floor = SrFloor(0, 0, 4000, 3000, 0);
  SrFloor(-500, -500, 4500, 3500, 3000);  // a roof over all of it
  SrFit();
  ASSERT_NO_FATAL_FAILURE(SelectAllNodesOf(floor));
  ASSERT_EQ(M().selectedNodeCount, 4);
  M().UpdateInterface(kEventSelectionChanged);
  QApplication::processEvents();
  QTableWidget* table = window->SidePanel().Selection().Table();
  auto z = [table]() -> QString {
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->item(r, 0) && table->item(r, 0)->text() == "Z Position:" && table->item(r, 1))
        return table->item(r, 1)->text().trimmed().section(' ', 0, 0);
    return "(no row)";
  };
  EXPECT_NEAR(z().toDouble(), 0.0, 0.001) << z().toStdString();
  AnswerPrompts();
  typed = "100";
  ASSERT_EQ(Do(cmd::kFloatNodes, 0), 1);
  QApplication::processEvents();
  // By hand: 3000 under the roof less the 100 asked for.
  EXPECT_NEAR(z().toDouble(), 2900.0, 0.001) << z().toStdString();
}

// Modify > Morph Facets between two parallel open lines of four nodes, one
// step: three strips of two triangles, partitions in the current zone, one
// group, all selected; the lines themselves are left; one undo step.
// Between two closed rectangles the closing strip adds two more.
TEST_F(SecondReadingTest, FacetSkinFromTheMenuCoversTheStripsWithTriangles) {
  struct Case {
    bool closed;
    int triangles;
  };
  for (const Case c : {Case{false, 6}, Case{true, 8}}) {
    SCOPED_TRACE(c.closed);
    M().modified = 0;  // nothing to keep from the case before
    ASSERT_EQ(M().NewModel(), 1);
    std::string name = "Room";
    M().AddZone(name);
    M().currentZone = 1;
    const int32_t flags = c.closed ? (kObjSurface | kObjClosed) : kObjLine;
    const int type = c.closed ? kFloor : kLineType;
    const int a = AddObject(type, flags, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
    const int b = AddObject(type, flags, {{0, 0, 1000}, {1000, 0, 1000}, {1000, 1000, 1000}, {0, 1000, 1000}});
    SrFit();
    SelectOnly(a);
    M().SelectObject(b, 16);
    Cursor().CommitSelection(0);
    ASSERT_EQ(M().selectedCount, 2);
    AnswerPrompts();
    prompts.clear();
    typed = "1";
    QAction* facets = window->ActionFor(cmd::kMorphFacets);
    ASSERT_NE(facets, nullptr);
    window->UpdateMenu(window->MenuNamed("MenuModify"));
    ASSERT_TRUE(facets->isEnabled());
    facets->trigger();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].substr(0, prompts[0].rfind('|')), "Generate Facet Skin...|Enter number of interim steps:");
    ASSERT_EQ(M().objects.Count(), 2 + c.triangles);
    const int first = 2;
    for (int t = first; t < M().objects.Count(); ++t) {
      const ObjectData& o = M().objects[t];
      EXPECT_EQ(o.type, kPartition) << t;
      EXPECT_EQ(o.flags & (kObjSurface | kObjClosed), kObjSurface | kObjClosed) << t;
      EXPECT_EQ(o.NodeCount(), 3) << t;
      EXPECT_EQ(o.zone, 1) << t;
      EXPECT_EQ(o.state, kSelected) << t;
      EXPECT_EQ(o.group, first) << t;
      // Corners on the two objects only (t = 0 and t = 1).
      for (int n = o.firstNode; n < o.lastNode; ++n) {
        const float z = M().nodes[n].position.z;
        EXPECT_TRUE(z == 0.0f || z == 1000.0f) << t << " " << z;
      }
    }
    EXPECT_EQ(M().objects[a].state, kNotSelected);
    EXPECT_EQ(M().objects[b].state, kNotSelected);
    EXPECT_EQ(M().selectedCount, c.triangles);
    ASSERT_EQ(Do(cmd::kUndo, 0), 1);
    EXPECT_EQ(M().objects.Count(), 2);
  }
}

}  // namespace

namespace {

// A fresh model seen from the side, the grid snap on and no tool having
// chosen a work plane yet: the press that starts a move lands on the grid in
// height as well as along y, so a floor carried from a height of about
// 437 to about 1237 rises by 800 (both snapped to 100), not by 763.
TEST_F(SecondReadingTest, TheFirstPressOfAMoveInASideViewIsSnappedInHeight) {
  const int floor = SrFloor(0, 0, 4000, 3000, 0);
  ASSERT_EQ(Do(cmd::kViewKind, kSideElevation), 1);
  QApplication::processEvents();
  SrFit();
  ASSERT_TRUE(Cursor().snapFlags & 1) << "the grid snap is on by default";
  ASSERT_GT(window->Canvas().canvas.view.snapStep, 0.0f);
  const float step = window->Canvas().canvas.view.snapStep;
  SelectOnly(floor);
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  ASSERT_EQ(Cursor().GetToolMode(), kToolTransform);
  Click(Pixel({0, 1500, 437}));
  const float startZ = Cursor().startPoint.z;
  EXPECT_NEAR(std::remainder(startZ, step), 0.0f, 0.01f) << startZ;
  Click(Pixel({0, 1500, 1237}));
  const float risen = M().objects[floor].center.z;
  EXPECT_NEAR(std::remainder(risen, step), 0.0f, 0.01f) << risen;
  EXPECT_NEAR(risen, 800.0f, 0.01f);
  QTest::keyClick(View(), Qt::Key_Escape);
}

}  // namespace

namespace {

// A move dragged with the button held in plan: the cursor follows the mouse
// in both x and y from the press on, and the next press puts the floor down
// moved by the whole drag.
TEST_F(SecondReadingTest, AMoveDraggedWithTheButtonHeldFollowsTheMouseInBothAxes) {
  const int floor = SrFloor(0, 0, 4000, 3000, 0);
  SrFit();
  SelectOnly(floor);
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  const Vector3D centre = M().objects[floor].center;
  const QPoint press = Pixel({1700, 1300, 0});
  Hover(press);
  Send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
  QApplication::processEvents();
  const Vector3D start = Cursor().cursorPoint;
  const QPoint to = Pixel({2300, 2100, 0});
  for (int k = 1; k <= 4; ++k) {
    Send(QEvent::MouseMove, press + (to - press) * k / 4, Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
  }
  const Vector3D dragged = Cursor().cursorPoint;
  EXPECT_NEAR(dragged.x - start.x, 600.0f, 0.01f);
  EXPECT_NEAR(dragged.y - start.y, 800.0f, 0.01f);
  Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();
  Click(to);
  EXPECT_NEAR(M().objects[floor].center.x - centre.x, 600.0f, 0.01f);
  EXPECT_NEAR(M().objects[floor].center.y - centre.y, 800.0f, 0.01f);
  QTest::keyClick(View(), Qt::Key_Escape);
}

}  // namespace

namespace {

// A floor extruded by mouse in the side view, then one of its corners taken
// out in node mode: the floor keeps three corners, the wall over the edge
// before the corner now spans to the corner after it, the wall over the
// edge after it goes, and the extrusion is as high as it was dragged
// (the cap on top is an object of its own).
TEST_F(SecondReadingTest, DeletingACornerOfAnExtrudedFloorKeepsItsWallsInStep) {
  const int floor = SrFloor(0, 0, 4000, 3000, 0);
  ASSERT_EQ(Do(cmd::kViewKind, kSideElevation), 1);
  SrFit();
  SelectOnly(floor);
  ASSERT_EQ(Do(cmd::kTransformTool + 5, 0), 1);  // extrude
  Click(Pixel({0, 1500, 500}));
  Click(Pixel({0, 1500, 2900}));
  QTest::keyClick(View(), Qt::Key_Escape);
  QApplication::processEvents();
  auto walls = [this, floor] {
    std::vector<int> w;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (i != floor && M().objects[i].link == floor) w.push_back(i);
    return w;
  };
  ASSERT_EQ(walls().size(), 4u) << "a wall over each edge (the cap is not linked)";
  for (int i : walls()) {
    float top = -1e9f;
    const ObjectData& o = M().objects[i];
    for (int n = o.firstNode; n < o.lastNode; ++n) top = std::max(top, M().nodes[n].position.z);
    EXPECT_NEAR(top, 2400.0f, 0.01f) << i;
  }
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);
  SrFit();
  SelectOnly(floor);
  ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
  const int corner = M().objects[floor].firstNode + 1;  // (4000, 0)
  M().PickNode(corner, 0);
  Cursor().CommitNodeSelection(0);
  ASSERT_EQ(Do(cmd::kDeleteNodes, 0), 1);
  QApplication::processEvents();
  const ObjectData& base = M().objects[floor];
  ASSERT_EQ(base.NodeCount(), 3);
  ASSERT_EQ(walls().size(), 3u) << "three walls left";
  // Each wall stands over one edge of the three-cornered floor.
  std::vector<std::pair<float, float>> spans;
  for (int i : walls()) {
    const ObjectData& w = M().objects[i];
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (int n = w.firstNode; n < w.lastNode; ++n) {
      const Vector3D p = M().nodes[n].position;
      lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y);
      hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y);
      EXPECT_TRUE(std::fabs(p.z) < 0.01f || std::fabs(p.z - 2400.0f) < 0.01f) << i << " " << p.z;
    }
    spans.push_back({hi[0] - lo[0], hi[1] - lo[1]});
  }
  std::sort(spans.begin(), spans.end());
  // Edges (0,0)-(4000,3000), (4000,3000)-(0,3000), (0,3000)-(0,0).
  const std::vector<std::pair<float, float>> want{{0, 3000}, {4000, 0}, {4000, 3000}};
  ASSERT_EQ(spans.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(spans[k].first, want[k].first, 0.01f) << k;
    EXPECT_NEAR(spans[k].second, want[k].second, 0.01f) << k;
  }
}

}  // namespace

namespace {

// Ctrl held while the drawing cursor moves in the perspective view: the
// cursor keeps its x and y and rises with the mouse, on an upright plane
// chosen by the view's azimuth (across x when the view looks mostly along
// x, i.e. |cos azimuth| of 0.5 or more, else across y).
TEST_F(SecondReadingTest, CtrlRaisesTheCursorOnAnUprightPlaneChosenByTheAzimuth) {
  SrFloor(0, 0, 4000, 3000, 0);
  ASSERT_EQ(Do(cmd::kViewKind, kPerspective), 1);
  // No snap, so that the floor's own points do not pull the rising cursor
  // back to their height.
  ASSERT_EQ(Do(cmd::kSnapsOff, 0), 1);
  ASSERT_EQ(Cursor().snapFlags, 0);
  auto& canvas = window->Canvas().canvas;
  const struct {
    float degrees;
    int axis;
  } cases[] = {{0.0f, 1}, {60.0f, 1}, {90.0f, 2}, {150.0f, 1}, {120.0f, 1}, {110.0f, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.degrees);
    canvas.view.azimuth = k.degrees * 3.14159265f / 180.0f;
    canvas.SetViewRotation();
    SrFit();
    ASSERT_EQ(Do(cmd::kDrawPoint, 0), 1);
    const QPoint at = Pixel({2000, 1500, 0});
    Hover(at);
    const Vector3D flat = Cursor().cursorPoint;
    EXPECT_NEAR(flat.z, 0.0f, 0.01f);
    float last = flat.z;
    for (int step = 1; step <= 3; ++step) {
      Send(QEvent::MouseMove, at - QPoint(0, 15 * step), Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
      QApplication::processEvents();
      EXPECT_GT(Cursor().cursorPoint.z, last) << step;
      last = Cursor().cursorPoint.z;
    }
    const Vector3D raised = Cursor().cursorPoint;
    EXPECT_EQ(canvas.workPlane.axis, k.axis);
    EXPECT_EQ(canvas.verticalPick, 1);
    EXPECT_NEAR(raised.x, flat.x, 0.01f);
    EXPECT_NEAR(raised.y, flat.y, 0.01f);
    EXPECT_GT(raised.z, 99.0f) << "the cursor rose with the mouse";
    QTest::keyClick(View(), Qt::Key_Escape);
    QTest::keyClick(View(), Qt::Key_Escape);
    QApplication::processEvents();
  }
}

}  // namespace

namespace {

// Esc while Float Nodes runs: the pass stops before it moves anything, the
// request is taken and the status line is cleared; asked again, it floats.
TEST_F(SecondReadingTest, EscDuringFloatNodesLeavesEveryNodeWhereItWas) {
  const int floor = SrFloor(0, 0, 4000, 3000, 0);
  SrFloor(-500, -500, 4500, 3500, 3000);
  SrFit();
  ASSERT_NO_FATAL_FAILURE(SelectAllNodesOf(floor));
  AnswerPrompts();
  typed = "100";
  AbortRequested = 1;  // as Esc sets it while the pass runs
  Do(cmd::kFloatNodes, 0);
  EXPECT_EQ(AbortRequested.load(), 0) << "the request was taken";
  for (int n = M().objects[floor].firstNode; n < M().objects[floor].lastNode; ++n)
    EXPECT_FLOAT_EQ(M().nodes[n].position.z, 0.0f) << n;
  EXPECT_EQ(window->PanelText(3).find("Floating Nodes"), std::string::npos) << window->PanelText(3);

  ASSERT_NO_FATAL_FAILURE(SelectAllNodesOf(floor));
  ASSERT_EQ(Do(cmd::kFloatNodes, 0), 1);
  for (int n = M().objects[floor].firstNode; n < M().objects[floor].lastNode; ++n)
    EXPECT_FLOAT_EQ(M().nodes[n].position.z, 2900.0f) << n;
}

}  // namespace

namespace {

// A rubber band dragged in the window over 300 small squares: all are
// taken; with Esc already pressed the pass stops at its first look, so only
// objects up to that point are taken, and the status line is cleared.
TEST_F(SecondReadingTest, EscStopsARubberBandOverABigModelInTheWindow) {
  for (int k = 0; k < 300; ++k) SrFloor(100.0f + 12 * k, 2500, 106.0f + 12 * k, 2550, 0);
  SrFit();
  auto band = [this] {
    const QPoint from = Pixel({-200, 3000, 0}), to = Pixel({3900, 2000, 0});
    Hover(from);
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 4; ++k) Send(QEvent::MouseMove, from + (to - from) * k / 4, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  };
  band();
  ASSERT_EQ(SrSelected().size(), 300u);
  EXPECT_EQ(window->PanelText(3).find("Updating Selection"), std::string::npos) << window->PanelText(3);

  SrKey(Qt::Key_Escape);
  Do(cmd::kSelectByRule, -1);  // none
  ASSERT_TRUE(SrSelected().empty());
  AbortRequested = 1;  // Esc pressed while the band is worked out
  band();
  EXPECT_EQ(AbortRequested.load(), 0) << "the request was taken";
  const std::vector<int> taken = SrSelected();
  EXPECT_LT(taken.size(), 300u);
  for (int i : taken) EXPECT_LE(i, 255) << "taken after Esc was seen";
  EXPECT_EQ(window->PanelText(3).find("Updating Selection"), std::string::npos) << window->PanelText(3);
}

}  // namespace

namespace {

// Select > By Type > Zero Area Planes: with a floor selected, only the
// closed planes whose corners enclose no area are selected afterwards (a
// floor drawn with its four corners on one line, one with every corner on
// one point); a line and a whole floor stay unselected.
TEST_F(SecondReadingTest, ZeroAreaPlanesSelectsOnlyClosedPlanesWithoutArea) {
  const int whole = SrFloor(0, 0, 4000, 3000, 0);
  const int flat = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 5000, 0}, {1000, 5000, 0}, {3000, 5000, 0}, {2000, 5000, 0}});
  const int dot = AddObject(kFloor, kObjSurface | kObjClosed, {{500, 6000, 0}, {500, 6000, 0}, {500, 6000, 0}});
  const int line = SrLine({0, 7000, 0}, {4000, 7000, 0});
  SrFit();
  SelectOnly(whole);
  ASSERT_EQ(SrSelected(), std::vector<int>{whole});
  ASSERT_EQ(Do(cmd::kSelectByType, -17), 1);
  EXPECT_EQ(SrSelected(), (std::vector<int>{flat, dot}));
  EXPECT_EQ(M().selectedCount, 2);
  (void)line;
}

}  // namespace

namespace {

// While a rubber band over 300 objects is worked out, the status bar of the
// window says so ("Updating Selection", " Please wait..."), read each time the
// progress bar moves; at the end the words are gone.
TEST_F(SecondReadingTest, TheStatusBarSaysUpdatingSelectionWhileABandOverABigModelIsWorkedOut) {
  for (int k = 0; k < 300; ++k) SrFloor(100.0f + 12 * k, 2500, 106.0f + 12 * k, 2550, 0);
  SrFit();
  auto* bar = window->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> seen;
  const QMetaObject::Connection watch = QObject::connect(bar, &QProgressBar::valueChanged, [&] {
    std::string all;
    for (int p = 0; p < 4; ++p) all += window->PanelText(p) + "|";
    all += window->LabelText();
    seen.push_back(all);
  });
  const QPoint from = Pixel({-200, 3000, 0}), to = Pixel({3900, 2000, 0});
  Hover(from);
  Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  for (int k = 1; k <= 4; ++k) Send(QEvent::MouseMove, from + (to - from) * k / 4, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();
  QObject::disconnect(watch);
  ASSERT_EQ(SrSelected().size(), 300u);
  ASSERT_FALSE(seen.empty()) << "the progress bar never moved";
  for (const std::string& s : seen) {
    EXPECT_NE(s.find("Updating Selection"), std::string::npos) << s;
    EXPECT_NE(s.find("Please wait..."), std::string::npos) << s;
  }
  std::string after;
  for (int p = 0; p < 4; ++p) after += window->PanelText(p) + "|";
  EXPECT_EQ(after.find("Updating Selection"), std::string::npos) << after;
}

}  // namespace

namespace {

// A bitmap of (200,100,50) under the plan on a mid-grey model background
// (128,128,128), in each raster mode, read back from the window's canvas at
// the picture's middle. By hand, per channel: Normal = src; Inverted = ~src;
// XORed = ~(src | dst) = (55,27,77); And = ~src | dst = (183,155,205).
TEST_F(SecondReadingTest, TheBackgroundBitmapsRasterModesOverAGreyBackground) {
  const std::string path = olx::testing::TestFolder() + "/plan.bmp";
  QImage source(40, 30, QImage::Format_RGB32);
  source.fill(QColor(200, 100, 50));
  ASSERT_TRUE(source.save(QString::fromStdString(path), "BMP"));
  SrFloor(0, 0, 4000, 3000, 0);
  SrFit();
  ASSERT_EQ(window->Canvas().background.Load(M(), path), 1);
  M().backgroundShown = 1;
  M().backgroundSize[0] = 4000.0f;
  M().backgroundSize[1] = 3000.0f;
  M().backgroundPosition[0] = M().backgroundPosition[1] = 0.0f;
  M().backgroundColour = 0x808080;
  struct Mode {
    int mode;
    QColor expected;
  };
  const Mode modes[] = {{0, QColor(200, 100, 50)},
                        {1, QColor(55, 155, 205)},
                        {2, QColor(55, 27, 77)},
                        {3, QColor(183, 155, 205)}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.mode);
    M().backgroundMode = m.mode;
    M().View()->Redraw(1);
    QApplication::processEvents();
    window->Canvas().canvas.Canvas()->Flush();
    const QImage* shown = window->Canvas().canvas.Canvas()->Image();
    ASSERT_NE(shown, nullptr);
    // Away from the floor's outline: a quarter of the way in.
    const QPoint at = Pixel({1000, 2200, 0});
    ASSERT_TRUE(shown->rect().contains(at));
    const QColor got = shown->pixelColor(at);
    EXPECT_EQ(got.red(), m.expected.red()) << at.x() << "," << at.y();
    EXPECT_EQ(got.green(), m.expected.green());
    EXPECT_EQ(got.blue(), m.expected.blue());
  }
  // The background around the picture is the model's grey.
  const QImage* shown = window->Canvas().canvas.Canvas()->Image();
  const QColor around = shown->pixelColor(Pixel({-600, 1500, 0}));
  EXPECT_EQ(around, QColor(128, 128, 128));
}

}  // namespace

namespace {

// A selected Bezier curve moved with the transform tool in plan: its XOR
// previews (the dotted curve at each place the mouse goes) come off the
// view exactly, so Esc leaves the picture as it was before the tool, to
// the pixel, and the curve where it was.
TEST_F(SecondReadingTest, EscAfterMovePreviewsOfACurveLeavesThePictureAsItWas) {
  const int line = AddObject(kLineType, kObjCurved, {{0, 0, 0}, {1000, 1500, 0}, {2000, 0, 0}, {3000, -1500, 0}, {4000, 0, 0}});
  const int first = M().objects[line].firstNode;
  for (int k = 1; k <= 3; ++k) M().nodes[first + k].type = kNodeBezier;
  SrFit();
  SelectOnly(line);
  M().View()->Redraw(1);
  auto picture = [this] { return Picture(); };
  Hover(QPoint(5, 5));
  const QImage before = picture();
  const std::vector<Vector3D> kept = [&] {
    std::vector<Vector3D> p;
    for (int n = M().objects[line].firstNode; n < M().objects[line].lastNode; ++n) p.push_back(M().nodes[n].position);
    return p;
  }();
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  Click(Pixel({2000, 0, 0}));  // off the origin marker, which a press would take up
  ASSERT_EQ(Cursor().GetDragState(), kDragTransform);
  for (const Vector3D& to : {Vector3D{2300, 200, 0}, Vector3D{2900, -400, 0}, Vector3D{3700, 650, 0}}) Hover(Pixel(to));
  ASSERT_NE(picture(), before) << "the previews are drawn";
  QWidget* keys = QApplication::focusWidget();
  QTest::keyClick(keys ? keys : static_cast<QWidget*>(View()), Qt::Key_Escape);
  QApplication::processEvents();
  if (Cursor().GetToolMode() != kToolSelect) QTest::keyClick(View(), Qt::Key_Escape);
  QApplication::processEvents();
  Hover(QPoint(5, 5));
  const QImage after = picture();
  int differ = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) differ += after.pixel(x, y) != before.pixel(x, y);
  EXPECT_EQ(differ, 0) << "pixels left behind by the curve's previews";
  for (int n = M().objects[line].firstNode, k = 0; n < M().objects[line].lastNode; ++n, ++k)
    EXPECT_LT(Distance3D(M().nodes[n].position, kept[std::size_t(k)]), 0.01f);
}

}  // namespace

namespace {

// Object Attribute Values with vectors, in the front view (looking along y):
// a floor holding the top value of the range (20 of 10..20) gets an upright
// vector from its centre of the view's marker size x 1 x 10 mm; one holding
// 17.5, three quarters of that. The drawn pixels (the picture with vectors
// less the one without) reach that far above each centre, to a pixel or two
// of the ticks.
TEST_F(SecondReadingTest, ValueVectorsAreTheMarkerSizeTimesTenTimesTheFractionLong) {
  const int top = SrFloor(0, 0, 4000, 3000, 0), half = SrFloor(6000, 0, 10000, 3000, 0);
  ASSERT_EQ(Do(cmd::kViewKind, kFrontElevation), 1);
  QApplication::processEvents();
  SrFit();
  const float marker = window->Canvas().canvas.view.markerSize;  // the view's marker ("point") size
  ASSERT_GT(marker, 0.0f);
  M().objects[top].attributes[0] = 20.0f;
  M().objects[half].attributes[0] = 17.5f;
  for (int i : {top, half}) M().objects[i].tags |= kTagValueSet;
  M().valueChannel = 0;
  M().valueRangeMin = 10.0f;
  M().valueRangeMax = 20.0f;
  M().displayMode = kDisplayValues;
  auto picture = [this](int options) {
    M().calcOptions = options;
    return RedrawnPicture();
  };
  const QImage without = picture(0), with = picture(kValueVectors);
  struct Case {
    int object;
    float fraction;
  };
  for (const Case& c : {Case{top, 1.0f}, Case{half, 0.75f}}) {
    SCOPED_TRACE(c.fraction);
    const Vector3D centre = M().objects[c.object].center;
    const QPoint foot = Pixel(centre);
    const QPoint head = Pixel(centre + Vector3D(0, 0, marker * c.fraction * 10.0f));
    ASSERT_GT(foot.y() - head.y(), 10) << "a vector long enough to measure";
    int highest = foot.y();
    for (int y = 0; y < with.height(); ++y)
      for (int x = foot.x() - 3; x <= foot.x() + 3; ++x)
        if (with.valid(x, y) && with.pixel(x, y) != without.pixel(x, y)) highest = std::min(highest, y);
    EXPECT_NEAR(highest, head.y(), 2) << "foot " << foot.y();
  }
}

}  // namespace

namespace {

// A light aimed straight down, drawn at full element detail in plan: its
// distribution web is the sphere at which it gives the zone's design
// illuminance, r = sqrt(1.0 x 400 / 100) x 1000 = 2000 mm by hand for an even
// distribution, an output of 400 and a design illuminance of 100; seen from
// above the web's drawn pixels reach r from the light and no farther.
TEST_F(SecondReadingTest, ALightsWebReachesTheDesignIlluminanceDistance) {
  ElementRecord lamp{};
  InitElementRecord(lamp);
  lamp.type = kElementLight;
  std::snprintf(lamp.name, sizeof lamp.name, "Even_Lamp");
  lamp.properties[0] = 400.0f;
  for (float& p : lamp.profile) p = 1.0f;
  const int element = program.Library().AddElement(lamp, 0);
  ASSERT_GE(element, 0);
  M().zones[1].designValues[11] = 100.0f;
  const Vector3D at(5000, 5000, 3000);
  const int light = AddObject(kElementLight, kObjLine, {at, {5000, 5000, 0}});
  M().objects[light].material = M().objects[light].alternate = element;
  M().objects[light].zone = 1;
  SrFloor(0, 0, 10000, 10000, 0);
  SrFit();
  Cursor().UpdateSelection(-1, 0);
  auto picture = [this](int detail) {
    M().elementDetail = detail;
    return RedrawnPicture();
  };
  const QImage plain = picture(0), web = picture(2);
  const QPoint centre = Pixel(at);
  const double reach = std::hypot(Pixel(at + Vector3D(2000, 0, 0)).x() - centre.x(), 0.0);
  ASSERT_GT(reach, 20.0);
  double farthest = 0.0;
  for (int y = 0; y < web.height(); ++y)
    for (int x = 0; x < web.width(); ++x)
      if (web.pixel(x, y) != plain.pixel(x, y)) farthest = std::max(farthest, std::hypot(x - centre.x(), y - centre.y()));
  EXPECT_NEAR(farthest, reach, 2.0);
}

}  // namespace

namespace {

// Esc during a move of 150 selected floors by mouse: the walk stops before
// the first object, so nothing moves, the request is taken and the status
// ("Transforming Objects") is cleared; the same move without Esc moves all.
TEST_F(SecondReadingTest, EscStopsALongMoveBetweenObjects) {
  std::vector<int> floors;
  for (int k = 0; k < 150; ++k) floors.push_back(SrFloor(100.0f + 40 * k, 2500, 120.0f + 40 * k, 2600, 0));
  SrFit();
  ASSERT_EQ(Do(cmd::kSelectByRule, -2), 1);
  ASSERT_EQ(SrSelected().size(), 150u);
  std::vector<float> xs;
  for (int i : floors) xs.push_back(M().objects[i].center.x);
  const QPoint from = Pixel({2000, 2550, 0}), to = Pixel({2000, 4550, 0});
  auto move = [&](bool esc) {
    EXPECT_EQ(Do(cmd::kTransformTool, 0), 1);
    Click(from);
    EXPECT_EQ(Cursor().GetDragState(), kDragTransform);
    Hover(to);
    if (esc) AbortRequested = 1;  // Esc pressed while the move is applied
    Send(QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  };
  move(true);
  EXPECT_EQ(AbortRequested.load(), 0) << "the request was taken";
  for (size_t k = 0; k < floors.size(); ++k) EXPECT_NEAR(M().objects[floors[k]].center.y, 2550.0f, 0.01f) << k;
  EXPECT_EQ(window->PanelText(3).find("Transforming"), std::string::npos) << window->PanelText(3);
  QTest::keyClick(View(), Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_EQ(SrSelected().size(), 150u);
  move(false);
  for (size_t k = 0; k < floors.size(); ++k) {
    EXPECT_NEAR(M().objects[floors[k]].center.y - 2550.0f, 2000.0f, 0.5f) << k;
    EXPECT_NEAR(M().objects[floors[k]].center.x, xs[k], 0.5f) << k;
  }
  QTest::keyClick(View(), Qt::Key_Escape);
}

}  // namespace
