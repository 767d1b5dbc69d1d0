// The analysis grid in the real main window over the sample house: shown
// by its command with its side panel, drawn on the canvas in colour, and
// drawn anew in the colour scale chosen on the panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/colour_scale_dialog.h"
#include "analysis/grid/ui/grid_data_dialog.h"
#include "analysis/grid/ui/grid_panel.h"
#include "common/length_units.h"
#include "common/view_record.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "analysis/lighting/ui/lighting_dialogs.h"
#include "analysis/lighting/ui/spatial_analysis_wizard.h"
#include "commands/command_ids.h"
#include "app/command_line.h"
#include "app/program.h"
#include "app/project_files.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/main_window.h"
#include "app/window/canvas_menu.h"
#include "panels/canvas_menu_rules.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/file_dialog.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/widgets/spin_box.h"
#include "common/vrml_settings_keys.h"
#include "exchange/vrml_settings.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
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
  // A daylight run on the grid at working-plane height, `cols` by `rows`
  // nodes, at the dialog's precision item given.
  void RunDaylight(int cols, int rows, int precision) {
    ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
    TheGrid.SetPlanePosition(850.0f);
    TheGrid.Resize(cols, rows, TheGrid.nz);
    AnswerDialog<LightingDialog>([precision](LightingDialog& d) {
      d.lightType->setCurrentIndex(0);
      d.precision->setCurrentIndex(precision);
    });
    ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
  }
  // Lighting Levels at Low precision with "Full 3D Grid Calculation" on the
  // grid as it stands: a volume stored slice by slice.
  void RunLighting3D() {
    AnswerDialog<LightingDialog>([](LightingDialog& d) {
      d.lightType->setCurrentIndex(0);
      d.precision->setCurrentIndex(4);  // Low
      d.calc3D->setChecked(true);
    });
    ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
    ASSERT_EQ(TheGrid.volumeMode, kVolumeSlice);
  }
  // That run over the grid resized to three lines a side: the three lines
  // along the normal, evenly over the extents (bottom, middle, top).
  std::array<float, 3> RunLighting3DOnThreeLines() {
    std::array<float, 3> line{};
    [&] {
      ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
      TheGrid.SetPlanePosition(850.0f);
      TheGrid.Resize(3, 3, 3);
      RunLighting3D();
      if (HasFatalFailure()) return;
      const int axis = TheGrid.NormalAxis();
      ASSERT_EQ(TheGrid.LineCount(axis), 3);
      const float bottom = TheGrid.header.minExtent[axis], top = TheGrid.header.maxExtent[axis];
      ASSERT_GT(top - bottom, 100.0f);
      line = {bottom, (bottom + top) / 2.0f, top};
    }();
    return line;
  }
  // Lighting Levels at Full precision with Esc pressed every 20 ms from the
  // dialog's close on, so that it reaches the run's first polls however fast
  // the machine finishes a batch (a single press after a fixed delay came
  // after the whole run on an idle machine): the command's answer.
  int RunLightingStoppedWithEsc() {
    QTimer escape;
    escape.setInterval(20);
    QObject::connect(&escape, &QTimer::timeout, window.get(),
                     [this] { QTest::keyClick(window->View(), Qt::Key_Escape); });
    AnswerDialog<LightingDialog>([&escape](LightingDialog& d) {
      d.precision->setCurrentIndex(0);  // Full: long enough to be stopped
      escape.start();
    });
    const int answer = program.Dispatcher().DoCommand(cmd::kLightingLevels, 0);
    escape.stop();
    return answer;
  }
  // The grid shown with a volume as a 3-D calculation leaves it, the plane
  // `inward` from the top (or the bottom) of the extents along the normal,
  // and the page showing it.
  GridPanel& ShowVolumeAt(bool top, float inward) {
    EXPECT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
    EXPECT_GT(TheGrid.Init3DData(TheGrid.nx, TheGrid.ny, TheGrid.nz), 0);
    TheGrid.volumeMode = kVolumePresent;
    const int axis = TheGrid.NormalAxis();
    TheGrid.SetPlanePosition(top ? TheGrid.header.maxExtent[axis] - inward : TheGrid.header.minExtent[axis] + inward);
    GridPanel& panel = window->Grid().Panel();
    panel.UpdateFromGrid();
    return panel;
  }
  // An empty folder of the test's own.
  static fs::path EmptyFolder(const char* name) {
    const fs::path dir = fs::path(olx::testing::TestFolder()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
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
    Q_EMIT display->aboutToShow();
    EXPECT_FALSE(show->isChecked());
    show->trigger();
    QApplication::processEvents();
    EXPECT_EQ(TheGrid.header.shownInViews, 1);
    ASSERT_TRUE(TheGrid.HasNodes());
    EXPECT_TRUE(window->Grid().PageShown());
    EXPECT_TRUE(window->Grid().Panel().showButton->isChecked());
    Q_EMIT display->aboutToShow();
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
    Q_EMIT display->aboutToShow();
    EXPECT_FALSE(show->isChecked());
  }
}

TEST_F(GridWindowTest, TheGridShowsOnTheHouseAndTakesTheChosenColourScale) {
  TheColourScale.kind = 0;
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  ASSERT_TRUE(TheGrid.HasNodes());
  EXPECT_EQ(TheGrid.header.shownInViews, 1);
  EXPECT_TRUE(window->Grid().PageShown());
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

// The vector channel shown: without shaded cells each node's arrow is its
// vector times 10 markers over the display range, with them 3 markers along
// it in the legend colour of its length; the marker is 0.004 of the view's
// diagonal. By hand here: a vector of 200 along x over the range 0..100 is
// 20 markers long, or 3; drawn from the node to the east in yellow (the
// arrows' pen, and the top of the range in the first colour scale).
TEST_F(GridWindowTest, AnArrowOfTheVectorChannelIsMeasuredInTheViewsMarkers) {
  TheColourScale.kind = 0;
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  for (GridNode& n : TheGrid.nodes) n.vector[0] = n.vector[1] = n.vector[2] = 0.0f;
  const int c0 = 3, r0 = TheGrid.header.rows / 2;
  ASSERT_EQ(TheGrid.SetNodeVector(c0, r0, 200.0f, 0.0f, 0.0f), 1);
  TheGrid.header.vectorChannel = 4;
  TheGrid.header.shownChannel = 4;
  const struct {
    uint32_t flags;  // clipped: zero vectors leave no point
    double markers;
  } cases[] = {{kGridClipToMinimum, 20.0}, {kGridClipToMinimum | kGridShowShading, 3.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.markers);
    TheGrid.header.displayMin = 0.0f;
    TheGrid.header.displayMax = 100.0f;
    TheGrid.header.displayFlags = k.flags;
    TheModelLegend.Invalidate();
    window->RedrawCanvas();
    QApplication::processEvents();
    const ViewRecord& view = window->Canvas().canvas.view;
    const Vector3D& lo = view.modelMin;
    const Vector3D& hi = view.modelMax;
    const double diagonal = std::sqrt(double(hi.x - lo.x) * (hi.x - lo.x) + double(hi.y - lo.y) * (hi.y - lo.y) +
                                      double(hi.z - lo.z) * (hi.z - lo.z));
    const double pixels = k.markers * 0.004 * diagonal * view.scale.x;
    Vector3D p;
    TheGrid.GridToDisplayPoint(float(c0), float(r0), &p);
    float at[2];
    window->Canvas().canvas.ModelToScreen(at, p.x, p.y, p.z);
    const QImage image = window->View()->grab().toImage();
    auto yellow = [&](int x, int y) {
      const QColor c = image.pixelColor(x, y);
      return c.red() > 200 && c.green() > 200 && c.blue() < 80;
    };
    const int y = int(std::lround(at[1]));
    int x = int(std::lround(at[0]));
    ASSERT_TRUE(yellow(x, y) || yellow(x + 1, y)) << x << " " << y;
    while (x + 1 < image.width() && yellow(x + 1, y)) ++x;
    EXPECT_NEAR(double(x) - at[0], pixels, 2.5);
    EXPECT_FALSE(yellow(int(std::lround(at[0])) - 3, y)) << "the arrow runs east of its node only";
  }
}

// Banded shading over 100 bands on the main window: the status bar says
// "Updating Grid..." with "Please wait..." while its bar moves row by row to
// the end, and both are gone after, the whole grid painted.
TEST_F(GridWindowTest, BandedShadingShowsItsWorkOnTheStatusBar) {
  TheColourScale.kind = 0;
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const int rows = TheGrid.header.rows, cols = TheGrid.header.cols;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) TheGrid.SetValue(c, r, 100.0f * float(c) / float(cols - 1), 0);
  TheGrid.header.displayMin = 0.0f;
  TheGrid.header.displayMax = 100.0f;
  TheGrid.header.contourStep = 1.0f;  // 100 bands
  TheGrid.header.displayFlags = kGridShowShading | kGridShowContours;
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> seen;
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
    seen.push_back(window->PanelText(2) + "|" + window->PanelText(3) + "|" + std::to_string(v));
  });
  TheModelLegend.Invalidate();
  window->RedrawCanvas();
  const QColor far = PixelAt(float(cols / 2) + 0.5f, float(rows - 2) + 0.5f);
  ASSERT_GE(seen.size(), 3u);
  for (const std::string& s : seen) EXPECT_EQ(s.rfind("Updating Grid...|Please wait...|", 0), 0u) << s;
  EXPECT_EQ(seen.back(), "Updating Grid...|Please wait...|100");
  EXPECT_NE(far, QColor(Qt::black)) << "the far row is painted";
  QApplication::processEvents();
  EXPECT_NE(window->PanelText(2), "Updating Grid...");
  EXPECT_EQ(window->PanelText(3), "");
  EXPECT_TRUE(bar->isHidden());
}

// Display > "Set Scale..." takes the chosen scale kind and the range typed
// into its value box as the object values' range (the grid's own range is
// left to its panel); a maximum not above the minimum becomes the minimum
// + 1, and Cancel changes nothing.
TEST_F(GridWindowTest, SetScaleTakesTheChosenKindAndTheTypedRange) {
  TheColourScale.kind = 0;
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_TRUE(TheGrid.HasNodes());
  const float gridMax = TheGrid.header.displayMax, gridMin = TheGrid.header.displayMin;
  struct Case {
    int kind;
    const char *max, *min;
    float shownMax, shownMin;
  };
  const Case cases[] = {{1, "50", "20", 50.0f, 20.0f}, {2, "10", "20", 21.0f, 20.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(WithDialog<ColourScaleDialog>(cmd::kColourScale, 0,
                                            [&c](ColourScaleDialog& d) {
                                              EXPECT_TRUE(d.values->isVisibleTo(&d));
                                              d.SetScaleKind(c.kind);
                                              d.editMax->setText(c.max);
                                              d.editMin->setText(c.min);
                                              d.accept();
                                            }),
              1);
    EXPECT_EQ(SimpleLegendClass::GetColourScale(), c.kind);
    EXPECT_FLOAT_EQ(M().valueRangeMax, c.shownMax);
    EXPECT_FLOAT_EQ(M().valueRangeMin, c.shownMin);
    EXPECT_FLOAT_EQ(TheGrid.header.displayMax, gridMax);
    EXPECT_FLOAT_EQ(TheGrid.header.displayMin, gridMin);
  }
  WithDialog<ColourScaleDialog>(cmd::kColourScale, 0, [](ColourScaleDialog& d) {
    d.SetScaleKind(3);
    d.editMax->setText("500");
    d.reject();
  });
  EXPECT_EQ(SimpleLegendClass::GetColourScale(), 2);
  EXPECT_FLOAT_EQ(M().valueRangeMax, 21.0f);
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

// The test points are lime crosses on the canvas, seen each time the canvas
// is shown during the run, whatever colour the pen had before.
TEST_F(GridWindowTest, TestPointsOfTheLightingRunAreLime) {
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  TheGrid.SetPlanePosition(850.0f);
  window->Canvas().canvas.SetPen(RGBColour(255, 0, 0), psSolid, 1);
  struct PaintWatch : QObject {
    std::function<void()> onPaint;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) onPaint();
      return false;
    }
  } watch;
  int most = 0;
  watch.onPaint = [&] {
    if (most > 50) return;  // seen: the rest of the run need not be searched
    const QImage* image = window->Canvas().canvas.canvas->Image();
    int n = 0;
    for (int y = 0; y < image->height(); ++y)
      for (int x = 0; x < image->width(); ++x) n += (image->pixel(x, y) & 0xFFFFFF) == 0x00FF00 ? 1 : 0;
    most = std::max(most, n);
  };
  window->View()->installEventFilter(&watch);
  AnswerDialog<LightingDialog>([](LightingDialog& d) {
    d.lightType->setCurrentIndex(0);
    d.precision->setCurrentIndex(4);  // Low
    d.showRays->setChecked(true);
  });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kLightingLevels, 0), 1);
  window->View()->removeEventFilter(&watch);
  EXPECT_GT(most, 50);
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

