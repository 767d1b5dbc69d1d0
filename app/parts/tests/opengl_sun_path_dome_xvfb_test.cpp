// Ticking "Daily Sun Path" fits the OpenGL view to the model with its sun
// path (Xvfb): the path's dome, a horizon circle of 0.6 times the model
// diagonal about the model's foot and its top, lies whole within the field
// of view, in perspective and after F5 (plan), so that no arc is cut off at
// the top or the sides.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLSunPathDomeTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("site_with_neighbours");
  }
};

// The largest angle, in degrees, at the eye between the line of sight and a
// point of the dome (72 points of the horizon circle and the top).
double WidestDomeAngle(const GLViewRecord& v) {
  const double dx = double(v.extentsMax.x) - v.extentsMin.x, dy = double(v.extentsMax.y) - v.extentsMin.y,
               dz = double(v.extentsMax.z) - v.extentsMin.z;
  const double r = 0.6 * std::sqrt(dx * dx + dy * dy + dz * dz);
  const double cx = (double(v.extentsMax.x) + v.extentsMin.x) / 2, cy = (double(v.extentsMax.y) + v.extentsMin.y) / 2;
  const double sx = double(v.target.x) - v.eye.x, sy = double(v.target.y) - v.eye.y, sz = double(v.target.z) - v.eye.z;
  const double sight = std::sqrt(sx * sx + sy * sy + sz * sz);
  double widest = 0.0;
  auto take = [&](double x, double y, double z) {
    const double px = x - v.eye.x, py = y - v.eye.y, pz = z - v.eye.z;
    const double cosine = (px * sx + py * sy + pz * sz) / (sight * std::sqrt(px * px + py * py + pz * pz));
    widest = std::max(widest, std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / 3.14159265358979);
  };
  for (int i = 0; i < 72; ++i) {
    const double a = 2.0 * 3.14159265358979 * i / 72;
    take(cx + r * std::cos(a), cy + r * std::sin(a), 0.0);
  }
  take(cx, cy, r);
  return widest;
}

// The narrower half of the field of view, in degrees: the vertical half
// angle, or the horizontal one, tan(h) = aspect x tan(v), when the panel is
// narrower than high.
double HalfField(const GLViewRecord& v) {
  const double vertical = v.fieldOfView / 2.0 * 3.14159265358979 / 180.0;
  const double horizontal = std::atan(double(v.aspect) * std::tan(vertical));
  return std::min(vertical, horizontal) * 180.0 / 3.14159265358979;
}

TEST_F(OpenGLSunPathDomeTest, TheWholeDomeIsInViewAfterTheFitAndInPlan) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  auto* daily = w.findChild<QCheckBox*>("CheckBoxSunPath");
  ASSERT_NE(daily, nullptr);
  ASSERT_FALSE(daily->isChecked());
  daily->click();
  QTest::qWait(200);
  ASSERT_TRUE(gl.HasDisplayFlag(kGLDailySunPath));
  EXPECT_LE(WidestDomeAngle(gl.view), HalfField(gl.view)) << "perspective, field " << gl.view.fieldOfView;
  QTest::keyClick(&w, Qt::Key_F5);
  QTest::qWait(200);
  ASSERT_EQ(gl.view.viewMode, kGLPlan);
  EXPECT_LE(WidestDomeAngle(gl.view), HalfField(gl.view)) << "plan, field " << gl.view.fieldOfView;
}

}  // namespace
}  // namespace olx::app
