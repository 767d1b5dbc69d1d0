// The main window's keys and wheel as a user meets them: the wheel zooms
// after a click in the model view (or steps the ray animation it drives),
// Ctrl+Tab brings the shown tool window forward, Esc leaves context-help
// mode and ends with the panels as the select button leaves them, and Alt
// with a menu's letter opens that menu whatever the side panel shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <fstream>
#include <iterator>

#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/solar/shadow_projection.h"
#include "analysis/solar/ui/overshadowing_parts.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "analysis/solar/ui/solar_parts.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/help_service.h"
#include "app/window/command_entry_box.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/date_time_panel.h"
#include "app/window/error_log_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "app/window/snap_bar.h"
#include "canvas/model_canvas.h"
#include "canvas/model_sketch.h"
#include "common/recent_files.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct KeysWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  ModelCanvasWidget* View() { return window->View(); }
  void Wheel(int delta) {
    const QPointF p(View()->width() / 2, View()->height() / 2);
    QWheelEvent e(p, View()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &e);
  }
  // A key as the focused control gets it.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(to, Qt::Key(key), mods);
  }
  int PagesOpened() { return dynamic_cast<FileHelpService*>(program.Help())->OpenedCount(); }
};

// The model view passes the keyboard to the command entry box: after a
// click in the view the wheel zooms; while a side panel's box has the
// keyboard it keeps its value and the view keeps still.
TEST_F(KeysWindow, TheWheelZoomsAfterAClickInTheView) {
  QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(3, 3));
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), window->Entry());
  int quick = View()->QuickRedraws();
  Wheel(120);
  EXPECT_EQ(View()->QuickRedraws(), quick + 1) << "zooms in";
  Wheel(-120);
  EXPECT_EQ(View()->QuickRedraws(), quick + 2) << "zooms out";

  auto* spacing = window->findChild<QLineEdit*>("EditSolarSpacing");
  ASSERT_NE(spacing, nullptr);
  window->ShowPanelPage(3);
  spacing->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(spacing->hasFocus());
  quick = View()->QuickRedraws();
  Wheel(120);
  EXPECT_EQ(View()->QuickRedraws(), quick);
}

// With the rays shown animated and "Mouse Wheel Control" ticked on the Rays
// page, the wheel over the view steps the animation's track bar instead of
// zooming; unticked, it zooms again.
TEST_F(KeysWindow, TheWheelStepsTheRayAnimationWhenItDrivesIt) {
  AcousticsParts* acoustics = window->Part<AcousticsParts>();
  ASSERT_NE(acoustics, nullptr);
  RaysPage* page = acoustics->RaysPanel();
  window->ShowPanelPage(5);
  QApplication::processEvents();
  ASSERT_TRUE(page->isVisible());
  page->TypeButton(kRaysAnimated)->click();
  acoustics->Rays().results.longestPath = 34370.0f;
  page->AnimationEdit()->setText("3437");
  QTest::keyClick(page->AnimationEdit(), Qt::Key_Return);
  QSlider* bar = page->AnimationBar();
  ASSERT_EQ(bar->maximum(), 10);
  bar->setValue(5);
  Do(cmd::kRayDisplay);  // the rays shown, from where the bar stands
  ASSERT_EQ(M().displayMode, kDisplayRays);
  auto* wheelBox = page->findChild<QCheckBox*>("CheckBoxRayMouseWheel");
  ASSERT_NE(wheelBox, nullptr);
  for (bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "ticked" : "unticked");
    if (wheelBox->isChecked() != ticked) wheelBox->click();
    // The box hands the keyboard to the track bar, and back to the entry box.
    EXPECT_EQ(QApplication::focusWidget() == bar, ticked);
    QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(3, 3));
    QApplication::processEvents();
    const int quick = View()->QuickRedraws(), at = bar->value();
    Wheel(-120);
    EXPECT_EQ(bar->value() != at, ticked);
    EXPECT_EQ(View()->QuickRedraws() != quick, !ticked) << "the view zooms only when the wheel is its own";
  }
}