// In expert mode the summary page alone shows, and its day track bars are
// the period a user sets there: moved from the keyboard they make the period
// "<Custom>", their labels follow, and OK hands on the days they show
// (January chosen, then the last day moved on 28 days: 1 January to
// 28 February, days 0 and 31 + 28 - 1 = 58).
TEST_F(GridWindowTest, InExpertModeOkStoresTheDaysOfTheTrackBars) {
  std::string modeText, tabText, stopLabel, periodText;
  bool backShown = true;
  QTimer::singleShot(0, [&] {
    auto* w = dynamic_cast<SpatialAnalysisWizard*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->modeButton, Qt::LeftButton);
    modeText = w->modeButton->text().toStdString();
    tabText = w->pages->tabText(w->pages->currentIndex()).toStdString();
    backShown = w->back->isVisible();
    const int january = w->period->findText("January");
    w->period->setCurrentIndex(january);
    Q_EMIT w->period->activated(january);
    w->activateWindow();
    w->stopBar->setFocus();
    QApplication::processEvents();
    for (int i = 0; i < 28; ++i) QTest::keyClick(w->stopBar, Qt::Key_Right);
    stopLabel = w->stopLabel->text().toStdString();
    periodText = w->period->currentText().toStdString();
    w->accept();
  });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSpatialAnalysis, 0), 1);
  EXPECT_EQ(modeText, "Switch to &Wizard");
  EXPECT_EQ(tabText, "Calculation Summary");
  EXPECT_FALSE(backShown);
  EXPECT_EQ(periodText, "<Custom>");
  EXPECT_NE(stopLabel.find("28"), std::string::npos) << stopLabel;
  EXPECT_NE(stopLabel.find("Feb"), std::string::npos) << stopLabel;
  EXPECT_EQ(program.Analysis().settings.startDay, 0);
  EXPECT_EQ(program.Analysis().settings.stopDay, 58);
}

// With the scale locked on the panel, a daylight run keeps the range typed
// there (and its edits); unlocked, the run ranges the grid from its results.
TEST_F(GridWindowTest, ALockedScaleKeepsTheTypedRangeThroughALightingRun) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  GridPanel& panel = window->Grid().Panel();
  panel.editMin->setText("0");
  panel.editMax->setText("7");
  panel.editInc->setText("1");
  QTest::keyClick(panel.editInc, Qt::Key_Return);
  ASSERT_EQ(TheModelLegend.scaleLocked, 0);
  panel.ToggleScaleLock();
  ASSERT_EQ(TheModelLegend.scaleLocked, 1);
  ASSERT_NO_FATAL_FAILURE(RunDaylight(8, 6, 4));
  EXPECT_EQ(TheGrid.header.displayMin, 0.0f);
  EXPECT_EQ(TheGrid.header.displayMax, 7.0f);
  EXPECT_EQ(TheGrid.header.contourStep, 1.0f);
  EXPECT_EQ(panel.editMax->text(), "7.00");
  panel.ToggleScaleLock();
  ASSERT_EQ(TheModelLegend.scaleLocked, 0);
  ASSERT_NO_FATAL_FAILURE(RunDaylight(8, 6, 4));
  // By hand from the nodes: the step is a tenth of the span rounded to the
  // span's unit (2 for spans of 10 to 110), the range ten steps from the least.
  float least = 1e30f, most = -1e30f;
  for (const GridNode& n : TheGrid.nodes)
    if (NodeHasData(n.state)) least = std::min(least, n.value[0]), most = std::max(most, n.value[0]);
  const float span = most - least;
  ASSERT_GE(span, 10.0f);
  ASSERT_LT(span, 110.0f);
  const float step = 2.0f * std::round(span * 0.1f / 2.0f);
  EXPECT_FLOAT_EQ(TheGrid.header.displayMin, least);
  EXPECT_FLOAT_EQ(TheGrid.header.contourStep, step);
  EXPECT_FLOAT_EQ(TheGrid.header.displayMax, least + 10.0f * step);
}

TEST_F(GridWindowTest, EscDuringTheLightingRunLeavesResultsMarkedPartial) {
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  EXPECT_EQ(RunLightingStoppedWithEsc(), 0);
  EXPECT_EQ(TheGrid.Title(), "Lighting Analysis (partial)");
  EXPECT_EQ(TheGrid.resultsPresent, 0);
  EXPECT_FALSE(TheGrid.IsDisplayFlagSet(kGridLightingResults));
}

// A whole run, then one stopped with Esc: the grid no longer counts as
// holding lighting results, so Daylight Autonomy does not work on the
// stopped run's half-filled nodes and leaves the levels channel alone.
TEST_F(GridWindowTest, AStoppedRunAfterAWholeOneLeavesNoResultsForAutonomy) {
  RunDaylight(12, 9, 4);  // Low
  ASSERT_TRUE(TheGrid.IsDisplayFlagSet(kGridLightingResults));
  ASSERT_EQ(RunLightingStoppedWithEsc(), 0);
  EXPECT_EQ(TheGrid.Title(), "Daylight Analysis (partial)");
  EXPECT_FALSE(TheGrid.IsDisplayFlagSet(kGridLightingResults));
  EXPECT_TRUE(TheGrid.IsDisplayFlagSet(kGridShowShading));  // the other flags come back

  AnswerDialog<AutonomyDialog>([](AutonomyDialog& d) { d.lux->setText("300"); });
  EXPECT_EQ(program.Dispatcher().DoCommand(cmd::kDaylightAutonomy, 0), 0);
  EXPECT_EQ(TheGrid.ChannelName(1), "Daylighting Levels");
  EXPECT_EQ(TheGrid.header.shownChannel, 0);
}

namespace {

struct GridEditingTest : GridWindowTest {
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), window->View()->mapToGlobal(QPointF(at)), button, held, keys);
    QApplication::sendEvent(window->View(), &e);
  }
  void Press(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, keys);
  }
  void Release(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, keys);
    QApplication::processEvents();
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Press(from, keys);
    for (int i = 1; i <= 4; ++i) Send(QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton, keys);
    Release(to, keys);
  }
  QPoint NodePixel(int col, int row) {
    Vector3D p;
    TheGrid.GridToDisplayPoint(float(col), float(row), &p);
    return Pixel(p);
  }
  int NodeState(int col, int row) { return TheGrid.nodes[size_t(row * TheGrid.header.cols + col)].state; }
  // The grid shown and the page's "Adjust Grid Extents" tool taken up.
  GridPanel& StartExtentsTool() {
    EXPECT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
    GridPanel& panel = window->Grid().Panel();
    panel.extentsButton->click();
    QApplication::processEvents();
    EXPECT_EQ(TheGrid.editMode, 2);
    return panel;
  }
};

}  // namespace

// The panel's "Select Grid Nodes" takes the mouse to the grid's nodes: a
// rubber band round some of them selects those, "Hide" hides them and
// "Show" brings them back; the button again ends the tool.
TEST_F(GridEditingTest, NodesAreSelectedWithTheMouseAndHiddenFromThePanel) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  GridPanel& panel = window->Grid().Panel();
  EXPECT_FALSE(panel.hideButton->isEnabled());
  panel.nodesButton->click();
  QApplication::processEvents();
  EXPECT_EQ(window->Editing().GetToolMode(), kToolGridNodes);
  EXPECT_EQ(TheGrid.editMode, 1);
  EXPECT_TRUE(panel.nodesButton->isChecked());
  ASSERT_TRUE(panel.hideButton->isEnabled());

  // A band from beyond node (0, 0) to between nodes (2, 2) and (3, 3).
  const QPoint a = NodePixel(0, 0), b = NodePixel(2, 2), c = NodePixel(3, 3);
  const QPoint outside = a - (b - a) / 4, inside = (b + c) / 2;
  Drag(outside, inside);
  int selected = 0;
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int col = 0; col < TheGrid.header.cols; ++col) {
      const bool in = r <= 2 && col <= 2;
      EXPECT_EQ(NodeState(col, r) == kNodeSelected, in) << col << " " << r;
      selected += NodeState(col, r) == kNodeSelected;
    }
  EXPECT_EQ(selected, 9);

  panel.hideButton->click();
  QApplication::processEvents();
  EXPECT_EQ(NodeState(1, 1), kNodeHiddenSelected);  // hidden, still selected for "Show"
  EXPECT_EQ(NodeState(4, 4), kNodeActive);
  panel.showNodesButton->click();
  QApplication::processEvents();
  EXPECT_NE(NodeState(1, 1), kNodeHidden);

  // The button again leaves the tool; the markers go.
  panel.nodesButton->click();
  QApplication::processEvents();
  EXPECT_NE(window->Editing().GetToolMode(), kToolGridNodes);
  EXPECT_EQ(TheGrid.editMode, 0);
  EXPECT_FALSE(panel.hideButton->isEnabled());
}

// "Adjust Grid Extents": a click picks the far x line's handle, a drag of
// the picked handle moves that side of the grid with the mouse; the lines
// stay in order inside the new extents, and Undo brings the old ones back.
TEST_F(GridEditingTest, TheExtentsAreDraggedWithTheMouse) {
  GridPanel& panel = StartExtentsTool();
  ASSERT_FALSE(HasFailure());
  EXPECT_TRUE(panel.extentsButton->isChecked());
  const float minX = TheGrid.header.minExtent[0], maxX = TheGrid.header.maxExtent[0];
  const int lastLine = int(TheGrid.Lines(0).size()) - 1;
  const QPoint handle = Pixel(TheGrid.LineHandle(0, lastLine));
  // The first click picks the handle.
  Press(handle);
  Release(handle);
  EXPECT_EQ(TheGrid.dragAxis, 0);
  EXPECT_EQ(TheGrid.dragLine, lastLine);
  // Then a drag to the right moves the far side by what the mouse moved.
  const QPoint to = handle + QPoint(60, 0);
  Drag(handle, to);
  const float moved = TheGrid.header.maxExtent[0] - maxX;
  EXPECT_GT(moved, 0.0f);
  EXPECT_FLOAT_EQ(TheGrid.header.minExtent[0], minX);
  const std::vector<GridLine>& lines = TheGrid.Lines(0);
  EXPECT_FLOAT_EQ(lines.back().position, TheGrid.header.maxExtent[0]);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].position, lines[i - 1].position) << i;
  // Ending the tool with its button.
  panel.extentsButton->click();
  QApplication::processEvents();
  EXPECT_EQ(TheGrid.editMode, 0);
  // The drag is one step of the Edit menu, and undoing it puts the grid's
  // extents and lines back.
  window->UpdateMenu(window->MenuNamed("MenuEdit"));
  EXPECT_EQ(window->findChild<QAction*>("MenuEditUndo")->text(), "Undo Edit Analysis Grid");
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[0], maxX);
  EXPECT_FLOAT_EQ(TheGrid.header.minExtent[0], minX);
  ASSERT_EQ(int(TheGrid.Lines(0).size()) - 1, lastLine);
  EXPECT_FLOAT_EQ(TheGrid.Lines(0).back().position, maxX);
  EXPECT_EQ(TheGrid.nodes.size(), size_t(TheGrid.header.cols) * size_t(TheGrid.header.rows));
}

// While a line of the grid is dragged the status bar says so and where the
// cursor is: "Grid Extents" when the handle is picked, "Resize Grid" as it
// moves (the canvas's redraw, which clears the bar, comes first).
TEST_F(GridEditingTest, TheStatusBarFollowsALineDragWithTheCursorPosition) {
  StartExtentsTool();
  ASSERT_FALSE(HasFailure());
  const QPoint handle = Pixel(TheGrid.LineHandle(0, int(TheGrid.Lines(0).size()) - 1));
  Press(handle);
  QApplication::processEvents();
  EXPECT_EQ(window->PanelText(2), "Grid Extents");
  const std::string atPress = window->PanelText(3);
  EXPECT_EQ(atPress, window->Editing().GetCursorPositionText());
  const float maxX = TheGrid.header.maxExtent[0];
  Send(QEvent::MouseMove, handle + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_GT(TheGrid.header.maxExtent[0], maxX);  // the line moved
  EXPECT_EQ(window->PanelText(2), "Resize Grid");
  const std::string position = window->Editing().GetCursorPositionText();
  EXPECT_EQ(window->PanelText(3), position);
  // The position is where the line went, not where the press was.
  EXPECT_NE(position, atPress);
  char x[32];
  std::snprintf(x, sizeof x, " X: %0.1f ", double(TheGrid.header.maxExtent[0]));
  EXPECT_EQ(position.rfind(x, 0), 0u) << position;
  Release(handle + QPoint(30, 0));
}

// A press on a handle that is not yet picked, dragged at once, moves its
// line: the first drag is not lost to picking the handle.
TEST_F(GridEditingTest, AHandleIsDraggedFromTheFirstPress) {
  StartExtentsTool();
  ASSERT_FALSE(HasFailure());
  const float minY = TheGrid.header.minExtent[1], maxY = TheGrid.header.maxExtent[1];
  const int lastLine = int(TheGrid.Lines(1).size()) - 1;
  ASSERT_EQ(TheGrid.Lines(1)[size_t(lastLine)].state, 0);  // not picked
  const QPoint handle = Pixel(TheGrid.LineHandle(1, lastLine));
  const QPoint to = handle + QPoint(0, -40);  // up the screen: further along Y in plan
  Drag(handle, to);
  EXPECT_EQ(TheGrid.dragAxis, 1);
  EXPECT_EQ(TheGrid.dragLine, lastLine);
  // The far side went the way the mouse went (where exactly, the cursor's
  // snapping decides).
  EXPECT_GT(TheGrid.header.maxExtent[1], maxY);
  EXPECT_FLOAT_EQ(TheGrid.header.minExtent[1], minY);
  EXPECT_FLOAT_EQ(TheGrid.Lines(1).back().position, TheGrid.header.maxExtent[1]);
  // The next press drags again (it is not taken up by ending the last drag).
  const float once = TheGrid.header.maxExtent[1];
  const QPoint moved = Pixel(TheGrid.LineHandle(1, lastLine));
  Drag(moved, moved + QPoint(0, -40));
  EXPECT_GT(TheGrid.header.maxExtent[1], once);
  // Each drag is one step of the Edit menu.
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[1], once);
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[1], maxY);
}

