// The calculation and project dialogs as the real main window opens them:
// each one's Help button opens its own page in the program's help window;
// the shading-potential dialog reads its sampling grid as a length in the
// display units, steps its boxes with Page Up and Page Down, and credits its
// method while the analysis grid is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <string>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/ui/colour_scale_dialog.h"
#include "analysis/insolation/ui/insolation_dialog.h"
#include "analysis/insolation/ui/shading_potential_dialog.h"
#include "analysis/lighting/ui/lighting_dialogs.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/solar/climate.h"
#include "app/window/help_tools_parts.h"
#include "app/window/main_window.h"
#include "app/window/model_settings_dialog.h"
#include "app/window/project_dialogs.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "canvas/model_canvas.h"
#include "common/length_units.h"
#include "common/sun_position.h"
#include "common/widgets/help_window.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Runs the calculation, project and view-settings commands through the real main window and works
// on the dialogs they open from inside a callback. The tests then look at what outlives the
// dialog: the help window's page, the analysis settings, the canvas marker size and the messages
// asked. Sun position, length units and climate are globals shared with other tests, so the
// fixture puts them back after each one. The window and the sample must be set up before a command
// is run.
struct WindowDialogsTest : MainWindowTest {
  // Copied while the fixture is constructed, before SetUp opens the sample, so TearDown restores
  // the values from before the test.
  SunPositionClass keptSun = SunPosition;
  LengthUnits keptUnits = GlobalLengthUnits;

  void SetUp() override {
    TheCurrentClimate() = CurrentClimate();
    MainWindowTest::SetUp();
    OpenSample("small_house");
  }
  void TearDown() override {
    // The base goes first, so anything its teardown changes in these globals is overwritten by the
    // restored values.
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = keptSun;
    GlobalLengthUnits = keptUnits;
  }
  olx::HelpWindow& Help() { return *window->HelpTools()->Help(); }

  // Opens the command's dialog, clicks its Help button and closes it; the
  // page the help window then shows.
  template <class D>
  std::string HelpPageOf(int command) {
    // The lambda returns void, which ASSERT_NE requires; HelpPageOf itself returns a string and
    // could not hold one.
    WithDialog<D>(command, 0, [](D& d) {
      QPushButton* help = d.template findChild<QPushButton*>("ButtonHelp");
      ASSERT_NE(help, nullptr);
      // isHidden() tells whether the button itself was hidden, whatever the state of its parents.
      EXPECT_FALSE(help->isHidden());
      help->click();
      d.reject();
    });
    // The help window outlives the dialog. Were a Help click to do nothing, the page of the call
    // before would come back, which the tests notice because each expects a different page from
    // one call to the next.
    return Help().CurrentPage();
  }
};

}  // namespace

TEST_F(WindowDialogsTest, EachCalculationAndProjectDialogsHelpOpensItsOwnPage) {
  const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  // Fills the climate that SetUp emptied; any result but 1 ends the test before a dialog opens.
  ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
  // Only the end of the path is looked for, so the folder the help is installed in does not
  // matter.
  EXPECT_NE(HelpPageOf<LightingDialog>(cmd::kLightingLevels).find("dialog-boxes/calcset-lighting-tab.htm"),
            std::string::npos);
  EXPECT_NE(HelpPageOf<AutonomyDialog>(cmd::kDaylightAutonomy).find("dialog-boxes/calcset-autonomy-tab.htm"),
            std::string::npos);
  EXPECT_NE(HelpPageOf<InsolationDialog>(cmd::kCumulativeInsolation).find("dialog-boxes/calcset-insolation-tab.htm"),
            std::string::npos);
  EXPECT_NE(HelpPageOf<ShadingPotentialDialog>(cmd::kShadingPotential).find("dialog-boxes/project-solar-rays.htm"),
            std::string::npos);
  EXPECT_NE(HelpPageOf<ProjectInfoDialog>(cmd::kProjectInfo).find("dialog-boxes/ms-project-tab.htm"),
            std::string::npos);
  // Every page was there: no "missing page" message.
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front();
}

TEST_F(WindowDialogsTest, TheSubdivisionAdjacencyAndColourScaleDialogsOpenTheirPages) {
  EXPECT_NE(HelpPageOf<SubdivisionDialog>(cmd::kSensorPoints).find("dialog-boxes/calcset-subdivision-tab.htm"),
            std::string::npos);
  EXPECT_NE(HelpPageOf<AdjacencyDialog>(cmd::kInterZonalAdjacencies).find("dialog-boxes/calcset-adjacencies-tab.htm"),
            std::string::npos);
  EXPECT_NE(HelpPageOf<ColourScaleDialog>(cmd::kColourScale).find("dialog-boxes/colour-scale.htm"), std::string::npos);
  // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
  // empty list.
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front();
}