// Ctrl+Tab brings forward the first shown of the error log, the sun-path
// window and the results window; with none shown it steps the side panel's
// page.
TEST_F(KeysWindow, CtrlTabBringsTheShownToolWindowForward) {
  auto* pages = window->SidePanel().Pages();
  const int page = pages->currentIndex();
  Key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_NE(pages->currentIndex(), page) << "no tool window: the next page";

  struct Case {
    const char* name;
    std::function<QWidget*()> show;  // shows the window; the window
  };
  const Case cases[] = {
      {"error log",
       [this]() -> QWidget* {
         Do(cmd::kErrorLog);
         return window->ErrorLogView();
       }},
      {"sun-path window",
       [this]() -> QWidget* {
         Do(cmd::kSunPathDiagram);
         return window->Part<SolarParts>()->Overshadowing().Window();
       }},
      {"results window",
       [this]() -> QWidget* {
         window->Part<ResultsParts>()->ShowResults(2);
         return &window->Part<ResultsParts>()->Window();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* tool = c.show();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const int before = pages->currentIndex();
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitForWindowActive(tool));
    EXPECT_EQ(pages->currentIndex(), before) << "the page stays";
    tool->hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
}

// Esc leaves context-help mode: a snap letter then switches its snap
// instead of opening a help page.
TEST_F(KeysWindow, EscLeavesContextHelpMode) {
  window->FocusCommandEntry();
  Do(cmd::kContextHelp);
  ASSERT_TRUE(program.Dispatcher().ContextHelpMode());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(program.Dispatcher().ContextHelpMode());
  const int opened = PagesOpened();
  const int32_t snaps = window->Editing().snapFlags;
  window->FocusCommandEntry();
  Key(Qt::Key_G);
  EXPECT_EQ(PagesOpened(), opened);
  EXPECT_EQ(window->Editing().snapFlags, snaps ^ kSnapGrid);
}

// Esc that leaves no tool: the date/time panel in place of the Cursor Input
// boxes, the select button down and the keyboard with the command entry
// box, shown with its text selected in its edit mode.
TEST_F(KeysWindow, EscEndsWithThePanelsAsTheSelectButtonLeavesThem) {
  auto* cursorBoxes = window->findChild<CursorInputPanel*>("PanelCursor");
  auto* dateTime = window->DateTime();
  ASSERT_NE(cursorBoxes, nullptr);
  for (bool editMode : {false, true}) {
    SCOPED_TRACE(editMode ? "entry box in its edit mode" : "entry box in its single-key mode");
    if (editMode) {
      Do(cmd::kCommandEntry);
      window->Entry()->setText("fit");
    }
    Do(cmd::kDrawLine);
    QApplication::processEvents();
    ASSERT_EQ(window->Editing().GetToolMode(), kToolAddObject);
    ASSERT_TRUE(cursorBoxes->isVisible());
    window->Entry()->setFocus();  // the cascade's first step: the tool ends
    Key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_LE(window->Editing().GetToolMode(), 0);
    EXPECT_FALSE(cursorBoxes->isVisible());
    EXPECT_TRUE(dateTime->isVisible());
    EXPECT_EQ(window->PressedToolButton(), 0);
    EXPECT_EQ(QApplication::focusWidget(), window->Entry());
    if (editMode) {
      EXPECT_TRUE(window->Entry()->isVisible());
      EXPECT_EQ(window->Entry()->selectedText(), "fit");
    }
  }
}

// The command entry box in its edit mode takes the keyboard back after
// every click in the model view, so the Ctrl letters of the model are
// still the model's there: Ctrl+A selects every object, Del in the box
// stays the box's, and Ctrl+Z takes back a delete.
TEST_F(KeysWindow, CtrlLettersInTheEditModeEntryBoxWorkOnTheModel) {
  Do(cmd::kCommandEntry);
  ASSERT_FALSE(window->Entry()->isReadOnly()) << "the entry box is in its edit mode";
  QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(3, 3));
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), window->Entry());
  const int objects = M().objects.Count();
  ASSERT_GT(objects, 2);
  ASSERT_EQ(M().selectedCount, 0);
  Key(Qt::Key_A, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(M().selectedCount, objects);
  window->Entry()->setText("sg");
  Key(Qt::Key_Delete);
  QApplication::processEvents();
  EXPECT_EQ(M().objects.Count(), objects) << "Del in the edit-mode box edits its text";
  boxes.answers = {kResultNo};  // the zones stay
  ASSERT_EQ(Do(cmd::kDelete, -1), 1);
  ASSERT_LT(M().objects.Count(), objects);
  QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(3, 3));
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), window->Entry());
  Key(Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(M().objects.Count(), objects) << "Ctrl+Z took the delete back";
}

