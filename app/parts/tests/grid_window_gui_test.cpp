// The analysis grid in the real main window over the sample house: shown
// by its command with its side panel, drawn on the canvas in colour, and
// drawn anew in the colour scale chosen on the panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/lighting/ui/lighting_dialogs.h"
#include "analysis/lighting/ui/spatial_analysis_wizard.h"
#include "commands/command_ids.h"
#include "app/command_line.h"
#include "app/program.h"
#include "app/project_files.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/program_paths.h"
#include "testing/test_folder.h"

using namespace olx::app;
namespace fs = std::filesystem;

using namespace olx::app::test_support;

namespace {

struct GridWindowTest : MainWindowTest {
  ColourScaleSettings keptScale = TheColourScale;
  int pictures = 0;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, 0), 1);  // plan
    QApplication::processEvents();
  }
  void TearDown() override {
    TheColourScale = keptScale;
    MainWindowTest::TearDown();
  }
  // The canvas pixel of a point in the grid (column and row, fractional).
  QColor PixelAt(float col, float row) {
    Vector3D p;
    TheGrid.GridToModelPoint(col, row, &p);
    float s[2];
    window->Canvas().canvas.ModelToScreen(s, p.x, p.y, p.z);
    const QImage image = window->View()->grab().toImage();
    if (const char* keep = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString::fromLocal8Bit(keep) + QString("/grid_window_%1.png").arg(++pictures));
    return image.pixelColor(int(s[0]), int(s[1]));
  }
  // Pure blue pixels of the model view (the grid's lines).
  int BluePixels() {
    const QImage image = window->View()->grab().toImage();
    if (const char* keep = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString::fromLocal8Bit(keep) + QString("/grid_window_%1.png").arg(++pictures));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
    return n;
  }
};

bool IsGrey(const QColor& c) { return std::abs(c.red() - c.green()) < 4 && std::abs(c.green() - c.blue()) < 4; }

}  // namespace

// Display > Analysis Grid > Show Grid as a user reaches it: on a new model
// and on the sample house the grid is drawn on the canvas and its panel
// opens, the menu's check follows it, and the lighting calculation then
// works on it (instead of asking for point objects).
TEST_F(GridWindowTest, ShowGridFromTheDisplayMenuShowsTheGridAndThePanel) {
  QMenu* display = window->findChild<QMenu*>("MenuDisplay");
  QAction* show = window->findChild<QAction*>("MenuAnalysisShow");
  ASSERT_TRUE(display && show);
  for (bool newModel : {false, true}) {
    SCOPED_TRACE(newModel ? "a new model" : "the sample house");
    if (newModel) {
      program.Model().SetModified(0);
      ASSERT_EQ(Do(cmd::kNew, 0), 1);
      QApplication::processEvents();
    }
    ASSERT_EQ(TheGrid.header.shownInViews, 0);
    const int blueBefore = BluePixels();
    emit display->aboutToShow();
    EXPECT_FALSE(show->isChecked());
    show->trigger();
    QApplication::processEvents();
    EXPECT_EQ(TheGrid.header.shownInViews, 1);
    ASSERT_TRUE(TheGrid.HasNodes());
    EXPECT_TRUE(window->Grid().Dock()->isVisible());
    EXPECT_TRUE(window->Grid().Panel().showButton->isChecked());
    emit display->aboutToShow();
    EXPECT_TRUE(show->isChecked());
    // The grid's lines (blue) are on the canvas.
    EXPECT_GT(BluePixels(), blueBefore + 200);

    boxes.shown.clear();
    AnswerDialog<LightingDialog>([](LightingDialog& d) {
      d.lightType->setCurrentIndex(0);
      d.precision->setCurrentIndex(4);  // Low
    });
    EXPECT_EQ(Do(cmd::kLightingLevels, 0), 1);
    EXPECT_FALSE(boxes.Saw("No point objects found"));
    EXPECT_EQ(TheGrid.resultsPresent, 1);

    // The menu item again hides the grid.
    show->trigger();
    QApplication::processEvents();
    EXPECT_EQ(TheGrid.header.shownInViews, 0);
    emit display->aboutToShow();
    EXPECT_FALSE(show->isChecked());
  }
}

TEST_F(GridWindowTest, TheGridShowsOnTheHouseAndTakesTheChosenColourScale) {
  TheColourScale.kind = 0;
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  ASSERT_TRUE(TheGrid.HasNodes());
  EXPECT_EQ(TheGrid.header.shownInViews, 1);
  EXPECT_TRUE(window->Grid().Dock()->isVisible());
  EXPECT_TRUE(window->Grid().Panel().showButton->isChecked());

  // Values rising across the grid, shown over 0..100.
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int c = 0; c < TheGrid.header.cols; ++c)
      TheGrid.SetValue(c, r, 100.0f * float(c) / float(TheGrid.header.cols - 1), 0);
  TheGrid.header.displayMin = 0;
  TheGrid.header.displayMax = 100;
  TheGrid.header.contourStep = 10;
  TheGrid.SetDisplayFlag(kGridShowShading);
  window->Grid().Refresh();
  QApplication::processEvents();
  const float col = float(int(float(TheGrid.header.cols) * 0.7f)) + 0.5f, row = float(TheGrid.header.rows / 2) + 0.5f;
  const QColor before = PixelAt(col, row);
  EXPECT_FALSE(IsGrey(before)) << before.name().toStdString();

  // The panel's colour choice: the grey scale.
  GridPanel& panel = window->Grid().Panel();
  panel.chooseColourScale = [](int) { return 2; };
  panel.CustomColours();
  QApplication::processEvents();
  EXPECT_EQ(SimpleLegendClass::GetColourScale(), 2);
  const QColor after = PixelAt(col, row);
  EXPECT_TRUE(IsGrey(after)) << after.name().toStdString();
  EXPECT_NE(after, QColor(Qt::white));

  // Hidden again: the canvas shows the house alone.
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, -1), 1);
  EXPECT_EQ(TheGrid.header.shownInViews, 0);
}

