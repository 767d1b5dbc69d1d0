// The Analysis Grid page on the real main window: it is page 4 of the side
// panel (the page menu, the grid-show command and a loaded grid bring it
// up); its offset is a length in the user's units; Ctrl with "&CFD Cell
// Blockages" applies the objects the cells hold again; "&Animate Section"
// (on the page and in the Display menu) gives its help in context-help mode
// and otherwise steps the plane through the volume; a new shown channel
// writes the whole information display anew.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/cfd_settings.h"
#include "analysis/grid/ui/cfd_dialog.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/help_tools_parts.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/tests/paint_count.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "common/escape.h"
#include "common/length_units.h"
#include "common/widgets/help_window.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct GridPageWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    keptCfd = TheCfdSettings();
  }
  void TearDown() override {
    SetUnits(keptUnits);
    TheCfdSettings() = keptCfd;
    MainWindowTest::TearDown();
  }
  // The user's units as the program applies them.
  void SetUnits(int mode) {
    program.Settings().units = mode;
    GlobalLengthUnits.SetUnitMode(mode);
  }
  SidePanelParts& Side() { return window->SidePanel(); }
  GridPanel& Panel() { return window->Grid().Panel(); }
  static QAction* Titled(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
  int Blocked() {
    return int(std::count_if(TheGrid.cells.begin(), TheGrid.cells.end(),
                             [](const GridCell3D& c) { return (c.cellFlags & kCellBlocked) != 0; }));
  }

  int keptUnits = GlobalLengthUnits.GetUnitMode();
  CFDSettings keptCfd;
};

TEST_F(GridPageWindow, TheAnalysisGridIsPageFourOfTheSidePanel) {
  QTabWidget* pages = Side().Pages();
  std::vector<std::string> titles;
  for (int i = 0; i < pages->count(); ++i) titles.push_back(pages->tabToolTip(i).toStdString());
  const std::vector<std::string> order = {
      "Selection Information", "Zone Management",    "Material Assignments",  "Shadow Settings", "Analysis Grid",
      "Rays and Particles",    "Parametric Objects", "Object Transformation", "Export Manager"};
  EXPECT_EQ(titles, order);
  EXPECT_FALSE(window->findChild<QDockWidget*>("GridDock")) << "no dock of its own beside the side panel";

  // By its number, as the dispatcher and the import ask for it.
  Side().ShowPanelPage(0);
  EXPECT_FALSE(window->Grid().PageShown());
  EXPECT_EQ(Side().ShowPanelPage(4), 1);
  EXPECT_TRUE(window->Grid().PageShown());
  EXPECT_EQ(Side().CurrentPageNumber(), 4);
  EXPECT_EQ(Side().Dock()->windowTitle(), "Analysis Grid");
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
    window->grab().save(QString(dir) + "/grid-page.png");

  // From the menu of the pages.
  Side().ShowPanelPage(0);
  QMenu* menu = Side().PageMenu();
  Q_EMIT menu->aboutToShow();
  QAction* grid = Titled(menu, "Analysis Grid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->data().toInt(), 4);
  grid->trigger();
  EXPECT_TRUE(window->Grid().PageShown());

  // Showing the grid (the Display menu, the command language) brings the
  // page up, with the side panel when it was closed.
  Side().ShowPanelPage(0);
  Side().Dock()->hide();
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  EXPECT_TRUE(Side().Dock()->isVisible());
  EXPECT_TRUE(window->Grid().PageShown());
  EXPECT_TRUE(Panel().showButton->isChecked());
}

// Typed in metres the offset moves the plane by metres and is shown in
// metres, like the other lengths of the side panel.
TEST_F(GridPageWindow, TheOffsetIsALengthInTheUsersUnits) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(TheGrid.SetExtents(0, 0, 0, 6000, 4000, 3000), 1);
  ASSERT_EQ(TheGrid.NormalAxis(), 2);  // the XY plane: the offset is a height
  SetUnits(LengthUnits::kMetres);
  TheGrid.SetPlanePosition(600.0f);
  Panel().UpdateFromGrid();
  EXPECT_EQ(Panel().editBase->text().toStdString(), "0.600 ");

  struct Case {
    const char* typed;
    float plane;
    const char* shown;
  };
  const Case cases[] = {
      {"1.2", 1200.0f, "1.200 "},
      {"0.5+0.25", 750.0f, "0.750 "},
      {"12", 3000.0f, "3.000 "},  // beyond the extents the plane stops at the top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Panel().editBase->setText(c.typed);
    QTest::keyClick(Panel().editBase, Qt::Key_Return);
    EXPECT_FLOAT_EQ(TheGrid.planePosition, c.plane);
    EXPECT_EQ(Panel().editBase->text().toStdString(), c.shown);
  }
  // "Goto Mi&nimum Extent" writes the extent in metres too.
  QAction* lowest = Titled(Panel().animateMenu, "Goto Mi&nimum Extent");
  ASSERT_NE(lowest, nullptr);
  lowest->trigger();
  EXPECT_FLOAT_EQ(TheGrid.planePosition, 0.0f);
  EXPECT_EQ(Panel().editBase->text().toStdString(), "0.000 ");

  SetUnits(LengthUnits::kMillimetres);
  TheGrid.SetPlanePosition(3000.0f);
  Panel().UpdateFromGrid();
  EXPECT_EQ(Panel().editBase->text().toStdString(), "3000.0 ");
}

