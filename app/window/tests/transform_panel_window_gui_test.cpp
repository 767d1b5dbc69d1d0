// The Object Transformation page in the real main window: each kind laid
// out and applied by its button with the positions the typed values give,
// Create Array's chains of copies, the typed orientation read from the
// site's north, the polar array about the origin or each copy's centre, the
// option boxes beside the Modify menu's items, and the tool bar's pressed
// button when a side page starts a tool.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/window/command_entry_box.h"
#include "app/window/help_tools_parts.h"
#include "app/window/main_window.h"
#include "common/widgets/help_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "canvas/model_canvas.h"
#include "commands/command_ids.h"
#include "commands/widgets/window_interface.h"
#include "common/angles.h"
#include "common/length_units.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "model/undo_store.h"
#include "panels/transform_panel.h"
#include "panels/widgets/transform_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// The corners of the test floor, 2000 along x and 1000 along y.
const std::vector<Vector3D> kXfFloor = {{1000, 0, 0}, {3000, 0, 0}, {3000, 1000, 0}, {1000, 1000, 0}};

std::vector<Vector3D> XfRotatedZ(const std::vector<Vector3D>& points, double degrees, Vector3D about = {}) {
  const double a = degrees * kRadiansPerDegree, c = std::cos(a), s = std::sin(a);
  std::vector<Vector3D> out;
  for (const Vector3D& p : points) {
    const double x = p.x - about.x, y = p.y - about.y;
    out.push_back({float(about.x + x * c - y * s), float(about.y + x * s + y * c), p.z});
  }
  return out;
}

struct TransformPanelWindow : MainWindowTest {
  int floor = -1;
  float north = 0.0f;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    north = SunPosition.northAngle;
    M().SetOption(kOptCapExtrusions, 0);
    M().SetOption(kOptTransformVectors, 0);
    floor = AddObject(kFloor, kObjSurface | kObjClosed,
                      {kXfFloor[0], kXfFloor[1], kXfFloor[2], kXfFloor[3]});
    program.Undo().Reset();
    SelectOnly(floor);
    ASSERT_EQ(window->SidePanel().ShowPanelPage(7), 1);
    ASSERT_TRUE(Page().isVisible());
  }
  void TearDown() override {
    SunPosition.northAngle = north;
    MainWindowTest::TearDown();
  }
  TransformPage& Page() { return window->SidePanel().Transform(); }
  EditCursorClass& Cursor() { return window->Editing(); }
  QPushButton* Button(const char* name) { return Page().findChild<QPushButton*>(name); }
  // A click on the button, on its box for a check box.
  void Click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    const QPoint at = qobject_cast<QCheckBox*>(b) ? QPoint(6, b->height() / 2) : b->rect().center();
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
  }
  // Chooses the kind and types the texts into the shown entries.
  void Type(int kind, std::initializer_list<const char*> texts) {
    Page().Kind()->setCurrentIndex(kind);
    int k = 0;
    for (const char* t : texts) {
      if (k < 3 && Page().Edit(k)->isVisibleTo(&Page())) Page().Edit(k)->setText(t);
      ++k;
    }
  }
  std::vector<Vector3D> Corners(int object) {
    std::vector<Vector3D> out;
    const ObjectData& o = M().objects[object];
    for (int n = o.firstNode; n < o.lastNode; ++n) out.push_back(M().nodes[n].position);
    return out;
  }
  void ExpectCorners(int object, const std::vector<Vector3D>& expected, float tolerance = 0.05f) {
    const std::vector<Vector3D> got = Corners(object);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, expected[i].x, tolerance) << "corner " << i;
      EXPECT_NEAR(got[i].y, expected[i].y, tolerance) << "corner " << i;
      EXPECT_NEAR(got[i].z, expected[i].z, tolerance) << "corner " << i;
    }
  }
  const UndoLevel& LastStep() { return program.Undo().levels[program.Undo().PreviousSlot()]; }
  QAction* ToolButton(const char* bar, int command) {
    auto* b = window->findChild<QToolBar*>(bar);
    if (!b) return nullptr;
    for (QAction* a : b->actions())
      if (a->property("command").isValid() && a->property("command").toInt() == command) return a;
    return nullptr;
  }
};

struct XfLayoutCase {
  int kind;
  const char* labels[3];  // null: hidden
  bool edits[3];
  const char* texts[3];   // "L0": a length of zero in the display units
  bool plane;
  const char* fourth;
  bool vectors, cap, array;
};

