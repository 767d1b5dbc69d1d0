// The commands behind the menus, keys and buttons of the real main window as
// a user meets them one after another: an export asked again with Ctrl held,
// the shadows chosen while another shadow display is up, the view fitted
// round the sun path, a refused delete and a cleared cutting plane that say
// so, and prompts cancelled without taking Repeat Last's place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/solar/shadow_projection.h"
#include "analysis/solar/ui/shadow_settings_page.h"
#include "analysis/grid/base_grid.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "model/model3d.h"
#include "panels/value_grid.h"
#include "testing/test_folder.h"

// A namespace of its own: the test programs are built in unity files.
namespace olx::app::test_support::command_families {

namespace fs = std::filesystem;

struct CommandFamiliesWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    keptShadows = TheShadowSettings();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheShadowSettings() = keptShadows;
  }
  ShadowSettingsPage* ShadowPage() {
    return qobject_cast<ShadowSettingsPage*>(window->SidePanel().Pages()->currentWidget());
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.get(), Qt::Key(key), modifiers);
    QApplication::processEvents();
  }
  ShadowSettings keptShadows;
};

// The export panel's button writes to the format's last file once one was
// chosen; with Ctrl held it asks for the file again.
TEST_F(CommandFamiliesWindow, ExportWithCtrlHeldAsksForTheFileAgain) {
  const std::string first = olx::testing::TestFolder() + "/first.dxf";
  const std::string second = olx::testing::TestFolder() + "/second.dxf";
  std::string answer = first;
  std::vector<std::string> asked;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    asked.push_back(r.title);
    return FileDialogAnswer{1, answer};
  });
  QPushButton* dxf = nullptr;
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->objectName().startsWith("ButtonExport") && b->text() == "AUTOCAD DXF") dxf = b;
  auto* exportButton = window->findChild<QToolButton*>("SpeedButtonExport");
  ASSERT_NE(dxf, nullptr);
  ASSERT_NE(exportButton, nullptr);
  dxf->click();
  exportButton->click();  // the first export of the run asks
  exportButton->click();  // then the button writes to that file at once
  ASSERT_EQ(asked, std::vector<std::string>{"Save DXF File As..."});
  ASSERT_TRUE(fs::exists(first));

  answer = second;
  // The key goes through the window system, which keeps the keyboard state
  // the program asks for.
  QTest::keyPress(window->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
  exportButton->click();
  QTest::keyRelease(window->windowHandle(), Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(asked, (std::vector<std::string>{"Save DXF File As...", "Save DXF File As..."}));
  EXPECT_TRUE(fs::exists(second));
}

// Display > Shadows (F10) while the shadow range is shown: the plain shadows,
// sorted the usual way, with the Shadow Settings page in front.
TEST_F(CommandFamiliesWindow, ShadowsChosenOverTheRangeShowThePlainShadowsAndTheirPage) {
  ASSERT_EQ(Do(cmd::kShadowRange), 1);  // Display > Display Shadow Range
  ASSERT_EQ(M().displayMode, 1);
  ASSERT_EQ(TheShadowSettings().displayMode, kShadowModeProfile);
  ASSERT_EQ(window->SidePanel().ShowPanelPage(3), 1);
  ASSERT_NE(ShadowPage(), nullptr);
  ShadowPage()->FlagBox(kShadeReverseOrder)->click();  // "Reverse Sort Shadows"
  ASSERT_TRUE(TheShadowSettings().displayFlags & kShadeReverseOrder);
  ASSERT_EQ(window->SidePanel().ShowPanelPage(7), 1);  // the user goes on to the Transform page

  Key(Qt::Key_F10);
  EXPECT_EQ(M().displayMode, 1);
  EXPECT_EQ(TheShadowSettings().displayMode, kShadowModeShadows);
  EXPECT_FALSE(TheShadowSettings().displayFlags & kShadeReverseOrder);
  EXPECT_EQ(window->SidePanel().CurrentPageNumber(), 3);
  ASSERT_NE(ShadowPage(), nullptr);
  EXPECT_FALSE(ShadowPage()->FlagBox(kShadeReverseOrder)->isChecked());

  // The other display modes leave the shadow settings alone.
  ShadowPage()->FlagBox(kShadeReverseOrder)->click();
  Key(Qt::Key_F9);
  EXPECT_EQ(M().displayMode, 0);
  EXPECT_TRUE(TheShadowSettings().displayFlags & kShadeReverseOrder);
}

// View > Fit Grid to Model (Ctrl+F) keeps the room the shadows' sun path is
// drawn in: a fill of 0.5 of the view with a sun path, 0.95 without.
TEST_F(CommandFamiliesWindow, FitGridToModelLeavesRoomForTheSunPathOfTheShadows) {
  TheShadowSettings().displayFlags = 0;
  TheShadowSettings().displayFlags2 = 0;
  Key(Qt::Key_F10);
  ASSERT_EQ(M().displayMode, 1);
  ASSERT_NE(ShadowPage(), nullptr);
  const ViewRecord& v = window->Canvas().canvas.view;
  ShadowPage()->FlagBox(kShadeDaySunPath)->click();  // "Daily Sun Path"
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(v.fillFactor, 0.5f);
  ShadowPage()->FlagBox(kShadeDaySunPath)->click();
  ShadowPage()->AnnualBox()->click();  // "Annual Sun Path"
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(v.fillFactor, 0.5f);
  ShadowPage()->AnnualBox()->click();
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(v.fillFactor, 0.95f);
  // The sun path is not drawn over the model display: the usual margin.
  ShadowPage()->FlagBox(kShadeDaySunPath)->click();
  Key(Qt::Key_F9);
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(v.fillFactor, 0.95f);
}

// View > Fit Grid to Model (Ctrl+F) fits the view to the objects and the
// shown analysis grid, also a grid standing in a YZ plane 40 m west of the
// house; hidden, the grid no longer widens the view. Zoom To Grid (Ctrl+G)
// then frames what was fitted, after the view was zoomed in by hand.
TEST_F(CommandFamiliesWindow, FitGridToModelTakesInTheShownAnalysisGrid) {
  ASSERT_TRUE(ConnectPeer(program));
  for (const char* word : {"set.grid.axis 1", "set.grid.min -40000 -30000 0", "set.grid.max -40000 9000 3000",
                           "set.grid.base -40000", "grid.show 1"})
    ASSERT_GT(PeerExecute(program, word), 0) << word;
  ASSERT_TRUE(TheGrid.header.shownInViews);
  Key(Qt::Key_F5);  // View > Plan
  const ViewRecord& v = window->Canvas().canvas.view;
  ASSERT_GT(v.modelMin.x, -40000.0f) << "the house alone lies east of the grid";
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_LE(v.modelMin.x, -40000.0f);
  EXPECT_LE(v.modelMin.y, -30000.0f);
  EXPECT_GE(v.modelMax.z, 3000.0f);
  const ViewRecord fitted = v;
  window->Canvas().canvas.ViewKey(10, 0);  // zoom in
  ASSERT_NE(v.scale.x, fitted.scale.x);
  Key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(v.scale.x, fitted.scale.x);
  EXPECT_FLOAT_EQ(v.origin.x, fitted.origin.x);
  EXPECT_FLOAT_EQ(v.origin.y, fitted.origin.y);

  ASSERT_GT(PeerExecute(program, "grid.show 0"), 0);
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_GT(v.modelMin.x, -40000.0f);
  EXPECT_GT(v.modelMin.y, -30000.0f);
}

// What the delete and the cutting plane say stays in the status bar after
// the view is redrawn.
TEST_F(CommandFamiliesWindow, ARefusedDeleteAndAClearedCuttingPlaneSaySoInTheStatusBar) {
  Do(cmd::kSelectByRule, -1);  // Select > None
  // The Edit menu's Delete is greyed without a selection; the Del key still
  // runs it.
  window->FocusCommandEntry();
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  QApplication::processEvents();
  EXPECT_EQ(window->PanelText(3), " Delete failed, nothing selected...");
  EXPECT_EQ(M().GetObjectCount(), 29);

  SelectOnly(3);  // a wall: a closed plane
  Key(Qt::Key_Q, Qt::ControlModifier);  // Select > Cutting Plane > Assign Object
  ASSERT_EQ(M().cuttingPlane, 3);
  EXPECT_EQ(window->PanelText(3), " Cutting plane assigned.");
  Do(cmd::kSelectByRule, -1);
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(M().cuttingPlane, -1);
  EXPECT_EQ(window->PanelText(3), " Cutting plane cleared.");
}

// A prompt or file question cancelled ends the command at once: Repeat Last
// still repeats the command before it.
TEST_F(CommandFamiliesWindow, CancelledFilletAndAttributeExportLeaveRepeatLastAsItWas) {
  AnswerPrompts(true);  // Cancel
  SetFileDialogFunction([](const FileDialogRequest&) { return FileDialogAnswer{}; });
  ASSERT_EQ(Do(cmd::kDisplayMode, 3), 1);  // Display > Rough Sketch
  ASSERT_EQ(program.Dispatcher().LastCommand(), cmd::kDisplayMode);
  EXPECT_EQ(Do(cmd::kNodeType, 5), 0);  // the canvas pop-up's "&Fillet"
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].substr(0, prompts[0].find('|', 7)), "Fillet|Enter fillet radius:");
  EXPECT_EQ(program.Dispatcher().LastCommand(), cmd::kDisplayMode);
  EXPECT_EQ(Do(cmd::kExportValues), 0);  // Display > Object Attribute Values > Export Values...
  EXPECT_EQ(program.Dispatcher().LastCommand(), cmd::kDisplayMode);
  EXPECT_EQ(program.Dispatcher().LastArgument(), 3);
  // A radius of 0 changes nothing and ends the same way.
  typed = "0";
  AnswerPrompts(false);
  EXPECT_EQ(Do(cmd::kNodeType, 5), 0);
  EXPECT_EQ(program.Dispatcher().LastCommand(), cmd::kDisplayMode);
  EXPECT_NE(M().drawNodeType, 5);
}

