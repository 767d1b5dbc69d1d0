// The Cursor Input boxes and the side panels' number boxes on the real main
// window, driven as a user drives them: mouse events on the plan canvas,
// keys typed into the boxes. The sign a typed offset or angle takes from the
// mouse, the axis held by proximity, polar entry in metres, the live preview
// of a typed scale, the focus and the resets after a tool starts, a letter
// typed into a box, one undo step for a typed revolve, and Page Up, Page
// Down and Enter in each family of number boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/window/command_entry_box.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/angles.h"
#include "common/calendar.h"
#include "common/geometry.h"
#include "common/length_units.h"
#include "common/undo_step_codes.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "testing/eventually.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct CursorBoxesWindowTest : MainWindowTest {
  int wall = -1;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1700, 900);  // wide enough that the zone bar shows the boxes
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    UseNewModelView();
    ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
    QApplication::processEvents();
    wall = CbFirstPickable();
    ASSERT_GE(wall, 0) << "the sample shows an object to press on";
    SelectOnly(wall);
  }

  CursorInputPanel* Panel() { return window->findChild<CursorInputPanel*>("PanelCursor"); }
  QLineEdit* Box(int axis) { return Panel()->edits[axis]; }
  QCheckBox* Lock(int axis) { return Panel()->locks[axis]; }
  ModelCanvasWidget* View() { return window->View(); }
  EditCursorClass& Cursor() { return window->Editing(); }
  Canvas3DClass& Canvas() { return window->Canvas().canvas; }
  // The user's units as the program applies them: its settings and the
  // lengths the panels read and write.
  void SetUnits(int mode) {
    program.Settings().units = mode;
    GlobalLengthUnits.SetUnitMode(mode);
  }
  void TearDown() override {
    GlobalLengthUnits.SetUnitMode(keptUnits);
    MainWindowTest::TearDown();
  }
  int keptUnits = GlobalLengthUnits.GetUnitMode();
  // Brings the side-panel page holding the widget to the front.
  void CbShowPageOf(QWidget* w) {
    for (QWidget* child = w; child && child->parentWidget(); child = child->parentWidget())
      if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget())) stack->setCurrentWidget(child);
    QApplication::processEvents();
  }

  QPoint CbEdgeMiddle(int object) {
    const ObjectData& o = M().objects[object];
    return Pixel((M().nodes[o.firstNode].position + M().nodes[o.firstNode + 1].position) * 0.5f);
  }
  int CbFirstPickable() {
    for (int i = 0; i < M().objects.Count(); ++i) {
      const ObjectData& o = M().objects[i];
      if (o.NodeCount() < 2 || !M().IsZoneEditable(o.zone)) continue;
      if (View()->rect().adjusted(150, 150, -150, -150).contains(CbEdgeMiddle(i))) return i;
    }
    return -1;
  }
  void CbSend(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), View()->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(View(), &e);
  }
  void CbHover(QPoint at) {
    CbSend(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    QApplication::processEvents();
  }
  void CbClick(QPoint at) {
    CbHover(at);
    CbSend(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    CbSend(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  }
  // Replaces a box's text by typing, as a user does after selecting it.
  void TypeInto(int axis, const char* text) {
    Box(axis)->setFocus();
    Box(axis)->selectAll();
    QTest::keyClicks(Box(axis), text);
    QApplication::processEvents();
  }
  void Enter(int axis) {
    QTest::keyClick(Box(axis), Qt::Key_Return);
    QApplication::processEvents();
  }
  std::vector<Vector3D> Nodes(int object) {
    std::vector<Vector3D> out;
    const ObjectData& o = M().objects[object];
    for (int n = o.firstNode; n < o.lastNode; ++n) out.push_back(M().nodes[n].position);
    return out;
  }
  // Every node of the object moved by d (to within a hundredth of a mm).
  void ExpectMovedBy(const std::vector<Vector3D>& before, const Vector3D& d) {
    const std::vector<Vector3D> now = Nodes(wall);
    ASSERT_EQ(now.size(), before.size());
    for (size_t k = 0; k < now.size(); ++k) {
      EXPECT_NEAR(now[k].x - before[k].x, d.x, 0.01f) << "node " << k;
      EXPECT_NEAR(now[k].y - before[k].y, d.y, 0.01f) << "node " << k;
      EXPECT_NEAR(now[k].z - before[k].z, d.z, 0.01f) << "node " << k;
    }
  }
};

// A move with the X box locked at 500: the typed sign holds while it is
// typed, the box shows what is applied, and once the mouse crosses to the
// other side of the anchor the value turns over and the box says so. The
// cursor beside the anchor's X line keeps the anchor's y.
TEST_F(CursorBoxesWindowTest, ALockedOffsetTakesTheMouseSideAndTheBoxShowsWhatIsApplied) {
  struct Case {
    int units;
    const char* typed;
    const char* turned;  // the box once the mouse is on the other side
    float applied;       // mm
  };
  const Case cases[] = {
      {LengthUnits::kMillimetres, "500", "-500.0 ", -500.0f},
      {LengthUnits::kMetres, "0.5", "-0.500 ", -500.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUnits(c.units);
    ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
    const std::vector<Vector3D> before = Nodes(wall);
    const QPoint at = CbEdgeMiddle(wall);
    CbClick(at);
    ASSERT_EQ(Cursor().GetDragState(), kDragTransform);
    const Vector3D anchor = Canvas().anchor;
    CbHover(at + QPoint(40, 2));  // right of the anchor, just off its X line
    TypeInto(0, c.typed);
    EXPECT_EQ(Lock(0)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Box(0)->text().toStdString(), c.typed) << "typed: the sign typed holds";
    EXPECT_NEAR(Cursor().cursorPoint.x, anchor.x + 500.0f, 0.01f);
    // The mouse goes to the left of the anchor: the value turns over.
    CbHover(at + QPoint(-60, 2));
    CbHover(at + QPoint(-80, 1));
    EXPECT_EQ(Box(0)->text().toStdString(), c.turned);
    EXPECT_NEAR(Cursor().cursorPoint.x, anchor.x - 500.0f, 0.01f);
    EXPECT_EQ(Cursor().cursorPoint.y, anchor.y) << "held on the anchor's X line";
    Enter(0);
    ExpectMovedBy(before, {c.applied, 0.0f, 0.0f});
    EXPECT_EQ(Lock(0)->checkState(), Qt::Unchecked) << "Enter uses the typed value up";
    ASSERT_EQ(Do(cmd::kUndo, 0), 1);
    ExpectMovedBy(before, {0.0f, 0.0f, 0.0f});
    SelectOnly(wall);
  }
}

// A move typed 500 m along x in the perspective view takes the wall far
// beyond ten model diagonals: the extents and the view follow it. Undone,
// the wall is back and so is the view it was moved in (it stayed fitted to
// the far wall, the house a dot in its middle); redone, the view the move
// gave (it kept the house's view, the far wall out of sight).
TEST_F(CursorBoxesWindowTest, UndoingAFarMoveInPerspectiveBringsBackTheViewItWasMovedIn) {
  ASSERT_EQ(Do(cmd::kViewKind, kPerspective), 1);
  QApplication::processEvents();
  SelectOnly(wall);
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  const std::vector<Vector3D> before = Nodes(wall);
  const QPoint at = CbEdgeMiddle(wall);
  CbClick(at);
  ASSERT_EQ(Cursor().GetDragState(), kDragTransform);
  const Vector3D anchor = Canvas().anchor;
  CbHover(at + QPoint(40, 2));
  TypeInto(0, "500000");
  const float moved = Cursor().cursorPoint.x - anchor.x;
  ASSERT_NEAR(std::fabs(moved), 500000.0f, 0.5f);
  const ViewRecord seen = Canvas().view;
  ASSERT_GT(500000.0f, 10.0f * Distance3D(seen.modelMin, seen.modelMax)) << "farther than ten diagonals";
  Enter(0);
  ASSERT_NEAR(Nodes(wall)[0].x - before[0].x, moved, 0.5f);
  ASSERT_GT(Canvas().view.modelMax.x - seen.modelMax.x + seen.modelMin.x - Canvas().view.modelMin.x, 400000.0f)
      << "the extents take the far wall in";
  ASSERT_GT(Distance3D(Canvas().view.eye, seen.eye), 1000.0f) << "the view was refitted";
  const ViewRecord fitted = Canvas().view;
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  QApplication::processEvents();
  ExpectMovedBy(before, {0.0f, 0.0f, 0.0f});
  const ViewRecord back = Canvas().view;
  EXPECT_LT(Distance3D(back.eye, seen.eye), 0.01f);
  EXPECT_LT(Distance3D(back.target, seen.target), 0.01f);
  EXPECT_LT(Distance3D(back.modelMin, seen.modelMin), 0.01f);
  EXPECT_LT(Distance3D(back.modelMax, seen.modelMax), 0.01f);
  EXPECT_EQ(back.kind, kPerspective);

  // Redone, the wall goes far again and the view it was refitted to comes
  // back with it; undone once more, the view before.
  ASSERT_EQ(Do(cmd::kRedo, 0), 1);
  QApplication::processEvents();
  ExpectMovedBy(before, {moved, 0.0f, 0.0f});
  const ViewRecord again = Canvas().view;
  EXPECT_LT(Distance3D(again.eye, fitted.eye), 0.01f);
  EXPECT_LT(Distance3D(again.target, fitted.target), 0.01f);
  EXPECT_LT(Distance3D(again.modelMin, fitted.modelMin), 0.01f);
  EXPECT_LT(Distance3D(again.modelMax, fitted.modelMax), 0.01f);
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  QApplication::processEvents();
  ExpectMovedBy(before, {0.0f, 0.0f, 0.0f});
  EXPECT_LT(Distance3D(Canvas().view.eye, seen.eye), 0.01f);
  EXPECT_LT(Distance3D(Canvas().view.modelMax, seen.modelMax), 0.01f);
}

// While the mouse drives the boxes, the keys go to the box of the largest
// offset of a move, and to the turning axis's box of a rotation (EditZ in
// plan), with its text selected for typing over.
TEST_F(CursorBoxesWindowTest, TheKeysGoToTheBoxTheMouseDrivesMost) {
  struct Case {
    int command;
    QPoint move;
    int box;
  };
  const Case cases[] = {
      {cmd::kTransformTool, QPoint(0, -90), 1},
      {cmd::kTransformTool, QPoint(90, -20), 0},
      {cmd::kTransformTool + 1, QPoint(40, 60), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    ASSERT_EQ(Do(c.command, 0), 1);
    QApplication::processEvents();
    const std::vector<Vector3D> before = Nodes(wall);
    const QPoint at = CbEdgeMiddle(wall);
    CbClick(at);
    ASSERT_EQ(Cursor().GetDragState(), kDragTransform);
    CbHover(at + c.move / 2);
    CbHover(at + c.move);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), Box(c.box));
    EXPECT_EQ(Box(c.box)->selectedText(), Box(c.box)->text());
    QTest::keyClick(Box(c.box), Qt::Key_Escape);  // the drag ends, nothing moved
    QApplication::processEvents();
    if (Cursor().GetDragState() == kDragTransform) Cursor().CompleteAction(1);
    ExpectMovedBy(before, {0.0f, 0.0f, 0.0f});
  }
}

// Drawing a plane from the keyboard: the first Enter puts a node at the
// model coordinates typed, the boxes then read "0.0" with the keys in EditX,
// and each further Enter puts the next node at the offsets typed from the
// last one.
TEST_F(CursorBoxesWindowTest, EnterDrawsNodesAtTheTypedCoordinatesThenOffsets) {
  SetUnits(LengthUnits::kMetres);
  const int objectsBefore = M().objects.Count();
  ASSERT_EQ(Do(cmd::kDrawPlane, 0), 1);
  QApplication::processEvents();
  TypeInto(0, "1");
  TypeInto(1, "2");
  TypeInto(2, "0.5");
  Enter(2);
  ASSERT_EQ(M().objects.Count(), objectsBefore + 1) << "the first node starts the object";
  const int drawn = M().objects.Count() - 1;
  const ObjectData* o = &M().objects[drawn];
  ASSERT_EQ(o->NodeCount(), 1);
  EXPECT_EQ(M().nodes[o->firstNode].position, Vector3D(1000.0f, 2000.0f, 500.0f));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Box(k)->text(), "0.0");
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), Box(0));
  TypeInto(0, "1.5");
  Enter(0);
  o = &M().objects[drawn];
  ASSERT_EQ(o->NodeCount(), 2);
  EXPECT_EQ(M().nodes[o->firstNode + 1].position, Vector3D(2500.0f, 2000.0f, 500.0f));
  TypeInto(1, "-3");
  Enter(1);
  o = &M().objects[drawn];
  ASSERT_EQ(o->NodeCount(), 3);
  EXPECT_EQ(M().nodes[o->firstNode + 2].position, Vector3D(2500.0f, -1000.0f, 500.0f));
}