TEST_F(TransformPanelWindow, EachKindShowsItsLabelsEntriesAndOptions) {
  const XfLayoutCase cases[] = {
      {0, {"X Move:", "Y Move:", "Z Move:"}, {true, true, true}, {"L0", "L0", "L0"}, false, "", true, false, true},
      {1, {"X Angle:", "Y Angle:", "Z Angle:"}, {true, true, true}, {"0.0\u00b0", "0.0\u00b0", "0.0\u00b0"}, false, "",
       true, false, true},
      {2, {"Azimuth:", "Altitude:", nullptr}, {true, true, false}, {"0.0\u00b0", "0.0\u00b0", ""}, false, "", true,
       false, true},
      {3, {"X Scale:", "Y Scale:", "Z Scale:"}, {true, true, true}, {"1.000", "1.000", "1.000"}, false, "", true, false,
       true},
      {4, {"About:", nullptr, nullptr}, {false, false, false}, {"", "", ""}, true, "Cutting Plane", true, false, true},
      {5, {"X Dist:", "Y Dist:", "Z Dist:"}, {true, true, true}, {"L0", "L0", "L0"}, false, "", false, true, false},
      {6, {"Length:", nullptr, nullptr}, {true, false, false}, {"L0", "", ""}, false, "", false, true, false},
      {7, {"About:", "Angle:", "Segs:"}, {false, true, true}, {"", "0.0\u00b0", "0"}, true, "", false, false, false},
      {8, {"Angle:", nullptr, nullptr}, {true, false, false}, {"0.0\u00b0", "", ""}, false, "", false, false, false},
  };
  TransformPage& page = Page();
  const QString zero = QString::fromLatin1(FormatLengthText(GlobalLengthUnits, 0.0f).c_str());
  EXPECT_FALSE(page.Plane()->isVisibleTo(&page)) << "the axis list is hidden at start";
  EXPECT_FALSE(page.CapBox()->isVisibleTo(&page));
  for (const XfLayoutCase& c : cases) {
    SCOPED_TRACE(c.kind);
    page.Kind()->setCurrentIndex(c.kind == 0 ? 1 : 0);  // every kind is chosen afresh
    page.Kind()->setCurrentIndex(c.kind);
    EXPECT_EQ(page.Kind()->currentText().toStdString(), kTransformKindNames[c.kind]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(page.Label(i)->isVisibleTo(&page), c.labels[i] != nullptr) << i;
      if (c.labels[i]) {
        EXPECT_EQ(page.Label(i)->text().toStdString(), c.labels[i]) << i;
      }
      EXPECT_EQ(page.Edit(i)->isVisibleTo(&page), c.edits[i]) << i;
      if (c.edits[i]) {
        EXPECT_EQ(page.Edit(i)->text(), std::string(c.texts[i]) == "L0" ? zero : QString::fromUtf8(c.texts[i])) << i;
      }
    }
    EXPECT_EQ(page.Plane()->isVisibleTo(&page), c.plane);
    if (c.plane) {
      ASSERT_EQ(page.Plane()->count(), 4);
      EXPECT_EQ(page.Plane()->itemText(0), "Z Axis");
      EXPECT_EQ(page.Plane()->itemText(1), "X Axis");
      EXPECT_EQ(page.Plane()->itemText(2), "Y Axis");
      EXPECT_EQ(page.Plane()->itemText(3).toStdString(), c.fourth);
    }
    EXPECT_EQ(page.VectorsBox()->isVisibleTo(&page), c.vectors);
    EXPECT_EQ(page.CapBox()->isVisibleTo(&page), c.cap);
    EXPECT_EQ(page.ArrayButton()->isEnabled(), c.array);
  }
  // The captions and hints of the buttons and boxes.
  EXPECT_EQ(Button("ButtonApplyTransform")->text(), "Apply Transform");
  EXPECT_EQ(Button("ButtonApplyTransform")->toolTip(), "Apply to current selection");
  EXPECT_EQ(page.ArrayButton()->text(), "Create Array");
  EXPECT_EQ(page.ArrayButton()->toolTip(), "Apply transformation to copies of selection");
  EXPECT_EQ(page.Copies()->text(), "1");
  EXPECT_EQ(page.Copies()->toolTip(), "Number of duplicates to create");
  EXPECT_EQ(page.PolarIncrement()->text(), "0.0");
  EXPECT_EQ(page.PolarCount()->text(), "1");
  EXPECT_TRUE(page.PolarGroup()->isChecked());
  EXPECT_EQ(page.PolarGroup()->text(), "Group array");
  EXPECT_EQ(Button("ButtonPolar")->text(), "Create Array");
  EXPECT_EQ(Button("ButtonOrientation")->text(), "Apply Orientation");
  EXPECT_EQ(page.CopyBox()->text(), "&Apply to Copy");
  EXPECT_EQ(page.VectorsBox()->text(), "Transform &Vectors");
  EXPECT_EQ(page.CapBox()->text(), "Cap E&xtrusions");
}

struct XfApplyCase {
  const char* name;
  int kind;
  const char* texts[3];
  int plane;                      // the axis list's choice (mirror)
  Vector3D origin;                // the transform origin
  std::vector<Vector3D> corners;  // where the floor's corners go
  int step;                       // the undo step's code
};

TEST_F(TransformPanelWindow, ApplyTransformPutsTheFloorWhereTheTypedValuesSay) {
  const XfApplyCase cases[] = {
      {"move", 0, {"500", "-250", "100"}, 0, {},
       {{1500, -250, 100}, {3500, -250, 100}, {3500, 750, 100}, {1500, 750, 100}}, 5010},
      {"rotate z", 1, {"0", "0", "90"}, 0, {}, XfRotatedZ(kXfFloor, 90), 5011},
      {"rotate z about a point", 1, {"0", "0", "-90\u00b0"}, 0, {1000, 0, 0},
       {{1000, 0, 0}, {1000, -2000, 0}, {2000, -2000, 0}, {2000, 0, 0}}, 5011},
      {"rotate x", 1, {"90", "0", "0"}, 0, {}, {{1000, 0, 0}, {3000, 0, 0}, {3000, 0, 1000}, {1000, 0, 1000}}, 5011},
      {"polar azimuth", 2, {"90", "0", ""}, 0, {}, XfRotatedZ(kXfFloor, 90), 5011},
      {"polar altitude", 2, {"0", "90", ""}, 0, {},
       {{0, 0, 1000}, {0, 0, 3000}, {0, 1000, 3000}, {0, 1000, 1000}}, 5011},
      {"scale", 3, {"2", "0.5", "3"}, 0, {0, 0, 0},
       {{2000, 0, 0}, {6000, 0, 0}, {6000, 500, 0}, {2000, 500, 0}}, 5013},
      {"scale about a point", 3, {"2", "2", "1"}, 0, {1000, 1000, 0},
       {{1000, -1000, 0}, {5000, -1000, 0}, {5000, 1000, 0}, {1000, 1000, 0}}, 5013},
      {"mirror z", 4, {}, 0, {0, 0, 500},
       {{1000, 0, 1000}, {3000, 0, 1000}, {3000, 1000, 1000}, {1000, 1000, 1000}}, 5014},
      {"mirror x", 4, {}, 1, {0, 200, 0},
       {{1000, 400, 0}, {3000, 400, 0}, {3000, -600, 0}, {1000, -600, 0}}, 5014},
      {"mirror y", 4, {}, 2, {},
       {{-1000, 0, 0}, {-3000, 0, 0}, {-3000, 1000, 0}, {-1000, 1000, 0}}, 5014},
  };
  for (const XfApplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Cursor().transform.flags = 0;
    Cursor().transform.origin = c.origin;
    Type(c.kind, {c.texts[0], c.texts[1], c.texts[2]});
    if (c.kind == kPanelMirror) Page().Plane()->setCurrentIndex(c.plane);
    const int objects = M().objects.Count();
    Click(Button("ButtonApplyTransform"));
    ExpectCorners(floor, c.corners);
    EXPECT_EQ(M().objects.Count(), objects);
    EXPECT_EQ(LastStep().kind, c.step);
    EXPECT_EQ(LastStep().argument, c.kind);
    EXPECT_EQ(Cursor().GetToolMode(), kToolSelect);
    EXPECT_TRUE(boxes.shown.empty());
    // One step takes it back.
    ASSERT_EQ(Do(cmd::kUndo), 1);
    ExpectCorners(floor, kXfFloor);
    SelectOnly(floor);
  }
}

