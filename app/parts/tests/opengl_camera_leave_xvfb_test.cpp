// Leaving a changed camera tab for the model tab (Xvfb), with "&Prompt Save
// Changes" on: "Update changes to camera 'View_1' ?" answered Yes stores the
// view into the camera and the window goes on to the model tab, showing the
// model view it had before the camera was made; the camera keeps the
// changed view for its tab.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <cstdlib>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLCameraLeaveTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

double Apart(const Vector3D& a, const Vector3D& b) {
  return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) + double(a.z - b.z) * (a.z - b.z));
}

TEST_F(OpenGLCameraLeaveTest, YesStoresTheCameraAndTheModelTabShowsTheModelView) {
  boxes.answers = {kResultOk, kResultYes};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  gl.SetOption(kGLOptPromptSave, true);
  auto* strip = w.findChild<QTabBar*>();
  ASSERT_NE(strip, nullptr);
  const Vector3D modelEye = gl.view.eye;
  AnswerPrompts();
  typedFor["Create New Camera"] = "View 1";
  auto* newButton = w.findChild<QPushButton*>("ButtonNew");
  ASSERT_NE(newButton, nullptr);
  newButton->click();
  ASSERT_EQ(strip->count(), 2);
  ASSERT_EQ(strip->currentIndex(), 1);
  EXPECT_EQ(strip->tabText(1).toStdString(), "View_1");
  // A right drag turns the camera's view about the model.
  GLPanel* panel = w.Panel();
  const QPoint from = panel->rect().center();
  QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, from);
  for (int i = 1; i <= 4; ++i) {
    const QPointF at(from + QPoint(30 * i, 0));
    QMouseEvent move(QEvent::MouseMove, at, panel->mapToGlobal(at), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
  }
  QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, from + QPoint(120, 0));
  const Vector3D cameraEye = gl.view.eye;
  ASSERT_GT(Apart(cameraEye, modelEye), 100.0) << "the drag did not move the camera";
  strip->setCurrentIndex(0);
  QTest::qWait(200);
  std::string asked;
  for (const std::string& a : boxes.asked) asked += a + "\n";
  ASSERT_TRUE(boxes.Saw("Update changes to camera 'View_1' ?")) << asked;
  EXPECT_EQ(strip->currentIndex(), 0) << "the tab strip went back to the camera";
  EXPECT_LT(Apart(gl.view.eye, modelEye), 1.0) << "the model tab does not show the model view";
  // The camera took the changed view: its tab shows it again.
  strip->setCurrentIndex(1);
  QTest::qWait(200);
  EXPECT_LT(Apart(gl.view.eye, cameraEye), 1.0);
}

}  // namespace
}  // namespace olx::app