// A rotation in plan with the Z box locked at 30 while the mouse turns
// clockwise: the angle becomes -30 degrees and the box says "-30.00°".
TEST_F(CursorBoxesWindowTest, ALockedRotationTurnsWithTheMouseAndTheBoxShowsIt) {
  ASSERT_EQ(Do(cmd::kTransformTool + 1, 0), 1);
  EXPECT_EQ(Panel()->labels[2]->text(), "rZ");
  const std::vector<Vector3D> before = Nodes(wall);
  const Vector3D origin = Cursor().transform.origin;
  const QPoint at = CbEdgeMiddle(wall);
  CbClick(at);
  ASSERT_EQ(Cursor().GetDragState(), kDragTransform);
  Lock(2)->setCheckState(Qt::Checked);
  TypeInto(2, "30");
  EXPECT_EQ(Lock(2)->checkState(), Qt::Checked) << "a checked lock stays checked";
  EXPECT_NEAR(Cursor().pendingValues[2], 30.0f * kRadiansPerDegreeF, 1e-5f);
  // Clockwise about the origin, as the user sees it in plan.
  const Vector3D from = Canvas().anchor - origin;
  const float turn = -25.0f * kRadiansPerDegreeF;
  const Vector3D to(origin.x + from.x * std::cos(turn) - from.y * std::sin(turn),
                    origin.y + from.x * std::sin(turn) + from.y * std::cos(turn), Canvas().anchor.z);
  CbHover(Pixel(to));
  EXPECT_EQ(Box(2)->text().toLatin1().toStdString(), "-30.00\xB0");
  EXPECT_NEAR(Cursor().pendingValues[2], -30.0f * kRadiansPerDegreeF, 1e-5f);
  Enter(2);
  // The first edge turned by -30 degrees.
  const std::vector<Vector3D> now = Nodes(wall);
  const float was = std::atan2(before[1].y - before[0].y, before[1].x - before[0].x);
  const float is = std::atan2(now[1].y - now[0].y, now[1].x - now[0].x);
  float d = is - was;
  while (d > float(kPi)) d -= 2.0f * float(kPi);
  while (d < -float(kPi)) d += 2.0f * float(kPi);
  EXPECT_NEAR(d * float(kDegreesPerRadian), -30.0f, 0.01f);
  Lock(2)->setCheckState(Qt::Unchecked);
}

