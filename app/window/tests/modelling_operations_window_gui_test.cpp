// Modelling operations on the real main window: what an extrusion or a
// revolve from the transform page leaves selected is what the model counts
// as selected, before and after its Undo.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "common/geometry.h"
#include "common/length_units.h"
#include "commands/command_ids.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/transform_panel.h"
#include "panels/value_grid.h"
#include "panels/widgets/child_object_dialog.h"
#include "panels/widgets/parametric_page.h"
#include "panels/widgets/transform_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ModellingOperationsWindow : MainWindowTest {
  int zone = 0;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Hall";
    zone = M().AddZone(name);
  }
  // A closed square floor 1000 mm wide with its corner at x.
  int SquareFloor(float x) {
    const int o = M().AddObject(kFloor, kObjSurface | kObjClosed);
    M().objects[o].zone = zone;
    M().AddObjectNode(o, 0, x, 0, 0);
    M().AddObjectNode(o, 1, x + 1000.0f, 0, 0);
    M().AddObjectNode(o, 2, x + 1000.0f, 1000.0f, 0);
    M().AddObjectNode(o, 3, x, 1000.0f, 0);
    M().UpdateObjectGeometry(o);
    return o;
  }
  // Objects shown as selected once the canvas has drawn them.
  int ShownSelected() {
    QApplication::processEvents();
    int n = 0;
    for (int i = 0; i < M().objects.Count(); ++i)
      n += M().objects[i].state == kSelected || M().objects[i].state == kBeingSelected;
    return n;
  }
  // The value of a Selection page row by its caption (NaN when absent).
  double Row(const char* caption) {
    ValueGrid& g = window->SidePanel().Grid();
    for (int r = 0; r < g.RowCount(); ++r)
      if (g.GetRowCaption(r) == caption) return g.GetRowValue(r);
    return std::nan("");
  }
  int Apply(int kind, const char* a, const char* b, const char* c) {
    EXPECT_EQ(window->SidePanel().ShowPanelPage(7), 1);
    TransformPage& page = window->SidePanel().Transform();
    page.Kind()->setCurrentIndex(kind);
    const char* texts[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
      if (page.Edit(k)->isEnabled()) page.Edit(k)->setText(texts[k]);
    return page.ApplyTransform(false);
  }
};

struct KindCase {
  int kind;
  const char *a, *b, *c;
  int objectsAfter;  // the floor and what the operation made (without a cap)
  bool capped;       // an extrusion's top, when the option asks for it
};

TEST_F(ModellingOperationsWindow, ExtrusionsAndRevolvesCountWhatTheyLeaveSelected) {
  const KindCase cases[] = {
      {kPanelExtrudeVector, "0", "0", "2400", 5, true},  // four sides
      {kPanelExtrudeNormal, "2400", "0", "0", 5, true},
      {kPanelRevolve, "0", "90", "3", 1 + 3 * 4 * 2, false},  // two triangles a segment and edge
  };
  for (const KindCase& k : cases) {
    SCOPED_TRACE(k.kind);
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    for (int i = M().objects.Count() - 1; i >= 0; --i) M().DeleteObject(i);
    const int floor = SquareFloor(0.0f);
    program.Undo().Reset();
    SelectOnly(floor);
    ASSERT_EQ(M().selectedCount, 1);
    EXPECT_GT(Apply(k.kind, k.a, k.b, k.c), 0);
    EXPECT_EQ(M().objects.Count(), k.objectsAfter + (k.capped && M().IsOptionSet(kOptCapExtrusions) ? 1 : 0));
    const int shown = ShownSelected();
    EXPECT_GT(shown, 0);
    EXPECT_EQ(M().selectedCount, shown);
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
    EXPECT_EQ(M().objects.Count(), 1);
    EXPECT_EQ(M().selectedCount, ShownSelected());
  }
}

// A wall 4000 long and 2400 high along x from x0 at y = 0.
int PlainWall(Model3DClass& m, int zone, float x0) {
  const int o = m.AddObject(kWall, kObjSurface | kObjClosed);
  m.objects[o].zone = zone;
  m.AddObjectNode(o, 0, x0, 0, 0);
  m.AddObjectNode(o, 1, x0 + 4000.0f, 0, 0);
  m.AddObjectNode(o, 2, x0 + 4000.0f, 0, 2400.0f);
  m.AddObjectNode(o, 3, x0, 0, 2400.0f);
  m.UpdateObjectGeometry(o);
  return o;
}

