// The main window's place kept across a restart under a window manager
// (openbox on the test's own X server): the window put at a place, closed,
// and built again from what was stored, stands where it stood, its frame
// and all, and stores the same place again.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <string>

#include "app/parts/tests/window_manager_ready.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window_settings.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"

namespace olx::app {
namespace {

struct MainWindowPlaceTest : test_support::MainWindowTest {
  QProcess manager;
  void SetUp() override {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) GTEST_SKIP() << "openbox is not installed";
    MainWindowTest::SetUp();
    // Only a window manager draws title bars: without one the frame and the
    // client stand at the same place and nothing could creep.
    manager.start(openbox, {});
    ASSERT_TRUE(manager.waitForStarted(5000));
    if (!test_support::WindowManagerFrames()) GTEST_SKIP() << "no window manager framed a window";
  }
  void TearDown() override {
    if (window) MainWindowTest::TearDown();
    test_support::StopWindowManager(manager);
  }
  // Shows the window and waits for its frame from the window manager.
  void ShowFramed(MainWindow& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(test_support::FramedAndPlaced(w))
        << "the window manager gave no title bar";
  }
  // The frame put at a place, as a user drags it by its title bar.
  static void Place(MainWindow& w, int left, int top) {
    w.windowHandle()->setFramePosition(QPoint(left, top));
    (void)QTest::qWaitFor([&] { return test_support::WindowFrame(w).topLeft() == QPoint(left, top); }, 5000);
  }
};

TEST_F(MainWindowPlaceTest, TheWindowComesBackWhereItStoodAfterARestart) {
  window->resize(900, 620);
  ShowFramed(*window);
  Place(*window, 300, 200);
  const QPoint frameBefore = test_support::WindowFrame(*window).topLeft();
  const QSize sizeBefore = window->size();
  window->close();
  const std::string stored = ReadSetting(orielux_settings::kMainWindow);
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(stored.c_str(), "%d %d %d %d", &left, &top, &width, &height), 4) << stored;
  // Left and top of the window's frame, the size of what it holds.
  EXPECT_EQ(QPoint(left, top), frameBefore) << stored;
  EXPECT_EQ(QSize(width, height), sizeBefore) << stored;

  // Three starts in a row: the window stays put, the stored text with it.
  for (int start = 0; start < 3; ++start) {
    window.reset();
    window = std::make_unique<MainWindow>(program, ReadStartupSettings(false, "/o", "/s", 16));
    ShowFramed(*window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return test_support::WindowFrame(*window).topLeft() == frameBefore; }, 5000))
        << "start " << start << ": frame at " << test_support::WindowFrame(*window).x() << "," << test_support::WindowFrame(*window).y()
        << ", stored " << stored;
    EXPECT_EQ(window->size(), sizeBefore);
    window->close();
    EXPECT_EQ(ReadSetting(orielux_settings::kMainWindow), stored) << "start " << start;
  }
}

}  // namespace
}  // namespace olx::app