// The top Z line's handle dragged in an axonometric view: the work plane
// under the cursor stands across the view, through the handle (x = the
// handle's x while the view looks mostly along y, |cos azimuth| >= 0.5; else
// y = the handle's y), and a drag up the screen lifts the grid's top.
TEST_F(GridEditingTest, AZLineIsDraggedOnAPlaneFacingTheView) {
  StartExtentsTool();
  ASSERT_FALSE(HasFailure());
  struct Case {
    double azimuthDegrees;
    int planeAxis;  // 1: x = const, 2: y = const
  };
  for (const Case c : {Case{30.0, 1}, Case{150.0, 1}, Case{70.0, 2}, Case{250.0, 2}}) {
    SCOPED_TRACE(c.azimuthDegrees);
    Canvas3DClass& view = window->Canvas().canvas;
    view.ViewKey(kAxonometric, 0, KeyModifiers{});
    view.view.azimuth = float(c.azimuthDegrees * std::numbers::pi / 180.0);
    view.SetViewRotation();
    view.FitView(view.view.fillFactor, view.width, view.height);
    window->RedrawCanvas();
    QApplication::processEvents();
    const int top = int(TheGrid.Lines(2).size()) - 1;
    ASSERT_GT(top, 0);
    const Vector3D h = TheGrid.LineHandle(2, top);
    const float maxZ = TheGrid.header.maxExtent[2];
    const QPoint handle = Pixel(h);
    Press(handle);
    EXPECT_EQ(TheGrid.dragAxis, 2);
    EXPECT_EQ(TheGrid.dragLine, top);
    EXPECT_EQ(view.workPlane.axis, c.planeAxis);
    EXPECT_FLOAT_EQ(view.workPlane.d, -(c.planeAxis == 1 ? h.x : h.y));
    // (Short of the house's corners, to which the cursor would snap.)
    for (int i = 1; i <= 3; ++i) Send(QEvent::MouseMove, handle + QPoint(0, -15 * i), Qt::NoButton, Qt::LeftButton);
    Release(handle + QPoint(0, -45));
    EXPECT_GT(TheGrid.header.maxExtent[2], maxZ) << "the top went up with the mouse";
    EXPECT_FLOAT_EQ(TheGrid.Lines(2).back().position, TheGrid.header.maxExtent[2]);
    ASSERT_EQ(Do(cmd::kUndo, 0), 1);
    EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[2], maxZ);
  }
}

// The mouse over the grid tools without a button: over a handle of
// "Adjust Grid Extents" the view shows the pointing hand, over the handle
// of the line picked (so a drag moves it) the four-way move cursor, away
// from every handle the arrow; over a node of the node tool, the hand.
TEST_F(GridEditingTest, HoveringOverHandlesAndNodesChoosesTheCursor) {
  StartExtentsTool();
  ASSERT_FALSE(HasFailure());
  auto hover = [&](QPoint at) {
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    QApplication::processEvents();
    return window->View()->cursor().shape();
  };
  const int last = int(TheGrid.Lines(0).size()) - 1;
  const QPoint far = Pixel(TheGrid.LineHandle(0, last)), origin = Pixel(TheGrid.LineHandle(0, 0));
  const QPoint away = (far + origin) / 2 + QPoint(0, 37);  // inside the grid, clear of the handles
  EXPECT_EQ(hover(away), Qt::ArrowCursor);
  EXPECT_EQ(hover(far), Qt::PointingHandCursor);
  EXPECT_EQ(hover(origin), Qt::PointingHandCursor);
  Press(far);
  Release(far);  // the far X line is picked
  ASSERT_EQ(TheGrid.Lines(0)[size_t(last)].state, 1);
  EXPECT_EQ(hover(away), Qt::ArrowCursor);
  EXPECT_EQ(hover(far), Qt::SizeAllCursor);
  window->Grid().Panel().extentsButton->click();
  QApplication::processEvents();

  GridPanel& panel = window->Grid().Panel();
  panel.nodesButton->click();
  QApplication::processEvents();
  ASSERT_EQ(TheGrid.editMode, 1);
  EXPECT_EQ(hover(NodePixel(2, 2)), Qt::PointingHandCursor);
  EXPECT_EQ(hover((NodePixel(2, 2) + NodePixel(3, 3)) / 2), Qt::ArrowCursor);
}

// A grid line dragged in the line tool: alone without "&Elastic Mouse Drag";
// with it the unpicked lines near it follow part of the way (the nearer,
// the more), and lines beyond a quarter of the axis stay.
TEST_F(GridEditingTest, AnElasticDragPullsTheNearbyLinesAlong) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kGridLineSpacingTool, 0), 1);
  ASSERT_EQ(TheGrid.editMode, 3);
  for (const bool elastic : {false, true}) {
    SCOPED_TRACE(elastic ? "elastic" : "plain");
    if (elastic != bool(TheGrid.IsDisplayFlagSet(kGridElasticDrag))) {
      ASSERT_EQ(Do(cmd::kSpaceGridLines, -1), 1);
    }
    std::vector<GridLine>& lines = TheGrid.Lines(0);
    ASSERT_GE(lines.size(), 20u);
    const std::vector<GridLine> before = lines;
    const float gap = before[1].position - before[0].position;
    const float reach = (before.back().position - before.front().position) * 0.25f;
    ASSERT_LT(gap, reach);
    ASSERT_GT(7.0f * gap, reach);
    const QPoint handle = Pixel(TheGrid.LineHandle(0, 10));
    Press(handle);
    Release(handle);
    ASSERT_EQ(TheGrid.dragLine, 10);
    Drag(handle, handle + QPoint(12, 0));
    const float moved = lines[10].position - before[10].position;
    ASSERT_GT(moved, 0.0f);
    const float next = lines[11].position - before[11].position, previous = lines[9].position - before[9].position;
    if (elastic) {
      EXPECT_GT(next, 0.0f);
      EXPECT_LT(next, moved);
      EXPECT_GT(previous, 0.0f);
      EXPECT_LT(previous, moved);
      EXPECT_GT(next, lines[12].position - before[12].position);  // the nearer, the more
    } else {
      EXPECT_FLOAT_EQ(next, 0.0f);
      EXPECT_FLOAT_EQ(previous, 0.0f);
    }
    EXPECT_FLOAT_EQ(lines[17].position, before[17].position);
    EXPECT_FLOAT_EQ(lines[3].position, before[3].position);
    EXPECT_FLOAT_EQ(lines.back().position, before.back().position);
    // Undone, the lines are back for the next pass.
    ASSERT_EQ(Do(cmd::kUndo, 0), 1);
    for (size_t i = 0; i < before.size(); ++i) ASSERT_FLOAT_EQ(TheGrid.Lines(0)[i].position, before[i].position) << i;
    for (GridLine& l : TheGrid.Lines(0)) l.state = 0;
  }
}

// Ctrl held through a drag pulls the neighbours along as the menu's switch
// does, and the picked line still follows the mouse: an x line across the
// plan, then a height line up the screen of a 3-D view.
TEST_F(GridEditingTest, ACtrlDragMovesThePickedLineAndPullsItsNeighbours) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kGridLineSpacingTool, 0), 1);
  ASSERT_EQ(TheGrid.editMode, 3);
  ASSERT_FALSE(TheGrid.IsDisplayFlagSet(kGridElasticDrag));
  struct Case {
    bool threeD;
    int axis, line;
    QPoint move;
    size_t unmoved;  // a line beyond a quarter of the axis
  };
  for (const Case& c : {Case{false, 0, 10, QPoint(12, 0), 17}, Case{true, 2, 1, QPoint(0, -12), 0}}) {
    SCOPED_TRACE(c.threeD ? "3-D view, height line" : "plan, x line");
    if (c.threeD) {
      ASSERT_EQ(Do(cmd::kViewKind, kAxonometric), 1);
    }
    std::vector<GridLine>& lines = TheGrid.Lines(c.axis);
    ASSERT_GE(lines.size(), 4u);
    const std::vector<GridLine> before = lines;
    const QPoint handle = Pixel(TheGrid.LineHandle(c.axis, c.line));
    Press(handle);
    Release(handle);
    ASSERT_EQ(TheGrid.dragAxis, c.axis);
    ASSERT_EQ(TheGrid.dragLine, c.line);
    Drag(handle, handle + c.move, Qt::ControlModifier);
    const size_t k = size_t(c.line);
    const float moved = lines[k].position - before[k].position;
    EXPECT_GT(moved, 0.0f);
    const float next = lines[k + 1].position - before[k + 1].position;
    EXPECT_GT(next, 0.0f);
    EXPECT_LT(next, moved);
    if (k > 1) {
      const float previous = lines[k - 1].position - before[k - 1].position;
      EXPECT_GT(previous, 0.0f);
      EXPECT_LT(previous, moved);
    }
    EXPECT_FLOAT_EQ(lines[c.unmoved].position, before[c.unmoved].position);
    EXPECT_FLOAT_EQ(lines.back().position, before.back().position);
    ASSERT_EQ(Do(cmd::kUndo, 0), 1);
    for (GridLine& l : lines) l.state = 0;
  }
}

// The Edit menu's selection rules reach the grid's tools: in the line tool
// all lines of every axis, inverted on each axis's own lines, cleared; in
// the node tool hidden nodes selected stay hidden and excluded ones are
// never picked.
TEST_F(GridEditingTest, TheSelectionRulesSelectTheToolsLinesOrNodes) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kGridLineSpacingTool, 0), 1);
  ASSERT_EQ(TheGrid.editMode, 3);
  auto states = [](int axis) {
    std::vector<int> out;
    for (const GridLine& l : TheGrid.Lines(axis)) out.push_back(l.state);
    return out;
  };
  TheGrid.Lines(0)[1].state = 1;
  ASSERT_EQ(Do(cmd::kSelectByRule, -3), 1);  // invert
  for (int axis = 0; axis < 3; ++axis)
    for (size_t i = 0; i < TheGrid.Lines(axis).size(); ++i)
      EXPECT_EQ(states(axis)[i], axis == 0 && i == 1 ? 0 : 1) << axis << " " << i;
  ASSERT_EQ(Do(cmd::kSelectByRule, -1), 1);  // none
  for (int axis = 0; axis < 3; ++axis)
    for (const int st : states(axis)) EXPECT_EQ(st, 0) << axis;
  ASSERT_EQ(Do(cmd::kSelectByRule, -2), 1);  // all
  for (int axis = 0; axis < 3; ++axis)
    for (const int st : states(axis)) EXPECT_EQ(st, 1) << axis;

  GridPanel& panel = window->Grid().Panel();
  panel.nodesButton->click();
  QApplication::processEvents();
  ASSERT_EQ(TheGrid.editMode, 1);
  TheGrid.SetNodeFlag(0, 0, kNodeHidden);
  TheGrid.SetNodeFlag(1, 0, kNodeExcluded);
  ASSERT_EQ(Do(cmd::kSelectByRule, -2), 1);
  EXPECT_EQ(NodeState(0, 0), kNodeHiddenSelected);
  EXPECT_EQ(NodeState(1, 0), kNodeExcluded);
  EXPECT_EQ(NodeState(2, 0), kNodeSelected);
  ASSERT_EQ(Do(cmd::kSelectByRule, -3), 1);
  EXPECT_EQ(NodeState(0, 0), kNodeHidden);
  EXPECT_EQ(NodeState(1, 0), kNodeExcluded);
  EXPECT_EQ(NodeState(2, 0), kNodeActive);
}

