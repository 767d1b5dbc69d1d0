// The OpenGL window's settings pages as the user sees them (Xvfb): every
// control of the Display and Analysis pages fits the panel's width, so no
// caption ("Foreground Colour" beside "Background Colour") is cut and no
// sideways scrolling is needed; the Analysis page's site shows its degrees
// with the degree sign, as the main window's tool bar does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLSidePanelTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

TEST_F(OpenGLSidePanelTest, EveryControlOfBothPagesFitsThePanel) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  auto* pages = w.findChild<QTabWidget*>("PageControlRender");
  ASSERT_NE(pages, nullptr);
  for (int i = 0; i < pages->count(); ++i) {
    SCOPED_TRACE(pages->tabText(i).toStdString());
    pages->setCurrentIndex(i);
    QTest::qWait(50);
    auto* scroll = qobject_cast<QScrollArea*>(pages->widget(i));
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    const QWidget* viewport = scroll->viewport();
    int buttons = 0;
    for (const QAbstractButton* b : scroll->widget()->findChildren<QAbstractButton*>()) {
      if (!b->isVisibleTo(scroll->widget())) continue;
      ++buttons;
      const QPoint right = b->mapTo(viewport, QPoint(b->width() - 1, 0));
      const int needed = b->sizeHint().width();
      EXPECT_LE(right.x(), viewport->width()) << b->text().toStdString();
      EXPECT_GE(b->width(), needed) << b->text().toStdString() << " is cut";
    }
    EXPECT_GT(buttons, 5);
  }
}

TEST_F(OpenGLSidePanelTest, TheSiteLabelsShowTheDegreeSign) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  auto* latitude = w.findChild<QLabel*>("LabelLatitude");
  auto* longitude = w.findChild<QLabel*>("LabelLongitude");
  ASSERT_NE(latitude, nullptr);
  ASSERT_NE(longitude, nullptr);
  // The sample house stands in Sydney, 33.9 degrees south, 151.2 east.
  EXPECT_EQ(latitude->text(), QString::fromUtf8("-33.9\u00B0"));
  EXPECT_TRUE(longitude->text().startsWith(QString::fromUtf8("151.2\u00B0"))) << longitude->text().toStdString();
}

}  // namespace
}  // namespace olx::app