// Polar entry in metres: the distance box is read in the unit it is written
// in (2 is 2 m, not 2 mm), the azimuth in degrees; the typed point is
// previewed at once and Enter moves the selection there.
TEST_F(CursorBoxesWindowTest, PolarBoxesAreReadInTheUnitsTheyAreWrittenIn) {
  SetUnits(LengthUnits::kMetres);
  ASSERT_EQ(Do(cmd::kPolarCoordinates, 0), 1);
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  EXPECT_EQ(Panel()->labels[0]->text(), "Dis");
  EXPECT_EQ(Panel()->labels[1]->text(), "Azi");
  EXPECT_EQ(Panel()->labels[2]->text(), "Alt");
  ASSERT_EQ(Cursor().GetDragState(), kDragArmed);
  const std::vector<Vector3D> before = Nodes(wall);
  const Vector3D anchor = Canvas().anchor;
  TypeInto(0, "2");
  EXPECT_EQ(Cursor().GetDragState(), kDragTransform) << "a typed value starts the preview";
  EXPECT_NEAR(Cursor().cursorPoint.x, anchor.x + 2000.0f, 0.05f);
  EXPECT_NEAR(Cursor().cursorPoint.y, anchor.y, 0.05f);
  TypeInto(1, "90");
  EXPECT_NEAR(Cursor().cursorPoint.x, anchor.x, 0.05f);
  EXPECT_NEAR(Cursor().cursorPoint.y, anchor.y + 2000.0f, 0.05f);
  Enter(1);
  ExpectMovedBy(before, {0.0f, 2000.0f, 0.0f});
  ASSERT_EQ(Do(cmd::kPolarCoordinates, 0), 1);
}