// In the shadow display with the daily sun path shown, Shift held draws the
// annual sun path and its release takes it away again.
TEST_F(KeysWindow, ShiftShowsTheAnnualSunPathInTheShadowDisplay) {
  window->ShowPanelPage(3);
  QApplication::processEvents();
  auto* path = window->findChild<QCheckBox*>("CheckBoxShadowPath");
  ASSERT_NE(path, nullptr);
  const bool was = path->isChecked();
  if (!was) path->click();
  ASSERT_TRUE(TheShadowSettings().displayFlags & kShadeDaySunPath);
  Do(cmd::kShadowDisplay);
  ASSERT_EQ(M().displayMode, 1);
  window->FocusCommandEntry();
  QTest::keyPress(window->Entry(), Qt::Key_Shift);
  EXPECT_TRUE(TheShadowSettings().displayFlags & kShadeAnnualLoopShown);
  QTest::keyRelease(window->Entry(), Qt::Key_Shift);
  EXPECT_FALSE(TheShadowSettings().displayFlags & kShadeAnnualLoopShown);
  Do(cmd::kShadowDisplay);
  if (!was) path->click();
}

// Alt+C opens the Calculate menu while the analysis grid's panel (whose
// "Show &Contour Lines" shares the letter) is shown.
TEST_F(KeysWindow, AltCOpensCalculateWhileTheGridPanelShows) {
  Do(cmd::kAnalysisGrid);
  QApplication::processEvents();
  QMenu* calculate = window->MenuNamed("MenuCalculate");
  ASSERT_NE(calculate, nullptr);
  window->Entry()->setFocus();
  Key(Qt::Key_C, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_EQ(window->menuBar()->activeAction(), calculate->menuAction());
  EXPECT_TRUE(calculate->isVisible());
  calculate->close();
}

}  // namespace

namespace {

// Enter in a snap box takes its value and gives the keyboard back to the
// command entry box.
TEST_F(KeysWindow, EnterInASnapBoxGivesTheKeyboardBack) {
  QLineEdit* grid = window->Snaps()->grid;
  grid->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(grid->hasFocus());
  grid->setText("250");
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), window->Entry());
  EXPECT_NEAR(window->Canvas().canvas.view.snapStep, 250.0f, 0.01f);
}

// In context-help mode a recent file's entry shows the help of the recent
// files instead of opening the file.
TEST_F(KeysWindow, ARecentFileInContextHelpModeShowsItsHelp) {
  const std::string current = program.CurrentFile();
  PushRecentFile(program.RecentFiles(), SamplePath("box_room"));
  QMenu* recent = window->findChild<QMenu*>("MenuFileRecent");
  ASSERT_NE(recent, nullptr);
  Q_EMIT recent->aboutToShow();
  ASSERT_FALSE(recent->actions().isEmpty());
  const int opened = PagesOpened();
  Do(cmd::kContextHelp);
  recent->actions().first()->trigger();
  EXPECT_EQ(PagesOpened(), opened + 1);
  EXPECT_EQ(program.CurrentFile(), current);
  EXPECT_FALSE(program.Dispatcher().ContextHelpMode());
}

}  // namespace

namespace {

// Context-help mode: a click on the command entry box opens its help, a
// click on a box of a side-panel page that page's help; either ends the
// mode.
TEST_F(KeysWindow, AClickInContextHelpModeOpensTheControlsHelp) {
  auto* help = dynamic_cast<FileHelpService*>(program.Help());
  Do(cmd::kContextHelp);
  QTest::mouseClick(window->Entry(), Qt::LeftButton);
  EXPECT_FALSE(program.Dispatcher().ContextHelpMode());
  EXPECT_EQ(help->LastPage(), help->Folder() + "/menus/tools.htm");
  EXPECT_EQ(help->LastAnchor(), "c10101");
  {
    // What it says: the box runs shortcut words, not command words.
    std::ifstream page(help->LastPage());
    const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    const size_t row = text.find("name=\"c10101\"");
    ASSERT_NE(row, std::string::npos);
    const std::string item = text.substr(row, text.find("</tr>", row) - row);
    EXPECT_NE(item.find("shortcut word"), std::string::npos) << item;
  }

  window->ShowPanelPage(3);
  QApplication::processEvents();
  auto* spacing = window->findChild<QLineEdit*>("EditSolarSpacing");
  ASSERT_NE(spacing, nullptr);
  const QString before = spacing->text();
  Do(cmd::kContextHelp);
  QTest::mouseClick(spacing, Qt::LeftButton);
  EXPECT_FALSE(program.Dispatcher().ContextHelpMode());
  EXPECT_EQ(help->LastPage(), help->Folder() + "/technical/panels/shadows.htm");
  EXPECT_EQ(spacing->text(), before);
}

}  // namespace
