// Stencil shadows in the OpenGL view on a model with a ground surface
// (Xvfb): the site with its neighbours, Display Shadows on the Analysis page
// at 14:00 on 21 March in London, surfaces not shaded: the buildings'
// shadows darken the ground. The program's Esc poll and status line inside
// the frame paint other windows; the shadow pass must still draw into the
// view's own framebuffer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include <cstdlib>

#include "app/parts/tests/opengl_window_open.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/sun_position.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_stencil_shadows.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLGroundShadowsTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("site_with_neighbours");
  }
};

// Every other pixel of every other row that is clearly darker in `a` than
// in `b`.
int Darker(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height() && y < b.height(); y += 2)
    for (int x = 0; x < a.width() && x < b.width(); x += 2) n += qGray(a.pixel(x, y)) + 20 < qGray(b.pixel(x, y));
  return n;
}

TEST_F(OpenGLGroundShadowsTest, TheBuildingsShadowsDarkenTheGround) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  w.resize(1000, 700);
  // From above the side the shadows fall to.
  ASSERT_TRUE(test_support::ConnectPeer(program));
  ASSERT_EQ(test_support::PeerExecute(program, "set.date 21 3"), olx::dde::kAcknowledged);
  ASSERT_EQ(test_support::PeerExecute(program, "set.time 14"), olx::dde::kAcknowledged);
  ASSERT_EQ(test_support::PeerExecute(program, "opengl.persp 45 40"), olx::dde::kAcknowledged);
  QTest::qWait(100);
  w.Pages()->setCurrentIndex(1);
  gl.Redraw(1);
  QTest::qWait(100);
  const QImage without = w.Panel()->grabFramebuffer();
  qobject_cast<QAbstractButton*>(w.Settings().Control("ButtonShadows"))->click();
  ASSERT_TRUE(gl.HasDisplayFlag(kGLShadows));
  gl.Redraw(1);
  QTest::qWait(100);
  const QImage with = w.Panel()->grabFramebuffer();
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) {
    with.save(QString(dir) + "/opengl-ground-shadows.png");
    without.save(QString(dir) + "/opengl-ground-no-shadows.png");
  }
  EXPECT_GT(w.Shadows().volumesDrawn, 0);
  EXPECT_GT(Darker(with, without), 2000);
}

}  // namespace
}  // namespace olx::app