// In the line tool a rubber band round some x handles selects those lines
// and leaves the others; the same band with Ctrl held deselects them.
TEST_F(GridEditingTest, ARubberBandSelectsTheLinesWhoseHandlesItHolds) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kGridLineSpacingTool, 0), 1);
  ASSERT_EQ(TheGrid.editMode, 3);
  const std::vector<GridLine>& xs = TheGrid.Lines(0);
  ASSERT_GE(xs.size(), 8u);
  // From between handles 2 and 3 (below the axis) to between 5 and 6 (above it).
  const QPoint h2 = Pixel(TheGrid.LineHandle(0, 2)), h3 = Pixel(TheGrid.LineHandle(0, 3));
  const QPoint h5 = Pixel(TheGrid.LineHandle(0, 5)), h6 = Pixel(TheGrid.LineHandle(0, 6));
  const QPoint from = (h2 + h3) / 2 + QPoint(0, 6), to = (h5 + h6) / 2 + QPoint(0, -6);
  ASSERT_GT((h3 - from).manhattanLength(), int(program.Model().GetSnapRadius()) + 2) << "the band starts off any handle";
  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "ctrl" : "plain");
    Drag(from, to, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(xs[i].state, !ctrl && i >= 3 && i <= 5 ? 1 : 0) << i;
  }
}

// In the grid tool the X key nudges the picked line by the snap step, and
// with offsets on it raises the selected nodes' offsets; the model's
// selection never moves.
TEST_F(GridEditingTest, TheNudgeKeysMoveThePickedLineOrTheNodesOffsets) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kSelectByRule, -2), 1);
  std::vector<Vector3D> kept;
  for (int i = 0; i < M().nodes.Count(); ++i) kept.push_back(M().nodes[i].position);
  GridPanel& panel = window->Grid().Panel();
  panel.extentsButton->click();
  QApplication::processEvents();
  const int lastLine = int(TheGrid.Lines(0).size()) - 1;
  const QPoint handle = Pixel(TheGrid.LineHandle(0, lastLine));
  Press(handle);
  Release(handle);
  ASSERT_EQ(TheGrid.dragAxis, 0);
  const float maxX = TheGrid.header.maxExtent[0];
  const float step = window->Canvas().canvas.view.snapStep;  // the snaps bar's "Grid:" box
  ASSERT_GT(step, 0.0f);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QWidget* keys = QApplication::focusWidget();
  ASSERT_NE(keys, nullptr);
  QTest::keyClick(keys, Qt::Key_X);
  QTest::keyClick(keys, Qt::Key_X);
  QApplication::processEvents();
  EXPECT_NEAR(TheGrid.header.maxExtent[0], maxX + 2.0f * step, 0.01f);
  for (int i = 0; i < int(kept.size()); ++i) EXPECT_EQ(M().nodes[i].position.x, kept[size_t(i)].x) << i;
  panel.extentsButton->click();
  QApplication::processEvents();

  // Offsets on: the selected nodes' offsets grow along the grid's normal.
  ASSERT_EQ(TheGrid.NormalAxis(), 2);
  TheGrid.offsetsOn = 1;
  TheGrid.offsets.assign(TheGrid.nodes.size(), 0.0f);
  panel.nodesButton->click();
  QApplication::processEvents();
  ASSERT_EQ(window->Editing().GetToolMode(), kToolGridNodes);
  TheGrid.nodes[0].state = kNodeSelected;
  window->activateWindow();
  keys = QApplication::focusWidget();
  ASSERT_NE(keys, nullptr);
  QTest::keyClick(keys, Qt::Key_Z);
  QApplication::processEvents();
  const float snap = program.Settings().snapGrid > 0 ? program.Settings().snapGrid : 100.0f;
  EXPECT_NEAR(TheGrid.offsets[0], snap, 0.01f);
  EXPECT_EQ(TheGrid.offsets[1], 0.0f);
  for (int i = 0; i < int(kept.size()); ++i) EXPECT_EQ(M().nodes[i].position.z, kept[size_t(i)].z) << i;
}

// The grid's spacing commands of the canvas menu: evenly spaced lines after
// a drag, and a typed spacing.
TEST_F(GridEditingTest, TheSpacingCommandsRespaceTheLines) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kGridLineSpacingTool, 0), 1);
  EXPECT_EQ(TheGrid.editMode, 3);
  std::vector<GridLine>& lines = TheGrid.Lines(0);
  ASSERT_GT(lines.size(), 3u);
  lines[1].position = lines[0].position + 1.0f;  // bunched up
  for (GridLine& l : lines) l.state = 1;          // all picked
  ASSERT_EQ(Do(cmd::kSpaceGridLines, 0), 1);
  const float step = (lines.back().position - lines.front().position) / float(lines.size() - 1);
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_NEAR(lines[i].position, lines.front().position + step * float(i), 0.5f) << i;
  // Elastic dragging is a switch of the grid.
  ASSERT_EQ(Do(cmd::kSpaceGridLines, -1), 1);
  EXPECT_TRUE(TheGrid.IsDisplayFlagSet(kGridElasticDrag));
  ASSERT_EQ(Do(cmd::kSpaceGridLines, -1), 1);
  EXPECT_FALSE(TheGrid.IsDisplayFlagSet(kGridElasticDrag));
  // A spacing that is not a length is refused with a message.
  AnswerPrompts();
  typed = "wide";
  boxes.shown.clear();
  const std::vector<GridLine> kept = lines;
  EXPECT_EQ(Do(cmd::kSpaceGridLines, 1), 0);
  EXPECT_TRUE(boxes.Saw("is not a length"));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].position, kept[i].position) << i;
  // A length is taken: 500 mm between the picked lines.
  typed = "500";
  EXPECT_EQ(Do(cmd::kSpaceGridLines, 1), 1);
  EXPECT_NEAR(lines[2].position - lines[1].position, 500.0f, 0.5f);
}

// Nodes: a rubber band with Ctrl held deselects the nodes inside it and
// leaves those outside selected; "In&vert" then selects what was not
// selected (a hidden node becomes hidden and selected) and deselects the
// rest (a hidden, selected node stays hidden).
TEST_F(GridEditingTest, ACtrlBandDeselectsNodesAndInvertTurnsEachNodeOver) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  GridPanel& panel = window->Grid().Panel();
  panel.nodesButton->click();
  QApplication::processEvents();
  ASSERT_EQ(TheGrid.editMode, 1);
  ASSERT_EQ(Do(cmd::kSelectByRule, -2), 1);  // all
  const QPoint a = NodePixel(0, 0), b = NodePixel(2, 2), c = NodePixel(3, 3);
  Drag(a - (b - a) / 4, (b + c) / 2, Qt::ControlModifier);
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int col = 0; col < TheGrid.header.cols; ++col)
      ASSERT_EQ(NodeState(col, r), r <= 2 && col <= 2 ? kNodeActive : kNodeSelected) << col << " " << r;
  TheGrid.SetNodeFlag(5, 5, kNodeHidden);
  TheGrid.SetNodeFlag(6, 6, kNodeHiddenSelected);
  ASSERT_EQ(Do(cmd::kSelectByRule, -3), 1);  // invert
  EXPECT_EQ(NodeState(1, 1), kNodeSelected);
  EXPECT_EQ(NodeState(4, 4), kNodeActive);
  EXPECT_EQ(NodeState(5, 5), kNodeHiddenSelected);
  EXPECT_EQ(NodeState(6, 6), kNodeHidden);
}

// "&Evenly Space Node(s)" from the view's menu with lines 2 to 5 of eight
// picked: by hand, lines 2 and 5 stay and 3 and 4 go to a third and two
// thirds of the way between them; the lines not picked stay.
TEST_F(GridEditingTest, EvenlySpacingARunLeavesItsEndsAndSpacesTheLinesBetween) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  TheGrid.Resize(8, TheGrid.ny, TheGrid.nz);
  ASSERT_EQ(Do(cmd::kGridLineSpacingTool, 0), 1);
  std::vector<GridLine>& lines = TheGrid.Lines(0);
  ASSERT_EQ(lines.size(), 8u);
  const float l0 = lines.front().position;
  const float at[8] = {0, 500, 900, 1000, 1800, 3000, 3400, 5000};
  for (size_t i = 0; i < 8; ++i) {
    lines[i].position = l0 + at[i];
    lines[i].state = i >= 2 && i <= 5 ? 1 : 0;
  }
  CanvasMenu& popup = *window->ViewMenu();
  Q_EMIT popup.Menu()->aboutToShow();
  QAction* evenly = popup.Item(kMenuEvenly);
  ASSERT_NE(evenly, nullptr);
  ASSERT_TRUE(evenly->isVisible());
  ASSERT_EQ(evenly->text(), "&Evenly Space Node(s)");
  evenly->trigger();
  const float expected[8] = {0, 500, 900, 900 + 2100.0f / 3, 900 + 4200.0f / 3, 3000, 3400, 5000};
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(lines[i].position - l0, expected[i], 0.5f) << i;
}

// The line tool's handles are marked in the cursor's colour, and in
// magenta while "&Elastic Mouse Drag" is on; the lines on the grid box's
// faces stay blue.
TEST_F(GridEditingTest, ElasticDragMarksTheLineHandlesInMagenta) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kGridLineSpacingTool, 0), 1);
  ASSERT_EQ(TheGrid.editMode, 3);
  auto magentaNear = [&](const QImage& image, QPoint at) {
    int n = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) n += image.pixel(at.x() + dx, at.y() + dy) == qRgb(255, 0, 255) ? 1 : 0;
    return n;
  };
  const QPoint handle = Pixel(TheGrid.LineHandle(0, 5));
  window->RedrawCanvas();
  QApplication::processEvents();
  const int before = magentaNear(window->View()->grab().toImage(), handle);
  ASSERT_EQ(Do(cmd::kSpaceGridLines, -1), 1);  // elastic on
  window->RedrawCanvas();
  QApplication::processEvents();
  const QImage elastic = window->View()->grab().toImage();
  EXPECT_EQ(before, 0);
  EXPECT_GE(magentaNear(elastic, handle), 4) << "a box marker round the handle";
  ASSERT_EQ(Do(cmd::kSpaceGridLines, -1), 1);
}

// "&Smoothly Space Node(s)" over lines 2 to 4 of evenly spaced lines, g
// apart: by hand, line 3 goes to L2 + 3g sin(30°) = L2 + 1.5g and line 4 to
// L2 + 3g sin(60°) = L2 + 2.598g, line 5 (the first not picked) stays; Undo
// puts the lines back.
TEST_F(GridEditingTest, SmoothSpacingPlacesThePickedLinesOnASineAndUndoes) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kGridLineSpacingTool, 0), 1);
  std::vector<GridLine>& lines = TheGrid.Lines(0);
  ASSERT_GT(lines.size(), 6u);
  const float l0 = lines.front().position;
  const float g = (lines.back().position - l0) / float(lines.size() - 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    lines[i].position = l0 + g * float(i);
    lines[i].state = i >= 2 && i <= 4 ? 1 : 0;
  }
  const std::vector<GridLine> before = lines;
  ASSERT_EQ(Do(cmd::kSpaceGridLines, 2), 1);
  const float l2 = l0 + 2.0f * g;
  EXPECT_NEAR(lines[2].position, l2, 0.5f);
  EXPECT_NEAR(lines[3].position, l2 + 1.5f * g, 0.5f);
  EXPECT_NEAR(lines[4].position, l2 + 2.598076f * g, 0.5f);
  EXPECT_NEAR(lines[5].position, l0 + 5.0f * g, 0.5f);
  ASSERT_EQ(Do(cmd::kUndo, 0), 1);
  const std::vector<GridLine>& back = TheGrid.Lines(0);
  for (size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i].position, before[i].position, 0.5f) << i;
}

// The colour scale saved as the default is the one of the next start, and
// "&Lock Scale" goes with the model file.
TEST_F(GridWindowTest, TheSavedScaleAppliesAtTheNextStartAndTheLockTravelsWithTheModel) {
  ColourScaleSettings saved = TheColourScale;
  saved.kind = TheColourScale.kind == 2 ? 1 : 2;
  const std::string text = FormatColourScaleSetting(saved);
  TheColourScale.kind = saved.kind == 2 ? 1 : 2;
  window->close();
  window.reset();
  StartupSettings startup = program.Start(false);
  ASSERT_EQ(WriteSettingString("ColourScale", text.c_str()), 1);
  window = std::make_unique<MainWindow>(program, startup);
  program.Messages().SetPresenter(&boxes);
  EXPECT_EQ(TheColourScale.kind, saved.kind);

  ShowWindow(1000, 700);
  StartWithSampleCopy("small_house", "locked.olx");
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  GridPanel& panel = window->Grid().Panel();
  ASSERT_EQ(TheModelLegend.scaleLocked, 0);
  panel.ToggleScaleLock();
  ASSERT_EQ(TheModelLegend.scaleLocked, 1);
  const std::string path = (fs::path(olx::testing::TestFolder()) / "locked.olx").string();
  ASSERT_TRUE(program.SaveModelFileAs(path));
  // Another model without the lock, then the saved one with it.
  program.Model().SetModified(0);
  ASSERT_EQ(Do(cmd::kNew, 0), 1);
  EXPECT_EQ(TheModelLegend.scaleLocked, 0);
  ASSERT_TRUE(program.OpenModelFile(path));
  EXPECT_EQ(TheModelLegend.scaleLocked, 1);
}

