// The view from the sun in the real main window: turning the view by hand
// (a right-button drag, another view kind) leaves it and gives back the eye
// distance, a pan and the perspective kind keep it; in context-help mode the
// Shadow Settings page's boxes open the page's help and change nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>

#include "analysis/solar/shadow_options.h"
#include "commands/command_ids.h"
#include "app/command_line.h"
#include "app/window/help_tools_parts.h"
#include "common/widgets/help_window.h"
#include "app/window/key_routing.h"
#include "app/window/main_window.h"
#include "analysis/solar/ui/shadow_settings_page.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/sun_position.h"
#include "testing/test_folder.h"

using namespace olx::app;
using olx::HelpWindow;
using namespace olx::app::test_support;
namespace fs = std::filesystem;

namespace {

struct SunViewWindowTest : MainWindowTest {
  ShadowSettings kept = TheShadowSettings();
  ShadowSettingsPage* page = nullptr;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    const std::string path = olx::testing::TestFolder() + "/house.olx";
    fs::copy_file(olx::testing::SourceDir() + "/data/samples/small_house.olx", path,
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(program.RunCommandLine(JoinArguments({path}), [](int, int) {}), 1);
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, 3), 1);
    SunPosition.SetLocation(51.5f * 0.017453292f, -0.1f * 0.017453292f, 0.0f);
    SunPosition.SetDayAndHour(172, 10.0f);
    ASSERT_EQ(window->SidePanel().ShowPanelPage(3), 1);
    page = window->findChild<ShadowSettingsPage*>("TabSheetShadows");
    ASSERT_NE(page, nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    TheShadowSettings() = kept;
    MainWindowTest::TearDown();
  }
  bool SunViewOn() const { return (TheShadowSettings().displayFlags & kShadeSunView) != 0; }
  ViewRecord& View() { return window->Canvas().canvas.view; }
  // A drag of 60 pixels to the right with the button held throughout.
  void Drag(Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = window->View();
    const QPointF from(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), button, button, mods);
    QApplication::sendEvent(w, &press);
    for (int step = 1; step <= 6; ++step) {
      const QPointF at = from + QPointF(10.0 * step, 0.0);
      QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, button, mods);
      QApplication::sendEvent(w, &move);
    }
    const QPointF to = from + QPointF(60.0, 0.0);
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), button, Qt::NoButton, mods);
    QApplication::sendEvent(w, &release);
  }
};

TEST_F(SunViewWindowTest, TurningTheViewByHandLeavesTheViewFromTheSun) {
  const float eyeDistance = View().eyeDistance;
  page->SunViewButton()->click();
  ASSERT_TRUE(SunViewOn());
  const float sunAzimuth = View().azimuth;

  // A pan with the middle button and a turn with Ctrl keep it.
  Drag(Qt::MiddleButton);
  EXPECT_TRUE(SunViewOn());
  Drag(Qt::RightButton, Qt::ControlModifier);
  EXPECT_TRUE(SunViewOn());

  // A plain right-button turn leaves it: the button comes up, the eye
  // distance comes back and the drag turns on from there.
  page->SunViewButton()->click();
  page->SunViewButton()->click();
  ASSERT_TRUE(SunViewOn());
  Drag(Qt::RightButton);
  EXPECT_FALSE(SunViewOn());
  EXPECT_FALSE(page->SunViewButton()->isChecked());
  EXPECT_FLOAT_EQ(View().eyeDistance, eyeDistance);
  EXPECT_NE(View().azimuth, sunAzimuth);

  // Another perspective keeps it, any other view kind leaves it.
  page->SunViewButton()->click();
  ASSERT_TRUE(SunViewOn());
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, 3), 1);
  EXPECT_TRUE(SunViewOn());
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, 0), 1);
  EXPECT_FALSE(SunViewOn());
  EXPECT_EQ(View().kind, 0);
  EXPECT_FLOAT_EQ(View().eyeDistance, eyeDistance);
}

TEST_F(SunViewWindowTest, InContextHelpModeTheShadowBoxesOpenTheirHelpAndChangeNothing) {
  const ShadowSettings before = TheShadowSettings();
  const bool daylight = SunPosition.daylightSaving != 0;
  struct Click {
    const char* what;
    std::function<QAbstractButton*()> box;
  };
  const Click clicks[] = {
      {"the outlines box", [this] { return page->FlagBox(kShadeOutlines); }},
      {"the daily sun path box", [this] { return page->FlagBox(kShadeDaySunPath); }},
      {"the annual sun path box", [this] { return page->AnnualBox(); }},
      {"the daylight-saving box", [this] { return page->DaylightSavingBox(); }},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.what);
    program.Dispatcher().DoCommand(cmd::kContextHelp, 0);
    ASSERT_EQ(program.Dispatcher().ContextHelpMode(), 1);
    QAbstractButton* box = c.box();
    ASSERT_NE(box, nullptr);
    const bool shown = box->isChecked();
    box->click();
    EXPECT_EQ(program.Dispatcher().ContextHelpMode(), 0);
    HelpWindow* help = window->HelpTools()->Help();
    ASSERT_NE(help, nullptr);
    EXPECT_NE(help->CurrentPage().find("technical/panels/shadows.htm"), std::string::npos);
    EXPECT_EQ(box->isChecked(), shown);
    EXPECT_EQ(TheShadowSettings().displayFlags, before.displayFlags);
    EXPECT_EQ(TheShadowSettings().displayFlags2, before.displayFlags2);
    EXPECT_EQ(SunPosition.daylightSaving != 0, daylight);
  }
  EXPECT_TRUE(boxes.asked.empty());
  // Out of help mode the box works again.
  page->FlagBox(kShadeOutlines)->click();
  EXPECT_NE(TheShadowSettings().displayFlags & kShadeOutlines, before.displayFlags & kShadeOutlines);
}

TEST(SunViewKeys, AnArrowKeyWithoutCtrlLeavesTheViewFromTheSunBeforeTheViewMoves) {
  QWidget window;
  CommandDispatcher d;
  Canvas3DClass view;
  view.SetCanvasSize(200, 100);
  KeyRouter router(&window, d, &view);
  std::vector<std::string> steps;
  router.leaveSunView = [&] { steps.push_back("leave"); };
  router.storeView = [&] { steps.push_back("store"); };
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {Qt::Key_Left, Qt::NoModifier, {"leave", "store"}},
      {Qt::Key_Down, Qt::ShiftModifier, {"leave", "store"}},
      {Qt::Key_Up, Qt::ControlModifier, {"store"}},  // Ctrl keeps it
      {Qt::Key_Home, Qt::NoModifier, {"store"}},     // not an arrow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    steps.clear();
    QTest::keyClick(&window, c.key, c.mods);
    EXPECT_EQ(steps, c.expected);
  }
}

}  // namespace
