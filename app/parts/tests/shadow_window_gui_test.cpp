// Shadows, sun paths and the wind rose in the real main window over the
// sample house: the shadow display draws the house's shadows for the
// morning, noon and afternoon of the summer solstice, the Shadow Options
// menu switches its flags, the kinds of the shadow display toggle, and the
// prevailing-winds command draws the rose (saying so when no climate is
// loaded). With ORIELUX_PICTURE_DIR set the pictures are kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/solar/climate.h"
#include "analysis/solar/shadow_projection.h"
#include "analysis/solar/ui/prevailing_winds_dialog.h"
#include "common/wind_rose.h"
#include "commands/command_ids.h"
#include "app/command_line.h"
#include "app/program.h"
#include "app/project_files.h"
#include "analysis/grid/base_grid.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "analysis/solar/ui/shadow_settings_page.h"
#include "analysis/solar/ui/shadow_view_parts.h"
#include "app/window/side_panel_parts.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "canvas/model_sketch.h"
#include "common/program_paths.h"
#include "common/sun_position.h"
#include "testing/test_folder.h"
#include "app/parts/tests/peer_commands.h"

using namespace olx::app;
namespace fs = std::filesystem;

using namespace olx::app::test_support;

namespace {

struct ShadowWindowTest : MainWindowTest {
  ShadowSettings kept = TheShadowSettings();

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, 4), 1);  // axonometric
    QApplication::processEvents();
  }
  void TearDown() override {
    TheShadowSettings() = kept;
    MainWindowTest::TearDown();
  }
  QImage Canvas() {
    QApplication::processEvents();
    return window->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  }
  void Keep(const QImage& image, const char* name) {
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString::fromLocal8Bit(dir) + "/" + name);
  }
};

TEST_F(ShadowWindowTest, TheHouseCastsShadowsThatMoveThroughTheSolsticeDay) {
  TheShadowSettings().displayFlags = 0;
  SunPosition.SetLocation(51.5f * 0.017453292f, -0.1f * 0.017453292f, 0.0f);
  const QRgb shadow = ToQRgb(TColor(program.Model().shadowColour));
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kDisplayMode, 0), 1);
  const int before = CountColour(Canvas(), shadow);
  std::vector<QImage> pictures;
  for (float hour : {9.0f, 12.0f, 15.0f}) {
    SunPosition.SetDayAndHour(172, hour);
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kDisplayMode, 1), 1);
    pictures.push_back(Canvas());
    EXPECT_GT(CountColour(pictures.back(), shadow), before + 500) << hour;
    Keep(window->grab().toImage(), hour < 10 ? "shadows-0900.png" : hour < 13 ? "shadows-1200.png" : "shadows-1500.png");
  }
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
  // The day's sun path in XOR over the shadows; the Shadow Options menu
  // switches it.
  QMenu* options = window->findChild<QMenu*>("MenuDisplayShadowOptions");
  ASSERT_NE(options, nullptr);
  int flags = 0;
  for (QAction* a : options->actions()) flags += a->isCheckable() ? 1 : 0;
  EXPECT_EQ(flags, 13);
  for (QAction* a : options->actions())
    if (a->text() == "Display 3D &Sun Path") a->trigger();
  EXPECT_TRUE(TheShadowSettings().displayFlags & kShadeDaySunPath);
  const QImage withPath = Canvas();
  EXPECT_NE(withPath, pictures[2]);
  Keep(window->grab().toImage(), "shadows-1500-sun-path.png");
}

