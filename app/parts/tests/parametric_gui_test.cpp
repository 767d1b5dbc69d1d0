// Parametric objects, openings and duplicates on the real main window: the
// Parametric Objects page builds a zone from its table and one Undo takes it
// away; the roof tool's rectangle becomes a roof's footprint and Enter
// builds it; the child-object dialog puts a window into the selected wall
// and remembers each type's sizes; the duplicate dialog's offset and its
// "don't prompt" option.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "commands/command_ids.h"
#include "panels/widgets/child_object_dialog.h"
#include "panels/widgets/duplicate_dialog.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "common/orielux_settings_keys.h"
#include "model/model3d.h"
#include "model/parametric_objects.h"
#include "panels/widgets/parametric_page.h"
#include "testing/test_folder.h"

using namespace olx::app;

namespace {

using test_support::WhenShown;

// Drives the parametric page and the child-object and duplicate dialogs through the real main
// window, then checks the model, the stored settings and what Undo leaves. Each test starts with a
// fresh undo history. It either fills the page's table and clicks its create button, or registers
// a handler for a dialog and then runs the command that opens it. SelectOnly decides what those
// commands act on, and Wall supplies the object they need.
struct ParametricWindow : test_support::MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    typed = "Studio";
    AnswerPrompts();
    ShowWindow(1000, 700);
    // Cleared last, so that nothing recorded while the window was set up can be what a test's
    // single Undo takes back.
    program.Undo().Reset();
  }
  // Finds the page by its type, so the tests don't depend on the order of the tabs; null when no
  // tab holds one.
  ParametricPage* Page() {
    QTabWidget* pages = window->SidePanel().Pages();
    for (int i = 0; i < pages->count(); ++i)
      if (auto* p = dynamic_cast<ParametricPage*>(pages->widget(i))) return p;
    return nullptr;
  }
  // The cell must already have an item, since item() gives null for an empty one. In the page's
  // table column 1 is the label and column 2 the value.
  void SetCell(QTableWidget* t, int row, int column, const char* text) { t->item(row, column)->setText(text); }
  // An upright rectangle in the plane y = 0, its first node at the lower x0 corner. The result is
  // the object's index, which the tests use for selecting and as the expected link.
  int Wall(float x0, float x1, float height) {
    return AddObject(kWall, kObjSurface | kObjClosed, {{x0, 0, 0}, {x1, 0, 0}, {x1, 0, height}, {x0, 0, height}});
  }
  // Keeps the three records of the selection in step: each object's state, the count and the
  // current object. Passing -1 matches no index, so it clears all three.
  void SelectOnly(int object) {
    for (int i = 0; i < M().objects.Count(); ++i) M().objects[i].state = i == object ? kSelected : kNotSelected;
    M().selectedCount = object >= 0 ? 1 : 0;
    M().currentObject = object;
  }
};

TEST_F(ParametricWindow, ThePagesZoneIsBuiltFromItsTableAndOneUndoTakesItAway) {
  ParametricPage* page = Page();
  ASSERT_NE(page, nullptr);
  // The kind comes before the values because the rows belong to it; the label check on the next
  // line shows that the zone's rows are in place.
  page->Kinds()->setCurrentIndex(1);
  EXPECT_EQ(page->Table()->item(0, 1)->text(), "Length (x):");
  SetCell(page->Table(), 0, 2, "6000");
  SetCell(page->Table(), 1, 2, "4000");
  SetCell(page->Table(), 2, 2, "2700");
  SetCell(page->Table(), 7, 2, "1000");
  const int zones = M().zones.Count();
  QTest::mouseClick(page->CreateButton(), Qt::LeftButton);
  ASSERT_EQ(M().zones.Count(), zones + 1);
  // The model starts without objects, so the first one the button makes has index 0.
  const int floor = 0;
  ASSERT_TRUE(M().IsValidObject(floor));
  EXPECT_EQ(M().objects[floor].type, kFloor);
  // Two nodes on from the first is the opposite corner: x is the 1000 typed in row 7 plus the
  // length 6000, y is the width 4000.
  EXPECT_EQ(M().nodes[M().objects[floor].firstNode + 2].position, Vector3D(7000, 4000, 0));
  EXPECT_STREQ(M().GetZoneName(M().objects[floor].zone, 0), "Studio");
  float lo[3], hi[3];
  ASSERT_TRUE(M().GetZoneExtents(M().objects[floor].zone, lo, hi));
  EXPECT_FLOAT_EQ(hi[2], 2700.0f);
  EXPECT_GT(M().objects.Count(), 4) << "the walls and the ceiling of the extruded zone";
  // Seven figures are stored, the three sizes first; the 1000 typed in row 7 is not among them.
  EXPECT_EQ(ReadSetting(orielux_settings::kCreateZone), "6000.000 4000.000 2700.000 0.000 0.000 0.000 0.000");

  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_EQ(M().objects.Count(), 0);
  EXPECT_EQ(M().zones.Count(), zones);
}

