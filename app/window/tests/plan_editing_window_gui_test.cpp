// Editing and drawing in plan on the real main window: a node held inside
// its parent surface carried by the mouse, Select menu rules picked from the
// menu bar with and without Alt, curve previews of the transform tools, and
// a speaker's coverage plot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <vector>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/tests/plan_canvas_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/canvas_surface.h"
#include "canvas/curves.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/escape.h"
#include "libraries/element_record.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PlanEditingTest : PlanCanvasTest {
  // Esc to the focused control, as the keyboard sends it, until the
  // transform tool is off.
  void EscapeTool() {
    QWidget* keys = QApplication::focusWidget();
    QTest::keyClick(keys ? keys : static_cast<QWidget*>(View()), Qt::Key_Escape);
    QApplication::processEvents();
    if (Cursor().GetToolMode() != kToolSelect) QTest::keyClick(View(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Cursor().GetToolMode(), kToolSelect);
  }
  static int Differing(const QImage& a, const QImage& b) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
  }
};

// A 4000 mm square floor with a 1000 mm square opening whose first corner
// is held inside it. Carried to (3000, 3000) the corner follows; carried on
// to (4600, 3000), outside the floor, it stays at (3000, 3000), and is put
// down there.
TEST_F(PlanEditingTest, ANodeHeldInsideItsParentStopsAtTheLastPlaceInside) {
  const int floor = AddObject(kFloor, kObjSurface | kObjClosed,
                              {{0, 0, 0}, {4000, 0, 0}, {4000, 4000, 0}, {0, 4000, 0}});
  const int opening = AddObject(kFloor, kObjSurface | kObjClosed,
                                {{1000, 1000, 0}, {2000, 1000, 0}, {2000, 2000, 0}, {1000, 2000, 0}});
  ASSERT_GE(opening, 0);
  AddObject(kLineType, kObjLine, {{6800, 4000, 0}, {7000, 4000, 0}});  // widens the view
  M().objects[opening].flags |= kObjLinkedChild;
  M().objects[opening].link = floor;
  M().objects[floor].flags |= kObjHasChildren;
  const int node = M().objects[opening].firstNode;
  M().nodes[node].type = kNodeConstrained;
  M().nodes[node].flags |= kNodeInsideParent;
  M().nodes[node].link = floor;
  M().UpdateInterface(kEvObjects);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  QApplication::processEvents();
  // The whole floor and the point beyond it are on the canvas.
  const QPoint outside = Pixel({4600, 3000, 0});
  ASSERT_TRUE(View()->rect().adjusted(10, 10, -10, -10).contains(outside)) << "the view shows 4600 mm: " << outside.x() << "," << outside.y() << " in " << View()->width() << "x" << View()->height() << " origin at " << Pixel({0, 0, 0}).x() << "," << Pixel({0, 0, 0}).y();

  SelectOnly(opening);
  ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
  ASSERT_TRUE(M().nodeEditing);
  const QPoint at = Pixel(M().nodes[node].position);
  Click(at);  // selects the corner
  ASSERT_EQ(M().nodes[node].state, kSelected);
  ASSERT_EQ(M().selectedNodeCount, 1);
  Click(at);  // takes it up
  ASSERT_EQ(Cursor().GetDragState(), kDragNode);

  const QPoint inside = Pixel({3000, 3000, 0});
  Hover(inside);
  const Vector3D accepted = Cursor().startPoint;
  EXPECT_NEAR(accepted.x, 3000.0f, 30.0f);
  EXPECT_NEAR(accepted.y, 3000.0f, 30.0f);
  Hover(outside);
  EXPECT_LT(Distance3D(Cursor().startPoint, accepted), 0.01f) << "the band stays at the last place inside";
  Click(outside);
  EXPECT_NE(Cursor().GetDragState(), kDragNode);
  EXPECT_LT(Distance3D(M().nodes[node].position, accepted), 0.01f)
      << M().nodes[node].position.x << ", " << M().nodes[node].position.y;
}