// Insert > Child Object with two walls selected: a 1200 by 1800 window with
// a 600 sill in each, centred on its own wall, spanning heights 600 to 1800;
// the windows are the selection afterwards and one Undo takes both away.
TEST_F(ModellingOperationsWindow, ChildWindowsFromTheDialogSitOnTheirSillsInEachSelectedWall) {
  const int left = PlainWall(M(), zone, 0.0f), right = PlainWall(M(), zone, 6000.0f);
  program.Undo().Reset();
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  M().SelectObject(left, 0);
  M().SelectObject(right, 1);
  window->Editing().CommitSelection(0);
  ASSERT_EQ(M().selectedCount, 2);
  WithDialog<ChildObjectDialog>(cmd::kInsertChildObject, 0, [](ChildObjectDialog& d) {
    d.ChooseType(kWindow);
    const float sizes[3] = {1200.0f, 1800.0f, 600.0f};
    for (int row = 0; row < 3; ++row)
      d.Table()->item(row, 1)->setText(QString::fromStdString(FormatLengthText(GlobalLengthUnits, sizes[row])));
    d.findChild<QPushButton*>("ButtonOK")->click();
  });
  ASSERT_EQ(M().objects.Count(), 4);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const int wall = k == 0 ? left : right;
    const ObjectData& w = M().objects[2 + k];
    EXPECT_EQ(w.type, kWindow);
    EXPECT_EQ(w.link, wall);
    EXPECT_EQ(w.state, kSelected);
    EXPECT_NE(M().objects[wall].state, kSelected);
    float lowZ = 1e9f, highZ = -1e9f, lowX = 1e9f, highX = -1e9f;
    for (int n = w.firstNode; n < w.lastNode; ++n) {
      const Vector3D p = M().nodes[n].position;
      lowZ = std::min(lowZ, p.z);
      highZ = std::max(highZ, p.z);
      lowX = std::min(lowX, p.x);
      highX = std::max(highX, p.x);
    }
    EXPECT_NEAR(lowZ, 600.0f, 0.01f);
    EXPECT_NEAR(highZ, 1800.0f, 0.01f);
    const float centre = (k == 0 ? 0.0f : 6000.0f) + 2000.0f;
    EXPECT_NEAR(lowX, centre - 900.0f, 0.01f);
    EXPECT_NEAR(highX, centre + 900.0f, 0.01f);
  }
  EXPECT_EQ(M().selectedCount, 2);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
  EXPECT_EQ(M().objects.Count(), 2);
}

// Modify > Simplify asks its question, remembers the answer and one Undo
// takes the simplification back: by node count 3 every third node stays, by
// angle 5 the nodes on straight runs go and a right-angle corner stays.
TEST_F(ModellingOperationsWindow, SimplifyFromTheMenuKeepsTheNodesItsAnswerSays) {
  struct Case {
    int byAngle;
    const char* answer;
    std::vector<Vector3D> before, after;
  };
  std::vector<Vector3D> straight;
  for (int k = 0; k < 10; ++k) straight.push_back({1000.0f * float(k), 0.0f, 0.0f});
  const Case cases[] = {
      {0, "3", straight, {{0, 0, 0}, {3000, 0, 0}, {6000, 0, 0}, {9000, 0, 0}}},
      {1, "5.0", {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {2000, 1000, 0}, {2000, 2000, 0}},
       {{0, 0, 0}, {2000, 0, 0}, {2000, 2000, 0}}},
  };
  AnswerPrompts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    for (int i = M().objects.Count() - 1; i >= 0; --i) M().DeleteObject(i);
    const int line = M().AddObject(kLineType, kObjLine);
    for (const Vector3D& p : c.before) M().AddObjectNode(line, M().GetObjectNodeCount(line), p.x, p.y, p.z);
    M().UpdateObjectGeometry(line);
    program.Undo().Reset();
    M().SelectObject(line, 0);
    window->Editing().CommitSelection(0);
    prompts.clear();
    typed = c.answer;
    Do(cmd::kSimplify, c.byAngle);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], c.byAngle ? "Simplify by Angle|Delete nodes making an angle of less than (degrees):|5.0"
                                    : "Simplify by Node Count|Leave every Xth node (you can use fractions):|3");
    const ObjectData& o = M().objects[line];
    ASSERT_EQ(o.NodeCount(), int(c.after.size()));
    for (size_t k = 0; k < c.after.size(); ++k) {
      const Vector3D p = M().nodes[o.firstNode + int(k)].position;
      EXPECT_FLOAT_EQ(p.x, c.after[k].x) << k;
      EXPECT_FLOAT_EQ(p.y, c.after[k].y) << k;
    }
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
    EXPECT_EQ(M().objects[line].NodeCount(), int(c.before.size()));
  }
}