// Page Up and Page Down in the offset box move only the grid's outline, and
// the view shows it at once: the outline drawn on the view's picture is
// painted on the screen while the grid stays where it was until Enter.
TEST_F(GridPageWindow, PageKeysInTheOffsetShowTheOutlineAtTheNewOffset) {
  OpenSample("small_house");
  ASSERT_EQ(Do(cmd::kViewKind, 3), 1);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(TheGrid.NormalAxis(), 2);
  ASSERT_EQ(Side().ShowPanelPage(4), 1);
  QApplication::processEvents();
  const float plane = TheGrid.planePosition;
  const QImage before = window->View()->Canvas().canvas->Image()->copy();

  PaintCount count;
  window->View()->installEventFilter(&count);
  QLineEdit* offset = Panel().editBase;
  offset->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(offset, Qt::Key_PageUp);
  window->View()->removeEventFilter(&count);

  EXPECT_FLOAT_EQ(TheGrid.planePosition, plane) << "the grid waits for Enter";
  EXPECT_FLOAT_EQ(ReadControlLength(GlobalLengthUnits, offset), plane + 300.0f);
  const QImage& after = *window->View()->Canvas().canvas->Image();
  int changed = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) changed += after.pixel(x, y) != before.pixel(x, y);
  EXPECT_GT(changed, 50) << "the outline is drawn at the new offset";
  EXPECT_GT(count.paints, 0) << "and the view shows it";
}

// On a grid of CFD cells, "Pe&rform Calculation..." with "&CFD Cell
// Blockages" and Ctrl held applies the objects the cells recorded again
// (no dialog, no new search); without Ctrl it opens the CFD dialog.
TEST_F(GridPageWindow, CtrlWithCfdCellBlockagesAppliesTheRecordedObjectsAgain) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  int dialogs = 0;
  WhenShown<CfdDialog>([&dialogs](CfdDialog* d) {
    ++dialogs;
    d->Fill(3)->setChecked(true);
    d->StoreControls(false);
    d->accept();
  });
  program.Dispatcher().DoCommand(cmd::kCfdGrid, 0);
  ASSERT_EQ(dialogs, 1);
  const int blocked = Blocked();
  ASSERT_GT(blocked, 20);
  // The cells as a grid file with CFD cells brings them back.
  TheGrid.volumeMode = kVolumeCells;
  // Their blocked marks lost; the objects recorded in them kept.
  for (GridCell3D& c : TheGrid.cells) c.cellFlags &= ~kCellBlocked;
  ASSERT_EQ(Blocked(), 0);

  Side().ShowPanelPage(4);
  Panel().calcKind[3]->setChecked(true);
  QTest::mouseClick(Panel().calcButton, Qt::LeftButton, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(dialogs, 1) << "no dialog: the recorded objects are applied";
  EXPECT_EQ(Blocked(), blocked);

  // Without Ctrl: the CFD dialog (here cancelled) for a new search.
  bool asked = false;
  WhenShown<CfdDialog>([&asked](CfdDialog* d) {
    asked = true;
    d->reject();
  });
  QTest::mouseClick(Panel().calcButton, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(asked);
}

// In context-help mode "&Animate Section" gives the help of the grid
// display and moves nothing; the page's other controls give the page's help.
TEST_F(GridPageWindow, InContextHelpModeAnimateSectionGivesItsHelp) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(TheGrid.Init3DData(TheGrid.nx, TheGrid.ny, TheGrid.nz), 1);
  ASSERT_EQ(TheGrid.StoreSliceIn3D(1, 1), 1);
  ASSERT_NE(TheGrid.volumeMode, 0);
  const float plane = TheGrid.planePosition;
  QAction* animate = Titled(Panel().animateMenu, "&Animate Section");
  ASSERT_NE(animate, nullptr);
  program.Dispatcher().SetContextHelpMode(1);
  animate->trigger();
  EXPECT_EQ(program.Dispatcher().ContextHelpMode(), 0);  // one question, one answer
  olx::HelpWindow& help = *window->HelpTools()->Help();
  EXPECT_FALSE(help.CurrentPage().empty());
  EXPECT_EQ(help.CurrentAnchor(), "c8200");
  EXPECT_FLOAT_EQ(TheGrid.planePosition, plane);

  // A click on a control of the page that runs no command gives the page's help.
  Side().ShowPanelPage(4);
  program.Dispatcher().SetContextHelpMode(1);
  QTest::mouseClick(Panel().editBase, Qt::LeftButton);
  EXPECT_EQ(program.Dispatcher().ContextHelpMode(), 0);
  EXPECT_NE(help.CurrentPage().find("technical/panels/grid.htm"), std::string::npos) << help.CurrentPage();
}

