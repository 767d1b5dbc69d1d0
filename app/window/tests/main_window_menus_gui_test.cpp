// The real main window's status texts and progress (and the title that
// carries them while the window is minimised), and the menus that follow the
// editing cursor: the snaps switched off, polar entry, the drawing tool and
// the previous selection.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>

#include <string>

#include "analysis/grid/base_grid.h"
#include "analysis/solar/overshadowing.h"
#include "analysis/solar/shadow_projection.h"
#include "app/window/canvas_menu.h"
#include "canvas/widgets/model_canvas_widget.h"
#include <QCheckBox>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTest>
#include "app/window/cursor_input_panel.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "commands/command_ids.h"
#include "model/model3d.h"
#include "panels/canvas_menu_rules.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct MenusWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  QString StatusPanelText(int i) {
    auto* label = window->findChild<QLabel*>(QString("StatusPanel%1").arg(i));
    return label ? label->text() : QString("?");
  }
  QProgressBar* Bar() { return window->findChild<QProgressBar*>("ProgressBar"); }
  QLabel* Percent() { return window->findChild<QLabel*>("LabelPercent"); }
  // Opens the main menu named `name` as the user does (its states are set).
  QMenu* OpenedMenu(const char* name) {
    QMenu* menu = window->MenuNamed(name);
    if (menu) Q_EMIT menu->aboutToShow();
    return menu;
  }
  QAction* MenuItem(QMenu* menu, const char* name) {
    for (QAction* a : menu->actions())
      if (a->objectName() == name) return a;
    return nullptr;
  }
  int TwoFloors() {
    AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
    return AddObject(kFloor, kObjSurface | kObjClosed,
                     {{5000, 0, 0}, {9000, 0, 0}, {9000, 3000, 0}, {5000, 3000, 0}});
  }
};

TEST_F(MenusWindow, StatusTextsAndProgressShowInTheStatusBar) {
  StatusProgress& status = program.Status();
  ASSERT_NE(Bar(), nullptr);
  ASSERT_NE(Percent(), nullptr);
  status.ShowProgress(0.999f);
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_TRUE(Percent()->isVisible()) << "the label shows exactly when the bar does";
  EXPECT_EQ(Bar()->value(), 99);
  EXPECT_EQ(Percent()->text(), "99.9%");
  status.ShowProgress(1.0f);
  EXPECT_EQ(Bar()->value(), 100);
  EXPECT_EQ(Percent()->text(), "100%");

  status.ShowStatus("Calculating", "Zone 2");
  EXPECT_EQ(StatusPanelText(2), "Calculating");
  EXPECT_EQ(StatusPanelText(3), "Zone 2");
  EXPECT_FALSE(Bar()->isVisible()) << "a detail hides the bar";
  EXPECT_FALSE(Percent()->isVisible());
  status.ShowStatus(nullptr, nullptr);
  EXPECT_EQ(StatusPanelText(2), "Idle");
  EXPECT_EQ(StatusPanelText(3), "");
}

TEST_F(MenusWindow, WhileMinimisedTheTitleCarriesTheStatusAndThePercentage) {
  const QString caption = window->windowTitle();
  window->showMinimized();
  QApplication::processEvents();
  ASSERT_TRUE(window->isMinimized());
  program.Status().ShowStatus("Shading", "Window 3");
  EXPECT_EQ(window->windowTitle(), "Shading - Window 3");
  program.Status().ShowProgress(0.5f);
  EXPECT_EQ(window->windowTitle(), "Shading - 50.0%");
  window->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(window->windowTitle(), caption) << "restored, the window takes its caption back";
}

