// The "Near Clip" and "Far Clip" boxes of the OpenGL window follow every new
// depth range (Xvfb): a drag, wheel steps or a key that moves the camera
// with "Auto-Optimise Depth" on gives the view new clipping distances, and
// the boxes show them, not the distances of the last fit.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>
#include <functional>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLDepthBoxesTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
};

void RightDrag(GLPanel* panel) {
  const QPoint from = panel->rect().center();
  QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, from);
  for (int i = 1; i <= 4; ++i) {
    const QPointF at(from + QPoint(25 * i, -8 * i));
    QMouseEvent move(QEvent::MouseMove, at, panel->mapToGlobal(at), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
  }
  QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, from + QPoint(100, -32));
}

// Five steps of the wheel away from the user: the field of view narrows.
void WheelIn(GLPanel* panel) {
  const QPointF at = panel->rect().center();
  for (int i = 0; i < 5; ++i) {
    QWheelEvent wheel(at, panel->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(panel, &wheel);
  }
}

TEST_F(OpenGLDepthBoxesTest, TheClipBoxesShowTheDepthRangeAfterADragAWheelStepAndAKey) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  ASSERT_TRUE(gl.HasOption(kGLOptAutoDepth));
  auto* nearBox = w.findChild<QLineEdit*>("EditNearClip");
  auto* farBox = w.findChild<QLineEdit*>("EditFarClip");
  ASSERT_NE(nearBox, nullptr);
  ASSERT_NE(farBox, nullptr);
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"right drag (orbit)", [&] { RightDrag(w.Panel()); }},
      {"wheel (zoom in)", [&] { WheelIn(w.Panel()); }},
      {"Home (the whole model again)", [&] { QTest::keyClick(&w, Qt::Key_Home); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float nearBefore = gl.view.nearDistance, farBefore = gl.view.farDistance;
    c.act();
    QTest::qWait(300);
    ASSERT_TRUE(nearBefore != gl.view.nearDistance || farBefore != gl.view.farDistance) << "the depth range stayed";
    EXPECT_GT(gl.view.nearDistance, 0.1f);
    // The boxes hold millimetres with one decimal.
    EXPECT_NEAR(nearBox->text().toDouble(), gl.view.nearDistance, 0.051) << nearBox->text().toStdString();
    EXPECT_NEAR(farBox->text().toDouble(), gl.view.farDistance, 0.051) << farBox->text().toStdString();
  }
}

// The wall colour of the small house in the plan view, as pixels counted.
int HousePixels(GLPanel* panel) {
  const QImage image = panel->grabFramebuffer();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.red() > 120 && c.green() > 60 && c.green() < 140 && c.blue() < 110;
    }
  return n;
}

// In plan the eye stands a hundred view distances above the model: a near
// clip typed below 1 mm (kept as 0) leaves no depth to tell the model from
// the cleared background, and the next depth update brings the near plane
// back to the model instead of keeping the 0.
TEST_F(OpenGLDepthBoxesTest, ANearClipOfZeroInPlanIsLiftedByTheNextDepthUpdate) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  QTest::keyClick(&w, Qt::Key_F5);
  ASSERT_EQ(gl.view.viewMode, 0);
  gl.Redraw(1);
  const int shown = HousePixels(w.Panel());
  ASSERT_GT(shown, 1000) << "the roof seen from above";
  auto* nearBox = w.findChild<QLineEdit*>("EditNearClip");
  auto* depth = w.findChild<QPushButton*>("ButtonDepthBuffer");
  ASSERT_NE(nearBox, nullptr);
  ASSERT_NE(depth, nullptr);
  nearBox->setFocus();
  nearBox->selectAll();
  QTest::keyClicks(nearBox, "0.5");
  QTest::keyClick(nearBox, Qt::Key_Return);
  ASSERT_EQ(gl.view.nearDistance, 0.0f) << "typed below 1: kept as 0";
  depth->click();
  EXPECT_GT(gl.view.nearDistance, 0.1f);
  EXPECT_NEAR(nearBox->text().toDouble(), gl.view.nearDistance, 0.051) << nearBox->text().toStdString();
  gl.Redraw(1);
  EXPECT_GT(HousePixels(w.Panel()), shown / 2) << "the model is drawn again";
  // A fit in plan does the same.
  nearBox->setFocus();
  nearBox->selectAll();
  QTest::keyClicks(nearBox, "0");
  QTest::keyClick(nearBox, Qt::Key_Return);
  ASSERT_EQ(gl.view.nearDistance, 0.0f);
  QTest::keyClick(&w, Qt::Key_F5);
  EXPECT_GT(gl.view.nearDistance, 0.1f);
}

}  // namespace
}  // namespace olx::app
