// The wheel over the OpenGL window's settings pages (real main window,
// Xvfb): a track bar that lies under the pointer as the page scrolls keeps
// its value and leaves the wheel to the page; a bar the user clicked first
// still moves with the wheel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLSettingsWheelTest : test_support::MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall");
  }
  // One notch of the wheel, turned towards the user; whether the target
  // took it (an event left unaccepted goes on to the page, which scrolls).
  static bool WheelDown(QWidget* target) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
    return e.isAccepted();
  }
};

TEST_F(OpenGLSettingsWheelTest, ABarUnderThePointerKeepsItsValueWhileThePageScrolls) {
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  auto* pages = w.findChild<QTabWidget*>("PageControlRender");
  ASSERT_NE(pages, nullptr);
  pages->setCurrentIndex(1);  // "&Analysis"
  auto* speed = w.findChild<QSlider*>("TrackBarAnimation");
  ASSERT_NE(speed, nullptr);
  ASSERT_EQ(speed->value(), 4);  // the default animation speed
  ASSERT_FALSE(speed->hasFocus());

  EXPECT_FALSE(WheelDown(speed)) << "the bar kept the wheel from the page";
  EXPECT_EQ(speed->value(), 4) << "the speed was changed by scrolling the page";

  // Chosen by a click first, the bar takes the wheel itself.
  w.activateWindow();
  speed->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return speed->hasFocus(); }, 5000));
  EXPECT_TRUE(WheelDown(speed));
  EXPECT_NE(speed->value(), 4);
}

}  // namespace
}  // namespace olx::app
