// Shadows, sun paths and the wind rose in the real main window over the
// sample house: the shadow display draws the house's shadows for the
// morning, noon and afternoon of the summer solstice, the Shadow Options
// menu switches its flags, the kinds of the shadow display toggle, and the
// prevailing-winds command draws the rose (saying so when no climate is
// loaded). With ORIELUX_PICTURE_DIR set the pictures are kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "analysis/solar/climate.h"
#include "analysis/solar/shadow_projection.h"
#include "analysis/solar/ui/prevailing_winds_dialog.h"
#include "analysis/solar/wind_rose.h"
#include "app/command_ids.h"
#include "app/command_line.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/shadow_view_parts.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/program_paths.h"
#include "common/sun_position.h"
#include "testing/test_folder.h"

using namespace olx::app;
namespace fs = std::filesystem;

using namespace olx::app::test_support;

namespace {

// Drives the real main window and judges the result by pixels of the grabbed canvas and by the
// state the commands leave behind. Each test starts from a fresh copy of the sample house, opened
// through the command line and turned to the axonometric view. Commands go through the dispatcher,
// which answers 1 when it has handled them, and then the canvas, the shadow settings, the model's
// display mode or the recorded message boxes are examined. The shadow settings are shared by the
// whole process, so they are copied at construction and put back in TearDown.
struct ShadowWindowTest : MainWindowTest {
  ShadowSettings kept = TheShadowSettings();

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    const std::string path = olx::testing::TestFolder() + "/house.olx";
    // The program opens a copy in the test folder, not the sample in the source tree. Without
    // overwrite_existing, copy_file would throw when an earlier test has left a house.olx there.
    fs::copy_file(olx::testing::SourceDir() + "/data/samples/small_house.olx", path,
                  fs::copy_options::overwrite_existing);
    // A fatal failure here keeps the test body from running, so no test works on an empty model.
    ASSERT_EQ(program.RunCommandLine(JoinArguments({path}), [](int, int) {}), 1);
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, 4), 1);  // axonometric
    QApplication::processEvents();
  }
  void TearDown() override {
    TheShadowSettings() = kept;
    MainWindowTest::TearDown();
  }
  // Pending events run first, so that repaints queued by the last command are in the picture. The
  // fixed RGB32 format lets two grabs be compared pixel by pixel.
  QImage Canvas() {
    QApplication::processEvents();
    return window->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The mask drops the alpha byte, so 0xFF808080 and 0x00808080 count as the same colour.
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
  // With the flags cleared, the pictures hold no optional overlays, and triggering the sun path
  // item later can only switch it on.
  TheShadowSettings().displayFlags = 0;
  // The factor turns degrees into radians: 51.5 becomes about 0.8988.
  SunPosition.SetLocation(51.5f * 0.017453292f, -0.1f * 0.017453292f, 0.0f);
  const QRgb shadow = ToQRgb(TColor(program.Model().shadowColour));
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kDisplayMode, 0), 1);
  // Some pixels may have the shadow colour without any shadow display, so they are counted first
  // in mode 0 and serve as the baseline.
  const int before = CountColour(Canvas(), shadow);
  std::vector<QImage> pictures;
  for (float hour : {9.0f, 12.0f, 15.0f}) {
    // May ends on day 151 of a common year, so day 172 is 21 June.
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
  // Counts the checkable items; separators and plain commands add nothing.
  for (QAction* a : options->actions()) flags += a->isCheckable() ? 1 : 0;
  EXPECT_EQ(flags, 13);
  // The text has to match with its mnemonic mark. If no item matches, nothing is triggered and the
  // flag check below fails.
  for (QAction* a : options->actions())
    if (a->text() == "Display 3D &Sun Path") a->trigger();
  EXPECT_TRUE(TheShadowSettings().displayFlags & kShadeDaySunPath);
  const QImage withPath = Canvas();
  // The sun still stands at 15:00 from the last turn of the loop, so pictures[2] is the matching
  // picture without the path.
  EXPECT_NE(withPath, pictures[2]);
  Keep(window->grab().toImage(), "shadows-1500-sun-path.png");
}

TEST_F(ShadowWindowTest, TheKindsToggleAndAProjectionWithoutASelectionSaysSo) {
  Model3DClass& m = program.Model();
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kShadowRange, 0), 1);
  EXPECT_EQ(m.displayMode, 1);
  EXPECT_EQ(TheShadowSettings().displayMode, kShadowModeProfile);
  // The same command a second time switches the display off again: the model's mode goes 0, 1, 0.
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kShadowRange, 0), 1);
  EXPECT_EQ(m.displayMode, 0);
  boxes.shown.clear();
  // Nothing has been selected. The command still answers 1, and the failure is reported through a
  // message box.
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSolarProjection, 0), 1);
  QApplication::processEvents();
  ASSERT_FALSE(boxes.shown.empty());
  // rfind with position 0 tests whether the message begins with this text.
  EXPECT_EQ(boxes.shown.back().rfind("Shadow projection failed.", 0), 0u);
  EXPECT_EQ(TheShadowSettings().displayMode, kShadowModeShadows);
}

TEST_F(ShadowWindowTest, PrevailingWindsWithoutAClimateSaysSoAndShowsTheRose) {
  // Queued before the command, so that it can accept the dialog while the command is still busy
  // with it.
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
  // Counts the pairs of direction and speed class with a share above zero; at least 17 are needed,
  // so a nearly empty rose fails.
  int sectors = 0;
  for (int d = 0; d < WindRose::kDirections; ++d)
    for (int c = 0; c < WindRose::kSpeedClasses; ++c) sectors += TheWindRose().shares[d][c] > 0.0f;
  EXPECT_GT(sectors, 16);
  Keep(window->grab().toImage(), "wind-rose.png");
}

}  // namespace