// With "Only Selected Objects Cast Shadows" switched on in the Shadow
// Options menu and two objects selected, the shadow display notes on the
// status bar that only they cast; switched off, the note goes.
TEST_F(ShadowWindowTest, OnlySelectedObjectsCastingIsNotedOnTheStatusBar) {
  TheShadowSettings().displayFlags = 0;
  SunPosition.SetLocation(51.5f * 0.017453292f, -0.1f * 0.017453292f, 0.0f);
  SunPosition.SetDayAndHour(172, 12.0f);
  Model3DClass& m = program.Model();
  int picked = 0;
  for (int i = 0; i < m.objects.Count() && picked < 2; ++i)
    if (m.objects[i].NodeCount() > 2 && m.IsZoneEditable(m.objects[i].zone)) {
      m.SelectObject(i, 16);
      ++picked;
    }
  window->Editing().CommitSelection(0);
  ASSERT_EQ(m.selectedCount, 2);
  ASSERT_EQ(Do(cmd::kDisplayMode, 1), 1);
  QMenu* options = window->findChild<QMenu*>("MenuDisplayShadowOptions");
  ASSERT_NE(options, nullptr);
  QAction* selectedOnly = nullptr;
  for (QAction* a : options->actions())
    if (a->text() == "O&nly Selected Objects Cast Shadows") selectedOnly = a;
  ASSERT_NE(selectedOnly, nullptr);
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    selectedOnly->trigger();
    ASSERT_EQ(bool(TheShadowSettings().displayFlags & kShadeSelectedOnly), on);
    window->RedrawCanvas();
    Canvas();
    EXPECT_EQ(window->PanelText(3), on ? "NOTE: Shadows shown for selected objects only." : "");
  }
}

TEST_F(ShadowWindowTest, TheKindsToggleAndAProjectionWithoutASelectionSaysSo) {
  Model3DClass& m = program.Model();
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kShadowRange, 0), 1);
  EXPECT_EQ(m.displayMode, 1);
  EXPECT_EQ(TheShadowSettings().displayMode, kShadowModeProfile);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kShadowRange, 0), 1);
  EXPECT_EQ(m.displayMode, 0);
  boxes.shown.clear();
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSolarProjection, 0), 1);
  QApplication::processEvents();
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back().rfind("Shadow projection failed.", 0), 0u);
  EXPECT_EQ(TheShadowSettings().displayMode, kShadowModeShadows);
}

// A projection with nothing selected, or solar rays with no reflector, says
// so and goes back to the shadows: once the message is answered the view
// shows the house's shadows again, not an empty ground under a checked
// Shadows item.
TEST_F(ShadowWindowTest, AKindThatCannotBeShownGivesTheShadowsBack) {
  TheShadowSettings().displayFlags = 0;
  SunPosition.SetLocation(51.5f * 0.017453292f, -0.1f * 0.017453292f, 0.0f);
  SunPosition.SetDayAndHour(172, 12.0f);
  const QRgb shadow = ToQRgb(TColor(program.Model().shadowColour));
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kDisplayMode, 1), 1);
  const QImage shadows = Canvas();
  ASSERT_GT(CountColour(shadows, shadow), 500);
  for (const auto& [command, said] : {std::pair{cmd::kSolarProjection, "Shadow projection failed."},
                                      std::pair{cmd::kSolarRays, "No solar reflectors found."}}) {
    SCOPED_TRACE(said);
    boxes.shown.clear();
    ASSERT_EQ(program.Dispatcher().DoCommand(command, 0), 1);
    QApplication::processEvents();
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().rfind(said, 0), 0u);
    EXPECT_EQ(TheShadowSettings().displayMode, kShadowModeShadows);
    EXPECT_EQ(program.Model().displayMode, 1);
    EXPECT_EQ(CountColour(Canvas(), shadow), CountColour(shadows, shadow));
  }
}

TEST_F(ShadowWindowTest, PrevailingWindsWithoutAClimateSaysSoAndShowsTheRose) {
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<PrevailingWindsDialog*>(w)) d->accept();
  });
  boxes.shown.clear();
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kPrevailingWinds, 0), 1);
  EXPECT_EQ(program.Model().displayMode, 5);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_NE(boxes.shown[0].find("No climate data is loaded"), std::string::npos);
  EXPECT_GT(TheWindRose().maximum, 0.0f);
  Keep(Canvas(), "wind-rose-no-climate.png");
}

TEST_F(ShadowWindowTest, TheSampleClimatesRoseIsDrawnRoundTheHouse) {
  const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, 0), 1);  // plan
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<PrevailingWindsDialog*>(w)) d->accept();
  });
  boxes.shown.clear();
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kPrevailingWinds, 0), 1);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(program.Model().displayMode, 5);
  int sectors = 0;
  for (int d = 0; d < WindRose::kDirections; ++d)
    for (int c = 0; c < WindRose::kSpeedClasses; ++c) sectors += TheWindRose().shares[d][c] > 0.0f;
  EXPECT_GT(sectors, 16);
  Keep(window->grab().toImage(), "wind-rose.png");
}