// Select > By Type picked from the menu bar: with Alt held it takes the
// points and open polylines (one node, or several on an object neither
// a line nor closed), whatever the type; without, the objects of the type.
// Alt adds, as Shift does. Select > By Attributes > Shaded Surfaces then
// takes the tagged objects alone.
TEST_F(PlanEditingTest, SelectByTypeWithAltTakesPointsAndOpenPolylines) {
  const int floor = AddObject(kFloor, kObjSurface | kObjClosed,
                              {{0, 0, 0}, {4000, 0, 0}, {4000, 4000, 0}, {0, 4000, 0}});
  const int line = AddObject(kLineType, kObjLine, {{5000, 0, 0}, {6000, 0, 0}});
  const int point = AddObject(kLineType, 0, {{5000, 2000, 0}});
  const int polyline = AddObject(kLineType, 0, {{5000, 3000, 0}, {6000, 3000, 0}, {6000, 4000, 0}});
  M().objects[line].tags |= 32;
  M().UpdateInterface(kEvObjects);
  QApplication::processEvents();
  auto selected = [this] {
    std::vector<int> s;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].state == kSelected) s.push_back(i);
    return s;
  };
  QAction* byType = window->ActionFor(cmd::kSelectByType, kFloor);
  ASSERT_NE(byType, nullptr);
  ASSERT_TRUE(byType->isEnabled());
  byType->trigger();
  QApplication::processEvents();
  EXPECT_EQ(selected(), (std::vector<int>{floor}));

  QTest::keyPress(window->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
  ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
  byType->trigger();
  QApplication::processEvents();
  QTest::keyRelease(window->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
  ASSERT_FALSE(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
  EXPECT_EQ(selected(), (std::vector<int>{floor, point, polyline})) << "Alt adds to the selection";

  QAction* shaded = window->ActionFor(cmd::kSelectTagged, 32);
  ASSERT_NE(shaded, nullptr);
  shaded->trigger();
  QApplication::processEvents();
  EXPECT_EQ(selected(), (std::vector<int>{line}));
}

// A selected Bezier curve rotated and scaled with the transform tools in
// plan: each XOR preview (the dotted curve, its node crosses and edges at
// the place the mouse goes) comes off the view exactly when the mouse moves
// on, so the picture after three places is the picture of the last place
// alone; Esc then leaves the picture as it was before the tool, to the
// pixel, and the curve where it was.
TEST_F(PlanEditingTest, RotateAndScalePreviewsOfACurveComeOffExactly) {
  const int line =
      AddObject(kLineType, kObjCurved, {{0, 0, 0}, {1000, 1500, 0}, {2000, 0, 0}, {3000, -1500, 0}, {4000, 0, 0}});
  const int first = M().objects[line].firstNode;
  for (int k = 1; k <= 3; ++k) M().nodes[first + k].type = kNodeBezier;
  M().UpdateInterface(kEvObjects);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  QApplication::processEvents();
  SelectOnly(line);
  std::vector<Vector3D> kept;
  for (int n = first; n < M().objects[line].lastNode; ++n) kept.push_back(M().nodes[n].position);
  for (int tool : {cmd::kTransformRotate, cmd::kTransformScale}) {
    SCOPED_TRACE(tool);
    // The picture with the tool's preview after the mouse went through
    // `places`; Esc ends the tool and gives the picture after it.
    auto previewed = [&](std::initializer_list<Vector3D> places, QImage& ended) {
      M().View()->Redraw(1);
      Hover(QPoint(5, 5));
      const QImage before = Picture();
      EXPECT_EQ(Do(tool, 0), 1);
      Click(Pixel({2000, 0, 0}));  // off the origin marker, which a press would take up
      EXPECT_EQ(Cursor().GetDragState(), kDragTransform);
      for (const Vector3D& to : places) Hover(Pixel(to));
      const QImage shown = Picture();
      EXPECT_NE(shown, before) << "the previews are drawn";
      EscapeTool();
      Hover(QPoint(5, 5));
      ended = Picture();
      EXPECT_EQ(Differing(ended, before), 0) << "pixels left behind after Esc";
      return shown;
    };
    QImage ended;
    const QImage last = previewed({Vector3D{3700, 900, 0}}, ended);
    const QImage walked =
        previewed({Vector3D{2600, 300, 0}, Vector3D{3100, -700, 0}, Vector3D{3700, 900, 0}}, ended);
    EXPECT_EQ(Differing(walked, last), 0) << "pixels of earlier previews left on the view";
    for (int n = first, k = 0; n < M().objects[line].lastNode; ++n, ++k)
      EXPECT_LT(Distance3D(M().nodes[n].position, kept[std::size_t(k)]), 0.01f);
  }
}

// Two nodes of a Bezier curve carried in node mode: the preview's smooth
// handle mirrors the carried one, at its own length, or at equal length
// with Shift. Shift pressed half-way through the drag: the preview drawn
// before comes off all the same, so the picture after a place without
// Shift and one with it is the picture of the second place alone.
TEST_F(PlanEditingTest, ShiftPressedWhileCarryingHandlesTakesTheEarlierPreviewOff) {
  const int line =
      AddObject(kLineType, kObjCurved, {{0, 0, 0}, {1000, 1500, 0}, {2000, 0, 0}, {3000, -600, 0}, {4000, 0, 0}});
  const int first = M().objects[line].firstNode;
  for (int k = 1; k <= 3; ++k) M().nodes[first + k].type = kNodeBezier;
  M().nodes[first + 2].flags |= kNodeSmoothHandle;
  M().UpdateInterface(kEvObjects);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  QApplication::processEvents();
  SelectOnly(line);
  ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
  ASSERT_TRUE(M().nodeEditing);
  struct Place {
    Vector3D at;
    Qt::KeyboardModifiers mods;
  };
  // The picture while the first two nodes are carried through `places`.
  auto carried = [&](std::initializer_list<Place> places) {
    for (int n = first; n < M().objects[line].lastNode; ++n) M().nodes[n].state = kNotSelected;
    M().nodes[first].state = M().nodes[first + 1].state = kSelected;
    M().selectedNodeCount = 2;
    M().currentNode = first + 1;
    M().View()->Redraw(1);
    const QPoint grip = Pixel(M().nodes[first + 1].position);
    Hover(grip);
    Send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(Cursor().GetDragState(), kDragNode);
    for (const Place& p : places) {
      Send(QEvent::MouseMove, Pixel(p.at), Qt::NoButton, Qt::NoButton, p.mods);
      QApplication::processEvents();
    }
    const QImage shown = Picture();
    QWidget* keys = QApplication::focusWidget();
    QTest::keyClick(keys ? keys : static_cast<QWidget*>(View()), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_NE(Cursor().GetDragState(), kDragNode);
    return shown;
  };
  const QImage direct = carried({{{1300, 2100, 0}, Qt::ShiftModifier}});
  const QImage plainThenShift =
      carried({{{1300, 2100, 0}, Qt::NoModifier}, {{1300, 2100, 0}, Qt::ShiftModifier}});
  const QImage plain = carried({{{1300, 2100, 0}, Qt::NoModifier}});
  EXPECT_NE(plain, direct) << "Shift changes the mirrored handle";
  EXPECT_EQ(Differing(direct, plainThenShift), 0) << "pixels of the preview drawn without Shift left on the view";
}

// Spline, fillet and arc curves moved, rotated and scaled with the
// transform tools in plan. No full redraw comes between the pictures
// compared: the picture after three places is the picture of the last
// place alone, and after Esc the tool taken up again and moved straight to
// that place shows the same, so no preview was left behind by the moves or
// by Esc.
TEST_F(PlanEditingTest, CurvePreviewsOfEveryKindComeOffWithoutARedraw) {
  struct Kind {
    const char* name;
    std::vector<int> types;  // of nodes 1..3
    float radius;
  };
  const Kind kinds[] = {{"spline", {kNodeSpline, kNodeSpline, kNodeSpline}, 0.0f},
                        {"fillet", {kNodeFillet, kNodeEditable, kNodeFillet}, 600.0f},
                        {"arc", {kNodeArc, kNodeEditable, kNodeEditable}, 0.0f}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    M().NewModel();
    std::string zone = "Room";
    M().AddZone(zone);
    M().currentZone = 1;
    const int line =
        AddObject(kLineType, kObjCurved, {{0, 0, 0}, {1000, 1500, 0}, {2000, 0, 0}, {3000, -1500, 0}, {4000, 0, 0}});
    const int first = M().objects[line].firstNode;
    for (int k = 1; k <= 3; ++k) {
      M().nodes[first + k].type = kind.types[std::size_t(k - 1)];
      M().nodes[first + k].modifier = kind.radius;
    }
    M().UpdateInterface(kEvObjects);
    ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
    QApplication::processEvents();
    SelectOnly(line);
    for (int tool : {cmd::kTransformTool, cmd::kTransformRotate, cmd::kTransformScale}) {
      SCOPED_TRACE(tool);
      auto take = [&] {
        EXPECT_EQ(Do(tool, 0), 1);
        Click(Pixel({2000, 0, 0}));  // off the origin marker, which a press would take up
        EXPECT_EQ(Cursor().GetDragState(), kDragTransform);
      };
      const Vector3D to{3700, 900, 0};
      M().View()->Redraw(1);
      const QImage before = Picture();
      take();
      Hover(Pixel(to));
      const QImage last = Picture();
      EXPECT_GT(Differing(last, before), 50) << "the previews are drawn";
      EscapeTool();
      M().View()->Redraw(1);
      take();
      for (const Vector3D& p : {Vector3D{2600, 300, 0}, Vector3D{3100, -700, 0}, to}) Hover(Pixel(p));
      EXPECT_EQ(Differing(Picture(), last), 0) << "pixels of earlier previews left on the view";
      EscapeTool();
      take();
      Hover(Pixel(to));
      EXPECT_EQ(Differing(Picture(), last), 0) << "pixels left on the view by Esc";
      EscapeTool();
    }
  }
}

// Display > Rough Sketch on the small house in perspective: the sketch is
// drawn with hidden lines left out and the status says "Done."; Esc pressed
// while it runs stops it, says "Done." and goes back to the model display.
TEST_F(PlanEditingTest, EscDuringTheRoughSketchGoesBackToTheModel) {
  M().modified = 0;  // the fixture's room: nothing to save
  ASSERT_TRUE(program.OpenModelFile(olx::testing::SourceDir() + "/data/samples/small_house.olx"));
  ASSERT_EQ(Do(cmd::kViewKind, kPerspective), 1);
  QApplication::processEvents();
  ASSERT_EQ(Do(cmd::kDisplayMode, kDisplayRoughSketch), 1);
  QApplication::processEvents();
  EXPECT_EQ(M().displayMode, kDisplayRoughSketch);
  EXPECT_EQ(window->PanelText(3), "Done.");
  const QImage sketch = Picture();
  // Esc waiting when the sketch starts again, once the keys are due to be
  // looked at (the poll's interval since the last look has passed): the
  // sketch's first look finds it.
  QElapsedTimer sinceLastLook;
  sinceLastLook.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sinceLastLook.elapsed() > 2 * kEscapePollIntervalMs; }, 10000));
  QCoreApplication::postEvent(View(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  M().View()->Redraw(1);
  EXPECT_EQ(M().displayMode, kDisplayModel);
  EXPECT_EQ(window->PanelText(3), "Done.");
  EXPECT_NE(Differing(Picture(), sketch), 0);
}

// A floor's corner carried in node mode with "Display interactive
// distances" on: the band's two lines carry their lengths at their middles
// (the picture differs from the one with the option off there, and only
// near there), and the labels of an earlier place come off with its band.
TEST_F(PlanEditingTest, TheCarriedNodesBandLabelsItsLinesAndTakesThemOff) {
  const int floor = AddObject(kFloor, kObjSurface | kObjClosed,
                              {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  AddObject(kLineType, kObjLine, {{-1000, -1000, 0}, {7000, 5000, 0}});  // widens the view
  M().UpdateInterface(kEvObjects);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  QApplication::processEvents();
  SelectOnly(floor);
  ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
  const int corner = M().objects[floor].firstNode + 2;
  const Vector3D to{4600, 2400, 0};
  // The picture while the corner is carried through `places`.
  auto carried = [&](bool distances, std::initializer_list<Vector3D> places) {
    M().options2 = distances ? M().options2 | 2048 : M().options2 & ~2048;
    for (int n = M().objects[floor].firstNode; n < M().objects[floor].lastNode; ++n) M().nodes[n].state = kNotSelected;
    M().selectedNodeCount = 0;
    M().View()->Redraw(1);
    const QPoint grip = Pixel(M().nodes[corner].position);
    Click(grip);  // selects the corner
    Click(grip);  // takes it up
    EXPECT_EQ(Cursor().GetDragState(), kDragNode);
    for (const Vector3D& p : places) Hover(Pixel(p));
    const QImage shown = Picture();
    QWidget* keys = QApplication::focusWidget();
    QTest::keyClick(keys ? keys : static_cast<QWidget*>(View()), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_NE(Cursor().GetDragState(), kDragNode);
    EXPECT_LT(Distance3D(M().nodes[corner].position, Vector3D{4000, 3000, 0}), 0.01f) << "Esc puts nothing down";
    return shown;
  };
  const QImage plain = carried(false, {to});
  const QImage labelled = carried(true, {to});
  const QImage walked = carried(true, {Vector3D{5200, 3600, 0}, Vector3D{3500, 2000, 0}, to});
  EXPECT_EQ(Differing(walked, labelled), 0) << "labels of earlier places left on the view";
  // Where the labels differ from the plain band: near the middles of the
  // lines from the carried corner to (4000, 0) and to (0, 3000) alone.
  const QPoint middles[2] = {Pixel(MidPoint(to, Vector3D{4000, 0, 0})), Pixel(MidPoint(to, Vector3D{0, 3000, 0}))};
  int near[2] = {0, 0}, elsewhere = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) == labelled.pixel(x, y)) continue;
      bool counted = false;
      for (int k = 0; k < 2 && !counted; ++k)
        if (std::abs(x - middles[k].x()) <= 50 && std::abs(y - middles[k].y()) <= 20) ++near[k], counted = true;
      elsewhere += !counted;
    }
  EXPECT_GT(near[0], 10);
  EXPECT_GT(near[1], 10);
  EXPECT_EQ(elsewhere, 0);
}

// A speaker aimed straight down, drawn at full element detail in plan: its
// coverage plot's radius is profile x (level x value 1 / 120) + 1000 mm;
// by hand, an even profile of 1, a level of 100 and a value 1 of 1200 give
// 1 x (100 x 1200 / 120) + 1000 = 2000 mm. Seen from above the plot's drawn
// pixels reach that far from the speaker and no farther.
TEST_F(PlanEditingTest, ASpeakersPlotReachesItsScaledProfilePlusOneMetre) {
  ElementRecord box{};
  InitElementRecord(box);
  box.type = kElementSpeaker;
  std::snprintf(box.name, sizeof box.name, "Even_Speaker");
  box.properties[0] = 100.0f;
  for (float& p : box.profile) p = 1.0f;
  const int element = program.Library().AddElement(box, 0);
  ASSERT_GE(element, 0);
  const Vector3D at(5000, 5000, 3000);
  const int speaker = AddObject(kElementSpeaker, kObjLine, {at, {5000, 5000, 0}});
  M().objects[speaker].material = M().objects[speaker].alternate = element;
  M().objects[speaker].exposed = 1200.0f;
  AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {10000, 0, 0}, {10000, 10000, 0}, {0, 10000, 0}});
  M().UpdateInterface(kEvObjects);
  ASSERT_EQ(Do(cmd::kZoomToObjects, 0), 1);
  QApplication::processEvents();
  Cursor().UpdateSelection(-1, 0);
  auto picture = [this](int detail) {
    M().elementDetail = detail;
    return RedrawnPicture();
  };
  const QImage plain = picture(0), plot = picture(2);
  const QPoint centre = Pixel(at);
  const double reach = std::abs(Pixel(at + Vector3D(2000, 0, 0)).x() - centre.x());
  ASSERT_GT(reach, 20.0);
  double farthest = 0.0;
  for (int y = 0; y < plot.height(); ++y)
    for (int x = 0; x < plot.width(); ++x)
      if (plot.pixel(x, y) != plain.pixel(x, y))
        farthest = std::max(farthest, std::hypot(x - centre.x(), y - centre.y()));
  EXPECT_NEAR(farthest, reach, 2.0);
}

}  // namespace
