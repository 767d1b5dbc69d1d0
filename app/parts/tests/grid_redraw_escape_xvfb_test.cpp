// Esc pressed on the keyboard while the main window redraws a grid shaded in
// 100 bands (the sample house's grid): the drawing processes no events, yet
// it hears the key from the X server and stops between rows, and the status
// line it set is cleared. A key already held when a redraw starts does not
// stop it; the next redraw without Esc is drawn to the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QThread>

#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/escape.h"
#include "common/settings.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct GridRedrawEscapeTest : MainWindowTest {
  ColourScaleSettings keptScale = TheColourScale;
  QString xdotool = QStandardPaths::findExecutable("xdotool");

  void SetUp() override {
    MainWindowTest::SetUp();
    if (xdotool.isEmpty()) GTEST_SKIP() << "needs xdotool";
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
    QApplication::processEvents();
  }
  void TearDown() override {
    if (!xdotool.isEmpty()) Key("keyup");
    TheColourScale = keptScale;
    MainWindowTest::TearDown();
  }
  // The Esc key pressed or let go on the X server, as a keyboard would.
  void Key(const char* action) {
    QProcess::execute(xdotool, {action, "Escape"});  // waits; runs no events here
  }
  // Waits, without processing events, until the server reports the key so.
  static bool KeyIs(int down) {
    QElapsedTimer t;
    t.start();
    while (EscapeKeyState() != down) {
      if (t.elapsed() > 20000) return false;
      QThread::msleep(5);
    }
    return true;
  }
};

TEST_F(GridRedrawEscapeTest, EscDuringABandedRedrawStopsItBetweenRows) {
  if (EscapeKeyState() < 0) GTEST_SKIP() << "the X server cannot be asked for the keyboard";
  TheColourScale.kind = 0;
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const int rows = TheGrid.header.rows, cols = TheGrid.header.cols;
  ASSERT_GT(rows, 8);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) TheGrid.SetValue(c, r, 100.0f * float(c) / float(cols - 1), 0);
  TheGrid.header.displayMin = 0.0f;
  TheGrid.header.displayMax = 100.0f;
  TheGrid.header.contourStep = 1.0f;  // 100 bands: the status line and bar are used
  TheGrid.header.displayFlags = kGridShowShading | kGridShowContours;
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);

  // Esc goes down on the server once a quarter of the rows is drawn, and
  // the drawing is held past one poll interval so that its next row asks.
  std::vector<int> seen;
  bool pressAt25 = true, pressed = false;
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
    seen.push_back(v);
    if (pressAt25 && !pressed && v >= 25) {
      pressed = true;
      Key("keydown");
      ASSERT_TRUE(KeyIs(1));
      QThread::msleep(kEscapePollIntervalMs + 20);
    }
  });
  TheModelLegend.Invalidate();
  window->RedrawCanvas();
  ASSERT_TRUE(pressed);
  ASSERT_FALSE(seen.empty());
  EXPECT_LT(seen.back(), 100) << "the drawing went on to its last row";
  Key("keyup");
  ASSERT_TRUE(KeyIs(0));
  QApplication::processEvents();  // the key's own events reach the window now
  EXPECT_EQ(window->PanelText(3), "") << "the status line set by the drawing is cleared";
  EXPECT_TRUE(bar->isHidden());

  // A key held from before the redraw began is not a new press: drawn whole.
  Key("keydown");
  ASSERT_TRUE(KeyIs(1));
  seen.clear();
  pressAt25 = false;
  window->RedrawCanvas();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  Key("keyup");
  ASSERT_TRUE(KeyIs(0));
  QApplication::processEvents();

  // And with no key at all, the redraw is drawn to its end.
  seen.clear();
  window->RedrawCanvas();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
}

}  // namespace
