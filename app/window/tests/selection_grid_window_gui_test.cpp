// The Selection page's property list on the real main window: the texts its
// rows show, typing, choosing from a list, dragging the increment button and
// the in-row button, each edit written into the model and taken back by one
// Undo; for objects, nodes and zones.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/main_window.h"
#include "app/window/screen_layout.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/model_sketch.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "commands/user_settings.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/value_grid.h"
#include "panels/widgets/selection_page.h"
#include "testing/eventually.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct VgGridWindow : MainWindowTest {
  int office = 0;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 800);
    std::string name = "Office";
    office = M().AddZone(name);
    program.Settings().snapGrid = 100.0f;
  }
  SelectionPage& Page() { return window->SidePanel().Selection(); }
  QTableWidget* Table() { return Page().Table(); }
  // A wall drawn as a plan line and extruded up: its height is its vector.
  int VgWall(Vector3D a, Vector3D b, float height) {
    const int o = M().AddObject(kWall, 0);
    M().objects[o].zone = office;
    M().AddObjectNode(o, 0, a.x, a.y, a.z);
    M().AddObjectNode(o, 1, b.x, b.y, b.z);
    M().UpdateObjectGeometry(o);
    ExtrudeObject(M(), o, 0.0f, 0.0f, height);
    return o;
  }
  // The row whose caption is `caption` (the n-th such row), -1 when none.
  int VgRow(const char* caption, int nth = 0) {
    for (int r = 0; r < Table()->rowCount(); ++r)
      if (Table()->item(r, 0) && Table()->item(r, 0)->text() == QString::fromLatin1(caption) && nth-- == 0) return r;
    return -1;
  }
  QString VgShown(const char* caption) {
    const int r = VgRow(caption);
    return r >= 0 && Table()->item(r, 1) ? Table()->item(r, 1)->text() : QString("(no row)");
  }
  // The row's open in-place editor (an editor closed before may not be
  // deleted yet).
  template <class E>
  E* VgEditor(const char* name) {
    for (E* e : Table()->findChildren<E*>(name))
      if (e->isVisible()) return e;
    return nullptr;
  }
  // Types into the row's in-place editor and presses Enter, as a user does.
  void VgType(const char* caption, const char* text) {
    const int row = VgRow(caption);
    ASSERT_GT(row, 0) << caption;
    Table()->setCurrentCell(row, 1);
    Table()->editItem(Table()->item(row, 1));
    auto* editor = VgEditor<QLineEdit>("EditSelection");
    ASSERT_NE(editor, nullptr) << caption;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // Opens the row's drop-down list; its items' texts.
  QComboBox* VgOpenList(const char* caption) {
    const int row = VgRow(caption);
    if (row <= 0) return nullptr;
    Table()->setCurrentCell(row, 1);
    Table()->editItem(Table()->item(row, 1));
    return VgEditor<QComboBox>("ComboBoxSelection");
  }
  static QStringList VgItems(QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
  }
  // Picks an item in the dropped-down list with the keyboard, as a user
  // does: the list is open, the item made current and Enter pressed.
  void VgPick(QComboBox* list, const QString& item) {
    ASSERT_NE(list, nullptr);
    const int index = list->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    ASSERT_EVENTUALLY(list->view()->isVisible());
    list->view()->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
  }
  // Drags the increment button of the current row by `pixels` (up positive).
  void VgDrag(int pixels, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QToolButton* b = Page().IncrementButton();
    ASSERT_TRUE(b->isVisible());
    const QPointF local(b->width() / 2.0, b->height() / 2.0);
    const QPointF global = b->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, keys);
    QApplication::sendEvent(b, &press);
    // In three moves, as a hand does.
    for (int step = 1; step <= 3; ++step) {
      const QPointF off(0, -pixels * step / 3.0);
      QMouseEvent move(QEvent::MouseMove, local + off, global + off, Qt::NoButton, Qt::LeftButton, keys);
      QApplication::sendEvent(b, &move);
    }
    const QPointF end(0, -pixels);
    QMouseEvent release(QEvent::MouseButtonRelease, local + end, global + end, Qt::LeftButton, Qt::NoButton, keys);
    QApplication::sendEvent(b, &release);
    QApplication::processEvents();
    QApplication::processEvents();
  }
  void VgSelectOnly(int object) {
    SelectOnly(object);
    window->SidePanel().Refresh();
  }
  int VgUndo() {
    const int done = program.Dispatcher().DoCommand(cmd::kUndo, 0);
    QApplication::processEvents();
    return done;
  }
  // Presses and releases the mouse on the model view where it shows `p`,
  // as a hand does: the view takes the focus from the property list first.
  void VgClickView(const Vector3D& p) {
    const QPoint at = Pixel(p);
    QTest::mouseMove(window->View(), at);
    QTest::mousePress(window->View(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    QTest::mouseRelease(window->View(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    QApplication::processEvents();
  }
  void VgPicture(const char* name) {
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
      window->SidePanel().Dock()->grab().save(QString(dir) + "/" + name);
  }
};

// One wall: the rows show its values in their formats, an expression typed
// into a length row is evaluated and written, letters are left as typed and
// change nothing, and Undo takes the typed length back.
TEST_F(VgGridWindow, ObjectRowsShowTheirFormatsAndTakeTypedLengths) {
  const int wall = VgWall({0, 0, 0}, {4000, 0, 0}, 2400.0f);
  M().objects[wall].startTime = 8;
  M().objects[wall].stopTime = 17;
  program.Undo().Reset();
  VgSelectOnly(wall);
  ASSERT_TRUE(Table()->isVisible());
  EXPECT_EQ(Table()->item(0, 0)->text(), "OBJECT No.");
  EXPECT_EQ(VgShown("Element:"), "Wall");
  EXPECT_EQ(VgShown("X Axis:"), "0.0 ");
  EXPECT_EQ(VgShown("Z Axis:"), "2400.0 ");
  EXPECT_EQ(VgShown("Time On:"), "8:00");
  EXPECT_EQ(VgShown("Time Off:"), "17:00");
  EXPECT_EQ(VgShown("Schedule:"), "[No Schedule]");
  EXPECT_EQ(VgShown("Closed:"), "False");
  EXPECT_TRUE(VgShown("Azimuth:").endsWith(QChar(0xB0))) << VgShown("Azimuth:").toStdString();
  EXPECT_EQ(VgShown("Attribute 1:"), "0");
  // Headings run across both columns in bold; read-only rows take no editor.
  const int heading = VgRow("EXTRUSION VECTOR");
  ASSERT_GT(heading, 0);
  EXPECT_EQ(Table()->columnSpan(heading, 0), 2);
  EXPECT_TRUE(Table()->item(heading, 0)->font().bold());
  EXPECT_FALSE(Table()->item(VgRow("Nodes:"), 1)->flags() & Qt::ItemIsEditable);
  VgPicture("selection-grid-object.png");

  VgType("X Axis:", "2*1200");
  ASSERT_EVENTUALLY_EQ(M().objects[wall].vector.x, 2400.0f);
  EXPECT_FLOAT_EQ(M().objects[wall].vector.z, 2400.0f);
  EXPECT_EQ(VgShown("X Axis:"), "2400.0 ");

  VgType("Z Axis:", "tall");
  ASSERT_EVENTUALLY(!Page().Grid().ChangesPending()) << "applied";
  EXPECT_EQ(VgShown("Z Axis:"), "tall") << "text that is no number stays as typed";
  EXPECT_TRUE(Table()->item(VgRow("Z Axis:"), 0)->font().italic()) << "and the row stays marked changed";
  EXPECT_FLOAT_EQ(M().objects[wall].vector.z, 2400.0f);

  ASSERT_EQ(VgUndo(), 1);
  EXPECT_FLOAT_EQ(M().objects[wall].vector.x, 0.0f);
  EXPECT_FLOAT_EQ(M().objects[wall].vector.z, 2400.0f);
}

// A choice from a row's list is written at once (automatic apply), without
// the list having to lose focus first; Undo puts the old type back.
TEST_F(VgGridWindow, AnElementTypeChosenFromTheListIsWrittenAtOnce) {
  const int wall = VgWall({0, 0, 0}, {4000, 0, 0}, 2400.0f);
  program.Undo().Reset();
  VgSelectOnly(wall);
  QComboBox* list = VgOpenList("Element:");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(VgItems(list), QStringList({"Void", "Roof", "Floor", "Ceiling", "Wall", "Partition", "Window", "Panel",
                                        "Door", "Point", "Speaker", "Light", "Appliance", "Line", "Solar Collector",
                                        "Camera"}));
  EXPECT_EQ(list->currentText(), "Wall");
  VgPick(list, "Partition");
  ASSERT_EVENTUALLY_EQ(M().objects[wall].type, int(kPartition));
  ASSERT_EVENTUALLY_EQ(VgShown("Element:"), QString("Partition"));
  ASSERT_EQ(VgUndo(), 1);
  EXPECT_EQ(M().objects[wall].type, int(kWall));
}

// Two walls of different types: the list starts with "<<Varies>>"; picking
// it again changes nothing.
TEST_F(VgGridWindow, AVaryingTypeOffersVariesAndChoosingItAgainChangesNothing) {
  const int wall = VgWall({0, 0, 0}, {4000, 0, 0}, 2400.0f);
  const int other = VgWall({4000, 0, 0}, {4000, 3000, 0}, 2400.0f);
  M().objects[other].type = kPartition;
  SelectOnly(wall);
  M().SelectObject(other, 1);
  window->Editing().CommitSelection(0);
  window->SidePanel().Refresh();
  ASSERT_EQ(Table()->item(0, 1)->text(), "x 2");
  EXPECT_EQ(VgShown("Element:"), "<<Varies>>");
  QComboBox* list = VgOpenList("Element:");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->itemText(0), "<<Varies>>");
  EXPECT_EQ(list->count(), 17);
  program.Undo().Reset();
  VgPick(list, "<<Varies>>");
  EXPECT_FALSE(program.Undo().canUndo);
  EXPECT_EQ(M().objects[wall].type, int(kWall));
  EXPECT_EQ(M().objects[other].type, int(kPartition));
}

// The increment button steps a length by the snap spacing per pixel, a
// tenth of it with Ctrl held; an hour by 1. Each drag is one Undo.
TEST_F(VgGridWindow, DraggingTheIncrementButtonStepsTheValue) {
  const int wall = VgWall({0, 0, 0}, {4000, 0, 0}, 2400.0f);
  M().objects[wall].startTime = 8;
  M().objects[wall].stopTime = 17;
  program.Undo().Reset();
  VgSelectOnly(wall);
  Table()->setCurrentCell(VgRow("Z Axis:"), 1);
  ASSERT_TRUE(Page().IncrementButton()->isVisible());
  EXPECT_FALSE(Page().RowButton()->isVisible());
  // The button sits at the right end of the value cell.
  const QRect cell = Table()->visualItemRect(Table()->item(VgRow("Z Axis:"), 1));
  EXPECT_EQ(Page().IncrementButton()->geometry().right(), cell.right());
  EXPECT_EQ(Page().IncrementButton()->geometry().top(), cell.top());

  VgDrag(3);
  ASSERT_EVENTUALLY_EQ(M().objects[wall].vector.z, 2700.0f);
  EXPECT_EQ(VgShown("Z Axis:"), "2700.0 ");
  Table()->setCurrentCell(VgRow("Z Axis:"), 1);
  VgDrag(3, Qt::ControlModifier);
  ASSERT_EVENTUALLY_EQ(M().objects[wall].vector.z, 2730.0f);
  Table()->setCurrentCell(VgRow("Time On:"), 1);
  VgDrag(-2);
  ASSERT_EVENTUALLY_EQ(int(M().objects[wall].startTime), 6);
  EXPECT_EQ(VgShown("Time On:"), "6:00");

  ASSERT_EQ(VgUndo(), 1);
  EXPECT_EQ(int(M().objects[wall].startTime), 8);
  ASSERT_EQ(VgUndo(), 1);
  EXPECT_FLOAT_EQ(M().objects[wall].vector.z, 2700.0f);
  ASSERT_EQ(VgUndo(), 1);
  EXPECT_FLOAT_EQ(M().objects[wall].vector.z, 2400.0f);
}

// On a screen of more than 100 pixels per inch the list's rows are 21 pixels
// high (101 to 110 ppi) or 25 (above 110), and the increment button fills the
// row's value cell; at 100 ppi or less the rows keep their height.
TEST_F(VgGridWindow, AHighResolutionScreenGivesTheRowsAndTheIncrementButtonTheirHeight) {
  const int wall = VgWall({0, 0, 0}, {4000, 0, 0}, 2400.0f);
  VgSelectOnly(wall);
  const int row = VgRow("Z Axis:");
  ASSERT_GT(row, 0);
  const int before = Table()->rowHeight(row);
  struct Case {
    int ppi, height;  // height 0: unchanged
  };
  for (const Case& c : {Case{96, 0}, Case{100, 0}, Case{105, 21}, Case{120, 25}}) {
    ApplyScreenLayout(*window, LayoutForScreenDpi(c.ppi));
    window->SidePanel().Refresh();
    Table()->setCurrentCell(0, 1);
    Table()->setCurrentCell(row, 1);
    const int expected = c.height ? c.height : before;
    EXPECT_EQ(Table()->rowHeight(row), expected) << c.ppi << " ppi";
    ASSERT_TRUE(Page().IncrementButton()->isVisible()) << c.ppi << " ppi";
    EXPECT_EQ(Page().IncrementButton()->height(), Table()->visualItemRect(Table()->item(row, 1)).height())
        << c.ppi << " ppi";
    EXPECT_GE(Page().IncrementButton()->height(), expected - 1) << c.ppi << " ppi";
  }
}

// With automatic apply off, edits wait for "&Apply Changes".
TEST_F(VgGridWindow, WithoutAutomaticApplyEditsWaitForTheApplyButton) {
  const int wall = VgWall({0, 0, 0}, {4000, 0, 0}, 2400.0f);
  VgSelectOnly(wall);
  Page().AutoApply()->setChecked(false);
  VgType("Z Axis:", "3000");
  VgType("Attribute 2:", "4.5");
  EXPECT_EQ(VgShown("Z Axis:"), "3000.0 ");
  EXPECT_FLOAT_EQ(M().objects[wall].vector.z, 2400.0f);
  EXPECT_TRUE(Table()->item(VgRow("Z Axis:"), 0)->font().italic());
  QTest::mouseClick(Page().ApplyButton(), Qt::LeftButton);
  ASSERT_EVENTUALLY_EQ(M().objects[wall].vector.z, 3000.0f);
  EXPECT_EQ(VgShown("Attribute 2:"), "4.5");
  EXPECT_FALSE(Table()->item(VgRow("Z Axis:"), 0)->font().italic());
}

// Moving onto a heading takes the nearest editable row in the direction of
// travel; Right arrow on a True/False row opens its list.
TEST_F(VgGridWindow, HeadingsPassTheSelectionOnAndRightArrowOpensTheList) {
  const int wall = VgWall({0, 0, 0}, {4000, 0, 0}, 2400.0f);
  VgSelectOnly(wall);
  Table()->setCurrentCell(VgRow("Element:"), 1);
  Table()->setCurrentCell(VgRow("EXTRUSION VECTOR"), 1);
  EXPECT_EQ(Table()->currentRow(), VgRow("X Axis:"));
  Table()->setCurrentCell(VgRow("EXTRUSION VECTOR"), 1);
  EXPECT_EQ(Table()->currentRow(), VgRow("Zone:")) << "upwards past the read-only geometry rows";

  Table()->setCurrentCell(VgRow("Reversed:"), 1);
  Table()->setFocus();
  QTest::keyClick(Table(), Qt::Key_Right);
  auto* list = VgEditor<QComboBox>("ComboBoxSelection");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(VgItems(list), QStringList({"False", "True"}));
  VgPick(list, "True");
  ASSERT_EVENTUALLY(M().objects[wall].flags & kObjReversed);
}

// The zone shown with nothing selected: its rows, the HVAC list with all six
// systems, hours, heat gains in W/kW/MW, each edit one Undo.
TEST_F(VgGridWindow, ZoneRowsWriteTheZoneAndAreUndone) {
  ZoneData& z = M().zones[office];
  z.flags |= kZoneThermal | kZoneVolumeDone;
  z.values[12] = 6000.0f;  // sensible gains
  z.systemWeekdayStart = 7;
  M().displayedZone = office;
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  window->SidePanel().Refresh();
  program.Undo().Reset();
  EXPECT_EQ(Table()->item(0, 0)->text(), "ZONE No.");
  EXPECT_EQ(VgShown("Name:"), "Office");
  EXPECT_EQ(VgShown("Thermal:"), "True");
  EXPECT_EQ(VgShown("Sensible:"), "6.0 kW");
  EXPECT_EQ(VgShown("Weekday On:"), "7:00");
  EXPECT_EQ(VgShown("Type:"), "None");
  VgPicture("selection-grid-zone.png");

  QComboBox* hvac = VgOpenList("Type:");
  ASSERT_NE(hvac, nullptr);
  EXPECT_EQ(VgItems(hvac), QStringList({"None", "Natural Vent.", "Mixed Mode", "Air Conditioning", "Heating Only",
                                        "Cooling Only"}));
  VgPick(hvac, "Cooling Only");
  ASSERT_EVENTUALLY_EQ(M().zones[office].systemType, 5);
  EXPECT_EQ(VgShown("Type:"), "Cooling Only");

  const struct {
    const char* typed;
    const char* shown;
    int hour;
  } hours[] = {{"25.7", "24:00", 24}, {"-3", "0:00", 0}, {"8.9", "8:00", 8}};
  for (const auto& h : hours) {
    SCOPED_TRACE(h.typed);
    VgType("Weekday On:", h.typed);
    EXPECT_EQ(VgShown("Weekday On:"), h.shown);
    ASSERT_EVENTUALLY_EQ(int(M().zones[office].systemWeekdayStart), h.hour);
  }

  VgType("Sensible:", "60000");
  EXPECT_EQ(VgShown("Sensible:"), "0.1 MW");
  // The value typed, not the rounded text.
  ASSERT_EVENTUALLY_EQ(M().zones[office].values[12], 60000.0f);
  VgType("Sensible:", "2*3100");
  ASSERT_EVENTUALLY_EQ(M().zones[office].values[12], 6200.0f);
  EXPECT_EQ(VgShown("Sensible:"), "6.2 kW");

  // Newest first: the heat gain, the three hours, the system type.
  ASSERT_EQ(VgUndo(), 1);
  EXPECT_FLOAT_EQ(M().zones[office].values[12], 60000.0f);
  ASSERT_EQ(VgUndo(), 1);
  EXPECT_FLOAT_EQ(M().zones[office].values[12], 6000.0f);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(VgUndo(), 1);
  EXPECT_EQ(int(M().zones[office].systemWeekdayStart), 7);
  ASSERT_EQ(VgUndo(), 1);
  EXPECT_EQ(M().zones[office].systemType, 0);
  window->SidePanel().Refresh();
  EXPECT_EQ(VgShown("Type:"), "None");
}

// Hiding the zone of the selected wall through the list deselects the wall;
// the colour row's button opens the colour dialog and writes its choice.
TEST_F(VgGridWindow, HidingAZoneDeselectsItsObjectsAndTheColourButtonSetsItsColour) {
  const int wall = VgWall({0, 0, 0}, {4000, 0, 0}, 2400.0f);
  VgSelectOnly(wall);
  Page().TypeList()->setCurrentIndex(0);
  Q_EMIT Page().TypeList()->activated(0);
  QApplication::processEvents();
  ASSERT_EQ(Table()->item(0, 0)->text(), "ZONE No.");
  ASSERT_EQ(VgShown("Name:"), "Office");
  program.Undo().Reset();

  Table()->setCurrentCell(VgRow("Colour:"), 1);
  ASSERT_TRUE(Page().RowButton()->isVisible());
  EXPECT_FALSE(Page().IncrementButton()->isVisible());
  bool asked = false;
  WhenShown<QColorDialog>([&asked](QColorDialog* d) {
    asked = true;
    d->setCurrentColor(QColor(255, 0, 0));
    d->accept();
  });
  QTest::mouseClick(Page().RowButton(), Qt::LeftButton);
  ASSERT_EVENTUALLY(asked);
  ASSERT_EVENTUALLY_EQ(M().zones[office].color, 0x0000FF);
  ASSERT_EVENTUALLY_EQ(VgShown("Colour:"), QString("0000FF"));
  // Drawn on a swatch of the colour, in its contrast colour.
  QTableWidgetItem* swatch = Table()->item(VgRow("Colour:"), 1);
  EXPECT_EQ(swatch->background().color(), QColor(255, 0, 0));
  EXPECT_EQ(swatch->foreground().color(), QColor(0, 0, 0));

  QComboBox* hidden = VgOpenList("Hidden:");
  ASSERT_NE(hidden, nullptr);
  VgPick(hidden, "True");
  ASSERT_EVENTUALLY(M().zones[office].flags & kZoneHidden);
  EXPECT_NE(M().objects[wall].state, kSelected);
  ASSERT_EQ(VgUndo(), 1);
  EXPECT_FALSE(M().zones[office].flags & kZoneHidden);
  ASSERT_EQ(VgUndo(), 1);
  EXPECT_NE(M().zones[office].color, 0x0000FF);
}

// The outside zone's "Design Sky:" is the lighting analysis's design sky.
TEST_F(VgGridWindow, TheOutsideZonesDesignSkyIsTheAnalysisDesignSky) {
  program.Analysis().settings.designSky = 8500;
  M().displayedZone = 0;
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  window->SidePanel().Refresh();
  ASSERT_EQ(VgShown("Design Sky:"), "8500");
  VgType("Design Sky:", "12000");
  ASSERT_EVENTUALLY_EQ(program.Analysis().settings.designSky, 12000);
  EXPECT_EQ(VgShown("Design Sky:"), "12000");
}

// Node mode, one node: its position and the distances to its neighbours;
// a typed coordinate moves it, a typed distance slides it along the line
// from that neighbour. Each is one Undo.
TEST_F(VgGridWindow, NodeRowsMoveTheNodeByCoordinateAndByDistance) {
  const int wall = VgWall({0, 0, 0}, {4000, 0, 0}, 2400.0f);
  SelectOnly(wall);
  ASSERT_EQ(Do(cmd::kNodeMode, 0), 1);
  ASSERT_TRUE(M().nodeEditing);
  const int first = M().objects[wall].firstNode;
  for (int n = first; n < M().objects[wall].lastNode; ++n) M().nodes[n].state = 0;
  M().nodes[first].state = kSelected;
  M().selectedNodeCount = 1;
  M().currentNode = first;
  M().currentObject = wall;
  window->SidePanel().Refresh();
  program.Undo().Reset();
  EXPECT_EQ(Table()->item(0, 0)->text(), "NODE No.");
  EXPECT_EQ(VgShown("Type:"), "Editable");
  EXPECT_EQ(VgShown("X Position:"), "0.0 ");
  EXPECT_EQ(VgShown("To Next:"), "4000.0 ");
  VgPicture("selection-grid-node.png");

  VgType("Y Position:", "500");
  ASSERT_EVENTUALLY_EQ(M().nodes[first].position.y, 500.0f);
  EXPECT_FLOAT_EQ(M().nodes[first].position.x, 0.0f);

  VgType("To Next:", "1000");
  ASSERT_EVENTUALLY(std::abs(M().nodes[first].position.x - 4000.0f * (1.0f - 1000.0f / std::hypot(4000.0f, 500.0f))) < 0.5f);
  const Vector3D next = M().nodes[first + 1].position;
  const Vector3D here = M().nodes[first].position;
  EXPECT_NEAR(std::hypot(next.x - here.x, next.y - here.y), 1000.0, 0.5);
  EXPECT_EQ(VgShown("To Next:"), "1000.0 ");

  ASSERT_EQ(VgUndo(), 1);
  EXPECT_FLOAT_EQ(M().nodes[first].position.x, 0.0f);
  EXPECT_FLOAT_EQ(M().nodes[first].position.y, 500.0f);
  ASSERT_EQ(VgUndo(), 1);
  EXPECT_FLOAT_EQ(M().nodes[first].position.y, 0.0f);
}

// Turning a wall panel by its azimuth row alone keeps the altitude its row
// shows (upright); one Undo turns it back.
TEST_F(VgGridWindow, ATypedAzimuthTurnsTheWallAndKeepsItsAltitude) {
  M().currentZone = office;
  const int wall = AddObject(kWall, kObjSurface | kObjClosed,
                             {{0, 0, 0}, {4000, 0, 0}, {4000, 0, 2400}, {0, 0, 2400}});
  program.Undo().Reset();
  VgSelectOnly(wall);
  const QString before = VgShown("Azimuth:");
  const float azimuth = before.left(before.size() - 1).toFloat();
  ASSERT_TRUE(before.endsWith(QChar(0xB0))) << before.toStdString();
  ASSERT_EQ(VgShown("Altitude:"), QString::fromLatin1("0.00\xB0"));
  const float turned = azimuth >= 90.0f ? azimuth - 90.0f : azimuth + 90.0f;
  VgType("Azimuth:", QString::number(turned, 'f', 0).toLatin1().constData());
  // Indices, not a reference: Undo replaces the model's records.
  const int firstNode = M().objects[wall].firstNode, lastNode = M().objects[wall].lastNode;
  // Turned about its centre: the far end of the bottom edge comes to x 2000.
  ASSERT_EVENTUALLY(std::fabs(M().nodes[firstNode + 1].position.x - 2000.0f) < 1.0f);
  ASSERT_EVENTUALLY_EQ(VgShown("Azimuth:"), QString::number(turned, 'f', 2) + QChar(0xB0));
  EXPECT_EQ(VgShown("Altitude:"), QString::fromLatin1("0.00\xB0"));
  float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f, zMin = 1e9f, zMax = -1e9f;
  for (int n = firstNode; n < lastNode; ++n) {
    const Vector3D p = M().nodes[n].position;
    xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    zMin = std::min(zMin, p.z), zMax = std::max(zMax, p.z);
  }
  EXPECT_NEAR(xMax - xMin, 0.0, 1.0) << "the wall now runs north-south";
  EXPECT_NEAR(yMax - yMin, 4000.0, 1.0);
  EXPECT_NEAR(zMax - zMin, 2400.0, 1.0) << "still upright";
  ASSERT_EQ(VgUndo(), 1);
  EXPECT_FLOAT_EQ(M().nodes[firstNode + 1].position.x, 4000.0f);
  EXPECT_FLOAT_EQ(M().nodes[firstNode + 1].position.y, 0.0f);
}

// A zone name longer than the record holds is cut to 39 characters.
TEST_F(VgGridWindow, ALongZoneNameIsCutToTheRecordsLength) {
  M().displayedZone = office;
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  window->SidePanel().Refresh();
  const std::string typed = "Ground floor open plan office north wing 2";  // 42 characters
  VgType("Name:", typed.c_str());
  ASSERT_EVENTUALLY_EQ(std::string(M().zones[office].name), typed.substr(0, 39));
  EXPECT_EQ(VgShown("Name:").toStdString(), typed.substr(0, 39));
}

// While a line is drawn node by node the rows show the last node put down;
// a typed position adds the next node there ("Add New Node" with automatic
// apply off), and Undo takes it away again.
TEST_F(VgGridWindow, WhileDrawingATypedPositionAddsTheNextNode) {
  auto* boxes = window->findChild<CursorInputPanel*>("PanelCursor");
  ASSERT_NE(boxes, nullptr);
  const int objects = M().objects.Count();
  ASSERT_EQ(Do(cmd::kDrawLine, 0), 1);
  ASSERT_EQ(window->Editing().GetToolMode(), kToolAddObject);
  // The first node through the coordinate boxes.
  const char* first[3] = {"1000", "1000", "0"};
  for (int k = 0; k < 3; ++k) boxes->edits[k]->setText(first[k]);
  boxes->edits[0]->setFocus();
  QTest::keyClick(boxes->edits[0], Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(M().objects.Count(), objects + 1);
  const int line = objects;
  ASSERT_EQ(M().objects[line].NodeCount(), 1);
  window->SidePanel().Refresh();
  EXPECT_EQ(Page().ApplyButton()->text(), "Add New Node");
  ASSERT_EQ(Table()->item(0, 0)->text(), "NODE No.");
  EXPECT_EQ(VgShown("X Position:"), "1000.0 ");
  EXPECT_EQ(VgShown("Y Position:"), "1000.0 ");

  Page().AutoApply()->setChecked(false);
  for (int k = 0; k < 3; ++k) boxes->edits[k]->setText("55");
  VgType("X Position:", "4000");
  EXPECT_EQ(M().objects[line].NodeCount(), 1) << "waits for the button";
  QTest::mouseClick(Page().ApplyButton(), Qt::LeftButton);
  ASSERT_EVENTUALLY_EQ(M().objects[line].NodeCount(), 2);
  const Vector3D added = M().nodes[M().objects[line].firstNode + 1].position;
  EXPECT_FLOAT_EQ(added.x, 4000.0f);
  EXPECT_FLOAT_EQ(added.y, 1000.0f) << "the unchanged rows keep the last node's";
  EXPECT_FLOAT_EQ(added.z, 0.0f);
  EXPECT_EQ(window->Editing().GetToolMode(), kToolAddObject) << "the drawing goes on";
  EXPECT_EQ(VgShown("X Position:"), "4000.0 ");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(boxes->edits[k]->text(), "0.0") << "coordinate box " << k;

  Page().AutoApply()->setChecked(true);
  VgType("Y Position:", "3000");
  ASSERT_EVENTUALLY_EQ(M().objects[line].NodeCount(), 3);
  const Vector3D third = M().nodes[M().objects[line].firstNode + 2].position;
  EXPECT_FLOAT_EQ(third.x, 4000.0f);
  EXPECT_FLOAT_EQ(third.y, 3000.0f);

  ASSERT_EQ(VgUndo(), 1);
  EXPECT_EQ(M().objects[line].NodeCount(), 2);
}

// A value typed into a row but not entered belongs to the object it was
// typed for: clicking another object on the model view (the view takes the
// focus, then the press selects that object and the rows are written anew)
// never writes it into the object the click selected, nor into the rows of
// the zone shown when the click selects nothing.
TEST_F(VgGridWindow, AValueLeftTypedNeverReachesWhatTheNextClickSelects) {
  const int a = VgWall({0, 0, 0}, {4000, 0, 0}, 2400.0f);
  const int b = VgWall({0, 3000, 0}, {4000, 3000, 0}, 2400.0f);
  UpdateCanvasExtents(M(), window->Canvas().canvas, nullptr);
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);
  QApplication::processEvents();
  VgSelectOnly(a);
  const ZoneData office0 = M().zones[office];
  program.Undo().Reset();
  struct Case {
    const char* caption;
    Vector3D click;  // on wall b, or on nothing
  } cases[] = {{"Z Axis:", {2000, 3000, 0}}, {"Attribute 1:", {2000, 3000, 0}}, {"X Axis:", {2000, 1500, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    VgSelectOnly(a);
    const int row = VgRow(c.caption);
    ASSERT_GT(row, 0);
    Table()->setFocus();
    Table()->setCurrentCell(row, 1);
    Table()->editItem(Table()->item(row, 1));
    auto* editor = VgEditor<QLineEdit>("EditSelection");
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, "7");
    VgClickView(c.click);
    EXPECT_EQ(M().objects[b].state == kSelected, c.click.y == 3000.0f) << "the click selected b, or nothing";
    EXPECT_FLOAT_EQ(M().objects[b].vector.z, 2400.0f);
    EXPECT_FLOAT_EQ(M().objects[b].vector.x, 0.0f);
    EXPECT_FLOAT_EQ(M().objects[b].attributes[0], 0.0f);
    EXPECT_EQ(M().zones[office].occupants, office0.occupants);
    EXPECT_EQ(M().zones[office].percentageFull, office0.percentageFull);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(M().zones[office].values[i], office0.values[i]) << "zone value " << i;
    for (int r = 1; r < Table()->rowCount(); ++r)
      EXPECT_FALSE(Table()->item(r, 0)->font().italic()) << "no row of the new rows is marked changed: " << r;
  }
  // The same for a list left open: b, a partition, stays one.
  M().objects[b].type = kPartition;
  VgSelectOnly(a);
  QComboBox* list = VgOpenList("Element:");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->currentText(), "Wall");
  list->hidePopup();
  list->setFocus();
  VgClickView({2000, 3000, 0});
  ASSERT_EQ(M().objects[b].state, kSelected);
  EXPECT_EQ(M().objects[b].type, int(kPartition));
  EXPECT_EQ(VgShown("Element:"), "Partition");
  EXPECT_EQ(M().objects[a].type, int(kWall));
}

// A drag of the increment button cut short, its release lost to a dialog
// or another control that took the focus meanwhile: the value shown goes
// back, nothing is written, and the edits that follow are applied as usual.
TEST_F(VgGridWindow, ADragCutShortPutsTheValueBackAndHoldsUpNoLaterEdit) {
  const int wall = VgWall({0, 0, 0}, {4000, 0, 0}, 2400.0f);
  VgSelectOnly(wall);
  window->activateWindow();
  Table()->setFocus();
  ASSERT_EVENTUALLY(Table()->hasFocus());
  Table()->setCurrentCell(VgRow("Z Axis:"), 1);
  QToolButton* b = Page().IncrementButton();
  ASSERT_TRUE(b->isVisible());
  const QPointF local(b->width() / 2.0, b->height() / 2.0), global = b->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(b, &press);
  QMouseEvent move(QEvent::MouseMove, local - QPointF(0, 3), global - QPointF(0, 3), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(b, &move);
  ASSERT_EQ(VgShown("Z Axis:"), "2700.0 ") << "the drag shows its value";
  window->View()->setFocus();  // the focus goes elsewhere; no release comes
  ASSERT_EVENTUALLY(!Table()->hasFocus());
  EXPECT_EQ(VgShown("Z Axis:"), "2400.0 ");
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(M().objects[wall].vector.z, 2400.0f);
  VgType("X Axis:", "1000");
  ASSERT_EVENTUALLY_EQ(M().objects[wall].vector.x, 1000.0f);
  EXPECT_FLOAT_EQ(M().objects[wall].vector.z, 2400.0f);
}

// Modify > Special > Orient Towards Transform Origin with the Selection page
// up: its Altitude row follows the turn. One east-facing wall with the origin
// 10 m north and 3 m up tilts by atan(3 / 10) = 16.70 degrees; with a second
// wall 5 m further east, 11.18 m away in plan, its tilt is atan(3 / 11.18) =
// 15.02 degrees and the two altitudes differ: the row reads "<<Varies>>".
TEST_F(VgGridWindow, TheAltitudeRowFollowsAnOrientTowardsTheOrigin) {
  M().currentZone = office;
  const int near = AddObject(kWall, kObjSurface | kObjClosed,
                             {{5000, -500, 0}, {5000, 500, 0}, {5000, 500, 1000}, {5000, -500, 1000}});
  const int far = AddObject(kWall, kObjSurface | kObjClosed,
                            {{10000, -500, 0}, {10000, 500, 0}, {10000, 500, 1000}, {10000, -500, 1000}});
  const auto orient = [&] {
    QAction* item = nullptr;
    for (QAction* a : window->findChildren<QAction*>())
      if (a->property("command").toInt() == cmd::kOrientTowardsOrigin && a->text().contains("Orient Towards"))
        item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    QApplication::processEvents();
  };
  const Vector3D c = M().objects[near].center;
  window->Editing().transform.origin = {c.x, c.y + 10000.0f, c.z + 3000.0f};
  VgSelectOnly(near);
  ASSERT_EQ(VgShown("Altitude:"), QString::fromLatin1("0.00\xB0"));
  orient();
  ASSERT_EQ(M().objects[near].state, kSelected);
  EXPECT_EQ(VgShown("Altitude:").toStdString(), QString::fromLatin1("16.70\xB0").toStdString());

  ASSERT_EQ(VgUndo(), 1);
  VgSelectOnly(near);
  M().SelectObject(far, 1);
  window->Editing().CommitSelection(0);
  window->SidePanel().Refresh();
  ASSERT_EQ(VgShown("Altitude:"), QString::fromLatin1("0.00\xB0"));
  orient();
  EXPECT_EQ(VgShown("Altitude:").toStdString(), "<<Varies>>");
}

}  // namespace