// The Display menu's Analysis Grid submenu carries "&Animate Section",
// greyed until the shown grid holds 3-D data. In context-help mode it gives
// the grid display's help and moves nothing; otherwise the plane steps
// through the volume, the status saying so, until Esc.
TEST_F(GridPageWindow, TheDisplayMenusAnimateSectionStepsThePlaneUntilEsc) {
  QMenu* display = window->MenuNamed("MenuDisplay");
  ASSERT_NE(display, nullptr);
  QMenu* gridMenu = nullptr;
  for (QAction* a : display->actions())
    if (a->menu() && a->text() == "&Analysis Grid") gridMenu = a->menu();
  ASSERT_NE(gridMenu, nullptr);
  QAction* animate = nullptr;
  for (QAction* a : gridMenu->actions())
    if (a->objectName() == "MenuAnalysisAnimate") animate = a;
  ASSERT_NE(animate, nullptr);
  EXPECT_EQ(animate->text(), "&Animate Section");
  auto open = [&] {
    Q_EMIT display->aboutToShow();
    Q_EMIT gridMenu->aboutToShow();
  };

  M().SetModified(0);
  ASSERT_EQ(Do(cmd::kNew, 0), 1);  // a new model: no grid, no volume
  ASSERT_EQ(TheGrid.header.shownInViews, 0);
  ASSERT_EQ(TheGrid.volumeMode, 0);
  open();
  EXPECT_FALSE(animate->isEnabled()) << "no grid shown";
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  open();
  EXPECT_FALSE(animate->isEnabled()) << "a grid without 3-D data";
  ASSERT_GT(TheGrid.Init3DData(TheGrid.nx, TheGrid.ny, TheGrid.nz), 0);
  TheGrid.volumeMode = kVolumePresent;  // as after a 3-D calculation
  const int axis = TheGrid.NormalAxis();
  const float lo = TheGrid.header.minExtent[axis], hi = TheGrid.header.maxExtent[axis];
  ASSERT_GT(hi - lo, 300.0f);
  Panel().UpdateFromGrid();
  open();
  EXPECT_TRUE(animate->isEnabled());

  const float start = TheGrid.planePosition;
  program.Dispatcher().SetContextHelpMode(1);
  open();
  ASSERT_TRUE(animate->isEnabled());
  animate->trigger();
  EXPECT_EQ(program.Dispatcher().ContextHelpMode(), 0);  // one question, one answer
  EXPECT_EQ(window->HelpTools()->Help()->CurrentAnchor(), "c8200");
  EXPECT_FLOAT_EQ(TheGrid.planePosition, start);

  // The run: what the plane and the status show while it steps, then Esc.
  auto* status = window->findChild<QLabel*>("StatusPanel2");
  auto* detail = window->findChild<QLabel*>("StatusPanel3");
  ASSERT_TRUE(status && detail);
  std::vector<float> planes;
  QString shown, shownDetail;
  int ticks = 0;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (planes.empty() || planes.back() != TheGrid.planePosition) planes.push_back(TheGrid.planePosition);
    shown = status->text();
    shownDetail = detail->text();
    if (planes.size() >= 5) QTest::keyClick(window->View(), Qt::Key_Escape);
    else if (++ticks > 600) AbortRequested = 1;  // never left running
  });
  watch.start();
  open();
  animate->trigger();
  watch.stop();
  EXPECT_LE(ticks, 600) << "Esc stopped it";
  EXPECT_EQ(shown, "Animating 3D Grid");
  EXPECT_EQ(shownDetail, "Press ESC to cancel...");
  EXPECT_EQ(status->text(), "Idle");
  ASSERT_GE(planes.size(), 5u);
  // Each plane lies in the volume, whole snap steps on from the one before
  // (or from the low end, where it starts again after the high end).
  const float step = program.Settings().snapGrid > 0 ? program.Settings().snapGrid : 100.0f;
  for (size_t i = 0; i < planes.size(); ++i) {
    EXPECT_GE(planes[i], lo - 0.5f);
    EXPECT_LE(planes[i], hi + 0.5f);
    if (i == 0) continue;
    const float steps = (planes[i] - (planes[i] > planes[i - 1] ? planes[i - 1] : lo)) / step;
    EXPECT_NEAR(steps, std::round(steps), 1e-3f) << planes[i - 1] << " to " << planes[i];
  }
  EXPECT_EQ(Panel().editBase->text(), [] {
    QLineEdit e;
    SetControlLength(GlobalLengthUnits, &e, TheGrid.planePosition);
    return e.text();
  }()) << "the page's offset shows where the plane stopped";
}