// Every OK makes the same room round the model (three times its plan
// extents), however often the dialog is accepted.
TEST_F(ShadowWindowTest, PrevailingWindsWidensTheViewOnceWhateverTheOKs) {
  Canvas3DClass& c = window->Canvas().canvas;
  UpdateCanvasExtents(program.Model(), c, nullptr);
  const Vector3D lo = c.view.modelMin, hi = c.view.modelMax;
  const float dx = hi.x - lo.x, dy = hi.y - lo.y;
  ASSERT_GT(dx, 0.0f);
  for (int ok = 1; ok <= 3; ++ok) {
    SCOPED_TRACE(ok);
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<PrevailingWindsDialog*>(w)) d->accept();
    });
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kPrevailingWinds, 0), 1);
    EXPECT_FLOAT_EQ(c.view.modelMin.x, lo.x - dx);
    EXPECT_FLOAT_EQ(c.view.modelMax.x, hi.x + dx);
    EXPECT_FLOAT_EQ(c.view.modelMin.y, lo.y - dy);
    EXPECT_FLOAT_EQ(c.view.modelMax.y, hi.y + dy);
  }
}

TEST_F(ShadowWindowTest, TheShadowSettingsPageAndTheMenuShowTheSameFlags) {
  TheShadowSettings().displayFlags = 0;
  SidePanelParts& panel = window->SidePanel();
  ASSERT_EQ(panel.ShowPanelPage(3), 1);
  auto* page = qobject_cast<ShadowSettingsPage*>(panel.Pages()->currentWidget());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), "TabSheetShadows");
  EXPECT_EQ(panel.Dock()->windowTitle(), "Shadow Settings");
  // The pages keep their numbers' order round it.
  EXPECT_EQ(panel.Pages()->indexOf(page), 3);
  ASSERT_EQ(panel.ShowPanelPage(7), 1);
  EXPECT_GT(panel.Pages()->currentIndex(), 3);
  ASSERT_EQ(panel.ShowPanelPage(3), 1);
  QApplication::processEvents();

  // A menu toggle while the page is up: toggled once, the box shows it.
  QMenu* options = window->findChild<QMenu*>("MenuDisplayShadowOptions");
  ASSERT_NE(options, nullptr);
  for (QAction* a : options->actions())
    if (a->text() == "Show All Shadows as &Outlines") a->trigger();
  EXPECT_EQ(TheShadowSettings().displayFlags, kShadeOutlines);
  EXPECT_TRUE(page->FlagBox(kShadeOutlines)->isChecked());
  // A box toggles its flag; the flags are what the settings store.
  page->FlagBox(kShadeGroundOutlines)->click();
  EXPECT_EQ(TheShadowSettings().displayFlags, kShadeOutlines | kShadeGroundOutlines);
  EXPECT_EQ(program.Settings().shadowOptions, kShadeOutlines | kShadeGroundOutlines);
  Q_EMIT options->aboutToShow();
  for (QAction* a : options->actions()) {
    if (a->data().toInt() == kShadeGroundOutlines) {
      EXPECT_TRUE(a->isChecked());
    }
  }
  // Shadows only without a shaded surface: said, and kept.
  boxes.shown.clear();
  page->FlagBox(kShadeShadowsOnly)->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "There are no objects currently tagged as shaded surfaces so no shadows will appear.");
  EXPECT_TRUE(TheShadowSettings().displayFlags & kShadeShadowsOnly);
  // The annual sun path has its own box and word.
  page->AnnualBox()->click();
  EXPECT_TRUE(TheShadowSettings().displayFlags2 & kShade2AnnualSunPath);
}