// "0.5" typed into EditX while scaling with the first click pending shows
// the preview at half size at once; Enter applies it about the origin.
TEST_F(CursorBoxesWindowTest, ATypedScaleIsPreviewedAtOnceAndAppliedWithEnter) {
  ASSERT_EQ(Do(cmd::kTransformTool + 3, 0), 1);
  EXPECT_EQ(Panel()->labels[0]->text(), "sX");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Box(k)->text(), "1.0") << "a scale starts from 1";
  ASSERT_EQ(Cursor().GetDragState(), kDragArmed);
  const Vector3D o = Cursor().transform.origin;
  const std::vector<Vector3D> before = Nodes(wall);
  TypeInto(0, "0.5");
  EXPECT_EQ(Cursor().GetDragState(), kDragTransform);
  EXPECT_NEAR(Cursor().transform.values[0], 0.5f, 1e-6f) << "the preview is at half size";
  EXPECT_NEAR(Cursor().transform.values[1], 1.0f, 1e-6f);
  EXPECT_NEAR(Cursor().transform.values[2], 1.0f, 1e-6f);
  // A factor off the snap's steps of 0.05 is previewed as typed.
  TypeInto(0, "0.52");
  EXPECT_NEAR(Cursor().transform.values[0], 0.52f, 1e-6f) << "the preview is at the typed size";
  TypeInto(0, "0.5");
  Enter(0);
  const std::vector<Vector3D> now = Nodes(wall);
  for (size_t k = 0; k < now.size(); ++k) {
    EXPECT_NEAR(now[k].x, o.x + 0.5f * (before[k].x - o.x), 0.01f);
    EXPECT_NEAR(now[k].y, before[k].y, 0.01f);
    EXPECT_NEAR(now[k].z, before[k].z, 0.01f);
  }
}

