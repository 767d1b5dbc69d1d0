// The camera of the real OpenGL window as the graphics library holds it
// (Xvfb): after a frame, the projection, model-view and viewport read back
// from the context are those worked out here by hand from the view's field
// of view, panel size, near and far distances, eye, target and up vector:
// up is y in plan and for a steep perspective (85 degrees), z otherwise; a
// near distance of 0 draws with 1.0. The keys then move the camera by the
// steps the view codes give.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app::projection_readback_test {
namespace {

constexpr double kPi = 3.14159265358979;
using Matrix = std::array<double, 16>;  // column-major

struct OpenGLProjectionReadbackTest : test_support::MainWindowTest {
  KeyModifiers held;
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    boxes.answers = {kResultOk};
  }
  OpenGLWindow& OpenView() {
    OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
    w.Renderer().SetOption(kGLOptAnimated, false);
    w.Renderer().modifierSource = [this] { return held; };
    return w;
  }
};

struct Vec {
  double x, y, z;
};
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Unit(Vec a) {
  const double n = std::sqrt(Dot(a, a));
  return {a.x / n, a.y / n, a.z / n};
}
Vec Of(const Vector3D& v) { return {v.x, v.y, v.z}; }

// A symmetric perspective frustum, as any textbook gives it.
Matrix Perspective(double fovDegrees, double aspect, double zNear, double zFar) {
  const double f = 1.0 / std::tan(fovDegrees * kPi / 360.0);
  Matrix m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  m[11] = -1.0;
  m[14] = 2.0 * zFar * zNear / (zNear - zFar);
  return m;
}

// The eye at `eye` looking at `centre` with `up` towards the top.
Matrix LookAt(Vec eye, Vec centre, Vec up) {
  const Vec f = Unit(Sub(centre, eye));
  const Vec s = Unit(Cross(f, up));
  const Vec u = Cross(s, f);
  Matrix m{};
  m[0] = s.x, m[4] = s.y, m[8] = s.z;
  m[1] = u.x, m[5] = u.y, m[9] = u.z;
  m[2] = -f.x, m[6] = -f.y, m[10] = -f.z;
  m[12] = -Dot(s, eye), m[13] = -Dot(u, eye), m[14] = Dot(f, eye);
  m[15] = 1.0;
  return m;
}

void ExpectMatrix(const Matrix& seen, const Matrix& expected, const char* what) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(seen[std::size_t(i)], expected[std::size_t(i)], 2e-4 * std::max(1.0, std::fabs(expected[std::size_t(i)])))
        << what << " element " << i;
}

struct ReadBack {
  Matrix projection{}, modelView{};
  GLint viewport[4] = {};
};

ReadBack Draw(OpenGLWindow& w) {
  w.Renderer().Redraw(1);
  QTest::qWait(50);
  ReadBack r;
  w.Panel()->makeCurrent();
  glGetDoublev(GL_PROJECTION_MATRIX, r.projection.data());
  glGetDoublev(GL_MODELVIEW_MATRIX, r.modelView.data());
  glGetIntegerv(GL_VIEWPORT, r.viewport);
  w.Panel()->doneCurrent();
  return r;
}

TEST_F(OpenGLProjectionReadbackTest, TheContextHoldsTheViewsProjectionAndLookAt) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  ASSERT_TRUE(test_support::ConnectPeer(program));
  auto* nearBox = qobject_cast<QLineEdit*>(w.Settings().Control("EditNearClip"));
  ASSERT_NE(nearBox, nullptr);
  struct Case {
    const char* what;
    std::function<void()> act;
    Vec up;
    double nearUsed;  // 0: the view's near distance
  };
  const Case cases[] = {
      {"F8 perspective", [&] { QTest::keyClick(&w, Qt::Key_F8); }, {0, 0, 1}, 0},
      {"F5 plan", [&] { QTest::keyClick(&w, Qt::Key_F5); }, {0, 1, 0}, 0},
      {"F7 front", [&] { QTest::keyClick(&w, Qt::Key_F7); }, {0, 0, 1}, 0},
      {"F6 side", [&] { QTest::keyClick(&w, Qt::Key_F6); }, {0, 0, 1}, 0},
      {"perspective 85 degrees up",
       [&] { ASSERT_EQ(test_support::PeerExecute(program, "opengl.persp 30 85"), olx::dde::kAcknowledged); },
       {0, 1, 0}, 0},
      {"perspective 30 degrees up",
       [&] { ASSERT_EQ(test_support::PeerExecute(program, "opengl.persp 30 30"), olx::dde::kAcknowledged); },
       {0, 0, 1}, 0},
      {"a near distance of 0 typed into its box",
       [&] {
         w.Pages()->setCurrentIndex(0);
         nearBox->setFocus();
         nearBox->selectAll();
         QTest::keyClicks(nearBox, "0");
         QTest::keyClick(nearBox, Qt::Key_Return);
       },
       {0, 0, 1}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    const ReadBack r = Draw(w);
    const GLViewRecord& v = gl.view;
    const int width = r.viewport[2], height = r.viewport[3];
    EXPECT_EQ(r.viewport[0], 0);
    EXPECT_EQ(r.viewport[1], 0);
    const double ratio = w.Panel()->devicePixelRatioF();
    EXPECT_EQ(width, int(std::lround(w.Panel()->width() * ratio)));
    EXPECT_EQ(height, int(std::lround(w.Panel()->height() * ratio)));
    if (c.nearUsed > 0) {
      EXPECT_EQ(v.nearDistance, 0.0f) << "a near distance of 0 stays 0";
    }
    const double zNear = c.nearUsed > 0 ? c.nearUsed : double(v.nearDistance);
    ASSERT_GT(zNear, 0.1);
    ExpectMatrix(r.projection, Perspective(v.fieldOfView, double(width) / height, zNear, v.farDistance), "projection");
    ExpectMatrix(r.modelView, LookAt(Of(v.eye), Of(v.target), c.up), "model-view");
  }
}

