// The OpenGL window's status line in the real main window (Xvfb): the
// message beside the state word is in the window's own font, as the state
// word is, not in the small font of the view's overlay text.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <cstdlib>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLStatusLineFontTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

TEST_F(OpenGLStatusLineFontTest, TheMessageIsInTheWindowsFont) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  const QList<QLabel*> labels = w.statusBar()->findChildren<QLabel*>();
  const QLabel* state = nullptr;
  for (const QLabel* l : labels)
    if (l->text() == " Idle") state = l;
  ASSERT_NE(state, nullptr);
  QLabel* message = w.StatusLabel();
  ASSERT_NE(message, nullptr);
  w.ShowStatus(0, " Current view saved as bitmap.");
  EXPECT_EQ(message->text().toStdString(), " Current view saved as bitmap.");
  EXPECT_EQ(message->font(), state->font());
  EXPECT_EQ(message->fontInfo().pixelSize(), state->fontInfo().pixelSize());
  // The overlay's text is still measured in the view's font (height 9 + 1).
  EXPECT_EQ(w.MeasureFont().pixelSize(), 10);
}

}  // namespace
}  // namespace olx::app
