// The OpenGL window's status line while the sun animation runs (Xvfb): the
// state word " Animating..." is shown whole, not cut to "Animating.." by a
// box narrower than the word in the status line's font.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLStatusStateWidthTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
};

TEST_F(OpenGLStatusStateWidthTest, TheAnimatingWordIsShownWhole) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Pages()->setCurrentIndex(1);
  auto* hourly = qobject_cast<QAbstractButton*>(w.Settings().Control("Button1"));
  ASSERT_NE(hourly, nullptr);
  QString word;
  int room = -1, needed = 0;
  QTimer::singleShot(600, [&] {
    for (QLabel* label : w.statusBar()->findChildren<QLabel*>())
      if (label->text() == QStringLiteral(" Animating...")) {
        word = label->text();
        room = label->contentsRect().width();
        needed = label->fontMetrics().horizontalAdvance(word);
      }
    hourly->click();  // the second click stops it
  });
  QTest::mouseClick(hourly, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.SunAnimating(); }, 15000));
  ASSERT_EQ(word.toStdString(), " Animating...") << "a status label showed the state word";
  EXPECT_GE(room, needed) << "the label has room for the whole word";
}

}  // namespace
}  // namespace olx::app