// A "ColourScale" value given in part sets the kind and the colours it
// gives at the next start; the colours it leaves out stay as they were.
TEST_F(GridWindowTest, AColourScaleValueGivenInPartSetsWhatItGives) {
  TheColourScale.kind = 0;
  TheColourScale.colours[0] = 0xFFFFFF;
  TheColourScale.colours[1] = 0x00FFFF;
  TheColourScale.colours[2] = 0x0000FF;
  window->close();
  window.reset();
  StartupSettings startup = program.Start(false);
  ASSERT_EQ(WriteSettingString("ColourScale", "3 FF00"), 1);  // the kind and the first colour only
  window = std::make_unique<MainWindow>(program, startup);
  program.Messages().SetPresenter(&boxes);
  EXPECT_EQ(TheColourScale.kind, 3);
  EXPECT_EQ(TheColourScale.colours[0], TColor(0x00FF00));
  EXPECT_EQ(TheColourScale.colours[1], TColor(0x00FFFF));
  EXPECT_EQ(TheColourScale.colours[2], TColor(0x0000FF));
  // The three-colour gradient at fraction 0 is the first colour: green.
  SimpleLegendClass legend;
  legend.SetRange(0.0f, 1.0f, 0.1f, 10);
  EXPECT_EQ(legend.GetColour(0.0f), TColor(0x00FF00));
}

// Drawing the grid polls for Esc, but it never runs the window's other
// events meanwhile: a timer (or a dock's animation, or another redraw)
// running in the middle of the drawing could free what the drawing uses.
TEST_F(GridWindowTest, DrawingTheGridRunsNoOtherEvents) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  TheGrid.SetDisplayFlag(kGridShowLines);
  TheGrid.ClearDisplayFlag(kGridShowShading | kGridShowContours);
  bool fired = false;
  QTimer::singleShot(0, window.get(), [&fired] { fired = true; });
  // Long enough since the last poll that a poll would process events.
  QTest::qSleep(50);
  window->Grid().DrawLayer();
  EXPECT_FALSE(fired);
  QApplication::processEvents();
  EXPECT_TRUE(fired);
}

// A contour step too fine for the range, typed on the panel, is refused with
// "Too many contours" once; the views' later redraws (a move of the view, a
// click in it) draw the grid without its values and do not ask again. A new
// step that is still too fine is refused again once, and a step that fits
// draws the contours.
TEST_F(GridWindowTest, TooManyContoursIsSaidOnceNotAtEachRedraw) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int c = 0; c < TheGrid.header.cols; ++c)
      TheGrid.SetValue(c, r, 200.0f * float(c) / float(TheGrid.header.cols - 1), 0);
  GridPanel& panel = window->Grid().Panel();
  // Shaded squares and contour lines, ticked on the panel.
  for (QCheckBox* box : {panel.flagBox[0], panel.flagBox[1]})
    if (!box->isChecked()) box->click();
  ASSERT_TRUE(TheGrid.IsDisplayFlagSet(kGridShowShading | kGridShowContours));
  auto enter = [&panel](const char* min, const char* max, const char* step) {
    panel.editMin->setText(min);
    panel.editMax->setText(max);
    panel.editInc->setText(step);
    QTest::keyClick(panel.editInc, Qt::Key_Return);
    QApplication::processEvents();
  };
  auto said = [this] {
    return int(std::count_if(boxes.shown.begin(), boxes.shown.end(), [](const std::string& s) {
      return s.rfind("ERROR: Too many contours to draw.", 0) == 0;
    }));
  };
  auto redrawAFewTimes = [this] {
    for (int i = 0; i < 3; ++i) {
      window->RedrawView();
      QApplication::processEvents();
      window->View()->grab();
    }
  };
  boxes.shown.clear();
  enter("0", "200", "0.1");  // 2000 bands
  redrawAFewTimes();
  EXPECT_EQ(said(), 1);
  enter("0", "200", "0.05");  // still too fine: said again, once
  redrawAFewTimes();
  EXPECT_EQ(said(), 2);
  enter("0", "200", "10");
  redrawAFewTimes();
  EXPECT_EQ(said(), 2);
  enter("0", "200", "0.1");  // too fine again after a step that fitted
  redrawAFewTimes();
  EXPECT_EQ(said(), 3);
}

namespace {
// A CFD solver's field of 13 characters, six to a line per section.
std::string CfdSection(const std::vector<double>& values) {
  std::string out;
  char field[32];
  for (size_t i = 0; i < values.size(); ++i) {
    std::snprintf(field, sizeof field, "%13.5E", values[i]);
    out += field;
    if (i % 6 == 5 || i + 1 == values.size()) out += "\n";
  }
  return out;
}
}  // namespace

// The grid panel's CFD results load as a user runs it: the layout question
// is asked, Cancel changes nothing, and "&New" brings the volume in and
// fits the view to it (a volume far larger than the house).
TEST_F(GridWindowTest, LoadingCfdResultsAsksTheLayoutAndFitsTheViewToTheVolume) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const int nx = 4, ny = 5, nz = 6, n = nx * ny * nz;
  std::string text = "4 5 6\n";
  std::vector<double> pairs;
  for (int i = 0; i < n; ++i) pairs.push_back(100.0), pairs.push_back(293.0);
  const std::vector<double> none(size_t(n), 0.0);
  text += CfdSection(none) + CfdSection(none) + CfdSection(none) + CfdSection(pairs) + CfdSection(none) +
          CfdSection(none);
  // Lines every 20 m along x, 10 m along y, 2 m up (the last of each unused).
  text += CfdSection({0, 20, 40, 60, 80}) + CfdSection({0, 10, 20, 30, 40, 50}) +
          CfdSection({0, 2, 4, 6, 8, 10, 12});
  const std::string path = (fs::path(olx::testing::TestFolder()) / "mesh.txt").string();
  std::ofstream(path) << text;
  std::string title;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    title = r.title;
    return FileDialogAnswer{1, path};
  });
  GridPanel& panel = window->Grid().Panel();
  panel.calcKind[4]->setChecked(true);
  Canvas3DClass& canvas = window->Canvas().canvas;
  const Vector3D min0 = canvas.view.modelMin, max0 = canvas.view.modelMax, target0 = canvas.view.target;

  boxes.answers = {2};  // &Cancel
  QTest::mouseClick(panel.calcButton, Qt::LeftButton);
  EXPECT_EQ(title, "Load CFD Output Mesh");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown.back(),
            "Grid files come in two formats.  The new format\nuses cx,cy,cz instead on (cx-1),(cy-1),(cz-1).\n\n"
            "Select type of file?");
  EXPECT_NE(TheGrid.Title(), "CFD Analysis");
  EXPECT_EQ(canvas.view.target.x, target0.x);

  std::string folder;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    title = r.title;
    folder = r.folder;
    return FileDialogAnswer{1, path};
  });
  boxes.answers = {6};  // &New
  const float x0 = TheGrid.header.minExtent[0], y0 = TheGrid.header.minExtent[1], z0 = TheGrid.header.minExtent[2];
  QTest::mouseClick(panel.calcButton, Qt::LeftButton);
  SetFileDialogFunction({});
  ASSERT_EQ(TheGrid.Title(), "CFD Analysis");
  EXPECT_EQ(TheGrid.nx, nx);
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[0], x0 + 60000.0f);
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[1], y0 + 40000.0f);
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[2], z0 + 10000.0f);
  // The view now spans the volume and looks at its middle.
  for (int a = 0; a < 3; ++a) {
    EXPECT_FLOAT_EQ((&canvas.view.modelMin.x)[a], TheGrid.header.minExtent[a]) << a;
    EXPECT_FLOAT_EQ((&canvas.view.modelMax.x)[a], TheGrid.header.maxExtent[a]) << a;
  }
  EXPECT_FLOAT_EQ(canvas.view.target.x, x0 + 30000.0f);
  EXPECT_FLOAT_EQ(canvas.view.target.y, y0 + 20000.0f);
  EXPECT_GT(canvas.view.modelMax.x - canvas.view.modelMin.x, 2.0f * (max0.x - min0.x));
  EXPECT_TRUE(window->Grid().PageShown());
  // The folder of the file loaded is where the next load starts.
  EXPECT_EQ(ReadSetting(orielux_settings::kLastCfdFolder), fs::path(path).parent_path().string());
  boxes.answers = {2};
  QTest::mouseClick(panel.calcButton, Qt::LeftButton);
  EXPECT_EQ(fs::path(folder), fs::path(path).parent_path());
}

// "&Save Animation Frames..." asks for the frames' name (offered again the
// next time) and writes one bitmap of the view per plane position.
// A solver output in the older layout, loaded from the grid page with "&Old":
// velocities counted between cells, lengths in metres, pairs of pressure
// (kPa) and temperature (K). By hand: 0.5 kPa is 500 Pa, 300 K is 27 °C; the
// x lines 1, 1, 2 m lie at 1000, 1000 + the least gap and 2000 mm; three
// lines across x turn the grid upright (a YZ plane).
TEST_F(GridWindowTest, CfdResultsInTheOlderLayoutLoadWithOld) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const int nx = 3, ny = 6, nz = 6, n = nx * ny * nz;
  std::string text = "3 6 6\n";
  text += CfdSection(std::vector<double>(size_t((nx - 1) * ny * nz), 1.0));
  text += CfdSection(std::vector<double>(size_t(nx * (ny - 1) * nz), 0.0));
  text += CfdSection(std::vector<double>(size_t(nx * ny * (nz - 1)), 0.0));
  std::vector<double> pairs;
  for (int i = 0; i < n; ++i) pairs.push_back(0.5), pairs.push_back(300.0);
  text += CfdSection(pairs) + CfdSection(std::vector<double>(size_t(n), 4.0));
  text += CfdSection({1, 1, 2, 3}) + CfdSection({0, 1, 2, 3, 4, 5, 6}) + CfdSection({0, 1, 2, 3, 4, 5, 6});
  const std::string path = (fs::path(olx::testing::TestFolder()) / "old-mesh.txt").string();
  std::ofstream(path) << text;
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  GridPanel& panel = window->Grid().Panel();
  panel.calcKind[4]->setChecked(true);
  boxes.answers = {7};  // &Old
  QTest::mouseClick(panel.calcButton, Qt::LeftButton);
  SetFileDialogFunction({});
  ASSERT_EQ(TheGrid.Title(), "CFD Analysis");
  EXPECT_EQ(TheGrid.nx, nx);
  EXPECT_EQ(TheGrid.header.planeAxis, kPlaneYZ);
  EXPECT_FLOAT_EQ(TheGrid.header.minExtent[0], 1000.0f);
  EXPECT_FLOAT_EQ(TheGrid.linesX[1].position, 1000.0f + TheGrid.minLineGap);
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[0], 2000.0f);
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[1], 5000.0f);
  EXPECT_EQ(TheGrid.ChannelName(0), "Cell Temperature");
  EXPECT_EQ(TheGrid.ChannelName(1), "Cell Pressure");
  ASSERT_FALSE(TheGrid.cells.empty());
  EXPECT_FLOAT_EQ(TheGrid.cells[0].value[0], 27.0f);
  EXPECT_FLOAT_EQ(TheGrid.cells[0].value[1], 500.0f);
  EXPECT_FLOAT_EQ(TheGrid.cells[0].value[2], 4.0f);
  // The first x velocity belongs to the first cell of the second x line.
  EXPECT_FLOAT_EQ(TheGrid.cells[size_t(ny * nz)].vector[0], 1.0f);
  EXPECT_FLOAT_EQ(TheGrid.cells[0].vector[0], 0.0f);
  // The shown cut holds the temperature everywhere.
  EXPECT_FLOAT_EQ(TheGrid.GetValue(2, 2, 0), 27.0f);
}

// A file named as CFD output that holds no mesh, chosen under "&Load CDF
// Data": the status bar says the grid could not be made from it, and the
// grid keeps what it held.
TEST_F(GridWindowTest, AFileWithoutAMeshSaysTheGridCouldNotBeMade) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const std::string title = TheGrid.Title();
  const std::string path = (fs::path(olx::testing::TestFolder()) / "OUTPUT").string();
  std::ofstream(path) << "not a mesh\n1 2 3\n";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  GridPanel& panel = window->Grid().Panel();
  panel.calcKind[4]->setChecked(true);
  boxes.answers = {6};  // &New
  QTest::mouseClick(panel.calcButton, Qt::LeftButton);
  SetFileDialogFunction({});
  EXPECT_EQ(TheGrid.Title(), title);
  std::string bar;
  for (int p = 0; p < 4; ++p) bar += window->PanelText(p) + "|";
  EXPECT_NE(bar.find("Error creating 3D grid from file data."), std::string::npos) << bar;
}