// Modify > Simplify > By Node Count with 0.25 on the floor (0, 0), (2000, 0),
// (4000, 0), (4000, 3000), (2000, 3000), (0, 3000): every 4th node goes,
// nodes 0 and 4, leaving the trapezium (2000, 0), (4000, 0), (4000, 3000),
// (0, 3000) of area (2 m + 4 m) / 2 x 3 m = 9 m2 (it was 12). The status bar
// then says " 2 nodes deleted." and the side panel counts 4 nodes.
TEST_F(ModellingOperationsWindow, SimplifyLeavesTheGeometryOfTheNodesKeptAndSaysHowManyWent) {
  AnswerPrompts();
  const int floor = AddObject(kFloor, kObjSurface | kObjClosed,
                              {{0, 0, 0}, {2000, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {2000, 3000, 0}, {0, 3000, 0}});
  ASSERT_NEAR(M().objects[floor].area, 12.0f, 1e-4f);
  program.Undo().Reset();
  SelectOnly(floor);
  typed = "0.25";
  Do(cmd::kSimplify, 0);
  QApplication::processEvents();
  const ObjectData& o = M().objects[floor];
  ASSERT_EQ(o.NodeCount(), 4);
  EXPECT_EQ(M().nodes[o.firstNode].position, Vector3D(2000, 0, 0));
  EXPECT_EQ(M().nodes[o.firstNode + 3].position, Vector3D(0, 3000, 0));
  EXPECT_NEAR(o.area, 9.0f, 1e-4f);
  EXPECT_EQ(window->PanelText(3), " 2 nodes deleted.");
  EXPECT_NEAR(Row("Nodes:"), 4.0, 1e-9);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
  EXPECT_EQ(M().objects[floor].NodeCount(), 6);
  EXPECT_NEAR(M().objects[floor].area, 12.0f, 1e-4f);
}

// Edit > Offset of a 4000 by 3000 floor by 500 and by -500: the copies are
// the outline moved 500 out and 500 in on every side (one each), each copy
// is the selection in place of its source, and Undo takes it away.
TEST_F(ModellingOperationsWindow, OffsetFromTheMenuMovesEveryEdgeByTheDistance) {
  AnswerPrompts();
  const Vector3D corners[4] = {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}};
  const float signX[4] = {-1, 1, 1, -1}, signY[4] = {-1, -1, 1, 1};
  int outward = 0;
  for (const char* answer : {"500", "-500"}) {
    SCOPED_TRACE(answer);
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    for (int i = M().objects.Count() - 1; i >= 0; --i) M().DeleteObject(i);
    const int floor = AddObject(kFloor, kObjSurface | kObjClosed, {corners[0], corners[1], corners[2], corners[3]});
    program.Undo().Reset();
    SelectOnly(floor);
    typed = FormatLengthText(GlobalLengthUnits, std::stof(answer));
    Do(cmd::kOffset);
    ASSERT_EQ(M().objects.Count(), 2);
    const ObjectData& copy = M().objects[1];
    ASSERT_EQ(copy.NodeCount(), 4);
    // Out or in: the first corner tells, the others must agree.
    const Vector3D first = M().nodes[copy.firstNode].position;
    const float out = first.x < 0.0f ? 1.0f : -1.0f;
    outward += out > 0.0f;
    for (int k = 0; k < 4; ++k) {
      const Vector3D p = M().nodes[copy.firstNode + k].position;
      EXPECT_NEAR(p.x, corners[k].x + out * 500.0f * signX[k], 0.01f) << k;
      EXPECT_NEAR(p.y, corners[k].y + out * 500.0f * signY[k], 0.01f) << k;
      EXPECT_NEAR(p.z, 0.0f, 0.01f) << k;
    }
    EXPECT_EQ(copy.state, kSelected);
    EXPECT_NE(M().objects[floor].state, kSelected);
    EXPECT_EQ(M().selectedCount, ShownSelected());
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
    EXPECT_EQ(M().objects.Count(), 1);
  }
  EXPECT_EQ(outward, 1) << "the two signs offset to opposite sides";
}

