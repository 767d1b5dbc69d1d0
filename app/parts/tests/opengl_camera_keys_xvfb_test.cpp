// The camera keys of the OpenGL view on the shipped hall, pressed in the
// view on a real context (Xvfb), measured against the camera's own figures
// by hand: Left and Right turn the perspective view by 10 degrees (1 with
// Shift) onto whole steps, keeping the eye at its distance; Ctrl+Left moves
// the target across the view by 5 text sizes (0.5 with Shift and Ctrl);
// Ctrl+PageDown dollies forwards by 2 text sizes along the view; PageDown
// and PageUp held on narrow and widen the field of view to 0.01 and 160
// degrees and no further.
#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <cstdlib>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/geometry.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLCameraKeysTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "hall.olx");
  }
};

constexpr double kKeyStepDegree = 3.14159265358979323846 / 180.0;

// How far `angle` (radians) is from a whole number of `step` degrees.
double KeyStepOff(double angle, double step) {
  const double steps = angle / (step * kKeyStepDegree);
  return std::fabs(steps - std::round(steps));
}

TEST_F(OpenGLCameraKeysTest, TurnMoveDollyAndZoomKeysTakeTheirStepsInTheView) {
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  gl.SetOption(kGLOptAutoDepth, false);
  gl.MoveCamera(3, 0);  // perspective
  ASSERT_EQ(gl.view.viewMode, kGLPerspective);
  GLPanel* panel = w.Panel();
  panel->setFocus();
  // A start off the steps: 33.3 degrees round.
  gl.view.azimuth = float(33.3 * kKeyStepDegree);
  gl.PlaceEye(1.0f);
  const double distance = Distance3D(gl.view.eye, gl.view.target);

  QTest::keyClick(panel, Qt::Key_Right);
  EXPECT_NEAR(gl.view.azimuth / kKeyStepDegree, 40.0, 1e-3);
  QTest::keyClick(panel, Qt::Key_Left);
  QTest::keyClick(panel, Qt::Key_Left);
  EXPECT_NEAR(gl.view.azimuth / kKeyStepDegree, 20.0, 1e-3);
  gl.view.azimuth = float(20.4 * kKeyStepDegree);
  QTest::keyClick(panel, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_NEAR(gl.view.azimuth / kKeyStepDegree, 21.0, 1e-3);
  EXPECT_LT(KeyStepOff(gl.view.azimuth, 1.0), 1e-4);
  QTest::keyClick(panel, Qt::Key_Up);
  EXPECT_LT(KeyStepOff(gl.view.altitude, 10.0), 1e-4) << gl.view.altitude / kKeyStepDegree;
  EXPECT_NEAR(Distance3D(gl.view.eye, gl.view.target), distance, distance * 1e-4) << "the eye keeps its distance";

  // Across the view: perpendicular to the line of sight in plan, by 5 sizes
  // (0.5 with Shift and Ctrl).
  for (const auto& [mods, sizes] : {std::pair{Qt::KeyboardModifiers(Qt::ControlModifier), 5.0},
                                    std::pair{Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier), 0.5}}) {
    SCOPED_TRACE(sizes);
    const Vector3D before = gl.view.target;
    const double size = gl.view.textSize;
    const double sx = gl.view.target.x - gl.view.eye.x, sy = gl.view.target.y - gl.view.eye.y;
    QTest::keyClick(panel, Qt::Key_Left, mods);
    const double dx = gl.view.target.x - before.x, dy = gl.view.target.y - before.y;
    EXPECT_NEAR(std::hypot(dx, dy), sizes * size, 1e-2 * size);
    EXPECT_NEAR(dx * sx + dy * sy, 0.0, 1e-3 * std::hypot(sx, sy) * size) << "across the view";
    EXPECT_NEAR(gl.view.target.z, before.z, 1e-3);
    EXPECT_GT(sx * dy - sy * dx, 0.0) << "to the left of the line of sight";
  }

  // Ctrl+PageDown: forwards along the line of sight by 2 sizes, the eye too.
  {
    const Vector3D eye = gl.view.eye, target = gl.view.target;
    const double size = gl.view.textSize;
    const double far = gl.view.farDistance;
    QTest::keyClick(panel, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_NEAR(Distance3D(gl.view.target, target), 2 * size, 1e-2 * size);
    EXPECT_NEAR(Distance3D(gl.view.eye, eye), 2 * size, 1e-2 * size);
    const double sight = Distance3D(target, eye);
    const double along = ((gl.view.target.x - target.x) * (target.x - eye.x) + (gl.view.target.y - target.y) * (target.y - eye.y) +
                          (gl.view.target.z - target.z) * (target.z - eye.z)) / sight;
    EXPECT_NEAR(along, 2 * size, 1e-2 * size) << "forwards";
    EXPECT_NEAR(gl.view.farDistance, std::max(far - 2 * size, double(gl.view.nearDistance) + 1.0), 1e-2 * size);
  }

  // The field of view: PageDown narrows by 1.05 a press, PageUp widens (1.15
  // with Shift); 80 presses with Shift take it past either end.
  const double fov = gl.view.fieldOfView;
  QTest::keyClick(panel, Qt::Key_PageDown);
  EXPECT_NEAR(gl.view.fieldOfView, fov / 1.05, 1e-3 * fov);
  QTest::keyClick(panel, Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_NEAR(gl.view.fieldOfView, fov / 1.05 * 1.15, 1e-3 * fov);
  for (int i = 0; i < 80; ++i) QTest::keyClick(panel, Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_FLOAT_EQ(gl.view.fieldOfView, 0.01f);
  for (int i = 0; i < 80; ++i) QTest::keyClick(panel, Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_FLOAT_EQ(gl.view.fieldOfView, 160.0f);
}

}  // namespace
}  // namespace olx::app
