// The material library closed with "&Close" while the OpenGL window shows a
// stored camera's tab (Xvfb): the window goes back to the model view; closed
// by Esc (cancelled) it keeps the camera's view.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <cstdlib>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/geometry.h"
#include "libraries/editors/material_editor.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct MaterialLibraryCameraViewTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

TEST_F(MaterialLibraryCameraViewTest, OkTakesAStoredCameraViewBackToTheModelViewAndCancelKeepsIt) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  gl.SetOption(kGLOptPromptSave, false);
  auto* strip = w.findChild<QTabBar*>();
  ASSERT_NE(strip, nullptr);
  AnswerPrompts();
  typedFor["Create New Camera"] = "View 1";
  auto* newButton = w.findChild<QPushButton*>("ButtonNew");
  ASSERT_NE(newButton, nullptr);
  newButton->click();
  ASSERT_EQ(strip->currentIndex(), 1);
  // A right drag turns the view about the model; "Sa&ve Changes" keeps it
  // in the camera.
  GLPanel* panel = w.Panel();
  const QPoint from = panel->rect().center();
  QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, from);
  for (int i = 1; i <= 4; ++i) {
    const QPointF at(from + QPoint(30 * i, 0));
    QMouseEvent move(QEvent::MouseMove, at, panel->mapToGlobal(at), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
  }
  QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, from + QPoint(120, 0));
  w.UpdateCamera();
  const Vector3D cameraEye = gl.view.eye;

  // Cancelled: nothing changes.
  test_support::WhenShown<TFormMaterials>([](TFormMaterials* form) { static_cast<QDialog*>(form)->reject(); });
  Do(cmd::kMaterialLibrary);
  QTest::qWait(100);
  EXPECT_LT(Distance3D(gl.view.eye, cameraEye), 1.0) << "a cancelled library moved the view";

  // OK: the model view again.
  test_support::WhenShown<TFormMaterials>([](TFormMaterials* form) { form->ButtonClose->click(); });
  Do(cmd::kMaterialLibrary);
  QTest::qWait(100);
  // The model view the window starts a model with: straight over the
  // model's centre (5000, 4500), not at the camera's eye.
  EXPECT_GT(Distance3D(gl.view.eye, cameraEye), 100.0) << "the window still shows the camera's view";
  EXPECT_NEAR(gl.view.eye.x, 5000.0, 1.0);
  EXPECT_NEAR(gl.view.eye.y, 4500.0, 1.0);
  EXPECT_GT(gl.view.eye.z, gl.view.target.z + 1000.0);
}

}  // namespace
}  // namespace olx::app