// Snaps Off keeps the snaps it switched off: the Snap menu and the view's
// pop-up menu offer "S&naps On" with those snaps checked and greyed, and
// Snaps On brings them back.
TEST_F(MenusWindow, SnapsSwitchedOffShowInTheSnapMenus) {
  EditCursorClass& cursor = window->Editing();
  const int32_t before = cursor.snapFlags;
  ASSERT_NE(before, 0);
  Do(cmd::kSnapsOff);
  ASSERT_EQ(cursor.savedSnapFlags, before);

  QMenu* snaps = OpenedMenu("MenuSnap");
  ASSERT_NE(snaps, nullptr);
  QAction* off = MenuItem(snaps, "MenuSnapNone");
  ASSERT_NE(off, nullptr);
  EXPECT_TRUE(off->text().startsWith("S&naps On")) << off->text().toStdString();
  QAction* grid = MenuItem(snaps, "MenuSnapGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(grid->isEnabled());
  EXPECT_EQ(grid->isChecked(), (before & 1) != 0);

  Do(cmd::kDrawLine);
  ASSERT_EQ(cursor.GetToolMode(), kToolAddObject);
  CanvasMenu& popup = *window->ViewMenu();
  popup.Prepare();
  EXPECT_TRUE(popup.Item(kMenuSnapTo)->isVisible());
  EXPECT_EQ(popup.Item(kMenuSnapsOff)->text(), "S&naps On");
  for (int k = 0; k < 8; ++k) {
    QAction* item = popup.Item(kMenuSnapAlign + k);
    EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_EQ(item->isChecked(), (before & kMenuSnapBits[k]) != 0) << item->text().toStdString();
  }
  EXPECT_TRUE(popup.Item(kMenuCorner)->isVisible()) << "drawing: the node kinds show";
  EXPECT_FALSE(popup.Item(kMenuSelectAll)->isVisible()) << "drawing: Select All goes";

  Do(cmd::kSnapsOff);
  EXPECT_EQ(cursor.snapFlags, before);
  popup.Prepare();
  EXPECT_EQ(popup.Item(kMenuSnapsOff)->text(), "S&naps Off");
  EXPECT_TRUE(popup.Item(kMenuSnapGrid)->isEnabled());
}

TEST_F(MenusWindow, PolarEntryIsCheckedInTheMenus) {
  Do(cmd::kPolarCoordinates);
  ASSERT_NE(window->Editing().coordinateDisplay, 0);
  QMenu* select = OpenedMenu("MenuSelect");
  ASSERT_NE(select, nullptr);
  QAction* polar = MenuItem(select, "MenuSelectPolar");
  ASSERT_NE(polar, nullptr);
  EXPECT_TRUE(polar->isChecked());
  Do(cmd::kDrawLine);
  window->ViewMenu()->Prepare();
  EXPECT_TRUE(window->ViewMenu()->Item(kMenuPolar)->isVisible());
  EXPECT_TRUE(window->ViewMenu()->Item(kMenuPolar)->isChecked());
  Do(cmd::kPolarCoordinates);
  select = OpenedMenu("MenuSelect");
  EXPECT_FALSE(polar->isChecked());
}

// With nothing selected after a selection, the pop-up menu offers
// "Select &Previous", and picking it brings that selection back.
TEST_F(MenusWindow, SelectPreviousShowsOnceThereIsAPreviousSelection) {
  const int floor = TwoFloors();
  CanvasMenu& popup = *window->ViewMenu();
  popup.Prepare();
  EXPECT_FALSE(popup.Item(kMenuSelectPrevious)->isVisible()) << "nothing was selected yet";
  EXPECT_TRUE(popup.Item(kMenuSelectAll)->isVisible());
  window->Editing().UpdateSelection(-10, floor);
  ASSERT_EQ(M().selectedCount, 1);
  Do(4010, -1);
  ASSERT_EQ(M().selectedCount, 0);
  popup.Prepare();
  QAction* previous = popup.Item(kMenuSelectPrevious);
  ASSERT_TRUE(previous->isVisible());
  previous->trigger();
  EXPECT_EQ(M().selectedCount, 1);
  EXPECT_EQ(M().objects[floor].state, kSelected);
}

// The Calculate menu: Spatial Comfort needs the analysis grid shown;
// Script Output is offered once its window exists.
TEST_F(MenusWindow, TheCalculateMenuFollowsTheGridAndTheScriptOutputWindow) {
  const int32_t shown = TheGrid.header.shownInViews;
  TheGrid.header.shownInViews = 0;
  QMenu* calculate = OpenedMenu("MenuCalculate");
  ASSERT_NE(calculate, nullptr);
  QAction* comfort = MenuItem(calculate, "MenuCalculateComfort");
  QAction* output = MenuItem(calculate, "MenuCalculateScriptOutput");
  ASSERT_NE(comfort, nullptr);
  ASSERT_NE(output, nullptr);
  EXPECT_FALSE(comfort->isEnabled());
  EXPECT_FALSE(output->isVisible());
  TheGrid.header.shownInViews = 1;
  OpenedMenu("MenuCalculate");
  EXPECT_TRUE(comfort->isEnabled());
  TheGrid.header.shownInViews = shown;

  // Without the window the command shows nothing; a report makes it.
  Do(cmd::kScriptOutput);
  OpenedMenu("MenuCalculate");
  EXPECT_FALSE(output->isVisible());
  Do(cmd::kModelSummary);
  OpenedMenu("MenuCalculate");
  EXPECT_TRUE(output->isVisible()) << "the script output window exists now";
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window.get() && w->isVisible()) w->close();
}