TEST_F(ParametricWindow, TheRoofToolsRectangleIsTheFootprintAndEnterBuildsTheRoof) {
  ASSERT_EQ(Do(cmd::kPitchedRoof), 1);
  EditCursorClass& cursor = window->Editing();
  EXPECT_EQ(cursor.GetToolMode(), kToolRectangle);
  ParametricPage* page = Page();
  EXPECT_EQ(window->SidePanel().Pages()->currentWidget(), page);
  EXPECT_EQ(page->Kinds()->currentIndex(), 0);
  // The rectangle drawn from (2000, 1000) to (12000, 7000).
  cursor.rectangle[0] = Vector3D(12000, 1000, 0);
  // The corners run from right to left, so the page has to sort them: 12000 - 2000 gives the
  // length 10000, 7000 - 1000 the width 6000, and the smaller x, 2000, the origin.
  cursor.rectangle[1] = Vector3D(2000, 7000, 0);
  cursor.toolArgument = 303;
  // The corners were written straight into the cursor without a mouse drag, so this call has to
  // follow them for the table to show the new rectangle.
  M().UpdateInterface(205);
  EXPECT_EQ(page->Table()->item(5, 2)->text().toDouble(), 10000.0);
  EXPECT_EQ(page->Table()->item(6, 2)->text().toDouble(), 6000.0);
  EXPECT_EQ(page->Table()->item(7, 2)->text().toDouble(), 2000.0);
  ASSERT_NE(page->RoofType(), nullptr);
  page->RoofType()->setCurrentIndex(1);  // Hip
  SetCell(page->Table(), 2, 2, "0");     // no eaves
  SetCell(page->Table(), 3, 2, "0");     // no gutters
  // Without this check a zone that was there before would satisfy the search after the click.
  ASSERT_EQ(M().FindZone(kRoofZoneName), -1);
  QTest::mouseClick(page->CreateButton(), Qt::LeftButton);
  const int roofZone = M().FindZone(kRoofZoneName);
  ASSERT_GE(roofZone, 0);
  int roofs = 0;
  float ridgeLow = 1e9f, ridgeHigh = -1e9f;
  for (int i = 0; i < M().objects.Count(); ++i) {
    if (M().objects[i].type != kRoof) continue;
    ++roofs;
    // Relies on each roof face having its first node on the ridge, so the lowest and highest x
    // over the faces are the ridge's two ends. With no eaves these are 2000 + 3000 and 12000 -
    // 3000.
    const Vector3D apex = M().nodes[M().objects[i].firstNode].position;
    ridgeLow = std::min(ridgeLow, apex.x);
    ridgeHigh = std::max(ridgeHigh, apex.x);
  }
  EXPECT_EQ(roofs, 4);
  EXPECT_NEAR(ridgeLow, 5000, 0.5);   // half the width in from each end
  EXPECT_NEAR(ridgeHigh, 9000, 0.5);
  EXPECT_EQ(cursor.GetToolMode(), kToolSelect);
  EXPECT_EQ(ReadSetting(orielux_settings::kCreateRoof).substr(0, 4), "1 0 ");
  // Saves a picture only when the variable names a folder; the short wait lets the zoomed view
  // repaint before it is grabbed.
  if (const QString dir = qEnvironmentVariable("ORIELUX_PICTURE_DIR"); !dir.isEmpty()) {
    Do(cmd::kZoomToObjects);
    QTest::qWait(50);
    window->grab().save(dir + "/parametric-roof.png");
  }
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_EQ(M().objects.Count(), 0);
}