// Choosing another channel in the data list fits the range to it and writes
// the whole information display anew: the snap bar beside the view shows
// what the model now holds. While the controls are being filled (the
// panel's busy word set) a change of the list does nothing.
TEST_F(GridPageWindow, ANewShownChannelWritesTheWholeInformationDisplay) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  TheGrid.SetChannelName(0, "Daylight Factor", "(%)", 0);
  TheGrid.SetChannelName(1, "Daylight Level", "(Lux)", 0);
  std::string name = "Office";
  const int zone = M().AddZone(name);
  M().currentZone = zone;
  window->UpdateInfoDisplay();
  Side().ShowPanelPage(GridParts::kGridPage);
  auto* label = window->findChild<QLabel*>("LabelCurrentZone");
  auto* snaps = window->findChild<QWidget*>("PanelSnapBoxes");
  ASSERT_NE(snaps, nullptr);
  auto* angle = snaps->findChild<QLineEdit*>("EditSnapAngle");
  ASSERT_TRUE(label && angle);
  ASSERT_EQ(label->text(), "Office");
  QComboBox* data = Panel().dataCombo;
  ASSERT_GE(data->count(), 2);
  ASSERT_EQ(data->currentIndex(), 0);

  // Behind the display's back: the zone gets a new name, the angle snap a new step.
  auto quietly = [&](const char* zoneName, float degrees) {
    std::snprintf(M().zones[zone].name, sizeof M().zones[zone].name, "%s", zoneName);
    window->Editing().angleSnap = degrees / 57.29578f;
  };
  quietly("Studio", 22.5f);
  data->setFocus();
  QTest::keyClick(data, Qt::Key_Down);  // the user picks the next channel
  ASSERT_EQ(data->currentIndex(), 1);
  EXPECT_EQ(TheGrid.header.shownChannel, 1);
  EXPECT_EQ(label->text(), "Studio");
  EXPECT_EQ(angle->text(), QString::fromUtf8("22.5\u00B0"));

  quietly("Archive", 30.0f);
  ++Panel().busy;
  data->setCurrentIndex(0);
  --Panel().busy;
  EXPECT_EQ(TheGrid.header.shownChannel, 1);
  EXPECT_EQ(label->text(), "Studio");
  EXPECT_EQ(angle->text(), QString::fromUtf8("22.5\u00B0"));
}

}  // namespace
