// The OpenGL window's Display page as the user sees it (Xvfb): the clip-axis
// button ("Axis") stands in the section plane's row beside its bar, and
// covers neither the group's title nor the "Fog Display" row.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLDisplayPageLayoutTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

TEST_F(OpenGLDisplayPageLayoutTest, TheAxisButtonStandsBesideTheSectionBar) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  auto* axis = w.findChild<QToolButton*>("SpeedButtonClip");
  auto* bar = w.findChild<QSlider*>("TrackBarSection");
  auto* section = w.findChild<QCheckBox*>("CheckSectionPlane");
  auto* fog = w.findChild<QCheckBox*>("CheckButtonFog");
  ASSERT_TRUE(axis && bar && section && fog);
  auto* group = qobject_cast<QGroupBox*>(bar->parentWidget());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(axis->parentWidget(), group);
  QTest::qWait(50);
  const QRect a = axis->geometry(), b = bar->geometry();
  EXPECT_TRUE(axis->isVisibleTo(group));
  // In the bar's row, to its right.
  EXPECT_GE(a.left(), b.right()) << a.left() << " " << b.right();
  EXPECT_LE(a.top(), b.center().y());
  EXPECT_GE(a.bottom(), b.center().y());
  // Clear of the title and of the other rows' boxes.
  EXPECT_GE(a.top(), group->contentsRect().top());
  EXPECT_FALSE(a.intersects(fog->geometry()));
  EXPECT_FALSE(a.intersects(section->geometry()));
  EXPECT_LE(a.right(), group->width());
}

}  // namespace
}  // namespace olx::app