// The status bar's counts follow the objects a modify command makes and
// selects in place of the ones it started from.
TEST_F(CommandFamiliesWindow, MorphAndLightsAtCentresShowTheirObjectsInTheCounts) {
  AnswerPrompts(false);
  typed = "3 5";
  ASSERT_EQ(Do(cmd::kSelectByIndex), 1);  // Select > By Object Index...: two walls
  ASSERT_EQ(window->PanelText(0), "2/29");
  typed = "2";
  ASSERT_EQ(Do(cmd::kMorphBetween), 1);  // Modify > Morph Between...: two interim walls
  EXPECT_EQ(M().GetObjectCount(), 31);
  EXPECT_EQ(window->PanelText(0), std::to_string(M().selectedCount) + "/31");
  EXPECT_EQ(M().selectedCount, 2);

  typed = "3";
  ASSERT_EQ(Do(cmd::kSelectByIndex), 1);
  ASSERT_EQ(Do(cmd::kLightsAtCentres), 1);  // Modify > Special > Create Light at Object Centres
  EXPECT_EQ(M().GetObjectCount(), 32);
  EXPECT_EQ(window->PanelText(0), "1/32");
}

// Select > Measure Distances again after a measurement: the selected
// objects' rows come back in the property grid; with Ctrl held the
// measurement stays in view.
TEST_F(CommandFamiliesWindow, MeasuringAgainShowsTheSelectionInPlaceOfTheLastMeasurement) {
  SelectOnly(3);
  ShowPlan({-1000, -1000, 0}, {17000, 13000, 0});
  ValueGrid& grid = window->SidePanel().Grid();
  auto measure = [&] {
    ASSERT_EQ(Do(cmd::kMeasure), 1);
    ClickAt({1000, 1000, 0});
    ClickAt({4000, 1000, 0});
    ASSERT_EQ(grid.PanelCode(), ValueGrid::kMeasurement);
  };
  measure();
  ASSERT_EQ(Do(cmd::kMeasure), 1);
  EXPECT_EQ(grid.PanelCode(), ValueGrid::kObjects);
  EXPECT_EQ(M().selectedCount, 1);

  measure();
  QTest::keyPress(window->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
  ASSERT_EQ(Do(cmd::kMeasure), 1);
  QTest::keyRelease(window->windowHandle(), Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(grid.PanelCode(), ValueGrid::kMeasurement);
}

}  // namespace olx::app::test_support::command_families