TEST_F(GridWindowTest, SavedAnimationFramesAreNumberedBitmapsOfTheView) {
  GridPanel& panel = ShowVolumeAt(true, 250.0f);
  ASSERT_FALSE(HasFailure());
  const fs::path dir = EmptyFolder("frames");
  std::vector<FileDialogRequest> asked;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    asked.push_back(r);
    return FileDialogAnswer{1, (dir / "slice.bmp").string()};
  });
  panel.Animate(true);
  SetFileDialogFunction({});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Save BMP Frames As...");
  EXPECT_EQ(asked[0].mode, kFileDialogSave);
  EXPECT_EQ(ReadSetting(orielux_settings::kLastFramesFile), (dir / "slice.bmp").string());
  ASSERT_TRUE(fs::exists(dir / "slice_000.bmp"));
  const QImage frame(QString::fromStdString((dir / "slice_000.bmp").string()));
  EXPECT_EQ(frame.size(), window->Canvas().canvas.canvas->Image()->size());
  EXPECT_FALSE(fs::exists(dir / "slice_099.bmp"));
}

// The page's "&Save Animation Frames..." as the user picks it from the
// animation menu: once the pass is done the status bar says how many frames
// went where. Started 2.5 snap steps below the top of the volume, the pass
// saves the steps 1.5 and 0.5 below it (the top itself ends the pass
// unsaved): two frames, numbered 000 and 001.
TEST_F(GridWindowTest, SavingAnimationFramesSaysWhichFramesWereSaved) {
  const float snap = program.Settings().snapGrid > 0 ? program.Settings().snapGrid : 100.0f;
  GridPanel& panel = ShowVolumeAt(true, 2.5f * snap);
  ASSERT_FALSE(HasFailure());
  const fs::path dir = EmptyFolder("told");
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, (dir / "pass.bmp").string()}; });
  QAction* save = nullptr;
  for (QAction* a : panel.animateMenu->actions())
    if (a->text() == "&Save Animation Frames...") save = a;
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(save->isEnabled());
  save->trigger();
  SetFileDialogFunction({});
  EXPECT_TRUE(fs::exists(dir / "pass_000.bmp"));
  EXPECT_TRUE(fs::exists(dir / "pass_001.bmp"));
  EXPECT_FALSE(fs::exists(dir / "pass_002.bmp"));
  std::string bar;
  for (int p = 0; p < 4; ++p) bar += window->PanelText(p) + "|";
  EXPECT_NE(bar.find("2 frames saved as bitmaps: pass_000.bmp to pass_001.bmp."), std::string::npos) << bar;
}

// Frames named into a folder that is not there (removed since the name was
// last chosen): the first frame that cannot be written is reported once,
// the series ends there, and nothing says frames were saved.
TEST_F(GridWindowTest, FramesThatCannotBeWrittenAreReportedOnce) {
  GridPanel& panel = ShowVolumeAt(false, 0.0f);
  ASSERT_FALSE(HasFailure());
  const fs::path gone = fs::path(olx::testing::TestFolder()) / "gone" / "frames";
  fs::remove_all(gone.parent_path());
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, (gone / "pass.bmp").string()}; });
  boxes.shown.clear();
  panel.Animate(true);
  SetFileDialogFunction({});
  EXPECT_FALSE(fs::exists(gone / "pass_000.bmp"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.Saw("pass_000.bmp"));
  std::string bar;
  for (int p = 0; p < 4; ++p) bar += window->PanelText(p) + "|";
  EXPECT_EQ(bar.find("saved"), std::string::npos) << bar;
}

// After a 3-D daylight run the volume holds one slice per grid line: the
// panel's "&Save Animation Frames..." then saves one frame per line, from
// the first, though the position box holds a length (the top line's height
// after the run), not a line's index.
TEST_F(GridWindowTest, FramesOfAThreeDimensionalRunAreOnePerGridLine) {
  RunLighting3DOnThreeLines();
  if (HasFatalFailure()) return;
  const int lines = TheGrid.LineCount(TheGrid.NormalAxis());
  ASSERT_EQ(lines, 3);
  GridPanel& panel = window->Grid().Panel();
  panel.UpdateFromGrid();
  ASSERT_GT(panel.editBase->text().toFloat(), float(lines));  // a length in millimetres
  const fs::path dir = EmptyFolder("volume-frames");
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, (dir / "cut.bmp").string()}; });
  panel.Animate(true);
  SetFileDialogFunction({});
  for (const char* name : {"cut_000.bmp", "cut_001.bmp", "cut_002.bmp"}) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_FALSE(fs::exists(dir / "cut_003.bmp"));
}

// "&Animate Section" over the volume of a 3-D run: the position box follows
// the plane from grid line to grid line (the three lines evenly over the
// extents along the normal), so that it shows where the slice drawn lies.
TEST_F(GridWindowTest, ThePositionBoxFollowsTheSlicesOfAThreeDimensionalRun) {
  const std::array<float, 3> line = RunLighting3DOnThreeLines();
  if (HasFatalFailure()) return;
  GridPanel& panel = window->Grid().Panel();
  panel.UpdateFromGrid();
  std::vector<float> shown;
  QObject::connect(panel.editBase, &QLineEdit::textChanged, [&](const QString&) {
    const float v = ReadControlLength(GlobalLengthUnits, panel.editBase);
    if (shown.empty() || std::fabs(shown.back() - v) > 0.05f) shown.push_back(v);
  });
  const fs::path dir = fs::path(olx::testing::TestFolder()) / "volume-steps";
  fs::remove_all(dir);
  fs::create_directories(dir);
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, (dir / "cut.bmp").string()}; });
  panel.Animate(true);
  SetFileDialogFunction({});
  ASSERT_EQ(shown.size(), 3u) << panel.editBase->text().toStdString();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown[size_t(k)], line[k], 0.5f) << k;
}

// "Goto Ma&ximum Extent" and "Goto Mi&nimum Extent" over the volume of a
// 3-D run: the position box shows the extent asked for (the house's grid
// top and bottom along the normal), not the height the run left there.
TEST_F(GridWindowTest, GotoExtentOverAThreeDimensionalRunShowsTheExtent) {
  const std::array<float, 3> line = RunLighting3DOnThreeLines();
  if (HasFatalFailure()) return;
  const float bottom = line[0], top = line[2];
  GridPanel& panel = window->Grid().Panel();
  panel.UpdateFromGrid();
  const QString before = panel.editBase->text();
  struct Case {
    const char* item;
    float extent;
  };
  for (const Case& c : {Case{"Goto Ma&ximum Extent", top}, Case{"Goto Mi&nimum Extent", bottom}}) {
    SCOPED_TRACE(c.item);
    QAction* item = nullptr;
    for (QAction* a : panel.animateMenu->actions())
      if (a->text() == c.item) item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_NEAR(ReadControlLength(GlobalLengthUnits, panel.editBase), c.extent, 0.5f) << panel.editBase->text().toStdString() << " (was " << before.toStdString() << ")";
    EXPECT_EQ(TheGrid.volumeMode, kVolumeSlice);
  }
}

// The grid page's spin box over the volume of a 3-D run: each press shows
// the next line's slice and draws it at that line, where its values were
// calculated (as the animation does), wrapping past the bottom and the top
// line; the position box shows the height of that line.
TEST_F(GridWindowTest, TheSpinBoxTakesThePlaneToTheLineOfTheSliceItShows) {
  // Three lines evenly over the extents along the normal.
  const std::array<float, 3> line = RunLighting3DOnThreeLines();
  if (HasFatalFailure()) return;
  const int axis = TheGrid.NormalAxis();
  GridPanel& panel = window->Grid().Panel();
  panel.UpdateFromGrid();
  SpinBox* spin = window->findChild<SpinBox*>("PaintBoxGridBase");
  ASSERT_NE(spin, nullptr);
  auto press = [spin](bool upper) {
    const QPoint at(7, upper ? 3 : spin->height() - 3);
    QTest::mousePress(spin, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(spin, Qt::LeftButton, Qt::NoModifier, at);
  };
  // The run leaves the top line's slice shown; down twice, down past the
  // bottom to the top again, then up past the top to the bottom.
  const struct {
    bool upper;
    int slice;
  } steps[] = {{false, 1}, {false, 0}, {false, 2}, {true, 0}, {true, 1}};
  for (const auto& s : steps) {
    press(s.upper);
    ASSERT_EQ(TheGrid.currentSlice, s.slice);
    EXPECT_NEAR(TheGrid.planePosition, line[s.slice], 0.5f) << s.slice;
    Vector3D p;
    ASSERT_EQ(TheGrid.GetDisplayNodePoint(0, 0, &p), 1);
    EXPECT_NEAR(axis == 0 ? p.x : axis == 1 ? p.y : p.z, line[s.slice], 0.5f) << s.slice;
    EXPECT_NEAR(ReadControlLength(GlobalLengthUnits, panel.editBase), line[s.slice], 0.5f) << s.slice << ": " << panel.editBase->text().toStdString();
  }
}

// While the plane steps through the volume the position box shows each
// step's position, not only where the animation ended.
TEST_F(GridWindowTest, ThePositionBoxFollowsTheAnimatedPlane) {
  const float snap = program.Settings().snapGrid > 0 ? program.Settings().snapGrid : 100.0f;
  GridPanel& panel = ShowVolumeAt(true, 2.5f * snap);
  ASSERT_FALSE(HasFailure());
  const float top = TheGrid.header.maxExtent[TheGrid.NormalAxis()];
  ASSERT_FLOAT_EQ(panel.editBase->text().toFloat(), top - 2.5f * snap);  // the box shows millimetres
  std::vector<float> shown;
  QObject::connect(panel.editBase, &QLineEdit::textChanged,
                   [&](const QString& text) { shown.push_back(text.toFloat()); });
  const fs::path dir = EmptyFolder("steps");
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, (dir / "step.bmp").string()}; });
  panel.Animate(true);  // one pass with frames: snap steps up to the top
  SetFileDialogFunction({});
  // Two steps below the top (saved as frames), then the top itself.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_NEAR(shown[0], top - 1.5f * snap, 0.05f);
  EXPECT_NEAR(shown[1], top - 0.5f * snap, 0.05f);
  EXPECT_NEAR(shown.back(), top, 0.05f);
  EXPECT_TRUE(fs::exists(dir / "step_001.bmp"));
  EXPECT_FALSE(fs::exists(dir / "step_002.bmp"));
}

// The grid's data as a text table, saved and read back by each route a user
// takes: the "Save Grid" and "Import Grid Data" commands, and the data
// dialog's "&Export..." and "&Import..." buttons. Each offers the text table
// beside the grid file (the import command also the model), writes the
// shown channel under its header line, and reads it back.
TEST_F(GridWindowTest, TheShownChannelIsSavedAsATextTableAndReadBackByEachRoute) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const int cols = TheGrid.header.cols, rows = TheGrid.header.rows;
  const std::string path = (fs::path(olx::testing::TestFolder()) / "table.txt").string();
  const std::string saveFilters = "Analysis Grid Files *.grd|Formated ASCII Data *.txt|All Files *|";
  auto clear = [] {
    for (GridNode& node : TheGrid.nodes) node.value[0] = 0.0f;
  };
  const struct Route {
    const char* name;
    int saveFilter, importFilter;
    const char* importFilters;
    std::function<void()> run;
  } routes[] = {
      {"commands", 2, 3,
       "Analysis Grid Files *.grd|Orielux Model Files *.olx|Formated ASCII Data *.txt|Radiance Pt Data *.dat|All "
       "Files *|",
       [&] {
         EXPECT_EQ(Do(cmd::kSaveGrid, 999), 1);
         clear();
         EXPECT_EQ(Do(cmd::kImportGrid, 0), 1);
       }},
      {"data dialog", 2, 1, "Formated ASCII Data *.txt|Radiance Pt Data *.dat|All Files *|",
       [&] {
         EXPECT_EQ(WithDialog<GridDataDialog>(cmd::kGridProperties, 0,
                                              [&](GridDataDialog& d) {
                                                d.exportButton->click();
                                                clear();
                                                d.importButton->click();
                                              }),
                   1);
       }},
  };
  auto names = [](const FileDialogRequest& r) {
    std::string s;
    for (const auto& f : r.filters) s += f.first + " " + f.second + "|";
    return s;
  };
  float shift = 0.25f;
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    shift += 0.25f;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) TheGrid.SetValue(c, r, float(r * 100 + c) + shift, 0);
    fs::remove(path);
    std::vector<FileDialogRequest> asked;
    SetFileDialogFunction([&](const FileDialogRequest& r) {
      asked.push_back(r);
      return FileDialogAnswer{asked.size() == 1 ? route.saveFilter : route.importFilter, path};
    });
    route.run();
    SetFileDialogFunction({});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, "Save Grid");
    EXPECT_EQ(names(asked[0]), saveFilters);
    EXPECT_EQ(asked[1].title, "Import Grid Data");
    EXPECT_EQ(names(asked[1]), route.importFilters);
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "// ORIELUX ANALYSIS GRID DATA");
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        ASSERT_FLOAT_EQ(TheGrid.GetValue(c, r, 0), float(r * 100 + c) + shift) << c << " " << r;
  }
  // The import command cancelled reads nothing.
  SetFileDialogFunction([](const FileDialogRequest&) { return FileDialogAnswer{0, ""}; });
  EXPECT_EQ(Do(cmd::kImportGrid, 0), 0);
  SetFileDialogFunction({});
  EXPECT_FLOAT_EQ(TheGrid.GetValue(1, 1, 0), 101.0f + shift);
}