// Edit > Offset of 100 selected floors: the progress bar moves on every 21st
// floor only, to that count over the selected count, which stays 100 while
// the copies take their sources' places (21 of 100 reads 21 %), and is
// hidden when the offset ends.
TEST_F(ModellingOperationsWindow, OffsetOfAHundredFloorsMovesTheBarEveryTwentyFirstFloor) {
  AnswerPrompts();
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  for (int i = M().objects.Count() - 1; i >= 0; --i) M().DeleteObject(i);
  for (int k = 0; k < 100; ++k) {
    const float x = 2000.0f * float(k);
    AddObject(kFloor, kObjSurface | kObjClosed, {{x, 0, 0}, {x + 1000, 0, 0}, {x + 1000, 1000, 0}, {x, 1000, 0}});
  }
  for (int i = 0; i < 100; ++i) M().SelectObject(i, 1);  // each added to the selection
  window->Editing().CommitSelection(0);
  ASSERT_EQ(M().selectedCount, 100);
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);
  // Only the offset's own steps (the links and the redraw show theirs).
  std::vector<std::pair<int, int>> moves;  // bar value, selected count then
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
    if (window->PanelText(2).find("Offseting Objects") != std::string::npos) moves.push_back({v, M().selectedCount});
  });
  typed = FormatLengthText(GlobalLengthUnits, 100.0f);
  QAction* offset = window->findChild<QAction*>("MenuEditOffset");
  ASSERT_NE(offset, nullptr);
  ASSERT_TRUE(offset->isEnabled());
  offset->trigger();
  ASSERT_EQ(M().objects.Count(), 200);
  ASSERT_EQ(moves.size(), 4u);
  for (size_t k = 0; k < moves.size(); ++k) {
    const int done = 21 * int(k + 1);
    EXPECT_EQ(moves[k].second, 100) << done;
    EXPECT_EQ(moves[k].first, done) << "floors done of 100, in per cent";
  }
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(M().selectedCount, 100) << "the copies are the selection";
}

// The Parametric Objects page's Rectangular Zone, 8000 by 5000 by 2400 at
// the origin: "&Create New Object" makes the floor with those corners,
// extruded to 2400 in a new zone named as the user answers, and what it
// built is the counted selection.
TEST_F(ModellingOperationsWindow, TheParametricPageBuildsARectangularZone) {
  ParametricPage* page = window->findChild<ParametricPage*>();
  ASSERT_NE(page, nullptr);
  AnswerPrompts();
  typed = "Lobby";
  page->ShowKind(1);
  const float values[10] = {8000, 5000, 2400, 0, 0, 0, 0, 0, 0, 0};
  for (int row : {0, 1, 2, 7, 8, 9}) {
    QTableWidgetItem* item = page->Table()->item(row, 2);
    ASSERT_NE(item, nullptr) << row;
    item->setText(QString::fromStdString(FormatLengthText(GlobalLengthUnits, values[row])));
  }
  const int zonesBefore = M().GetZoneCount();
  page->CreateButton()->click();
  QApplication::processEvents();
  ASSERT_GE(M().objects.Count(), 5);
  const ObjectData& floor = M().objects[0];
  EXPECT_EQ(floor.type, kFloor);
  const Vector3D corners[4] = {{0, 0, 0}, {8000, 0, 0}, {8000, 5000, 0}, {0, 5000, 0}};
  ASSERT_EQ(floor.NodeCount(), 4);
  for (int k = 0; k < 4; ++k) {
    const Vector3D p = M().nodes[floor.firstNode + k].position;
    EXPECT_NEAR(p.x, corners[k].x, 0.01f) << k;
    EXPECT_NEAR(p.y, corners[k].y, 0.01f) << k;
    EXPECT_NEAR(p.z, corners[k].z, 0.01f) << k;
  }
  EXPECT_NEAR(floor.vector.z, 2400.0f, 0.01f);
  EXPECT_EQ(M().GetZoneCount(), zonesBefore + 1);
  EXPECT_STREQ(M().GetZoneName(floor.zone, 0), "Lobby");
  float top = 0.0f;
  for (int n = 0; n < M().nodes.Count(); ++n) top = std::max(top, M().nodes[n].position.z);
  EXPECT_NEAR(top, 2400.0f, 0.01f);
  EXPECT_EQ(M().selectedCount, ShownSelected());
  EXPECT_GT(M().selectedCount, 0);
}