// The "Transform Vectors" box: with it on, the floor's extrusion vector
// follows the typed scale, rotation and mirror; with it off it stays.
TEST_F(TransformPanelWindow, TheVectorsBoxDecidesWhetherTheExtrusionVectorFollows) {
  struct Case {
    const char* name;
    int kind;
    const char* texts[3];
    bool vectors;
    Vector3D expected;  // worked by hand from (100, 200, 300)
  };
  const Case cases[] = {
      {"scale, box off", kPanelScale, {"2", "2", "1"}, false, {100, 200, 300}},
      {"scale, box on", kPanelScale, {"2", "2", "1"}, true, {200, 400, 300}},
      // (x, y) -> (-y, x) for a quarter turn about z.
      {"rotate z, box on", kPanelRotateAxis, {"0", "0", "90"}, true, {-200, 100, 300}},
      {"rotate z, box off", kPanelRotateAxis, {"0", "0", "90"}, false, {100, 200, 300}},
      // In a horizontal plane only the height part turns over.
      {"mirror z, box on", kPanelMirror, {}, true, {100, 200, -300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    M().objects[floor].vector = {100, 200, 300};
    if (Page().VectorsBox()->isChecked() != c.vectors) Click(Page().VectorsBox());
    ASSERT_EQ(M().IsOptionSet(kOptTransformVectors), c.vectors);
    Cursor().transform.flags = 0;
    Cursor().transform.origin = {0, 0, 500};
    Type(c.kind, {c.texts[0], c.texts[1], c.texts[2]});
    if (c.kind == kPanelMirror) Page().Plane()->setCurrentIndex(0);
    Click(Button("ButtonApplyTransform"));
    const Vector3D v = M().objects[floor].vector;
    EXPECT_NEAR(v.x, c.expected.x, 0.05f);
    EXPECT_NEAR(v.y, c.expected.y, 0.05f);
    EXPECT_NEAR(v.z, c.expected.z, 0.05f);
    ASSERT_EQ(Do(cmd::kUndo), 1);
    SelectOnly(floor);
  }
}

// In the perspective view a move far beyond the model takes the extents and
// the view along: the moved floor is still in sight.
TEST_F(TransformPanelWindow, AMoveFarOutOfThePerspectiveTakesTheViewAlong) {
  ASSERT_EQ(Do(cmd::kViewKind, 3), 1);
  const Canvas3DClass& v = window->Canvas().canvas;
  const Vector3D d = v.view.modelMax - v.view.modelMin;
  const float far = 20.0f * float(std::sqrt(Dot(d, d))) + 100000.0f;
  Cursor().transform.flags = 0;
  Type(0, {std::to_string(far).c_str(), "0", "0"});
  Click(Button("ButtonApplyTransform"));
  const Vector3D centre = M().objects[floor].center;
  ASSERT_NEAR(centre.x, 2000.0f + far, 1.0f);
  EXPECT_GE(v.view.modelMax.x, 3000.0f + far - 1.0f);
  float at[2];
  window->Canvas().canvas.ModelToScreen(at, centre.x, centre.y, centre.z);
  EXPECT_TRUE(window->View()->rect().contains(QPoint(int(at[0]), int(at[1])))) << at[0] << ", " << at[1];
}

// Undone, the far move puts back the view it was typed in, not the one
// fitted to the moved floor.
TEST_F(TransformPanelWindow, UndoingAFarMoveOutOfThePerspectiveBringsBackTheView) {
  ASSERT_EQ(Do(cmd::kViewKind, 3), 1);
  const Canvas3DClass& v = window->Canvas().canvas;
  const ViewRecord seen = v.view;
  const Vector3D d = seen.modelMax - seen.modelMin;
  const float far = 20.0f * float(std::sqrt(Dot(d, d))) + 100000.0f;
  Cursor().transform.flags = 0;
  Type(0, {std::to_string(far).c_str(), "0", "0"});
  Click(Button("ButtonApplyTransform"));
  ASSERT_NEAR(M().objects[floor].center.x, 2000.0f + far, 1.0f);
  ASSERT_GT(Distance3D(v.view.eye, seen.eye), 1000.0f) << "the view was refitted";
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  QApplication::processEvents();
  ASSERT_NEAR(M().objects[floor].center.x, 2000.0f, 1.0f);
  EXPECT_LT(Distance3D(v.view.eye, seen.eye), 0.01f);
  EXPECT_LT(Distance3D(v.view.target, seen.target), 0.01f);
  EXPECT_LT(Distance3D(v.view.modelMin, seen.modelMin), 0.01f);
  EXPECT_LT(Distance3D(v.view.modelMax, seen.modelMax), 0.01f);
}

TEST_F(TransformPanelWindow, AboutTheSelectionsCentreTheOriginIsTheCentreOfTheSelectedObjects) {
  Cursor().transform.flags = kTransformAboutSelection;
  Cursor().transform.origin = {50000, 50000, 0};
  Type(kPanelScale, {"2", "2", "1"});
  Click(Button("ButtonApplyTransform"));
  // About (2000, 500): twice as large in plan.
  ExpectCorners(floor, {{0, -500, 0}, {4000, -500, 0}, {4000, 1500, 0}, {0, 1500, 0}});
  EXPECT_NEAR(Cursor().transform.origin.x, 2000.0f, 0.01f);
  EXPECT_NEAR(Cursor().transform.origin.y, 500.0f, 0.01f);
}

TEST_F(TransformPanelWindow, MirrorInTheCuttingPlaneOrInTheStoredPlaneWhenThereIsNone) {
  const int cut = AddObject(kWall, kObjSurface | kObjClosed,
                            {{5000, 0, 0}, {5000, 1000, 0}, {5000, 1000, 1000}, {5000, 0, 1000}});
  M().cuttingPlane = cut;
  SelectOnly(floor);
  Type(kPanelMirror, {});
  Page().Plane()->setCurrentIndex(3);
  Click(Button("ButtonApplyTransform"));
  ExpectCorners(floor, {{9000, 0, 0}, {7000, 0, 0}, {7000, 1000, 0}, {9000, 1000, 0}});
  EXPECT_TRUE(Cursor().transform.flags & kTransformAboutEach);
  EXPECT_FLOAT_EQ(Cursor().transform.values[0], 3.0f);

  // No cutting plane: the plane kept in the record mirrors it back.
  M().cuttingPlane = -1;
  Click(Button("ButtonApplyTransform"));
  ExpectCorners(floor, kXfFloor);
  // A plain axis clears "about each object".
  Page().Plane()->setCurrentIndex(0);
  Click(Button("ButtonApplyTransform"));
  EXPECT_FALSE(Cursor().transform.flags & kTransformAboutEach);
}

TEST_F(TransformPanelWindow, SpinTurnsEachObjectAboutItsOwnCentreWhateverTheOrigin) {
  Cursor().transform.origin = {100000, 100000, 0};
  Page().Copies()->setText("5");
  Type(kPanelSpin, {"90"});
  EXPECT_FALSE(Page().ArrayButton()->isEnabled());
  const int objects = M().objects.Count();
  Click(Button("ButtonApplyTransform"));
  EXPECT_EQ(M().objects.Count(), objects) << "no copies";
  // A quarter turn about (2000, 500): 1000 along x, 2000 along y.
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  for (const Vector3D& p : Corners(floor)) {
    lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
    lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
    EXPECT_NEAR(p.z, 0.0f, 0.05f);
  }
  EXPECT_NEAR(lo[0], 1500.0f, 0.05f);
  EXPECT_NEAR(hi[0], 2500.0f, 0.05f);
  EXPECT_NEAR(lo[1], -500.0f, 0.05f);
  EXPECT_NEAR(hi[1], 1500.0f, 0.05f);
  EXPECT_EQ(LastStep().kind, 5011) << "kept as a reorientation";
  ASSERT_EQ(Do(cmd::kUndo), 1);
  ExpectCorners(floor, kXfFloor);
}

struct XfArrayCase {
  const char* name;
  int kind;
  const char* texts[3];
  const char* count;
  std::vector<std::vector<Vector3D>> copies;  // each copy's corners, in order
};

TEST_F(TransformPanelWindow, CreateArrayMakesTheTypedNumberOfCopiesEachFromThePrevious) {
  auto shifted = [](float dy) {
    std::vector<Vector3D> out = kXfFloor;
    for (Vector3D& p : out) p.y += dy;
    return out;
  };
  const XfArrayCase cases[] = {
      {"move", 0, {"0", "1500", "0"}, "3", {shifted(1500), shifted(3000), shifted(4500)}},
      {"rotate", 1, {"0", "0", "90"}, "2", {XfRotatedZ(kXfFloor, 90), XfRotatedZ(kXfFloor, 180)}},
      {"mirror y", 4, {}, "1", {{{-1000, 0, 0}, {-3000, 0, 0}, {-3000, 1000, 0}, {-1000, 1000, 0}}}},
  };
  for (const XfArrayCase& c : cases) {
    SCOPED_TRACE(c.name);
    Cursor().transform.flags = 0;
    Cursor().transform.origin = {};
    Type(c.kind, {c.texts[0], c.texts[1], c.texts[2]});
    if (c.kind == kPanelMirror) Page().Plane()->setCurrentIndex(2);
    Page().Copies()->setText(c.count);
    const int objects = M().objects.Count();
    ASSERT_TRUE(Page().ArrayButton()->isEnabled());
    Click(Page().ArrayButton());
    ASSERT_EQ(M().objects.Count(), objects + int(c.copies.size()));
    ExpectCorners(floor, kXfFloor);  // the original stays
    for (size_t k = 0; k < c.copies.size(); ++k) {
      SCOPED_TRACE(k);
      ExpectCorners(objects + int(k), c.copies[k]);
    }
    EXPECT_EQ(LastStep().kind, 503);
    EXPECT_EQ(LastStep().argument, 5016);
    ASSERT_EQ(Do(cmd::kUndo), 1);
    EXPECT_EQ(M().objects.Count(), objects) << "one step removes every copy";
    SelectOnly(floor);
  }
  for (int kind = kPanelExtrudeVector; kind <= kPanelSpin; ++kind) {
    Page().Kind()->setCurrentIndex(kind);
    EXPECT_FALSE(Page().ArrayButton()->isEnabled()) << kind;
  }
}

// Each copy is made from the one before and takes the selection from it,
// so after the array its last copy is what is selected.
TEST_F(TransformPanelWindow, CreateArrayLeavesTheLastCopySelected) {
  Type(kPanelMove, {"0", "1500", "0"});
  Page().Copies()->setText("3");
  const int objects = M().objects.Count();
  Click(Page().ArrayButton());
  ASSERT_EQ(M().objects.Count(), objects + 3);
  EXPECT_EQ(M().objects[floor].state, kNotSelected);
  EXPECT_EQ(M().objects[objects].state, kNotSelected);
  EXPECT_EQ(M().objects[objects + 1].state, kNotSelected);
  EXPECT_EQ(M().objects[objects + 2].state, kSelected);
  EXPECT_EQ(M().selectedCount, 1);
  ExpectCorners(objects + 2, [] {
    std::vector<Vector3D> out = kXfFloor;
    for (Vector3D& p : out) p.y += 4500;
    return out;
  }());
}

TEST_F(TransformPanelWindow, ExtrusionsRaiseSidesToTheTypedLengthAndCapThemWhenAsked) {
  // The cap box is the model's option, shown for extrusions.
  Type(kPanelExtrudeVector, {"0", "0", "2400"});
  ASSERT_TRUE(Page().CapBox()->isVisible());
  Click(Page().CapBox());
  ASSERT_TRUE(M().IsOptionSet(kOptCapExtrusions));
  const int objects = M().objects.Count();
  Click(Button("ButtonApplyTransform"));
  ASSERT_EQ(M().objects.Count(), objects + 5) << "four sides and the top";
  for (int i = objects; i < M().objects.Count(); ++i) {
    float top = -1e9f;
    for (const Vector3D& p : Corners(i)) top = std::max(top, p.z);
    EXPECT_NEAR(top, 2400.0f, 0.05f) << i;
  }
  EXPECT_EQ(LastStep().kind, 5015);
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_EQ(M().objects.Count(), objects);

  // Along the floor's own normal by the typed length, without a top.
  Click(Page().CapBox());
  ASSERT_FALSE(M().IsOptionSet(kOptCapExtrusions));
  SelectOnly(floor);
  Vector3D tip;
  ASSERT_TRUE(M().GetObjectNormalPoint(floor, tip, 1000.0f));
  const float side = tip.z > 0.0f ? 1.0f : -1.0f;
  Type(kPanelExtrudeNormal, {"1200"});
  Click(Button("ButtonApplyTransform"));
  ASSERT_EQ(M().objects.Count(), objects + 4);
  for (int i = objects; i < M().objects.Count(); ++i) {
    float far = 0.0f;
    for (const Vector3D& p : Corners(i))
      if (std::fabs(p.z) > std::fabs(far)) far = p.z;
    EXPECT_NEAR(far, 1200.0f * side, 0.05f) << i;
  }
}

// Two curved polylines with no rendered child, extruded from the page: the
// question comes for the first; Cancel ends the extrusion of the selection,
// Yes renders each into a child line and extrudes that.
TEST_F(TransformPanelWindow, AtTheVirtualPolylineQuestionCancelEndsTheExtrusionAndYesExtrudesTheRenderedLine) {
  const int a = AddObject(kLineType, kObjCurved, {{0, 5000, 0}, {1000, 5000, 0}, {1000, 6000, 0}});
  const int b = AddObject(kLineType, kObjCurved, {{3000, 5000, 0}, {4000, 5000, 0}, {4000, 6000, 0}});
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  M().SelectObject(a, 16);
  M().SelectObject(b, 16);
  window->Editing().CommitSelection(0);
  const int objects = M().objects.Count();
  Type(kPanelExtrudeVector, {"0", "0", "2400"});
  boxes.answers = {kResultCancel};
  boxes.shown.clear();
  Click(Button("ButtonApplyTransform"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].rfind("You are attempting to extrude a virtual polyline.", 0), 0u) << boxes.shown[0];
  EXPECT_EQ(M().objects.Count(), objects);

  // Yes for both: each is rendered (12 points per curve) into a child line
  // and the child is extruded in its place.
  typedFor["Render Curved Polyline"] = "12";
  AnswerPrompts();
  boxes.answers = {kResultYes, kResultYes};
  boxes.shown.clear();
  Click(Button("ButtonApplyTransform"));
  EXPECT_EQ(boxes.shown.size(), 2u);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].substr(0, prompts[0].rfind('|')), "Render Curved Polyline|Enter number of points per curve:");
  for (const int curve : {a, b}) {
    SCOPED_TRACE(curve);
    const int target = M().objects[curve].target;
    ASSERT_TRUE(M().IsValidObject(target));
    EXPECT_EQ(M().objects[target].link, curve);
    EXPECT_TRUE(M().objects[target].flags & kObjExtrusionParent) << "the rendered line is extruded";
    EXPECT_FLOAT_EQ(M().objects[target].vector.z, 2400.0f);
  }
}