// A flag set by a peer ("set.shadow.obs 1") while the shadows and the
// Shadows page are up: the page's box shows it, so that a click on the box
// turns it off, as the user reads it (the box stayed unticked and a click
// turned the peer's flag off while it looked like turning it on).
TEST_F(ShadowWindowTest, AFlagSetByAPeerShowsOnTheShadowsPage) {
  TheShadowSettings().displayFlags = 0;
  SidePanelParts& panel = window->SidePanel();
  ASSERT_EQ(panel.ShowPanelPage(3), 1);
  auto* page = qobject_cast<ShadowSettingsPage*>(panel.Pages()->currentWidget());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kShadowDisplay, 0), 1);
  QApplication::processEvents();
  ASSERT_FALSE(page->FlagBox(kShadeObstructions)->isChecked());
  ASSERT_EQ(SocketExecute({"set.shadow.obs 1"}), std::vector<int32_t>{0x8000});
  ASSERT_TRUE(TheShadowSettings().displayFlags & kShadeObstructions);
  EXPECT_TRUE(QTest::qWaitFor([&] { return page->FlagBox(kShadeObstructions)->isChecked(); }, 30000));
  page->FlagBox(kShadeObstructions)->click();
  EXPECT_FALSE(TheShadowSettings().displayFlags & kShadeObstructions);
}

TEST_F(ShadowWindowTest, ASunPathMakesRoomInTheViewUntilTheLastOneGoes) {
  TheShadowSettings().displayFlags = 0;
  TheShadowSettings().displayFlags2 = 0;
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kShadowDisplay, 0), 1);
  ASSERT_EQ(window->SidePanel().ShowPanelPage(3), 1);
  auto* page = qobject_cast<ShadowSettingsPage*>(window->SidePanel().Pages()->currentWidget());
  ASSERT_NE(page, nullptr);
  const ViewRecord& v = window->Canvas().canvas.view;
  const float fitted = v.scale.x;
  page->FlagBox(kShadeDaySunPath)->click();
  EXPECT_FLOAT_EQ(v.fillFactor, 0.5f);
  EXPECT_LT(v.scale.x, fitted * 0.8f);
  page->AnnualBox()->click();
  page->FlagBox(kShadeDaySunPath)->click();
  EXPECT_FLOAT_EQ(v.fillFactor, 0.5f);  // the annual path still needs the room
  page->AnnualBox()->click();
  EXPECT_FLOAT_EQ(v.fillFactor, 0.95f);
}

TEST_F(ShadowWindowTest, SeenFromTheSunAPointHidesItsOwnShadowAndTheViewComesBack) {
  SunPosition.SetLocation(51.5f * 0.017453292f, -0.1f * 0.017453292f, 0.0f);
  SunPosition.SetDayAndHour(172, 10.0f);
  ASSERT_EQ(window->SidePanel().ShowPanelPage(3), 1);
  auto* page = qobject_cast<ShadowSettingsPage*>(window->SidePanel().Pages()->currentWidget());
  ASSERT_NE(page, nullptr);
  Canvas3DClass& c = window->Canvas().canvas;
  const float eyeDistance = c.view.eyeDistance;
  const int kind = c.view.kind;
  page->SunViewButton()->click();
  EXPECT_TRUE(TheShadowSettings().displayFlags & kShadeSunView);
  EXPECT_TRUE(page->SunViewButton()->isChecked());
  EXPECT_EQ(c.view.kind, kPerspective);
  // A roof corner and its shadow on the ground fall on one pixel.
  ShadowProjector projector;
  projector.ResetPlane();
  projector.SetSun(SunPosition);
  const Vector3D corner{c.view.target.x + 2000.0f, c.view.target.y - 1500.0f, 3000.0f};
  const Vector3D shadow = projector.Project(corner);
  ASSERT_GT(Distance3D(corner, shadow), 1000.0f);
  float a[2], b[2];
  c.ModelToScreen(a, corner.x, corner.y, corner.z);
  c.ModelToScreen(b, shadow.x, shadow.y, shadow.z);
  EXPECT_NEAR(a[0], b[0], 1.5f);
  EXPECT_NEAR(a[1], b[1], 1.5f);
  // The Calculate menu shows it.
  QMenu* calculate = window->findChild<QMenu*>("MenuCalculate");
  ASSERT_NE(calculate, nullptr);
  Q_EMIT calculate->aboutToShow();
  QAction* item = window->findChild<QAction*>("MenuCalculateSunView");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isChecked());
  // Off again (from the menu): the eye distance the view had.
  item->trigger();
  EXPECT_FALSE(TheShadowSettings().displayFlags & kShadeSunView);
  EXPECT_FALSE(page->SunViewButton()->isChecked());
  EXPECT_FLOAT_EQ(c.view.eyeDistance, eyeDistance);
  EXPECT_EQ(c.view.kind, kPerspective);
  (void)kind;
  // 8053 looks from the sun in the view's own kind.
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, 0), 1);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, 3), 1);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSolarView, 0), 1);
  EXPECT_EQ(c.view.kind, kPerspective);
  c.ModelToScreen(a, corner.x, corner.y, corner.z);
  c.ModelToScreen(b, shadow.x, shadow.y, shadow.z);
  EXPECT_NEAR(a[0], b[0], 1.5f);
  EXPECT_NEAR(a[1], b[1], 1.5f);
}