// A table from elsewhere combined with the shown values by each of the
// import's modes, as the Import menu's items run them: by hand, a node of
// value v and a file value of 2 (0 at node 0, 0) gives v - 2, v + 2, v / 2
// and v / 2 x 100 (0 where the file holds 0), named by the mode's suffix.
TEST_F(GridWindowTest, ATextTableIsCombinedWithTheShownValuesByEachMode) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const int cols = TheGrid.header.cols, rows = TheGrid.header.rows;
  auto value = [](int c, int r) { return float(r * 10 + c + 1); };
  const std::string path = (fs::path(olx::testing::TestFolder()) / "other.txt").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "// ORIELUX ANALYSIS GRID DATA\r\n// COLS, " << cols << "\r\n// ROWS, " << rows << "\r\n";
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) out << (c == 0 && r == 0 ? "0" : "2") << ", ";
      out << "\r\n";
    }
  }
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{3, path}; });
  const struct {
    int mode;
    const char* suffix;
    float (*expected)(float v, float f);
  } cases[] = {
      {kLoadSubtract, " [-]", [](float v, float f) { return v - f; }},
      {kLoadAdd, " [+]", [](float v, float f) { return v + f; }},
      {kLoadDivide, " [/]", [](float v, float f) { return f == 0.0f ? 0.0f : v / f; }},
      {kLoadPercentage, " [%]", [](float v, float f) { return f == 0.0f ? 0.0f : v / f * 100.0f; }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.suffix);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) TheGrid.SetValue(c, r, value(c, r), 0);
    TheGrid.SetChannelName(TheGrid.header.shownChannel, "Daylight Factor", "lux", 0);
    window->Grid().Refresh();
    boxes.shown.clear();
    ASSERT_EQ(Do(cmd::kImportGrid, k.mode), 1) << (boxes.shown.empty() ? std::string() : boxes.shown.back());
    // The file names no data: its name is asked about by no question.
    EXPECT_TRUE(boxes.shown.empty());
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        ASSERT_FLOAT_EQ(TheGrid.GetValue(c, r, 0), k.expected(value(c, r), c == 0 && r == 0 ? 0.0f : 2.0f))
            << c << " " << r;
    EXPECT_EQ(TheGrid.ChannelName(0), std::string("[Imported Data]") + k.suffix);
    EXPECT_EQ(TheGrid.ChannelUnits(0), k.mode >= kLoadDivide ? "%" : "lux");
  }
  SetFileDialogFunction({});
}

// "Load as a Frame" with a text table from elsewhere (CRLF): the values
// replace the shown channel and go into the volume's current slice, every
// cell of that slice holding its node's value from the file; the other
// slices keep theirs.
TEST_F(GridWindowTest, ATextTableLoadedAsAFrameFillsTheCurrentSliceOfTheVolume) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const int cols = TheGrid.header.cols, rows = TheGrid.header.rows;
  ASSERT_GT(TheGrid.Init3DData(TheGrid.nx, TheGrid.ny, TheGrid.nz), 0);
  const int na = TheGrid.NormalAxis(), ca = TheGrid.ColumnAxis(), ra = TheGrid.RowAxis();
  const int slices = na == 0 ? TheGrid.nx : (na == 1 ? TheGrid.ny : TheGrid.nz);
  ASSERT_GE(slices, 3);
  TheGrid.currentSlice = 2;
  auto value = [](int c, int r) { return float(100 + r * 10 + c); };
  const std::string path = (fs::path(olx::testing::TestFolder()) / "frame.txt").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "// ORIELUX ANALYSIS GRID DATA\r\n// COLS, " << cols << "\r\n// ROWS, " << rows << "\r\n";
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) out << value(c, r) << ", ";
      out << "\r\n";
    }
  }
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{3, path}; });
  const int done = Do(cmd::kImportGrid, kLoadIntoSlice);
  SetFileDialogFunction({});
  ASSERT_EQ(done, 1) << (boxes.shown.empty() ? std::string() : boxes.shown.back());
  const int shown = TheGrid.header.shownChannel;
  auto cell = [&](int c, int r, int slice) {
    int idx[3];
    idx[ca] = c;
    idx[ra] = r;
    idx[na] = slice;
    return TheGrid.cells[size_t(TheGrid.Cell3DIndex(idx[0], idx[1], idx[2]))].value[shown];
  };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      ASSERT_FLOAT_EQ(TheGrid.GetValue(c, r, shown), value(c, r)) << c << " " << r;
      ASSERT_FLOAT_EQ(cell(c, r, 2), value(c, r)) << c << " " << r;
      ASSERT_FLOAT_EQ(cell(c, r, 1), 0.0f) << c << " " << r;
    }
  EXPECT_EQ(TheGrid.currentSlice, 2);
  EXPECT_EQ(TheGrid.ChannelName(shown), "[Imported Data]");
}

namespace {

// The grid page's calculation button reads "Pe&rform Calculation..." for the
// calculations, which work on the shown grid, and "Load OU&TPUT File..."
// with "&Load CDF Data", which brings its own grid and so is offered with
// the grid hidden too.
TEST_F(GridWindowTest, TheCalculationButtonFollowsTheChosenKindAndTheGrid) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  GridPanel& panel = window->Grid().Panel();
  EXPECT_EQ(panel.calcButton->text(), "Pe&rform Calculation...");
  EXPECT_TRUE(panel.calcButton->isEnabled());
  panel.calcKind[4]->click();
  EXPECT_EQ(panel.calcButton->text(), "Load OU&TPUT File...");
  ASSERT_EQ(Do(cmd::kAnalysisGrid, -1), 1);
  EXPECT_TRUE(panel.calcButton->isEnabled());
  panel.calcKind[1]->click();
  EXPECT_EQ(panel.calcButton->text(), "Pe&rform Calculation...");
  EXPECT_FALSE(panel.calcButton->isEnabled()) << "nothing to calculate on with the grid hidden";
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  EXPECT_TRUE(panel.calcButton->isEnabled());
}

// Alt+C opens the Calculate menu while the grid page shows; its "Show
// &Contour Lines" and "&CFD Cell Blockages" keep their underlined letter but
// leave the key to the menu bar (they took it before).
TEST_F(GridWindowTest, AltCOpensTheCalculateMenuWhileTheGridPageShows) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  QApplication::processEvents();
  GridPanel& panel = window->Grid().Panel();
  ASSERT_TRUE(panel.isVisible());
  const bool contours = panel.flagBox[1]->isChecked();
  QMenu* calculate = window->findChild<QMenu*>("MenuCalculate");
  ASSERT_NE(calculate, nullptr);
  window->activateWindow();
  QApplication::processEvents();
  QTest::keyClick(window.get(), Qt::Key_C, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_TRUE(calculate->isVisible());
  calculate->close();
  QApplication::processEvents();
  EXPECT_EQ(panel.flagBox[1]->isChecked(), contours);
  EXPECT_FALSE(panel.calcKind[3]->isChecked());
  EXPECT_EQ(panel.flagBox[1]->text(), "Show &Contour Lines");
}

}  // namespace

namespace {

// After a daylight run, in an axonometric view with "Show Grid Ax&is",
// "Show Grid&lines" and "Show Values in 3&D" ticked on the grid page, the
// upright scale line carries the shown
// channel's units (it read the axis letter "z"): the view drawn with the
// units differs from the view drawn with none (the letter) only in a small
// patch below the title block, the label.
TEST_F(GridWindowTest, TheGridAxisIsLabelledWithTheShownChannelsUnits) {
  ASSERT_NO_FATAL_FAILURE(RunDaylight(8, 8, 1));
  const std::string units = TheGrid.ChannelUnits(TheGrid.header.shownChannel);
  ASSERT_FALSE(units.empty());
  ASSERT_EQ(Do(cmd::kViewKind, kAxonometric), 1);
  UseNewModelView();  // the label's place is looked for in a new model's angles
  GridPanel& panel = window->Grid().Panel();
  for (QCheckBox* box : panel.flagBox)
    if (box->isChecked()) box->click();
  for (int box : {3, 7, 8}) panel.flagBox[box]->click();  // axis, lines, 3D
  ASSERT_EQ(TheGrid.header.displayFlags & (kGridShowAxis | kGridShowLines | kGridShow3D | kGridShowShading),
            kGridShowAxis | kGridShowLines | kGridShow3D);
  auto view = [this] {
    window->Grid().Refresh();
    QApplication::processEvents();
    return window->View()->grab().toImage();
  };
  const QImage labelled = view();
  if (const char* keep = std::getenv("ORIELUX_PICTURE_DIR"))
    labelled.save(QString::fromLocal8Bit(keep) + "/grid-axis-units.png");
  TheGrid.SetChannelName(TheGrid.header.shownChannel, TheGrid.ChannelName(TheGrid.header.shownChannel), "", 0);
  const QImage plain = view();
  if (const char* keep = std::getenv("ORIELUX_PICTURE_DIR"))
    plain.save(QString::fromLocal8Bit(keep) + "/grid-axis-no-units.png");
  ASSERT_EQ(labelled.size(), plain.size());
  // Below the title block (whose range line ends with the units too).
  QRect changed;
  for (int y = 80; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x)
      if (labelled.pixel(x, y) != plain.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  EXPECT_FALSE(changed.isEmpty()) << "the units never reached the view";
  EXPECT_LT(changed.width(), 60);
  EXPECT_LT(changed.height(), 20);
}

}  // namespace

namespace {

// A VRML scene written while the grid shows its daylight factors carries
// the grid: its shaded surface, two triangles a cell of nodes with data,
// each node's colour, and the value legend as texts.
TEST_F(GridWindowTest, TheVrmlSceneCarriesTheShownGrid) {
  ASSERT_NO_FATAL_FAILURE(RunDaylight(6, 5, 4));
  ASSERT_TRUE(TheGrid.IsDisplayFlagSet(kGridShowShading));
  int cells = 0;
  auto hasData = [](int c, int r) { return NodeHasData(TheGrid.nodes[size_t(r * TheGrid.header.cols + c)].state); };
  for (int r = 0; r + 1 < TheGrid.header.rows; ++r)
    for (int c = 0; c + 1 < TheGrid.header.cols; ++c)
      cells += hasData(c, r) && hasData(c + 1, r) && hasData(c, r + 1) && hasData(c + 1, r + 1);
  ASSERT_GT(cells, 0);

  const std::string out = olx::testing::TestFolder() + "/viewer-args.txt";
  const std::string viewer = olx::testing::TestFolder() + "/viewer";
  std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << out << "'\n";
  fs::permissions(viewer, fs::perms::owner_all);
  WriteSetting(orielux_settings::kVrmlBrowser, viewer);
  const int32_t dontAsk = program.Settings().dontAsk;
  program.Settings().dontAsk |= 8;  // no questions before the preview
  ASSERT_EQ(Do(cmd::kVrmlPreview, 0), 1);
  ASSERT_EVENTUALLY_WITHIN(fs::exists(out) && fs::file_size(out) > 0, 5000);
  program.Settings().dontAsk = dontAsk;
  WriteSetting(orielux_settings::kVrmlBrowser, "");
  std::string scene;
  std::getline(std::ifstream(out), scene);
  const std::string wrl = olx::testing::ReadText(scene);
  const size_t grid = wrl.find("Shape { # 3D Grid.");
  ASSERT_NE(grid, std::string::npos) << "the grid is not in the scene";
  const size_t indices = wrl.find("coordIndex [", grid), end = wrl.find("]", indices);
  ASSERT_NE(indices, std::string::npos);
  int triangles = 0;
  for (size_t at = wrl.find("-1", indices); at < end; at = wrl.find("-1", at + 2)) ++triangles;
  EXPECT_EQ(triangles, 2 * cells);
  char top[32];
  std::snprintf(top, sizeof top, "%0.2f", double(TheGrid.header.displayMax));
  EXPECT_NE(wrl.find(top, end), std::string::npos) << "the legend's top value " << top;
}

// The same scene chosen as "VRML v1.0" in the preview's options (its OK
// button) is written in the older language and leaves the grid out.
TEST_F(GridWindowTest, AVrmlOneSceneLeavesTheGridOut) {
  ASSERT_NO_FATAL_FAILURE(RunDaylight(6, 5, 4));
  const std::string out = olx::testing::TestFolder() + "/viewer-args.txt";
  const std::string viewer = olx::testing::TestFolder() + "/viewer";
  std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << out << "'\n";
  fs::permissions(viewer, fs::perms::owner_all);
  WriteSetting(orielux_settings::kVrmlBrowser, viewer);
  const olx::exchange::VrmlExportSettings kept = olx::exchange::TheVrmlSettings();
  program.Settings().dontAsk &= ~8;  // the options are asked for
  const int done = WithDialog<olx::exchange::VrmlOptionsDialog>(cmd::kVrmlPreview, 0, [](QDialog& d) {
    auto* version = d.findChild<QComboBox*>("ComboBoxWrlVersion");
    ASSERT_NE(version, nullptr);
    version->setCurrentIndex(1);  // "VRML v1.0"
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == "&OK") b->click();
  });
  olx::exchange::TheVrmlSettings() = kept;
  WriteSetting(orielux_settings::kVrmlBrowser, "");
  ASSERT_EQ(done, 1);
  ASSERT_EVENTUALLY_WITHIN(fs::exists(out) && fs::file_size(out) > 0, 30000);
  std::string scene;
  std::getline(std::ifstream(out), scene);
  const std::string wrl = olx::testing::ReadText(scene);
  ASSERT_EQ(wrl.rfind("#VRML V1.0 ascii", 0), 0u) << scene << ": " << wrl.substr(0, 40);
  EXPECT_EQ(wrl.find("3D Grid"), std::string::npos);
  EXPECT_EQ(wrl.find("colorIndex"), std::string::npos);
}

}  // namespace