// Display > Shadow Options > Show Reflections Only with no reflector warns
// and keeps the option on; the Shadow Settings page shows it.
TEST_F(MenusWindow, ReflectionsOnlyWithoutReflectorsWarnsAndStaysOn) {
  ShadowSettings& shadows = TheShadowSettings();
  const int32_t flags = shadows.displayFlags;
  shadows.displayFlags &= ~kShadeReflectionsOnly;
  auto* options = window->findChild<QMenu*>("MenuDisplayShadowOptions");
  ASSERT_NE(options, nullptr);
  QAction* reflections = nullptr;
  for (QAction* a : options->actions())
    if (a->text() == "Show Re&flections Only") reflections = a;
  ASSERT_NE(reflections, nullptr);
  boxes.asked.clear();
  reflections->trigger();
  EXPECT_TRUE(boxes.Saw("There are no objects currently tagged as solar reflectors, so no reflections will appear."));
  EXPECT_NE(shadows.displayFlags & kShadeReflectionsOnly, 0) << "the option stays on";
  Q_EMIT options->aboutToShow();
  EXPECT_TRUE(reflections->isChecked());
  auto* box = window->findChild<QCheckBox*>("CheckBoxShadowReflections");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isChecked());
  shadows.displayFlags = flags;
}

// Node mode with two nodes selected: the pop-up menu offers the node kinds
// with the common one checked, and no Insert, Assign As or Cutting Plane.
TEST_F(MenusWindow, ThePopUpMenuInNodeModeOffersTheNodeKinds) {
  const int floor = TwoFloors();
  window->Editing().UpdateSelection(-10, floor);
  M().SetNodeDisplay(1);
  ASSERT_NE(M().nodeEditing, 0);
  const int first = M().objects[floor].firstNode;
  M().nodes[first].state = kSelected;
  M().nodes[first + 1].state = kSelected;
  M().selectedNodeCount = 2;
  CanvasMenu& popup = *window->ViewMenu();
  popup.Prepare();
  EXPECT_FALSE(popup.Item(kMenuInsert)->isVisible());
  EXPECT_FALSE(popup.Item(kMenuAssignAs)->isVisible());
  EXPECT_FALSE(popup.Item(kMenuCuttingPlane)->isVisible());
  EXPECT_FALSE(popup.Item(kMenuSnapTo)->isVisible());
  EXPECT_TRUE(popup.Item(kMenuSmooth)->isVisible());
  EXPECT_TRUE(popup.Item(kMenuCorner)->isVisible());
  EXPECT_TRUE(popup.Item(kMenuCorner)->isChecked()) << "both nodes are plain corners";
  EXPECT_FALSE(popup.Item(kMenuSpline)->isChecked());
  EXPECT_EQ(popup.Item(kMenuEditNodes)->text(), "O&bjects");
}