TEST_F(GridWindowTest, TheLightingDialogRunsOnTheHouseAndTheGridShowsTheResult) {
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  TheGrid.SetPlanePosition(850.0f);
  AnswerDialog<LightingDialog>([](LightingDialog& d) {
    d.lightType->setCurrentIndex(0);
    d.precision->setCurrentIndex(3);  // Medium
  });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kLightingLevels, 0), 1);
  EXPECT_EQ(TheGrid.Title(), "Daylight Analysis");
  EXPECT_EQ(TheGrid.resultsPresent, 1);
  float most = 0;
  for (const GridNode& n : TheGrid.nodes) most = std::max(most, n.value[0]);
  EXPECT_GT(most, 1.0f);
  EXPECT_EQ(window->Grid().Panel().dataCombo->itemText(0), "Daylight Factor");
  EXPECT_EQ(program.Analysis().settings.lightPrecision, 3);
  QApplication::processEvents();
  if (const char* keep = std::getenv("ORIELUX_PICTURE_DIR"))
    window->grab().save(QString::fromLocal8Bit(keep) + "/lighting-result.png");

  // Daylight autonomy from those daylight factors.
  AnswerDialog<AutonomyDialog>([](AutonomyDialog& d) { d.lux->setText("300"); });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kDaylightAutonomy, 0), 1);
  EXPECT_EQ(TheGrid.ChannelName(1), "Daylight Automomy (300 Lux)");
  EXPECT_EQ(TheGrid.header.shownChannel, 1);
}

// "Display Test Points" in the dialog is the model's option; the run then
// draws a cross where each ray stopped (the canvas shows them until the
// next redraw) and gives the same results as without.
TEST_F(GridWindowTest, TestPointsAreDrawnDuringTheLightingRun) {
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  TheGrid.SetPlanePosition(850.0f);
  std::vector<GridNode> plain;
  for (bool show : {false, true}) {
    AnswerDialog<LightingDialog>([show](LightingDialog& d) {
      d.lightType->setCurrentIndex(0);
      d.precision->setCurrentIndex(4);  // Low
      d.showRays->setChecked(show);
    });
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kLightingLevels, 0), 1);
    EXPECT_EQ(program.Model().IsOptionSet(2048), show ? 1 : 0);
    if (!show) {
      plain = TheGrid.nodes;
      continue;
    }
    ASSERT_EQ(TheGrid.nodes.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(TheGrid.nodes[i].value[0], plain[i].value[0]) << i;
  }
}

// The spatial analysis set-up opens from its command, offers the grid once
// it holds nodes, and hands on the chosen period's days.
TEST_F(GridWindowTest, TheSpatialAnalysisSetUpStoresThePeriod) {
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  int offered = 0;
  QTimer::singleShot(0, [&offered] {
    auto* w = dynamic_cast<SpatialAnalysisWizard*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    offered = w->summaryFor->count();
    w->datePeriod->setCurrentIndex(w->datePeriod->findText("March"));
    w->PeriodListChanged(w->datePeriod);
    w->accept();
  });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSpatialAnalysis, 0), 1);
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(program.Analysis().settings.startDay, 59);
  EXPECT_EQ(program.Analysis().settings.stopDay, 89);
}

TEST_F(GridWindowTest, EscDuringTheLightingRunLeavesResultsMarkedPartial) {
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  // Esc is pressed every 20 ms from the dialog's close on, so it reaches the
  // run's first polls however fast the machine finishes a batch (a single
  // press after a fixed delay came after the whole run on an idle machine).
  QTimer escape;
  escape.setInterval(20);
  QObject::connect(&escape, &QTimer::timeout, window.get(),
                   [this] { QTest::keyClick(window->View(), Qt::Key_Escape); });
  AnswerDialog<LightingDialog>([&escape](LightingDialog& d) {
    d.precision->setCurrentIndex(0);  // Full: long enough to be stopped
    escape.start();
  });
  EXPECT_EQ(program.Dispatcher().DoCommand(cmd::kLightingLevels, 0), 0);
  escape.stop();
  EXPECT_EQ(TheGrid.Title(), "Lighting Analysis (partial)");
  EXPECT_EQ(TheGrid.resultsPresent, 0);
  EXPECT_FALSE(TheGrid.IsDisplayFlagSet(kGridLightingResults));
}