TEST_F(TransformPanelWindow, RevolveTurnsTheFloorThroughTheAngleInTheTypedSegments) {
  Cursor().transform.origin = {};
  Type(kPanelRevolve, {"", "90", "3"});
  Page().Plane()->setCurrentIndex(0);  // about z
  const int objects = M().objects.Count();
  Click(Button("ButtonApplyTransform"));
  ASSERT_GT(M().objects.Count(), objects);
  EXPECT_EQ(LastStep().kind, 5017);
  // The far corner (3000, 0) is found turned by 30, 60 and 90 degrees.
  for (double degrees : {30.0, 60.0, 90.0}) {
    const Vector3D want = XfRotatedZ({{3000, 0, 0}}, degrees)[0];
    bool found = false;
    for (int i = objects; i < M().objects.Count() && !found; ++i)
      for (const Vector3D& p : Corners(i))
        found = found || (std::fabs(p.x - want.x) < 0.05f && std::fabs(p.y - want.y) < 0.05f && std::fabs(p.z) < 0.05f);
    EXPECT_TRUE(found) << degrees;
  }
  // Segments below one are refused with a message and change nothing.
  ASSERT_EQ(Do(cmd::kUndo), 1);
  SelectOnly(floor);
  Type(kPanelRevolve, {"", "90", "0"});
  Click(Button("ButtonApplyTransform"));
  EXPECT_EQ(M().objects.Count(), objects);
  EXPECT_TRUE(boxes.Saw("The number of segments must be at least 1."));
}