namespace {

// The grid's results go with the model file: after a daylight run, a save,
// a new model and a reopen, the grid shows again with its title, channels,
// units, shown channel, display flags and every node's values.
TEST_F(GridWindowTest, TheGridsResultsAreSavedWithTheModelAndReopened) {
  ASSERT_NO_FATAL_FAILURE(RunDaylight(7, 5, 4));
  GridPanel& panel = window->Grid().Panel();
  panel.flagBox[1]->click();  // "Show &Contour Lines" as well
  panel.dataCombo->setCurrentIndex(1);  // "Daylighting Levels"
  const int shown = TheGrid.header.shownChannel;
  ASSERT_EQ(shown, 1);
  const uint32_t flags = TheGrid.header.displayFlags;
  std::vector<float> values[5];
  for (int ch = 0; ch < 5; ++ch)
    for (const GridNode& n : TheGrid.nodes) values[ch].push_back(n.value[ch]);
  const std::string path = (fs::path(olx::testing::TestFolder()) / "daylit.olx").string();
  ASSERT_TRUE(program.SaveModelFileAs(path));
  program.Model().SetModified(0);
  ASSERT_EQ(Do(cmd::kNew, 0), 1);
  EXPECT_NE(TheGrid.Title(), "Daylight Analysis");
  ASSERT_TRUE(program.OpenModelFile(path));
  QApplication::processEvents();
  EXPECT_EQ(TheGrid.Title(), "Daylight Analysis");
  EXPECT_EQ(TheGrid.ChannelName(0), "Daylight Factor");
  EXPECT_EQ(TheGrid.ChannelUnits(1), "Lux");
  EXPECT_EQ(TheGrid.header.shownChannel, shown);
  EXPECT_EQ(TheGrid.header.displayFlags, flags);
  EXPECT_EQ(TheGrid.header.cols, 7);
  EXPECT_EQ(TheGrid.header.rows, 5);
  ASSERT_EQ(TheGrid.nodes.size(), values[0].size());
  for (int ch = 0; ch < 5; ++ch)
    for (size_t i = 0; i < TheGrid.nodes.size(); ++i) EXPECT_EQ(TheGrid.nodes[i].value[ch], values[ch][i]) << ch;
  EXPECT_EQ(panel.dataCombo->currentIndex(), shown) << "the page shows the reopened grid";
}

}  // namespace

namespace {

// The lighting dialog's choices are the model's: dirty windows let less
// daylight in than clean ones, "Auto-save model" saves the model after the
// run, and after a reopen the dialog shows the choices again.
TEST_F(GridWindowTest, TheLightingChoicesActAreSavedAndComeBack) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  TheGrid.SetPlanePosition(850.0f);
  TheGrid.Resize(6, 5, TheGrid.nz);
  auto run = [this](int windows, bool later) {
    AnswerDialog<LightingDialog>([windows, later](LightingDialog& d) {
      d.lightType->setCurrentIndex(0);
      d.precision->setCurrentIndex(4);
      d.windows->setCurrentIndex(windows);
      d.sky->setCurrentIndex(1);  // "CIE Uniform"
      d.designSky->setText("10000");
      d.roomAveraged->setChecked(later);
      d.autoSave->setChecked(later);
    });
    EXPECT_EQ(Do(cmd::kLightingLevels, 0), 1);
    std::vector<float> factors;
    for (const GridNode& n : TheGrid.nodes) factors.push_back(n.value[0]);
    return factors;
  };
  const std::vector<float> clean = run(0, false);
  const std::string path = program.CurrentFile();
  const auto written = fs::last_write_time(path);
  const std::vector<float> dirty = run(2, true);
  // Indoors (outside nodes see the whole sky, and a node in the dark takes
  // the room's averaged value): less daylight through dirty windows.
  double inClean = 0, inDirty = 0;
  for (size_t i = 0; i < clean.size(); ++i)
    if (clean[i] > 0.01f && clean[i] < 20.0f) inClean += clean[i], inDirty += dirty[i];
  ASSERT_GT(inClean, 0.0);
  EXPECT_LT(inDirty, 0.9 * inClean) << "dirty windows let less light in";
  EXPECT_GT(inDirty, 0.7 * inClean);
  EXPECT_EQ(program.Model().modified, 0) << "saved after the run";
  EXPECT_NE(fs::last_write_time(path), written);

  program.Model().SetModified(0);
  ASSERT_EQ(Do(cmd::kNew, 0), 1);
  ASSERT_TRUE(program.OpenModelFile(path));
  bool seen = false;
  AnswerDialog<LightingDialog>([&seen](LightingDialog& d) {
    seen = true;
    EXPECT_EQ(d.windows->currentIndex(), 2);
    EXPECT_EQ(d.sky->currentIndex(), 1);
    EXPECT_EQ(d.designSky->text(), "10000");
    EXPECT_TRUE(d.roomAveraged->isChecked());
    EXPECT_EQ(d.precision->currentIndex(), 4);
    d.reject();
  });
  Do(cmd::kLightingLevels, 0);
  EXPECT_TRUE(seen);
}

}  // namespace

// A 3-D daylight run on an upright (XZ) grid over the sample house: the
// daylight factor is that of a horizontal plane at each node (the sky's
// light weighted by the sine of elevation), so a node in the open sees
// 100 % and none more. By hand: with nothing hit, every upward ray's sky
// share over the sum of the upward shares is 1. Radiance agrees: rtrace
// -I under gensky -c with a normal of 0 0 1 and nothing around gives
// 99.85 % of the sky's horizontal illuminance. The legend's top may lie
// above 100 %: the display range runs ten rounded steps from the smallest
// value (at "High" on this grid 48.82 + 10 x 6 = 108.82); the test runs at
// "Low" to stay short.
TEST_F(GridWindowTest, AnUprightThreeDimensionalRunKeepsDaylightFactorsAtMostOneHundred) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  TheGrid.header.planeAxis = kPlaneXZ;
  TheGrid.Resize(TheGrid.nx, TheGrid.ny, TheGrid.nz);
  RunLighting3D();
  if (HasFatalFailure()) return;
  ASSERT_FALSE(TheGrid.cells.empty());
  float top = 0.0f;
  for (const GridCell3D& cell : TheGrid.cells) {
    ASSERT_LE(cell.value[0], 100.0f);
    top = std::max(top, cell.value[0]);
  }
  EXPECT_FLOAT_EQ(top, 100.0f);  // the nodes in the open
  // The range shown: ten steps from the least value.
  float least = 100.0f;
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int c = 0; c < TheGrid.header.cols; ++c) least = std::min(least, TheGrid.GetValue(c, r, 0));
  EXPECT_FLOAT_EQ(TheGrid.header.displayMin, least);
  EXPECT_NEAR(TheGrid.header.displayMax, least + 10.0f * TheGrid.header.contourStep, 1e-3);
}

namespace {

// The lighting dialog on a grid set 2 km away from the house, where the
// rays find nothing: all light comes from the sky, so the daylight factor is
// the sky component, 100 %, with no reflected parts, and the illuminance the
// design sky's full 8500 lux. Under the uniform sky too: the rays below the
// horizon carry no sky weight, so an unobstructed point keeps the 100 % a
// daylight factor means there (the ground is not taken as more sky).
TEST_F(GridWindowTest, AnOpenFieldTakesTheWholeSkyUnderEitherSkyModel) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const float x0 = TheGrid.header.maxExtent[0] + 2000000.0f, y0 = TheGrid.header.minExtent[1];
  TheGrid.SetExtents(x0, y0, 0.0f, x0 + 4000.0f, y0 + 3000.0f, 0.0f);
  TheGrid.SetPlanePosition(850.0f);
  TheGrid.Resize(3, 3, TheGrid.nz);
  for (int sky : {0, 1}) {
    SCOPED_TRACE(sky);
    AnswerDialog<LightingDialog>([sky](LightingDialog& d) {
      d.lightType->setCurrentIndex(0);
      d.precision->setCurrentIndex(4);  // Low
      d.sky->setCurrentIndex(sky);
      d.designSky->setText("8500");
    });
    ASSERT_EQ(Do(cmd::kLightingLevels, 0), 1);
    ASSERT_EQ(TheGrid.nodes.size(), 9u);
    for (const GridNode& n : TheGrid.nodes) {
      EXPECT_NEAR(n.value[0], 100.0f, 0.01f);     // daylight factor
      EXPECT_NEAR(n.value[1], 8500.0f, 1.0f);     // lux
      EXPECT_EQ(n.value[2], 0.0f);                // internally reflected: no window reached
      EXPECT_EQ(n.value[3], 0.0f);                // externally reflected
      EXPECT_NEAR(n.value[4], 100.0f, 0.01f);     // sky component
    }
  }
}

}  // namespace
// "Use Room-Averaged Window Area" ticked in the lighting dialog, on the
// sample house in full 3-D: the nodes in the closed loft, which see no
// window, come out dark without it; with it each takes the smallest
// internally reflected component found so far in the run (the slices are
// computed from the lowest up), as daylight factor, internally reflected
// part and, times the design sky, level. The other nodes keep their values.
TEST_F(GridWindowTest, RoomAveragedValuesFillTheNodesThatSeeNoWindow) {
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  auto run = [this](bool averaged) {
    AnswerDialog<LightingDialog>([averaged](LightingDialog& d) {
      d.lightType->setCurrentIndex(0);
      d.precision->setCurrentIndex(4);  // Low
      d.calc3D->setChecked(true);
      d.roomAveraged->setChecked(averaged);
    });
    EXPECT_EQ(program.Dispatcher().DoCommand(cmd::kLightingLevels, 0), 1);
    std::vector<std::vector<GridNode>> slices;
    for (int z = 0; z < int(TheGrid.Lines(2).size()); ++z) {
      TheGrid.currentSlice = z;
      TheGrid.Update3DSlice(0, 0);
      slices.push_back(TheGrid.nodes);
    }
    return slices;
  };
  const std::vector<std::vector<GridNode>> plain = run(false), averaged = run(true);
  ASSERT_EQ(plain.size(), averaged.size());
  const float sky = float(program.Analysis().settings.designSky);
  float smallest = 1e9f;  // the smallest internally reflected part so far, in %
  int dark = 0;
  for (size_t z = 0; z < plain.size(); ++z) {
    for (const GridNode& n : plain[z])
      if (n.value[2] > 1e-4f) smallest = std::min(smallest, n.value[2]);
    ASSERT_EQ(plain[z].size(), averaged[z].size());
    for (size_t i = 0; i < plain[z].size(); ++i) {
      const GridNode &before = plain[z][i], &after = averaged[z][i];
      SCOPED_TRACE(testing::Message() << "slice " << z << " node " << i);
      if (before.value[0] >= 0.001f) {
        for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(after.value[ch], before.value[ch]) << ch;
        continue;
      }
      ++dark;
      ASSERT_LT(smallest, 100.0f);
      EXPECT_FLOAT_EQ(after.value[0], smallest);
      EXPECT_FLOAT_EQ(after.value[2], smallest);
      EXPECT_NEAR(after.value[1], sky * smallest * 0.01f, 1e-3f);
    }
  }
  EXPECT_GT(dark, 100) << "the loft's nodes see no window";
}
