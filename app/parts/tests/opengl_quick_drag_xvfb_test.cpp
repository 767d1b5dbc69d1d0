// A quick drag in the OpenGL view (Xvfb): the mouse release that ends it can
// be dispatched by the Esc poll of the drag's last fast frame; the full
// frame it asks for still follows, with surfaces and the legend, instead
// of the fast outline frame staying on screen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <cstdlib>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLQuickDragTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
};

// The legend's top band is yellow; a fast frame draws no legend.
int YellowPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) {
      const QRgb p = image.pixel(x, y);
      n += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80;
    }
  return n;
}

TEST_F(OpenGLQuickDragTest, TheReleaseInsideTheLastFastFrameStillBringsTheFullFrame) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  GLPanel* panel = w.Panel();
  gl.Redraw(1);
  QTest::qWait(100);
  const QImage before = panel->grabFramebuffer();
  ASSERT_GT(YellowPixels(before), 50);
  const QPoint from = panel->rect().center();
  QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, from);
  for (int i = 1; i <= 3; ++i) {
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(10 * i, 10 * i)),
                     panel->mapToGlobal(QPointF(from + QPoint(10 * i, 10 * i))), Qt::NoButton, Qt::RightButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
  }
  // The release waits in the queue while the next fast frame is drawn.
  QTest::qWait(150);
  const QPoint to = from + QPoint(40, 40);
  QCoreApplication::postEvent(panel, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(to), panel->mapToGlobal(QPointF(to)),
                                                     Qt::RightButton, Qt::NoButton, Qt::NoModifier));
  gl.Redraw(0);
  QTest::qWait(800);
  EXPECT_EQ(gl.mouseFlags, 0);
  const QImage after = panel->grabFramebuffer();
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) after.save(QString(dir) + "/opengl-after-quick-drag.png");
  EXPECT_GT(YellowPixels(after), 50);
}

}  // namespace
}  // namespace olx::app