// After a change the pop-up menu's first items name what Undo and Repeat
// would do.
TEST_F(MenusWindow, ThePopUpMenuNamesTheStepToUndoAndTheCommandToRepeat) {
  const int floor = TwoFloors();
  CanvasMenu& popup = *window->ViewMenu();
  popup.Prepare();
  EXPECT_FALSE(popup.Item(kMenuUndo)->isVisible()) << "nothing to undo yet";
  window->Editing().UpdateSelection(-10, floor);
  Do(5030);  // reverse normals
  popup.Prepare();
  QAction* undo = popup.Item(kMenuUndo);
  ASSERT_TRUE(undo->isVisible());
  EXPECT_TRUE(undo->text().startsWith("Undo ")) << undo->text().toStdString();
  EXPECT_GT(undo->text().size(), 5);
  EXPECT_TRUE(popup.Item(kMenuUndoLine)->isVisible());
  QAction* repeat = popup.Item(kMenuRepeat);
  ASSERT_TRUE(repeat->isVisible());
  EXPECT_TRUE(repeat->text().startsWith("Repeat ")) << repeat->text().toStdString();
}

// Page Up and Page Down in the cursor boxes step the value the tool is
// taking: a degree while rotating, a tenth while scaling; the box's lock
// greys as for a typed value.
TEST_F(MenusWindow, PageUpAndDownStepTheCursorBoxesByTheToolsStep) {
  const int floor = TwoFloors();
  window->Editing().UpdateSelection(-10, floor);
  auto* panel = window->findChild<CursorInputPanel*>("PanelCursor");
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(Do(cmd::kTransformTool + 1), 1);  // rotate
  QLineEdit* y = panel->edits[1];
  y->setFocus();
  y->setText("0.0");
  QTest::keyClick(y, Qt::Key_PageUp);
  EXPECT_TRUE(y->text().startsWith("1.0")) << y->text().toStdString();
  EXPECT_EQ(panel->locks[1]->checkState(), Qt::PartiallyChecked);
  QTest::keyClick(y, Qt::Key_PageDown);
  QTest::keyClick(y, Qt::Key_PageDown);
  EXPECT_TRUE(y->text().startsWith("-1.0")) << y->text().toStdString();
  window->Editing().StartTool(-1, 0, 0);

  ASSERT_EQ(Do(cmd::kTransformTool + 3), 1);  // scale
  QLineEdit* x = panel->edits[0];
  x->setFocus();
  x->setText("1.000");
  QTest::keyClick(x, Qt::Key_PageUp);
  EXPECT_EQ(x->text(), "1.100");
  QTest::keyClick(x, Qt::Key_PageDown);
  QTest::keyClick(x, Qt::Key_PageDown);
  EXPECT_EQ(x->text(), "0.900");
  window->Editing().StartTool(-1, 0, 0);
}

// A right press on the model view says what a drag would do; a release
// without moving opens the object menu there and clears the hint.
TEST_F(MenusWindow, ARightClickOnTheViewOpensTheObjectMenu) {
  QWidget* view = window->View();
  ASSERT_NE(view, nullptr);
  QMenu* menu = window->ViewMenu()->Menu();
  ASSERT_FALSE(menu->isVisible());
  const QPointF at(view->width() / 2.0, view->height() / 2.0);
  auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent e(type, at, view->mapToGlobal(at), Qt::RightButton, held, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  };
  for (int kind : {0, 3}) {
    Do(3010, kind);
    send(QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(StatusPanelText(3).toStdString(),
              kind == 3 ? "Rotate view - hold CTRL to pan, SHIFT to zoom, or SHIFT+CTRL to change perspective distance..."
                        : "Pan view - Hold down SHIFT to zoom view...");
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_TRUE(menu->isVisible()) << "view kind " << kind;
    EXPECT_EQ(StatusPanelText(3), "");
    menu->hide();
  }
}

}  // namespace