// Keys in the view, each from a fresh perspective fit: the angle steps of
// 10 degrees (1 with Shift) land on whole multiples of the step, the field
// of view steps by 1.05 (1.15 with Shift), Ctrl with Page Down moves eye and
// target 2 sizes forward (20 with Shift).
TEST_F(OpenGLProjectionReadbackTest, TheKeysStepTheCameraByTheViewCodesSteps) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  ASSERT_TRUE(test_support::ConnectPeer(program));
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  const double degree = kPi / 180.0;
  auto angleOnStep = [](double angle, double step) {
    const double k = angle / step;
    return std::fabs(k - std::round(k)) < 1e-3;
  };
  struct Case {
    const char* what;
    Qt::Key key;
    bool shift, ctrl;
  };
  const Case cases[] = {{"Left", Qt::Key_Left, false, false},        {"Shift+Right", Qt::Key_Right, true, false},
                        {"Up", Qt::Key_Up, false, false},            {"Shift+Down", Qt::Key_Down, true, false},
                        {"Page Down", Qt::Key_PageDown, false, false}, {"Shift+Page Up", Qt::Key_PageUp, true, false},
                        {"Ctrl+Page Down", Qt::Key_PageDown, false, true},
                        {"Ctrl+Shift+Page Down", Qt::Key_PageDown, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTest::keyClick(&w, Qt::Key_F8);
    // An orbit first, so that the angles are off any step.
    ASSERT_EQ(test_support::PeerExecute(program, "opengl.persp 33.3 27.7"), olx::dde::kAcknowledged);
    w.Panel()->setFocus();
    ASSERT_TRUE(w.Panel()->hasFocus());
    const GLViewRecord v0 = gl.view;
    held = {c.shift, c.ctrl};
    Qt::KeyboardModifiers mods;
    if (c.shift) mods |= Qt::ShiftModifier;
    if (c.ctrl) mods |= Qt::ControlModifier;
    QTest::keyClick(w.Panel(), c.key, mods);
    held = {};
    const GLViewRecord& v = gl.view;
    const double step = (c.shift ? 1.0 : 10.0) * degree;
    switch (c.key) {
      case Qt::Key_Left:
      case Qt::Key_Right:
        EXPECT_TRUE(angleOnStep(v.azimuth, step)) << v.azimuth / degree;
        EXPECT_NEAR(std::fabs(v.azimuth - v0.azimuth), step, step / 2 + 1e-4);
        break;
      case Qt::Key_Up:
      case Qt::Key_Down:
        EXPECT_TRUE(angleOnStep(v.altitude, step)) << v.altitude / degree;
        EXPECT_NEAR(std::fabs(v.altitude - v0.altitude), step, step / 2 + 1e-4);
        break;
      default:
        if (!c.ctrl) {
          const double factor = c.shift ? 1.15 : 1.05;
          EXPECT_NEAR(v.fieldOfView, c.key == Qt::Key_PageDown ? v0.fieldOfView / factor : v0.fieldOfView * factor,
                      1e-3);
        } else {
          const double move = 2.0 * v0.textSize * (c.shift ? 10.0 : 1.0);
          const Vec d{v.eye.x - v0.eye.x, v.eye.y - v0.eye.y, v.eye.z - v0.eye.z};
          EXPECT_NEAR(std::sqrt(Dot(d, d)), move, 1e-3 * move);
          EXPECT_GT(Dot(Unit(d), Unit(Sub(Of(v0.target), Of(v0.eye)))), 0.9999) << "forward along the line of sight";
          EXPECT_NEAR(v.target.x - v0.target.x, d.x, 0.5);
          EXPECT_NEAR(v.target.z - v0.target.z, d.z, 0.5);
          EXPECT_EQ(v.fieldOfView, v0.fieldOfView);
        }
    }
  }
}

}  // namespace
}  // namespace olx::app::projection_readback_test