TEST_F(ShadowWindowTest, TheRangeAndRayBoxesTakeEnterOnlyInTheirOwnDisplay) {
  ShadowSettings& s = TheShadowSettings();
  s.profileStart = 9.0f;
  ASSERT_EQ(window->SidePanel().ShowPanelPage(3), 1);
  auto* page = qobject_cast<ShadowSettingsPage*>(window->SidePanel().Pages()->currentWidget());
  ASSERT_NE(page, nullptr);
  // Not in the range display: ignored.
  page->RangeStart()->setText("7:30");
  QTest::keyClick(page->RangeStart(), Qt::Key_Return);
  EXPECT_FLOAT_EQ(s.profileStart, 9.0f);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kShadowRange, 0), 1);
  page->RangeStart()->setText("7:30");
  page->RangeStep()->setText("0");
  QTest::keyClick(page->RangeStep(), Qt::Key_Return);
  EXPECT_NEAR(s.profileStart, 7.0f + 30.5f / 60.0f, 1e-4);
  EXPECT_NEAR(s.profileStep, 1.0f / 60.0f, 1e-6);
  EXPECT_EQ(page->RangeStep()->text(), "1");
  EXPECT_EQ(page->RangeStart()->text(), "07:30");
  // Rays need a reflector to come from.
  Model3DClass& m = program.Model();
  for (int o = 0; o < m.GetObjectCount(); ++o)
    if (m.objects[o].flags & kObjSurface) m.SetObjectState(o, kTagSolarReflector);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSolarRays, 0), 1);
  ASSERT_EQ(program.Model().displayMode, 1);
  ASSERT_EQ(s.displayMode, kShadowModeRays);
  page->RaySpacing()->setText("0");
  page->RayBounces()->setText("4000");
  QTest::keyClick(page->RayBounces(), Qt::Key_Return);
  EXPECT_FLOAT_EQ(s.reflectorSpacing, 1.0f);
  EXPECT_EQ(s.rayReflections, 1025);
  EXPECT_EQ(page->RayBounces()->text(), "1025");
}

TEST_F(ShadowWindowTest, TheCalculateMenuEnablesAutonomyAndComfortByTheGrid) {
  QMenu* calculate = window->findChild<QMenu*>("MenuCalculate");
  ASSERT_NE(calculate, nullptr);
  QAction* autonomy = window->findChild<QAction*>("MenuCalculateAutonomy");
  QAction* comfort = window->findChild<QAction*>("MenuCalculateComfort");
  QAction* script = window->findChild<QAction*>("MenuCalculateScriptOutput");
  ASSERT_TRUE(autonomy && comfort && script);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, -1), 1);
  Q_EMIT calculate->aboutToShow();
  EXPECT_FALSE(autonomy->isEnabled());
  EXPECT_FALSE(comfort->isEnabled());
  EXPECT_FALSE(script->isVisible());
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
  Q_EMIT calculate->aboutToShow();
  EXPECT_TRUE(comfort->isEnabled());
  EXPECT_FALSE(autonomy->isEnabled());  // no lighting results on it
  TheGrid.header.displayFlags |= kGridLightingResults;
  Q_EMIT calculate->aboutToShow();
  EXPECT_TRUE(autonomy->isEnabled());
  TheGrid.header.displayFlags &= ~uint32_t(kGridLightingResults);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, -1), 1);
  // Lighting levels on the objects' attribute values.
  program.Model().valueChannelCodes[0] = 21;
  program.Model().displayMode = 8;
  Q_EMIT calculate->aboutToShow();
  EXPECT_TRUE(autonomy->isEnabled());
  program.Model().displayMode = 0;
  program.Model().valueChannelCodes[0] = 0;
}