TEST_F(WindowDialogsTest, TheSamplingGridIsALengthInTheDisplayUnitsAndPageKeysStepTheBoxes) {
  GlobalLengthUnits.SetUnitMode(LengthUnits::kMetres);
  // Settings hold millimetres and hours, the boxes show display units and minutes: 500 appears as
  // a length in metres, and 0.5 h as 30.
  program.Analysis().settings.sampleGrid = 500.0f;
  program.Analysis().settings.dateStep = 5;
  program.Analysis().settings.timeStep = 0.5f;
  WithDialog<ShadingPotentialDialog>(cmd::kShadingPotential, 0, [](ShadingPotentialDialog& d) {
    EXPECT_EQ(d.sampleGrid->text().toStdString(), FormatLengthText(GlobalLengthUnits, 500.0f));
    EXPECT_EQ(d.timeStep->text(), "30");
    QTest::keyClick(d.dateStep, Qt::Key_PageUp);
    EXPECT_EQ(d.dateStep->text(), "6");
    d.timeStep->setText("295");
    // Shift makes the step ten: 295 + 10 would be 305, and the upper limit holds it at 300.
    QTest::keyClick(d.timeStep, Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(d.timeStep->text(), "300") << "ten minutes more, held at 300";
    d.dateStep->setText("1");
    QTest::keyClick(d.dateStep, Qt::Key_PageDown);
    EXPECT_EQ(d.dateStep->text(), "1") << "never below one";
    QTest::keyClick(d.sampleGrid, Qt::Key_PageUp);
    // Compared as a length in millimetres rather than as text, so the size of the step is left
    // open.
    EXPECT_GT(ReadControlLength(GlobalLengthUnits, d.sampleGrid), 500.0f);
    d.sampleGrid->setText("0.75");  // metres
    d.reject();
  });
  EXPECT_FLOAT_EQ(program.Analysis().settings.sampleGrid, 500.0f) << "Cancel keeps the spacing";

  // OK takes the typed metres as millimetres; the calculation itself may
  // find nothing to do without a selection.
  AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog& d) { d.sampleGrid->setText("0.75"); });
  // The answer is set up before this call because the dialog opens and closes within it.
  Do(cmd::kShadingPotential);
  EXPECT_FLOAT_EQ(program.Analysis().settings.sampleGrid, 750.0f);
  // The 1 and the 300 typed before Cancel left no trace: the second dialog, changed only in its
  // grid box, hands back 5 and 30 minutes, stored as 0.5 h.
  EXPECT_EQ(program.Analysis().settings.dateStep, 5);
  EXPECT_FLOAT_EQ(program.Analysis().settings.timeStep, 0.5f);
}

TEST_F(WindowDialogsTest, OnTheGridTheCreditNoteOpensTheMethodsCredits) {
  WithDialog<ShadingPotentialDialog>(cmd::kShadingPotential, 0, [](ShadingPotentialDialog& d) {
    EXPECT_TRUE(d.credits->isHidden()) << "only on the grid";
    EXPECT_FALSE(d.sampleGrid->isHidden());
  });
  // The credit note depends on the grid being shown, so the test stops here if the command did not
  // turn it on.
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  ASSERT_NE(TheGrid.header.shownInViews, 0);
  WithDialog<ShadingPotentialDialog>(cmd::kShadingPotential, 0, [](ShadingPotentialDialog& d) {
    EXPECT_FALSE(d.credits->isHidden());
    EXPECT_TRUE(d.sampleGrid->isHidden());
    // With ORIELUX_PICTURE_DIR set, the dialog's picture is kept there.
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
      d.grab().save(QString::fromLocal8Bit(dir) + "/shading-potential-dialog.png");
    // Emits the label's signal directly, as a click on its link would, with the link's target as
    // argument.
    Q_EMIT d.credits->linkActivated("credits");
  });
  EXPECT_NE(Help().CurrentPage().find("help/analysis/shadow-project-rays.htm"), std::string::npos)
      << Help().CurrentPage();
  EXPECT_EQ(Help().CurrentAnchor(), "credits");
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front();
}

TEST_F(WindowDialogsTest, ThePointSizeShownInMetresIsReadBackInMetres) {
  GlobalLengthUnits.SetUnitMode(LengthUnits::kMetres);
  // A reference to the canvas's own value, so what the dialog stores on OK is seen here without
  // fetching it again.
  float& marker = window->Canvas().canvas.view.markerSize;
  marker = 25.0f;
  WithDialog<ModelSettingsDialog>(cmd::kViewSettings, 0, [](ModelSettingsDialog& d) {
    auto* size = d.findChild<QLineEdit*>("EditViewPtSize");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->text().toStdString(), FormatLengthText(GlobalLengthUnits, 25.0f));
    // accept() is virtual, so calling it through QDialog still runs the dialog's own handling.
    static_cast<QDialog&>(d).accept();
  });
  // OK with the box untouched must be a round trip: 25 mm is shown as 0.025 m, and taking that
  // text as millimetres would shrink the marker to 0.025.
  EXPECT_FLOAT_EQ(marker, 25.0f) << "0.025 m stays 25 mm";
  WithDialog<ModelSettingsDialog>(cmd::kViewSettings, 0, [](ModelSettingsDialog& d) {
    d.findChild<QLineEdit*>("EditViewPtSize")->setText("0.04");
    static_cast<QDialog&>(d).accept();
  });
  EXPECT_FLOAT_EQ(marker, 40.0f);
}

TEST_F(WindowDialogsTest, ShowBackgroundBitmapWithoutAPictureOpensTheSettingsAtTheirBitmapPage) {
  M().backgroundLoaded = 0;
  M().backgroundPath[0] = '\0';
  // An existing tab has an index of 0 or more, so -1 remaining here means the callback never ran.
  int page = -1;
  WithDialog<ModelSettingsDialog>(cmd::kShowBackground, 0, [&page](ModelSettingsDialog& d) {
    page = d.Pages()->currentIndex();
    d.reject();
  });
  EXPECT_EQ(page, kPageBitmap);
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front();  // no "not available"
}