TEST_F(TransformPanelWindow, TypedOrientationIsReadFromTheSitesNorth) {
  const int wall = AddObject(kWall, kObjSurface | kObjClosed,
                             {{0, 0, 0}, {2000, 0, 0}, {2000, 0, 1000}, {0, 0, 1000}});
  SunPosition.northAngle = float(30.0 * kRadiansPerDegree);
  for (const char* azimuth : {"90", "135\u00b0", "-45"}) {
    SCOPED_TRACE(azimuth);
    SelectOnly(wall);
    Page().Orientation(0)->setText(QString::fromUtf8(azimuth));
    Page().Orientation(1)->setText(QString::fromUtf8("0\u00b0"));
    Click(Button("ButtonOrientation"));
    EXPECT_NEAR(M().GetObjectOrientation(wall, 3) * kDegreesPerRadian, std::atof(azimuth), 0.01);
    EXPECT_NEAR(M().GetObjectOrientation(wall, 1) * kDegreesPerRadian, 0.0, 0.01);
    EXPECT_NEAR(M().objects[wall].center.x, 1000.0f, 0.05f) << "turned about its centre";
    QApplication::processEvents();
    EXPECT_EQ(Page().Orientation(0)->text().toStdString(), std::string(std::to_string(std::atoi(azimuth))) + ".0\u00b0")
        << "the page shows what was typed";
  }
  // A letter among the first four characters: nothing turns, nothing is said.
  const std::vector<Vector3D> before = Corners(wall);
  Page().Orientation(0)->setText("1e2");
  Click(Button("ButtonOrientation"));
  ExpectCorners(wall, before);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(TransformPanelWindow, PolarArrayTurnsCopiesAboutTheOriginOrSpinsThemAboutTheirOwnCentres) {
  Cursor().transform.flags = 0;
  Cursor().transform.origin = {};
  Cursor().transform.kind = kTransformScale;
  Page().PolarIncrement()->setText("90");
  Page().PolarCount()->setText("3");
  const int objects = M().objects.Count();
  Click(Button("ButtonPolar"));
  ASSERT_EQ(M().objects.Count(), objects + 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ExpectCorners(objects + k, XfRotatedZ(kXfFloor, 90.0 * (k + 1)));
    EXPECT_EQ(M().objects[objects + k].group, objects) << "grouped with the first copy";
  }
  EXPECT_EQ(Cursor().transform.kind, kTransformRotate) << "the record becomes a rotation";
  EXPECT_EQ(LastStep().kind, 503);
  ASSERT_EQ(Do(cmd::kUndo), 1);
  ASSERT_EQ(M().objects.Count(), objects);

  // "Use the geometric centre of each object": each copy turns in place.
  SelectOnly(floor);
  Page().OriginMenu()->actions()[2]->trigger();
  ASSERT_TRUE(Cursor().transform.flags & kTransformAboutEach);
  Page().PolarCount()->setText("1");
  Page().PolarGroup()->setChecked(false);
  Click(Button("ButtonPolar"));
  ASSERT_EQ(M().objects.Count(), objects + 1);
  ExpectCorners(objects, XfRotatedZ(kXfFloor, 90, {2000, 500, 0}));
  EXPECT_EQ(M().objects[objects].group, -1);
}

TEST_F(TransformPanelWindow, OptionBoxesAndTheModifyMenusItemsShowTheSameOptions) {
  QMenu* menu = window->MenuNamed("MenuModifyTransform");
  ASSERT_NE(menu, nullptr);
  auto* caps = window->findChild<QAction*>("MenuModifyCapExtrusions");
  auto* vectors = window->findChild<QAction*>("MenuModifyVectors");
  ASSERT_NE(caps, nullptr);
  ASSERT_NE(vectors, nullptr);
  Type(kPanelMove, {});
  Click(Page().VectorsBox());
  EXPECT_TRUE(M().IsOptionSet(kOptTransformVectors));
  Q_EMIT menu->aboutToShow();
  EXPECT_TRUE(vectors->isChecked());
  EXPECT_FALSE(caps->isChecked());
  // From the menu: the option turns and the page's box follows.
  vectors->trigger();
  EXPECT_FALSE(M().IsOptionSet(kOptTransformVectors));
  EXPECT_FALSE(Page().VectorsBox()->isChecked());
  caps->trigger();
  EXPECT_TRUE(M().IsOptionSet(kOptCapExtrusions));
  EXPECT_TRUE(Page().CapBox()->isChecked());
  Q_EMIT menu->aboutToShow();
  EXPECT_TRUE(caps->isChecked());
  // The extrusion menu's check mark too.
  Q_EMIT Page().ExtrusionMenu()->aboutToShow();
  for (QAction* a : Page().ExtrusionMenu()->actions())
    if (a->text() == "&Create End Caps") {
      EXPECT_TRUE(a->isChecked());
    }

  // "Apply to Copy" is flag 4 of the record.
  Click(Page().CopyBox());
  EXPECT_TRUE(Cursor().transform.flags & kTransformCopy);
  Click(Page().CopyBox());
  EXPECT_FALSE(Cursor().transform.flags & kTransformCopy);
}

TEST_F(TransformPanelWindow, OriginMenuItemsSetTheRecordAndTheLastOneStartsTheOriginTool) {
  QMenu* origin = Page().OriginMenu();
  ASSERT_EQ(origin->actions().size(), 4);
  EXPECT_EQ(origin->actions()[0]->text(), "Use global transformation origin");
  EXPECT_EQ(origin->actions()[1]->text(), "Use geometric centre of current selection set");
  EXPECT_EQ(origin->actions()[2]->text(), "Use the geometric centre of each object");
  EXPECT_EQ(origin->actions()[3]->text(), "Interactively set global transformation origin");
  origin->actions()[1]->trigger();
  EXPECT_TRUE(Cursor().transform.flags & kTransformAboutSelection);
  origin->actions()[3]->trigger();
  EXPECT_EQ(Cursor().GetToolMode(), kToolTransform);
  EXPECT_EQ(window->PressedToolButton(), cmd::kTransformTool) << "the transform button shows the tool";
}

// A tool started from a side page presses its tool-bar button, and the
// window's record of the pressed button agrees, so that a later click that
// starts nothing puts that same button back.
TEST_F(TransformPanelWindow, ARoofStartedFromItsPageKeepsItsButtonPressed) {
  QAction* roof = ToolButton("ToolBarModelling", cmd::kPitchedRoof);
  QAction* transform = window->findChild<QAction*>("ToolButtonTransform");
  ASSERT_NE(roof, nullptr);
  ASSERT_NE(transform, nullptr);
  SelectOnly(-1);
  window->SidePanel().PageMenuChosen(6);
  ASSERT_EQ(Cursor().GetToolMode(), kToolRectangle);
  EXPECT_TRUE(roof->isChecked());
  EXPECT_EQ(window->PressedToolButton(), cmd::kPitchedRoof);
  // The transform button with nothing selected opens its menu and starts
  // nothing: the roof button stays pressed while the rectangle is up.
  transform->trigger();
  if (QMenu* menu = window->MenuNamed("MenuModifyTransform")) menu->hide();
  EXPECT_EQ(Cursor().GetToolMode(), kToolRectangle);
  EXPECT_TRUE(roof->isChecked());
  EXPECT_FALSE(transform->isChecked());
  EXPECT_EQ(window->PressedToolButton(), cmd::kPitchedRoof);
}

TEST_F(TransformPanelWindow, PartsPressAToolButtonThroughTheWindow) {
  WindowInterface& w = *window;
  const std::pair<int, const char*> cases[] = {
      {cmd::kDrawChild, "ToolButtonChild"}, {cmd::kTransformTool, "ToolButtonTransform"},
      {0, "ToolButtonSelect"}, {99999, "ToolButtonSelect"}};
  for (const auto& [command, name] : cases) {
    SCOPED_TRACE(command);
    w.PressToolButton(command);
    auto* button = window->findChild<QAction*>(name);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(window->PressedToolButton(), command == 99999 ? 0 : command);
  }
  w.PressToolButton(cmd::kPitchedRoof);
  EXPECT_TRUE(ToolButton("ToolBarModelling", cmd::kPitchedRoof)->isChecked());
  EXPECT_EQ(window->PressedToolButton(), cmd::kPitchedRoof);
}

TEST_F(TransformPanelWindow, NumberBoxesStepWithPageKeysAndRewriteOnEnter) {
  TransformPage& page = Page();
  auto key = [](QLineEdit* e, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    e->setFocus();
    QTest::keyClick(e, k, mods);
  };
  // Angles: one degree, ten with Shift, a tenth with Ctrl, landing on whole
  // steps; "%0.1f°".
  page.Kind()->setCurrentIndex(kPanelRotateAxis);
  QLineEdit* angle = page.Edit(2);
  key(angle, Qt::Key_PageUp);
  EXPECT_EQ(angle->text(), QString::fromUtf8("1.0\u00b0"));
  key(angle, Qt::Key_PageUp, Qt::ShiftModifier);  // to the next ten
  EXPECT_EQ(angle->text(), QString::fromUtf8("10.0\u00b0"));
  key(angle, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(angle->text(), QString::fromUtf8("9.9\u00b0"));
  angle->setText("45/2");
  key(angle, Qt::Key_Return);
  EXPECT_EQ(angle->text(), QString::fromUtf8("22.5\u00b0"));
  EXPECT_EQ(angle->selectedText(), angle->text());
  // Plain values: "%0.3f".
  page.Kind()->setCurrentIndex(kPanelScale);
  page.Edit(0)->setText("2*3");
  key(page.Edit(0), Qt::Key_Return);
  EXPECT_EQ(page.Edit(0)->text(), "6.000");
  key(page.Edit(0), Qt::Key_PageDown);
  EXPECT_EQ(page.Edit(0)->text(), "5.000");
  // Counts never go below 0.
  page.Copies()->setText("1");
  key(page.Copies(), Qt::Key_PageDown);
  key(page.Copies(), Qt::Key_PageDown);
  EXPECT_EQ(page.Copies()->text(), "0");
  key(page.PolarCount(), Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(page.PolarCount()->text(), QString("10"));
  // Distances step by the display unit's step and are written in it.
  page.Kind()->setCurrentIndex(kPanelMove);
  QLineEdit* move = page.Edit(0);
  key(move, Qt::Key_PageUp);
  const float up = ParseLengthText(GlobalLengthUnits, move->text().toStdString());
  EXPECT_GT(up, 0.0f);
  EXPECT_EQ(move->text().toStdString(), FormatLengthText(GlobalLengthUnits, up));
  key(move, Qt::Key_PageDown);
  key(move, Qt::Key_PageDown);
  EXPECT_NEAR(ParseLengthText(GlobalLengthUnits, move->text().toStdString()), -up, 1e-3f) << "no floor for moves";
  // The linear array's offsets are distances, its numbers counts.
  auto* offset = window->findChild<QLineEdit*>("EditArrayX");
  auto* number = window->findChild<QLineEdit*>("EditNumberX");
  ASSERT_NE(offset, nullptr);
  ASSERT_NE(number, nullptr);
  offset->setText(QString::fromStdString(FormatLengthText(GlobalLengthUnits, 0.0f)));
  key(offset, Qt::Key_PageUp);
  EXPECT_NEAR(ParseLengthText(GlobalLengthUnits, offset->text().toStdString()), up, 1e-3f);
  number->setText("1");
  key(number, Qt::Key_PageDown);
  key(number, Qt::Key_PageDown);
  EXPECT_EQ(number->text(), QString("0"));
  // The orientation and polar increment boxes are angles too.
  page.PolarIncrement()->setText("0.0");
  key(page.PolarIncrement(), Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(page.PolarIncrement()->text(), QString::fromUtf8("10.0\u00b0"));
}

TEST_F(TransformPanelWindow, InContextHelpModeTheOptionsGiveTheirHelpAndStayAsTheyAre) {
  struct Case {
    const char* name;
    int number;
    const char* anchor;  // of the help page shown
  };
  const Case cases[] = {{"copy", 12005, "options"}, {"vectors", 12240, "c12240"}, {"caps", 12241, "c12241"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type(c.number == 12241 ? kPanelExtrudeVector : kPanelMove, {});
    const int32_t flags = Cursor().transform.flags;
    const int32_t options = M().options;
    program.Dispatcher().DoCommand(11004, 0);
    ASSERT_NE(program.Dispatcher().ContextHelpMode(), 0);
    QCheckBox* box = c.number == 12005 ? Page().CopyBox() : c.number == 12240 ? Page().VectorsBox() : Page().CapBox();
    Click(box);
    EXPECT_EQ(program.Dispatcher().ContextHelpMode(), 0) << "the click was the help question";
    EXPECT_EQ(Cursor().transform.flags, flags);
    EXPECT_EQ(M().options, options);
    EXPECT_FALSE(box->isChecked()) << "the box shows the option as it still is";
    EXPECT_EQ(window->HelpTools()->Help()->CurrentAnchor(), c.anchor) << window->HelpTools()->Help()->CurrentPage();
  }
}

TEST_F(TransformPanelWindow, SmallMenusOpenAtTheirButtonsCornersAndFollowTheSelection) {
  auto* orientation = Page().findChild<QToolButton*>("ButtonOrientationOptions");
  auto* origin = Page().findChild<QToolButton*>("SpeedButtonOrigin");
  ASSERT_NE(orientation, nullptr);
  ASSERT_NE(origin, nullptr);
  QApplication::processEvents();
  // Where a menu fits on the screen it opens at the corner; Qt moves one
  // that would not fit.
  auto expectAt = [](QMenu* menu, QPoint corner) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (screen.contains(QRect(corner, menu->size()))) {
      EXPECT_EQ(menu->pos(), corner);
    } else {
      EXPECT_TRUE(screen.contains(menu->geometry()));
    }
  };
  window->move(0, 0);
  window->resize(560, 520);
  QApplication::processEvents();
  orientation->click();
  QMenu* menu = Page().OrientationMenu();
  ASSERT_TRUE(menu->isVisible());
  expectAt(menu, orientation->mapToGlobal(QPoint(orientation->width(), 0)));  // the button's top right
  for (QAction* a : menu->actions()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  menu->hide();
  origin->click();
  ASSERT_TRUE(Page().OriginMenu()->isVisible());
  expectAt(Page().OriginMenu(), origin->mapToGlobal(QPoint(origin->width() / 2, origin->height())));  // bottom centre
  Page().OriginMenu()->hide();
  // With nothing selected the orientation and extrusion items are off.
  SelectOnly(-1);
  Q_EMIT Page().OrientationMenu()->aboutToShow();
  Q_EMIT Page().ExtrusionMenu()->aboutToShow();
  for (QMenu* m : {Page().OrientationMenu(), Page().ExtrusionMenu()})
    for (QAction* a : m->actions()) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  const QStringList aligns = {"Align with the &Sun", "Align with &X Axis", "Align with &Y Axis", "Align with &Z Axis"};
  ASSERT_EQ(Page().OrientationMenu()->actions().size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Page().OrientationMenu()->actions()[i]->text(), aligns[i]);
}

}  // namespace

TEST_F(TransformPanelWindow, AfterAnApplyTheCommandEntryBoxHasTheKeyboard) {
  ASSERT_NE(window->Entry(), nullptr);
  ASSERT_TRUE(window->Entry()->isVisible());
  Type(kPanelMove, {"100", "0", "0"});
  Page().Edit(0)->setFocus();
  Click(Button("ButtonApplyTransform"));
  EXPECT_TRUE(window->Entry()->hasFocus());
  ExpectCorners(floor, {{1100, 0, 0}, {3100, 0, 0}, {3100, 1000, 0}, {1100, 1000, 0}});
}

// An apply makes its transform command the one Repeat Last runs: a scale
// typed on the page, then F2's command, starts the scaling tool.
TEST_F(TransformPanelWindow, RepeatLastAfterAnApplyStartsThatTransformsTool) {
  Type(kPanelScale, {"2", "2", "1"});
  Click(Button("ButtonApplyTransform"));
  EXPECT_EQ(program.Dispatcher().LastCommand(), 5013);
  SelectOnly(floor);
  ASSERT_EQ(Do(cmd::kRepeatLast), 1);
  EXPECT_EQ(Cursor().GetToolMode(), kToolTransform);
  EXPECT_EQ(Cursor().transform.kind, 3);
  Cursor().StartTool(kToolSelect, 0, 0);
}

// The snap tool bar's origin button pops the origin menu up below its
// centre; its items set the transform record as the page's do.
TEST_F(TransformPanelWindow, TheSnapBarsOriginButtonPopsTheOriginMenuUp) {
  QAction* origin = window->findChild<QAction*>("ButtonOrigin");
  ASSERT_NE(origin, nullptr);
  QToolBar* snaps = nullptr;
  for (QToolBar* bar : window->findChildren<QToolBar*>())
    if (bar->actions().contains(origin)) snaps = bar;
  ASSERT_NE(snaps, nullptr);
  EXPECT_TRUE(snaps->actions().contains(window->findChild<QAction*>("ButtonSnap")));
  origin->trigger();
  QMenu* menu = Page().OriginMenu();
  ASSERT_TRUE(menu->isVisible());
  QWidget* button = snaps->widgetForAction(origin);
  ASSERT_NE(button, nullptr);
  const QPoint below = button->mapToGlobal(QPoint(button->width() / 2, button->height()));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  if (screen.contains(QRect(below, menu->size()))) {
    EXPECT_EQ(menu->pos(), below);
  }
  Cursor().transform.flags = 0;
  menu->actions()[1]->trigger();
  menu->hide();
  EXPECT_TRUE(Cursor().transform.flags & kTransformAboutSelection);
}

// The orientation pop-up's axis items write the azimuth as 90 - north (X)
// and - north (Y) with the altitude 0: with north at 0 the Y item reads
// 0.0°, never a signed zero.
TEST_F(TransformPanelWindow, TheAxisItemsOfTheOrientationPopUpWriteTheAzimuthFromNorth) {
  const struct {
    double northDegrees;
    int item;  // 1 X axis, 2 Y axis
    const char* azimuth;
  } cases[] = {{0.0, 2, "0.0\u00B0"},    // - 0
               {0.0, 1, "90.0\u00B0"},   // 90 - 0
               {30.0, 2, "-30.0\u00B0"}, // - 30
               {30.0, 1, "60.0\u00B0"},  // 90 - 30
               {90.0, 1, "0.0\u00B0"}};  // 90 - 90
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.northDegrees) + " " + std::to_string(c.item));
    SunPosition.northAngle = float(c.northDegrees / kDegreesPerRadian);
    Page().Orientation(0)->setText("12.0");
    Q_EMIT Page().OrientationMenu()->aboutToShow();
    QAction* item = Page().OrientationMenu()->actions().at(c.item);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(Page().Orientation(0)->text(), QString::fromUtf8(c.azimuth));
    EXPECT_EQ(Page().Orientation(1)->text(), QString::fromUtf8("0.0\u00B0"));
  }
}

namespace {

// In node mode the transform moves only the selected nodes: with the
// vectors box on, a scale of (2, 2, 1) about (0, 0, 500) doubles each node's
// plan offset from the origin but leaves the extrusion vector (100, 200, 300)
// as it was; out of node mode the vector doubles in x and y.
TEST_F(TransformPanelWindow, InNodeModeTheExtrusionVectorStaysWhenTheNodesScale) {
  M().objects[floor].vector = {100, 200, 300};
  if (!Page().VectorsBox()->isChecked()) Click(Page().VectorsBox());
  ASSERT_TRUE(M().IsOptionSet(kOptTransformVectors));
  ASSERT_EQ(Do(cmd::kNodeMode), 1);
  ASSERT_EQ(M().nodeEditing, 1);
  const ObjectData& o = M().objects[floor];
  for (int n = o.firstNode; n < o.lastNode; ++n) M().SetNodeSelection(n, kSelected);
  M().selectedNodeCount = o.lastNode - o.firstNode;
  Cursor().transform.flags = 0;
  Cursor().transform.origin = {0, 0, 500};
  Type(kPanelScale, {"2", "2", "1"});
  Click(Button("ButtonApplyTransform"));
  ExpectCorners(floor, {{2000, 0, 0}, {6000, 0, 0}, {6000, 2000, 0}, {2000, 2000, 0}});
  Vector3D v = M().objects[floor].vector;
  EXPECT_NEAR(v.x, 100.0f, 0.05f);
  EXPECT_NEAR(v.y, 200.0f, 0.05f);
  EXPECT_NEAR(v.z, 300.0f, 0.05f);
}

// Modify > Special > Orient Towards Transform Origin on a wall that faces
// east (+x), the origin 10 m north of its centre and 3 m above it: the wall
// turns to face north and tilts up by atan(3 / 10) = 16.70 degrees.
TEST_F(TransformPanelWindow, OrientTowardsTheOriginFromTheMenuTurnsAWallToFaceIt) {
  const int wall = AddObject(kWall, kObjSurface | kObjClosed,
                             {{5000, -500, 0}, {5000, 500, 0}, {5000, 500, 1000}, {5000, -500, 1000}});
  Vector3D tip;
  ASSERT_TRUE(M().GetObjectNormalPoint(wall, tip, 1000.0f));
  const Vector3D c = M().objects[wall].center;
  ASSERT_NEAR(std::fabs(tip.x - c.x), 1000.0f, 1.0f);
  SelectOnly(wall);
  Cursor().transform.origin = {c.x, c.y + 10000.0f, c.z + 3000.0f};
  QAction* item = nullptr;
  for (QAction* a : window->findChildren<QAction*>())
    if (a->property("command").toInt() == cmd::kOrientTowardsOrigin && a->text().contains("Orient Towards")) item = a;
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_TRUE(M().GetObjectNormalPoint(wall, tip, 1000.0f));
  const Vector3D n = tip - M().objects[wall].center;
  const double tilt = std::atan2(3000.0, 10000.0);
  EXPECT_NEAR(n.x, 0.0f, 1.0f);
  EXPECT_NEAR(n.y, 1000.0 * std::cos(tilt), 1.0);
  EXPECT_NEAR(n.z, 1000.0 * std::sin(tilt), 1.0);
  window->UpdateMenu(window->MenuNamed("MenuEdit"));
  EXPECT_EQ(window->findChild<QAction*>("MenuEditUndo")->text(), "Undo Rotate Object(s)");
  ASSERT_EQ(Do(cmd::kUndo), 1);
  ASSERT_TRUE(M().GetObjectNormalPoint(wall, tip, 1000.0f));
  EXPECT_NEAR(std::fabs(tip.x - M().objects[wall].center.x), 1000.0f, 1.0f) << "facing east again";
}

// A quarter turn about z from the panel on a floor with a locked corner: the
// lock refuses the move, and the floor keeps every corner where it was
// (those turned before the locked one are put back) and its vector.
TEST_F(TransformPanelWindow, ARotationALockedCornerRefusesLeavesTheFloorAsItWas) {
  const std::vector<Vector3D> before = Corners(floor);
  M().objects[floor].vector = {100, 200, 300};
  M().SetOption(kOptTransformVectors, 1);
  M().GetNode(M().objects[floor].firstNode + 2)->type = kNodeLocked;
  Cursor().transform.flags = 0;
  Cursor().transform.origin = {0, 0, 0};
  Type(kPanelRotateAxis, {"0", "0", "90"});
  Click(Button("ButtonApplyTransform"));
  ExpectCorners(floor, before);
  const Vector3D v = M().objects[floor].vector;
  EXPECT_NEAR(v.x, 100.0f, 0.05f);
  EXPECT_NEAR(v.y, 200.0f, 0.05f);
  EXPECT_NEAR(v.z, 300.0f, 0.05f);
}

}  // namespace