// Modify > Intersect on two perpendicular lines that stop short of each
// other moves both nearest ends to the crossing; on two parallel lines it
// says they do not cross and moves nothing.
TEST_F(ModellingOperationsWindow, IntersectMeetsAtTheCrossingAndRefusesParallelLines) {
  const int a = AddObject(kLineType, kObjLine, {{0, 0, 0}, {3000, 0, 0}});
  const int b = AddObject(kLineType, kObjLine, {{5000, 1000, 0}, {5000, 4000, 0}});
  program.Undo().Reset();
  SelectOnly(a);
  M().SelectObject(b, 1);
  window->Editing().CommitSelection(0);
  ASSERT_EQ(M().selectedCount, 2);
  EXPECT_EQ(Do(cmd::kIntersectLines), 1);
  const Vector3D endA = M().nodes[M().objects[a].firstNode + 1].position;
  const Vector3D endB = M().nodes[M().objects[b].firstNode].position;
  EXPECT_NEAR(Distance3D(endA, Vector3D(5000, 0, 0)), 0.0f, 0.01f);
  EXPECT_NEAR(Distance3D(endB, Vector3D(5000, 0, 0)), 0.0f, 0.01f);

  const int c = AddObject(kLineType, kObjLine, {{0, 2000, 0}, {3000, 2000, 0}});
  const int d = AddObject(kLineType, kObjLine, {{0, 3000, 0}, {3000, 3000, 0}});
  SelectOnly(c);
  M().SelectObject(d, 1);
  window->Editing().CommitSelection(0);
  boxes.shown.clear();
  Do(cmd::kIntersectLines);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_NE(boxes.shown.back().find("do not cross"), std::string::npos) << boxes.shown.back();
  EXPECT_EQ(M().nodes[M().objects[c].firstNode + 1].position, Vector3D(3000, 2000, 0));
  EXPECT_EQ(M().nodes[M().objects[d].firstNode + 1].position, Vector3D(3000, 3000, 0));
}

// Modify > Intersect on skew lines: A from (0, 0, 0) to (3000, 0, 0) and B
// from (5000, 4000, 1000) to (5000, 1000, 1000). The nearest ends are A's
// (3000, 0, 0) and B's (5000, 1000, 1000); the plane of the end points has
// the normal (2000, 1000, 1000) x (2000, 4000, 1000) = (-3e6, 0, 6e6), along
// (-1, 0, 2). The plane through B's end segment square to it has the normal
// (0, 1, 0) x (-1, 0, 2) = (2, 0, 1): 2x + z = 2 x 5000 + 1000 = 11000,
// which A's line (y = z = 0) meets at x = 5500. Both ends move there.
TEST_F(ModellingOperationsWindow, IntersectOfSkewLinesMeetsOnThePlaneSquareToTheEnds) {
  const int a = AddObject(kLineType, kObjLine, {{0, 0, 0}, {3000, 0, 0}});
  const int b = AddObject(kLineType, kObjLine, {{5000, 4000, 1000}, {5000, 1000, 1000}});
  program.Undo().Reset();
  SelectOnly(a);
  M().SelectObject(b, 1);
  window->Editing().CommitSelection(0);
  ASSERT_EQ(M().selectedCount, 2);
  EXPECT_EQ(Do(cmd::kIntersectLines), 1);
  const Vector3D endA = M().nodes[M().objects[a].firstNode + 1].position;
  const Vector3D endB = M().nodes[M().objects[b].firstNode + 1].position;
  EXPECT_NEAR(Distance3D(endA, Vector3D(5500, 0, 0)), 0.0f, 0.05f) << endA.x << " " << endA.y << " " << endA.z;
  EXPECT_NEAR(Distance3D(endB, Vector3D(5500, 0, 0)), 0.0f, 0.05f);
  EXPECT_EQ(M().nodes[M().objects[a].firstNode].position, Vector3D(0, 0, 0));
  EXPECT_EQ(M().nodes[M().objects[b].firstNode].position, Vector3D(5000, 4000, 1000));
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
  EXPECT_EQ(M().nodes[M().objects[a].firstNode + 1].position, Vector3D(3000, 0, 0));
  EXPECT_EQ(M().nodes[M().objects[b].firstNode + 1].position, Vector3D(5000, 1000, 1000));
}

}  // namespace
