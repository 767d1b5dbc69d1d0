// opengl.persp from another program over the real socket (Xvfb): the
// azimuth and altitude it gives place the eye as view.persp does for the
// model view, above the model for a positive altitude, from the perspective
// view and from plan alike.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/parts/tests/peer_texts.h"
#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"
#include "testing/serve_while.h"

namespace olx::app {
namespace {

constexpr int32_t kPerspAck = olx::dde::kAcknowledged;

constexpr auto& SendPeerTexts = test_support::ExecuteAsPeer;

struct OpenGLPeerPerspTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

// From the perspective view and from plan, "opengl.persp 30 45" looks at the
// model from 45 degrees above the ground, 30 degrees round in plan from the
// x axis (the model view's angles after "view.persp 30 45").
TEST_F(OpenGLPeerPerspTest, ThePerspectiveWordPutsTheEyeAboveTheModel) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Renderer().SetOption(kGLOptAnimated, false);
  const DrawGLClass& gl = w.Renderer();
  for (const char* from : {"opengl.persp", "opengl.plan"}) {
    SCOPED_TRACE(from);
    ASSERT_EQ(SendPeerTexts({from, "opengl.persp 30 45", "opengl.red"}), (std::vector<int32_t>{kPerspAck, kPerspAck, kPerspAck}));
    EXPECT_EQ(gl.view.viewMode, kGLPerspective);
    const double dx = gl.view.eye.x - gl.view.target.x, dy = gl.view.eye.y - gl.view.target.y,
                 dz = gl.view.eye.z - gl.view.target.z;
    const double plan = std::hypot(dx, dy);
    ASSERT_GT(plan, 1.0);
    // By hand: tan 45 degrees = 1, so the eye is as high above the target as
    // it is away in plan; tan 30 degrees = 0.57735.
    EXPECT_NEAR(dz / plan, 1.0, 1e-3);
    EXPECT_NEAR(dy / dx, 0.57735, 1e-3);
    EXPECT_GT(dx, 0.0);
    EXPECT_GT(gl.view.eye.z, gl.view.extentsMax.z) << "the eye is above the model, not under the ground";
  }
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) {
    QTest::qWait(200);
    w.Panel()->grabFramebuffer().save(QString(dir) + "/opengl-persp-30-45.png");
  }
}


// Pixels of the house's walls and roof (browns and brick reds) on the edge of
// the picture: the house runs out of the view there. The legend's swatches at
// the top right are left out.
int HouseOnTheEdge(const QImage& image) {
  const int w = image.width(), h = image.height();
  int count = 0;
  auto house = [&](int x, int y) {
    if (x > w - 160 && y < 260) return false;
    const QColor c = image.pixelColor(x, y);
    return c.red() > 100 && c.red() > c.green() + 30 && c.blue() < 100;
  };
  for (int x = 0; x < w; ++x) count += house(x, 1) + house(x, h - 2);
  for (int y = 0; y < h; ++y) count += house(1, y) + house(w - 2, y);
  return count;
}

// After "opengl.persp 30 40" from a peer the whole house is in the view, not
// a close-up of its roof; Home (the F key) and the tool bar's 3D keep it whole.
TEST_F(OpenGLPeerPerspTest, ThePerspectiveWordShowsTheWholeModel) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Renderer().SetOption(kGLOptAnimated, false);
  const DrawGLClass& gl = w.Renderer();
  const char* dir = std::getenv("ORIELUX_PICTURE_DIR");
  auto picture = [&](const char* name) {
    QTest::qWait(200);
    const QImage image = w.Panel()->grabFramebuffer();
    if (dir) image.save(QString(dir) + "/" + name);
    return image;
  };
  ASSERT_EQ(SendPeerTexts({"opengl.persp 30 40", "opengl.red"}), (std::vector<int32_t>{kPerspAck, kPerspAck}));
  EXPECT_GT(gl.view.eye.z, gl.view.extentsMax.z);
  EXPECT_EQ(HouseOnTheEdge(picture("opengl-persp-30-40.png")), 0);
  QTest::keyClick(w.Panel(), Qt::Key_F);
  EXPECT_EQ(HouseOnTheEdge(picture("opengl-persp-30-40-home.png")), 0);
  w.SetViewProjection(kGLPerspective, true);
  EXPECT_EQ(HouseOnTheEdge(picture("opengl-persp-30-40-3d.png")), 0);
}

}  // namespace
}  // namespace olx::app