// "Da&ylight Saving Time" on the Shadow Settings page sets the sun's
// daylight-saving flag; in the shadow display the sun stands where it
// stands an hour earlier without it.
TEST_F(ShadowWindowTest, DaylightSavingSetsTheSunsFlagAndTheShadowSunMovesAnHourBack) {
  const SunPositionClass saved = SunPosition;
  SunPosition.SetDaylightSaving(0);
  SunPosition.SetDayAndHour(172, 10.0f);
  SidePanelParts& panel = window->SidePanel();
  ASSERT_EQ(panel.ShowPanelPage(3), 1);
  auto* page = qobject_cast<ShadowSettingsPage*>(panel.Pages()->currentWidget());
  ASSERT_NE(page, nullptr);
  QCheckBox* box = page->DaylightSavingBox();
  EXPECT_EQ(box->text(), "Da&ylight Saving Time");
  EXPECT_EQ(box->toolTip(), "Increment local time by one hour");
  EXPECT_FALSE(box->isChecked());
  // Outside the shadow display too the flag follows the box.
  ASSERT_EQ(Do(cmd::kDisplayMode, 0), 1);
  box->click();
  EXPECT_EQ(SunPosition.daylightSaving, 1);
  box->click();
  ASSERT_EQ(SunPosition.daylightSaving, 0);
  // In the shadow display: 10 o'clock summer time is 9 o'clock by the sun.
  ASSERT_EQ(Do(cmd::kDisplayMode, 1), 1);
  SunPositionClass nine = SunPosition;
  nine.SetDayAndHour(172, 9.0f);
  box->click();
  EXPECT_EQ(SunPosition.daylightSaving, 1);
  EXPECT_FLOAT_EQ(SunPosition.hour, 10.0f);
  EXPECT_NEAR(SunPosition.azimuth, nine.azimuth, 1e-5);
  EXPECT_NEAR(SunPosition.altitude, nine.altitude, 1e-5);
  SunPosition = saved;
}

// Display > Show Element Detail checks the level in force as it opens: the
// item picked, and "&None" for a level of 0 or less.
TEST_F(ShadowWindowTest, ShowElementDetailChecksTheLevelInForce) {
  QMenu* detail = window->findChild<QMenu*>("MenuDisplayElementDetail");
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->title(), "Show &Element Detail");
  const struct {
    const char* item;
    const char* caption;
    int level;
  } kLevels[] = {{"MenuDetailPartial", "&Partial", 1},
                 {"MenuDetailFull", "&Full", 2},
                 {"MenuDetailNodes", "&Show Nodes", 9},
                 {"MenuDetailNone", "&None", 0}};
  auto checkedOnly = [&](const char* expected) {
    Q_EMIT detail->aboutToShow();
    for (const auto& row : kLevels) {
      QAction* a = window->findChild<QAction*>(row.item);
      EXPECT_EQ(a->isChecked(), std::string(row.item) == expected) << row.item << " for " << expected;
    }
  };
  for (const auto& row : kLevels) {
    QAction* item = window->findChild<QAction*>(row.item);
    ASSERT_NE(item, nullptr) << row.item;
    EXPECT_EQ(item->text(), row.caption);
    item->trigger();
    EXPECT_EQ(program.Model().elementDetail, row.level);
    checkedOnly(row.item);
  }
  program.Model().elementDetail = -1;
  checkedOnly("MenuDetailNone");
}

}  // namespace