// A transform typed into the boxes and applied with Enter leaves the focus
// in the box; Ctrl+Z there takes the transform back, as it does anywhere in
// the window (the box's own text history is the program's, not the user's).
TEST_F(CursorBoxesWindowTest, CtrlZInABoxAfterATypedTransformUndoesIt) {
  ASSERT_EQ(Do(cmd::kTransformTool + 3, 0), 1);
  const std::vector<Vector3D> before = Nodes(wall);
  TypeInto(0, "0.5");
  Enter(0);
  ASSERT_GT(std::fabs(Nodes(wall)[0].x - before[0].x) + std::fabs(Nodes(wall)[1].x - before[1].x), 1.0f)
      << "the scale was applied";
  ASSERT_EQ(QApplication::focusWidget(), Box(0)) << "the box keeps the focus after Enter";
  QTest::keyClick(Box(0), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  ExpectMovedBy(before, {0.0f, 0.0f, 0.0f});
}

// The Transform bar's "Proportional" box: ticked, a scale dragged with the
// mouse gives x and y one factor f, the cursor's distance from the origin
// over the press point's (to the grid snap's 0.05), where unticked each axis
// takes its own (here 2 and 1). In plan z has no offset from the origin and
// keeps its size. While a rotation runs the box reads "Rotate Vector" and
// says whether the objects' vectors turn with them.
TEST_F(CursorBoxesWindowTest, TheProportionalBoxScalesEveryAxisByOneFactor) {
  auto* box = window->findChild<QCheckBox*>("CheckBoxAspect");
  ASSERT_NE(box, nullptr) << "no Proportional box on the transform bar";
  auto* bar = qobject_cast<QWidget*>(box->parent());
  ASSERT_NE(bar, nullptr);
  bar->show();
  ASSERT_EVENTUALLY(box->isVisible());
  ASSERT_EQ(Do(cmd::kTransformTool + 3, 0), 1);
  EXPECT_EQ(box->text(), "Proportional");
  EXPECT_FALSE(box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton);
  ASSERT_TRUE(box->isChecked());
  EXPECT_NE(Cursor().transform.flags & kTransformProportional, 0);
  const Vector3D o = Cursor().transform.origin;
  const std::vector<Vector3D> before = Nodes(wall);
  CbClick(CbEdgeMiddle(wall));
  ASSERT_EQ(Cursor().GetDragState(), kDragTransform);
  const Vector3D s = Cursor().startPoint;
  const float dx = s.x - o.x, dy = s.y - o.y;
  ASSERT_GT(std::fabs(dx), 100.0f);
  ASSERT_GT(std::fabs(dy), 100.0f);
  // Twice the offset in x, the same in y: f = sqrt(4 dx² + dy²) / sqrt(dx² + dy²).
  const Vector3D p(o.x + 2.0f * dx, o.y + dy, s.z);
  const float f = std::round(std::sqrt(4.0f * dx * dx + dy * dy) / std::sqrt(dx * dx + dy * dy) / 0.05f) * 0.05f;
  ASSERT_GT(f, 1.05f);
  ASSERT_LT(f, 1.95f);
  CbHover(Pixel(p));
  // X and Y show the factor; Z shows 1, the factor the press applies there
  // (the press point is level with the origin, so heights stay).
  ASSERT_EQ(s.z, o.z);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(Box(k)->text(), QString::asprintf("%0.5f", f)) << "axis " << k;
  EXPECT_EQ(Box(2)->text(), "1.00000");
  CbClick(Pixel(p));
  const std::vector<Vector3D> now = Nodes(wall);
  ASSERT_EQ(now.size(), before.size());
  for (size_t k = 0; k < now.size(); ++k) {
    EXPECT_NEAR(now[k].x, o.x + f * (before[k].x - o.x), 0.5f) << "node " << k;
    EXPECT_NEAR(now[k].y, o.y + f * (before[k].y - o.y), 0.5f) << "node " << k;
    EXPECT_NEAR(now[k].z, before[k].z, 0.5f) << "node " << k;
  }

  ASSERT_EQ(Do(cmd::kTransformTool + 1, 0), 1);
  EXPECT_EQ(box->text(), "Rotate Vector");
  const bool vectors = M().IsOptionSet(kOptTransformVectors) != 0;
  EXPECT_EQ(box->isChecked(), vectors);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(M().IsOptionSet(kOptTransformVectors) != 0, !vectors);
  EXPECT_NE(Cursor().transform.flags & kTransformProportional, 0) << "the scale's choice is kept";
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(M().IsOptionSet(kOptTransformVectors) != 0, vectors);
}

// Moving the transform origin by typed coordinates moves its marker as the
// mouse does: the marker leaves the old place and shows at the typed one,
// and the picture is the one a mouse move to that point leaves.
TEST_F(CursorBoxesWindowTest, ATypedOriginMovesItsMarkerAsTheMouseDoes) {
  const Vector3D to(3000.0f, 2000.0f, 0.0f);  // a snap-grid point
  auto picture = [&] { return Canvas().canvas->Image()->copy(); };

  // By the mouse.
  ASSERT_EQ(Do(cmd::kTransformSetOrigin, -1), 1);
  ASSERT_EQ(Cursor().GetDragState(), kDragOrigin);
  CbHover(Pixel(to));
  ASSERT_NEAR(Cursor().cursorPoint.x, to.x, 0.5f);
  ASSERT_NEAR(Cursor().cursorPoint.y, to.y, 0.5f);
  const QImage byMouse = picture();
  Cursor().CompleteAction(1);  // Esc: the origin stays where it was
  ASSERT_EQ(Cursor().transform.origin.x, 0.0f);
  window->RedrawCanvas();

  // Typed, the mouse kept away from the view.
  ASSERT_EQ(Do(cmd::kTransformSetOrigin, -1), 1);
  ASSERT_EQ(Cursor().GetDragState(), kDragOrigin);
  TypeInto(0, "3000");
  TypeInto(1, "2000");
  TypeInto(2, "0");
  EXPECT_EQ(Cursor().startPoint.x, to.x);
  EXPECT_EQ(Cursor().startPoint.y, to.y);
  const QImage typed = picture();
  int differ = 0;
  for (int y = 0; y < typed.height(); ++y)
    for (int x = 0; x < typed.width(); ++x) differ += typed.pixel(x, y) != byMouse.pixel(x, y);
  EXPECT_EQ(differ, 0) << "the marker moved to the typed point, the old one gone";
  Enter(2);
  EXPECT_EQ(Cursor().transform.origin.x, to.x);
  EXPECT_EQ(Cursor().transform.origin.y, to.y);
}

// Each tool's start empties the boxes whose lock is not checked ("1.0" for a
// scale, "0.0" otherwise) and puts the keys in EditX; a checked box keeps
// its value. The captions follow the tool.
TEST_F(CursorBoxesWindowTest, AToolsStartResetsTheUncheckedBoxesAndFocusesEditX) {
  struct Case {
    int command;
    const char* empty;
    const char* captions[3];
  };
  const Case cases[] = {
      {cmd::kTransformTool, "0.0", {"dX", "dY", "dZ"}},
      {cmd::kTransformTool + 1, "0.0", {"rX", "rY", "rZ"}},
      {cmd::kTransformTool + 3, "1.0", {"sX", "sY", "sZ"}},
      {cmd::kTransformTool + 4, "0.0", {"dX", "dY", "dZ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Box(0)->setText("7");
    Box(1)->setText("8");
    Box(2)->setText("9");
    Lock(1)->setCheckState(Qt::Checked);
    Lock(2)->setCheckState(Qt::PartiallyChecked);
    ASSERT_EQ(Do(c.command, 0), 1);
    QApplication::processEvents();
    EXPECT_EQ(Box(0)->text(), c.empty);
    EXPECT_EQ(Box(1)->text(), "8") << "a checked box keeps its value";
    EXPECT_EQ(Box(2)->text(), c.empty) << "a grey box is reset";
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Panel()->labels[k]->text(), c.captions[k]);
    EXPECT_EQ(QApplication::focusWidget(), Box(0));
    EXPECT_EQ(Box(0)->selectedText(), Box(0)->text());
    EXPECT_TRUE(Panel()->isVisible());
    Lock(1)->setCheckState(Qt::Unchecked);
    Lock(2)->setCheckState(Qt::Unchecked);
  }
}

// A letter typed into a box gives the number up (the box is cleared and
// unlocked) and runs as a single key: G turns grid snapping over. A digit
// or a decimal point only types.
TEST_F(CursorBoxesWindowTest, ALetterInABoxClearsAndUnlocksItAndRunsAsASingleKey) {
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  TypeInto(2, "1.5");
  EXPECT_EQ(Box(2)->text(), "1.5") << "the decimal point stays in the box";
  EXPECT_EQ(Lock(2)->checkState(), Qt::PartiallyChecked);
  const int32_t snapBefore = program.Settings().snapToGrid;
  QTest::keyClick(Box(2), Qt::Key_G);
  QApplication::processEvents();
  EXPECT_EQ(Box(2)->text(), "");
  EXPECT_EQ(Lock(2)->checkState(), Qt::Unchecked);
  EXPECT_NE(program.Settings().snapToGrid != 0, snapBefore != 0) << "G toggled grid snapping";
}

// A revolve typed into the boxes and applied with Enter is one undo step:
// one Undo gives back the model as it was.
TEST_F(CursorBoxesWindowTest, ATypedRevolveIsOneUndoStep) {
  SetUnits(LengthUnits::kMillimetres);
  const int objectsBefore = M().objects.Count();
  const int nodesBefore = M().nodes.Count();
  const std::vector<Vector3D> before = Nodes(wall);
  ASSERT_EQ(Do(cmd::kTransformRevolve, 0), 1);
  ASSERT_EQ(Cursor().transform.kind, kTransformRevolve);
  // About the Z axis, a quarter turn, in four segments.
  TypeInto(0, "3");
  TypeInto(1, "90");
  TypeInto(2, "4");
  EXPECT_EQ(Cursor().GetDragState(), kDragArmed) << "nothing to preview: Enter applies the boxes";
  // The steps recorded on the way to the program's undo store are counted.
  struct CbCountingUndo : UndoSink {
    UndoSink* real = nullptr;
    int steps = 0;
    std::vector<int> codes;
    int StoreUndo(int step, int argument) override {
      // The selection's own step (what is selected afterwards) is not a
      // change of the model.
      if (step != kUndoSelection) ++steps;
      codes.push_back(step);
      return real ? real->StoreUndo(step, argument) : 1;
    }
  } counting;
  counting.real = M().Undo();
  M().SetUndoSink(&counting);
  Enter(2);
  M().SetUndoSink(counting.real);
  EXPECT_EQ(counting.steps, 1) << "the revolve is one undo step" << ::testing::PrintToString(counting.codes);
  ASSERT_GT(M().objects.Count(), objectsBefore) << "the revolve added its surfaces";
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_EQ(M().objects.Count(), objectsBefore) << "one Undo took the whole revolve back";
  EXPECT_EQ(M().nodes.Count(), nodesBefore);
  ExpectMovedBy(before, {0.0f, 0.0f, 0.0f});
  EXPECT_EQ(M().objects[wall].flags & kObjHasChildren, 0) << "the source has no revolved children left";
}

// The side panels' number boxes: Page Up adds a step, Page Down takes one
// away (Ctrl a tenth, Shift ten), Enter rewrites the typed text in the
// family's format.
TEST_F(CursorBoxesWindowTest, EachFamilyOfNumberBoxesStepsAndTidiesItsText) {
  struct Case {
    const char* box;
    int units;
    const char* typed;
    int key;
    Qt::KeyboardModifiers mods;
    const char* shown;  // Latin-1
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Case cases[] = {
      // Plain values, "%0.3f", no limits.
      {"EditRayCutOff", 0, "-60", Qt::Key_PageUp, none, "-59.000"},
      {"EditRayCutOff", 0, "-60", Qt::Key_PageUp, Qt::ControlModifier, "-59.900"},
      {"EditRayCutOff", 0, "-60", Qt::Key_PageDown, Qt::ShiftModifier, "-70.000"},
      {"EditRayCutOff", 0, "-120/2", Qt::Key_Return, none, "-60.000"},
      // Counts, "%0.0f", never below 0.
      {"EditRayBounces", 0, "16", Qt::Key_PageDown, none, "15"},
      {"EditRayBounces", 0, "0", Qt::Key_PageDown, none, "0"},
      {"EditSolarBounces", 0, "2*3", Qt::Key_Return, none, "6"},
      {"EditProfileStep", 0, "-5", Qt::Key_Return, none, "0"},
      {"EditTransformNo", 0, "4", Qt::Key_PageUp, Qt::ShiftModifier, "10"},
      {"EditPolarNumber", 0, "3", Qt::Key_PageUp, none, "4"},
      // Angles, "%0.1f°".
      {"EditOri1", 0, "90/4", Qt::Key_Return, none, "22.5\xB0"},
      {"EditOri2", 0, "10", Qt::Key_PageDown, Qt::ControlModifier, "9.9\xB0"},
      {"EditPolarRotation", 0, "-15", Qt::Key_PageDown, none, "-16.0\xB0"},
      // Lengths in the user's units.
      {"EditSolarSpacing", LengthUnits::kMillimetres, "240", Qt::Key_PageUp, none, "300.0 "},
      {"EditSolarSpacing", LengthUnits::kMetres, "0.24", Qt::Key_PageUp, none, "0.300 "},
      {"EditSolarSpacing", LengthUnits::kMetres, "1.5", Qt::Key_Return, none, "1.500 "},
      {"EditRayAnimation", LengthUnits::kMillimetres, "250", Qt::Key_PageDown, Qt::ShiftModifier, "-1000.0 "},
      {"EditArrayX", LengthUnits::kMillimetres, "0", Qt::Key_PageUp, none, "100.0 "},
      {"EditArrayZ", LengthUnits::kMetres, "-0.04", Qt::Key_PageDown, Qt::ControlModifier, "-0.050 "},
      {"EditNumberY", 0, "1", Qt::Key_PageDown, none, "0"},
      {"EditNumberZ", 0, "2.7", Qt::Key_Return, none, "3"},
      // The shadow range's times, stepped in the box only.
      {"EditProfileStart", 0, "9:00", Qt::Key_PageUp, none, "09:15"},
      {"EditProfileStop", 0, "1330", Qt::Key_Return, none, "13:30"},
  };
  const SunPositionClass sunBefore = SunPosition;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    SetUnits(c.units);
    auto* box = window->findChild<QLineEdit*>(c.box);
    ASSERT_NE(box, nullptr);
    box->setText(QString::fromLatin1(c.typed));
    QTest::keyClick(box, Qt::Key(c.key), c.mods);
    EXPECT_EQ(box->text().toLatin1().toStdString(), c.shown);
    EXPECT_EQ(box->selectedText(), box->text()) << "the new text is selected";
  }
  EXPECT_EQ(SunPosition.hour, sunBefore.hour) << "the profile boxes leave the sun alone";
}

// The ray generation box steps as what it holds by the generation mode: a
// surface precision (a length), a number of rays, an angular increment.
TEST_F(CursorBoxesWindowTest, TheRayGenerationBoxStepsAsWhatItHolds) {
  SetUnits(LengthUnits::kMillimetres);
  auto* mode = window->findChild<QComboBox*>("ComboBoxRayGen");
  auto* box = window->findChild<QLineEdit*>("EditRayAngle");
  ASSERT_NE(mode, nullptr);
  ASSERT_NE(box, nullptr);
  struct Case {
    int mode;
    const char* typed;
    int key;
    const char* shown;
  };
  const Case cases[] = {
      {0, "240", Qt::Key_PageUp, "300.0 "},
      {1, "1000", Qt::Key_PageUp, "1001"},
      {1, "99.6", Qt::Key_Return, "100"},
      {2, "45", Qt::Key_PageUp, "46.0\xB0"},
      {3, "7.26", Qt::Key_Return, "7.3\xB0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    mode->setCurrentIndex(c.mode);
    QApplication::processEvents();
    box->setText(QString::fromLatin1(c.typed));
    QTest::keyClick(box, Qt::Key(c.key));
    EXPECT_EQ(box->text().toLatin1().toStdString(), c.shown);
  }
}

// Ctrl+Home and Ctrl+End in the shadow range's boxes write the sunrise and
// sunset times.
TEST_F(CursorBoxesWindowTest, CtrlHomeAndEndWriteSunriseAndSunsetIntoTheProfileBoxes) {
  auto* start = window->findChild<QLineEdit*>("EditProfileStart");
  auto* stop = window->findChild<QLineEdit*>("EditProfileStop");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(stop, nullptr);
  // The keys reach the box as the user gives them: its page shown, the box
  // focused (else Home and End move the view).
  CbShowPageOf(start);
  start->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(start->hasFocus());
  const float hour = SunPosition.hour;
  char rise[16], set[16];
  FormatTimeText(rise, sizeof rise, SunPosition.sunrise, 0);
  FormatTimeText(set, sizeof set, SunPosition.sunset, 0);
  ASSERT_STRNE(rise, set);
  QTest::keyClick(start, Qt::Key_Home, Qt::ControlModifier);
  stop->setFocus();
  QApplication::processEvents();
  QTest::keyClick(stop, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(start->text().toStdString(), rise);
  EXPECT_EQ(stop->text().toStdString(), set);
  EXPECT_EQ(SunPosition.hour, hour);
}

}  // namespace

// A command being typed in the entry box gives way to the boxes when a tool
// starts; the select button brings it back, still in edit mode, and F11's
// switch back to single keys shows the box again too.
TEST_F(CursorBoxesWindowTest, AToolsStartHidesTheEntryBoxInEditModeAndTheSelectButtonShowsIt) {
  CommandEntryBox* entry = window->Entry();
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(Do(cmd::kCommandEntry, 0), 1);
  ASSERT_TRUE(entry->EditMode());
  ASSERT_TRUE(entry->isVisible());
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  EXPECT_FALSE(entry->isVisible());
  EXPECT_TRUE(entry->EditMode());
  QAction* select = window->findChild<QAction*>("ToolButtonSelect");
  ASSERT_NE(select, nullptr);
  select->trigger();
  EXPECT_TRUE(entry->isVisible());
  EXPECT_TRUE(entry->EditMode());

  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  ASSERT_FALSE(entry->isVisible());
  ASSERT_EQ(Do(cmd::kCommandEntry, 0), 1);  // back to single keys
  EXPECT_FALSE(entry->EditMode());
  EXPECT_TRUE(entry->isVisible());

  // In single-key mode a tool's start leaves it where it is.
  ASSERT_EQ(Do(cmd::kTransformTool, 0), 1);
  EXPECT_TRUE(entry->isVisible());
}