TEST_F(ParametricWindow, TheChildDialogPutsAWindowIntoTheSelectedWallAndRemembersEachTypesSizes) {
  const int wall = Wall(0, 5000, 3000);
  SelectOnly(wall);
  bool seen = false;
  // The handler is registered before the command because Do returns only once the dialog has
  // closed. The seen flag proves that the handler ran, as its checks would otherwise be skipped
  // silently.
  WhenShown<ChildObjectDialog>([&](ChildObjectDialog* d) {
    seen = true;
    EXPECT_EQ(d->windowTitle(), "ORIELUX: Insert Child Object(s)");
    EXPECT_EQ(d->Table()->item(4, 1)->text().toDouble(), 2500.0);  // the wall's centre
    EXPECT_EQ(d->Table()->item(6, 1)->text().toDouble(), 1500.0);
    EXPECT_EQ(d->Type(), kWindow);
    d->Table()->item(0, 1)->setText("1000");
    d->Table()->item(2, 1)->setText("900");
    QTest::mouseClick(d->findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
  });
  ASSERT_EQ(Do(cmd::kInsertChildObject), 1);
  ASSERT_TRUE(seen);
  ASSERT_EQ(M().objects.Count(), 2);
  const ObjectData& child = M().objects[1];
  EXPECT_EQ(child.type, kWindow);
  EXPECT_EQ(child.link, wall);
  float lo[3], hi[3];
  M().GetObjectExtents(1, lo, hi, 0);
  // The sill of 900 plus the height of 1000 gives the top at 1900; the untouched width of 1800
  // about the centre 2500 starts at 1600.
  EXPECT_NEAR(lo[2], 900, 0.5);
  EXPECT_NEAR(hi[2], 1900, 0.5);
  EXPECT_NEAR(lo[0], 1600, 0.5);
  EXPECT_EQ(ReadSetting(orielux_settings::kInsertWindow), "1000.000 1800.000 900.000 0.000");

  // A door with nothing selected stands free; each type shows its own sizes.
  SelectOnly(-1);
  seen = false;
  WhenShown<ChildObjectDialog>([&](ChildObjectDialog* d) {
    seen = true;
    EXPECT_EQ(d->windowTitle(), "ORIELUX: Add New Object");
    QTest::mouseClick(d->TypeButton(kDoor), Qt::LeftButton);
    EXPECT_EQ(d->Table()->item(0, 1)->text().toDouble(), 2100.0);
    // A door leaves the sill row blank, yet its setting still stores a 0.000 in that place.
    EXPECT_EQ(d->Table()->item(2, 1)->text(), "");
    d->Table()->item(0, 1)->setText("2000");
    QTest::mouseClick(d->findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
  });
  ASSERT_EQ(Do(cmd::kInsertChildObject), 1);
  ASSERT_TRUE(seen);
  EXPECT_EQ(M().objects[2].type, kDoor);
  EXPECT_EQ(ReadSetting(orielux_settings::kInsertDoor), "2000.000 900.000 0.000 0.000");
  seen = false;
  WhenShown<ChildObjectDialog>([&](ChildObjectDialog* d) {
    seen = true;
    EXPECT_EQ(d->Type(), kDoor) << "the type stays chosen";
    EXPECT_EQ(d->Table()->item(0, 1)->text().toDouble(), 2000.0);
    // Switching back to the window brings up the sizes it was last inserted with, not the door's.
    QTest::mouseClick(d->TypeButton(kWindow), Qt::LeftButton);
    EXPECT_EQ(d->Table()->item(0, 1)->text().toDouble(), 1000.0);
    EXPECT_EQ(d->Table()->item(2, 1)->text().toDouble(), 900.0);
    d->reject();
  });
  // A rejected dialog makes the command return 0, and the model keeps its three objects.
  EXPECT_EQ(Do(cmd::kInsertChildObject), 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(M().objects.Count(), 3);
}

// A remembered size given in part (a hand-edited setting) fills the rows it
// gives; the others keep the type's own sizes, never a window 0 wide. All
// seven rows are in view without scrolling, as the dialog first shows and
// once it is made larger.
TEST_F(ParametricWindow, SizesGivenInPartKeepTheTypesOwnAndEveryRowIsInView) {
  WriteSetting(orielux_settings::kInsertWindow, "1500");
  // Reading stops at the x, so only the height of 2000 is taken and the width stays at the door's
  // own 900.
  WriteSetting(orielux_settings::kInsertDoor, "2000 x");
  SelectOnly(Wall(0, 5000, 3000));
  bool seen = false;
  WhenShown<ChildObjectDialog>([&](ChildObjectDialog* d) {
    seen = true;
    QTableWidget* grid = d->Table();
    EXPECT_EQ(grid->item(0, 1)->text().toStdString(), "1500.0");
    EXPECT_EQ(grid->item(1, 1)->text().toStdString(), "1800.0");
    EXPECT_EQ(grid->item(2, 1)->text().toStdString(), "600.0");
    QTest::mouseClick(d->TypeButton(kDoor), Qt::LeftButton);
    EXPECT_EQ(grid->item(0, 1)->text().toStdString(), "2000.0");
    EXPECT_EQ(grid->item(1, 1)->text().toStdString(), "900.0");
    for (const QSize& size : {d->size(), d->size() + QSize(40, 160)}) {
      d->resize(size);
      // Lets the layout settle after the resize; the rectangles read below would otherwise belong
      // to the former size.
      QApplication::processEvents();
      // visualRect gives viewport coordinates, so the viewport's own rectangle is the one to
      // compare with.
      const QRect view = grid->viewport()->rect();
      for (int row = 0; row < grid->rowCount(); ++row)
        EXPECT_TRUE(view.contains(grid->visualRect(grid->model()->index(row, 1))))
            << "row " << row << " at " << size.width() << " x " << size.height();
    }
    d->reject();
  });
  EXPECT_EQ(Do(cmd::kInsertChildObject), 0);
  EXPECT_TRUE(seen);
}

// Enter in the child dialog's grid with a cell editor open only reads the
// typed value as a length and shows it again; a second Enter inserts.
TEST_F(ParametricWindow, EnterInTheChildGridFirstShowsTheTypedLengthThenInserts) {
  SelectOnly(Wall(0, 5000, 3000));
  bool seen = false;
  std::string shown;
  bool openAfterFirstEnter = false;
  WhenShown<ChildObjectDialog>([&](ChildObjectDialog* d) {
    seen = true;
    QTableWidget* grid = d->Table();
    grid->setCurrentCell(0, 1);
    grid->editItem(grid->item(0, 1));
    // An open cell editor is a child of the grid's viewport, which is where it has to be looked
    // for.
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Selected so that the typing replaces the old value instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, "2*600");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // Text and visibility are copied while the dialog is still open, because the next key closes
    // it.
    shown = grid->item(0, 1)->text().toStdString();
    openAfterFirstEnter = d->isVisible();
    // Sent to the grid, not the editor: the first Enter has ended the editing, so this one
    // inserts.
    QTest::keyClick(grid, Qt::Key_Return);
  });
  ASSERT_EQ(Do(cmd::kInsertChildObject), 1);
  ASSERT_TRUE(seen);
  EXPECT_EQ(shown, "1200.0");
  EXPECT_TRUE(openAfterFirstEnter);
  ASSERT_EQ(M().objects.Count(), 2);
  // rfind from position 0 tests only the start of the string, so just the height, 2 * 600 = 1200,
  // is compared.
  EXPECT_EQ(ReadSetting(orielux_settings::kInsertWindow).rfind("1200.000 ", 0), 0u)
      << ReadSetting(orielux_settings::kInsertWindow);
}

TEST_F(ParametricWindow, TheDuplicateDialogsOffsetIsUsedAndItsDontAskOptionSkipsItNextTime) {
  const int wall = Wall(0, 5000, 3000);
  SelectOnly(wall);
  bool seen = false;
  WhenShown<DuplicateDialog>([&](DuplicateDialog* d) {
    seen = true;
    EXPECT_EQ(d->windowTitle(), "ORIELUX: Duplicate");
    // Only x and y are typed; the z offset keeps what the dialog shows, expected to be 0.
    d->Offset(0)->setText("0");
    d->Offset(1)->setText("500");
    d->DontAsk()->setChecked(true);
    QTest::mouseClick(d->findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
  });
  ASSERT_EQ(Do(cmd::kDuplicate), 1);
  ASSERT_TRUE(seen);
  ASSERT_EQ(M().objects.Count(), 2);
  EXPECT_EQ(M().nodes[M().objects[1].firstNode].position, Vector3D(0, 500, 0));
  EXPECT_EQ(window->Editing().duplicateOffset, Vector3D(0, 500, 0));
  // The option is bit 2 of the stored don't-ask flags ("User_DontAsk").
  EXPECT_EQ(program.Settings().dontAsk & 2, 2);
  // The neighbouring flag must stay clear, so ticking this option silences no other prompt.
  EXPECT_EQ(program.Settings().dontAsk & 4, 0);

  // Ctrl+D now duplicates at once by the stored offset.
  seen = false;
  // Registered to catch a dialog that should not appear. It stays waiting after the quick
  // duplicate and then serves the kDuplicate command below, which is why seen is false first and
  // true at the end.
  WhenShown<DuplicateDialog>([&](DuplicateDialog* d) {
    seen = true;
    d->reject();
  });
  // Selects the first copy, at y = 500, so the stored offset of 500 puts the next one at y = 1000.
  SelectOnly(1);
  ASSERT_EQ(Do(cmd::kQuickDuplicate), 1);
  EXPECT_FALSE(seen);
  ASSERT_EQ(M().objects.Count(), 3);
  EXPECT_EQ(M().nodes[M().objects[2].firstNode].position, Vector3D(0, 1000, 0));
  // "&Duplicate..." still asks, where the option can be cleared.
  ASSERT_EQ(Do(cmd::kDuplicate), 0);
  EXPECT_TRUE(seen);
  // Lets events still queued run before the test ends.
  QTest::qWait(30);
}

}  // namespace