// A peer tags only the house's east wall as a solar reflector over the
// socket. Sydney (33.9 S, 151.2 E, clock of 150 E), 21 December, 10:30:
// solar time = 10:30 + 4 min x 1.2 deg + the equation of time (about +2 min)
// = about 10:37, an hour angle of about -21 deg, so the sun stands east of
// north-south and the wall (normal +x) faces it. Its rays come from the east
// and are mirrored back east, so in plan every ray lies east of the wall.
TEST_F(ShadowWindowTest, AnEastWallTaggedByAPeerSendsItsRaysEastInTheMorning) {
  TheShadowSettings().displayFlags = 0;
  const float rad = 0.017453292f;
  SunPosition.SetLocation(-33.9f * rad, 151.2f * rad, 150.0f * rad);
  SunPosition.SetNorthAngle(0.0f, -1);
  SunPosition.SetDayAndHour(355, 10.5f);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, 0), 1);  // plan
  Model3DClass& m = program.Model();
  const int wall = 3;
  PlaneEquation plane;
  m.GetObjectPlane(wall, plane);
  ASSERT_NEAR(plane.Normal().x, 1.0f, 1e-5f);
  for (int o = 0; o < m.GetObjectCount(); ++o) ASSERT_FALSE(m.IsObjectStateSet(o, kTagSolarReflector)) << o;

  ASSERT_EQ(SocketExecute({"set.object.tag 3 256 1"}), std::vector<int32_t>{0x8000});
  ASSERT_TRUE(m.IsObjectStateSet(wall, kTagSolarReflector));
  boxes.shown.clear();
  ASSERT_EQ(Do(cmd::kSolarRays, 0), 1);
  const QImage rays = Canvas();
  Keep(window->grab().toImage(), "solar-rays-east-wall.png");
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(TheShadowSettings().displayMode, kShadowModeRays);

  // East on the screen: the side a step along +x goes to.
  Canvas3DClass& c = window->Canvas().canvas;
  const Vector3D corner = m.nodes[m.objects[wall].firstNode].position;
  float at[2], east[2];
  c.ModelToScreen(at, corner.x, corner.y, corner.z);
  c.ModelToScreen(east, corner.x + 1000.0f, corner.y, corner.z);
  ASSERT_GT(std::fabs(east[0] - at[0]), 10.0f);
  const float side = east[0] > at[0] ? 1.0f : -1.0f;
  const QRgb yellow = ToQRgb(TColor(clYellow));
  int drawn = 0, west = 0;
  for (int y = 0; y < rays.height(); ++y)
    for (int x = 0; x < rays.width(); ++x)
      if ((rays.pixel(x, y) & 0xFFFFFF) == (yellow & 0xFFFFFF)) {
        ++drawn;
        west += (float(x) - at[0]) * side < -2.0f;
      }
  EXPECT_GT(drawn, 500);
  EXPECT_EQ(west, 0);
}

// The solar rays stay on while a peer opens other models over the socket,
// and every redraw draws them for the model now open: a model with tagged
// reflectors shows its rays and nothing is said; one without any says it
// has none (in the error log, the peer's messages going there) and the
// shadows come back.
TEST_F(ShadowWindowTest, APeerOpeningAModelKeepsTheSolarRaysWhileItHasReflectors) {
  Model3DClass& m = program.Model();
  for (int o = 0; o < m.GetObjectCount(); ++o)
    if (m.objects[o].flags & kObjSurface) m.SetObjectState(o, kTagSolarReflector);
  const std::string tagged = olx::testing::TestFolder() + "/tagged.olx";
  ASSERT_TRUE(program.SaveModelFileAs(tagged));
  ASSERT_EQ(Do(cmd::kSolarRays, 0), 1);
  Canvas();
  const QRgb yellow = ToQRgb(TColor(clYellow));

  ASSERT_EQ(SocketExecute({"model.load " + tagged}), std::vector<int32_t>{0x8000});
  EXPECT_GT(CountColour(Canvas(), yellow), 500);
  EXPECT_EQ(TheShadowSettings().displayMode, kShadowModeRays);
  EXPECT_FALSE(ErrorLogHolds(*window, "No solar reflectors found."));

  const std::string plain = olx::testing::SourceDir() + "/data/samples/box_room.olx";
  ASSERT_EQ(SocketExecute({"model.load " + plain}), std::vector<int32_t>{0x8000});
  EXPECT_EQ(CountColour(Canvas(), yellow), 0);
  EXPECT_TRUE(ErrorLogHolds(*window, "No solar reflectors found."));
  EXPECT_EQ(TheShadowSettings().displayMode, kShadowModeShadows);
  EXPECT_EQ(m.displayMode, 1);
}
