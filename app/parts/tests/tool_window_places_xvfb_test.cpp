// The places of the main program's own windows kept across restarts under a
// window manager (openbox on the test's own X server): the results window
// and the Find dialog, put somewhere, closed, and the program started twice
// more, stand where they stood, title bar and all, and store the same place
// again (neither creeping down nor up by the title bar's height).
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <string>

#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/window/find_dialog.h"
#include "app/window/side_panel_parts.h"
#include "app/parts/tests/window_manager_ready.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window_settings.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"

namespace olx::app {
namespace {

struct ToolWindowPlaceTest : test_support::MainWindowTest {
  QProcess manager;
  void SetUp() override {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) GTEST_SKIP() << "openbox is not installed";
    MainWindowTest::SetUp();
    // Without a window manager frame and client stand at the same place.
    manager.start(openbox, {});
    ASSERT_TRUE(manager.waitForStarted(5000));
    if (!test_support::WindowManagerFrames()) GTEST_SKIP() << "no window manager framed a window";
    boxes.answer = kResultOk;  // "Recalculate now?" before the results window opens
  }
  void TearDown() override {
    if (window) MainWindowTest::TearDown();
    test_support::StopWindowManager(manager);
  }
  // A new start of the program's window from the stored settings.
  void Restart() {
    window.reset();
    window = std::make_unique<MainWindow>(program, ReadStartupSettings(false, "/o", "/s", 16));
    program.Messages().SetPresenter(&boxes);  // the new window put its own boxes in
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  static bool Framed(QWidget& w) {
    return test_support::FramedAndPlaced(w);
  }
  static bool FrameAt(QWidget& w, QPoint at) {
    return QTest::qWaitFor([&] { return test_support::WindowFrame(w).topLeft() == at; }, 5000);
  }
  static QString Where(QWidget& w) {
    return QString("frame at %1,%2").arg(test_support::WindowFrame(w).x()).arg(test_support::WindowFrame(w).y());
  }
  TFormGraph& Results() { return window->Part<ResultsParts>()->Window(); }
  QWidget& FindBox() {
    window->Find()->Open();
    return *window->Find()->Dialog();
  }
};

TEST_F(ToolWindowPlaceTest, TheResultsWindowComesBackWhereItStoodAfterTwoRestarts) {
  Restart();
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ASSERT_TRUE(Framed(Results())) << "the window manager gave no title bar";
  const QPoint frame(300, 200);
  Results().windowHandle()->setFramePosition(frame);
  ASSERT_TRUE(FrameAt(Results(), frame)) << Where(Results()).toStdString();
  const QSize size = Results().size();
  Results().close();
  const std::string stored = ReadSetting(orielux_settings::kGraphWindow);
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(stored.c_str(), "%d %d %d %d", &left, &top, &width, &height), 4) << stored;
  // The frame's left and top, the size of what it holds.
  EXPECT_EQ(QPoint(left, top), frame) << stored;
  EXPECT_EQ(QSize(width, height), size) << stored;

  for (int start = 1; start <= 2; ++start) {
    Restart();
    ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
    ASSERT_TRUE(Framed(Results()));
    EXPECT_TRUE(FrameAt(Results(), frame)) << "start " << start << ": " << Where(Results()).toStdString();
    EXPECT_EQ(Results().size(), size) << "start " << start;
    Results().close();
    EXPECT_EQ(ReadSetting(orielux_settings::kGraphWindow), stored) << "start " << start;
  }
}

TEST_F(ToolWindowPlaceTest, TheFindDialogComesBackWhereItStoodAfterTwoRestarts) {
  Restart();
  ASSERT_EQ(window->SidePanel().ShowPanelPage(1), 1);
  QWidget* box = &FindBox();
  ASSERT_TRUE(Framed(*box)) << "the window manager gave no title bar: " << box->isVisible() << " "
                            << Where(*box).toStdString() << " client " << box->geometry().y();
  const QPoint frame(500, 400);
  box->windowHandle()->setFramePosition(frame);
  ASSERT_TRUE(FrameAt(*box, frame)) << Where(*box).toStdString();
  box->close();
  for (int start = 1; start <= 2; ++start) {
    Restart();
    ASSERT_EQ(window->SidePanel().ShowPanelPage(1), 1);
    box = &FindBox();
    ASSERT_TRUE(Framed(*box));
    EXPECT_TRUE(FrameAt(*box, frame)) << "start " << start << ": " << Where(*box).toStdString();
    box->close();
    // "FindX" holds the top and "FindY" the left, of the frame.
    EXPECT_NEAR(ReadSettingFloat(orielux_settings::kFindX), frame.y(), 0.5) << "start " << start;
    EXPECT_NEAR(ReadSettingFloat(orielux_settings::kFindY), frame.x(), 0.5) << "start " << start;
  }
}

}  // namespace
}  // namespace olx::app
