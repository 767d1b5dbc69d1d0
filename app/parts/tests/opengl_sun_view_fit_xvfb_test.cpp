// "View From Sun Pos" on the OpenGL window's Analysis page looks at the
// model from the sun (Xvfb): the small house in Sydney at 10:30 on 21
// December, the sun high in the north-east. The whole house is in the
// picture: none of its walls or roof runs off an edge.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include <cstdlib>

#include "app/parts/tests/opengl_window_open.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app::sun_view_fit_test {
namespace {

struct OpenGLSunViewFitTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
};

// Pixels of the house's walls and roof (browns and brick reds) on the
// picture's edges; the legend at the top right is left out.
int HouseOnTheEdges(const QImage& image) {
  const int w = image.width(), h = image.height();
  auto house = [&](int x, int y) {
    if (x > w - 160 && y < 260) return 0;
    const QColor c = image.pixelColor(x, y);
    return c.red() > 100 && c.red() > c.green() + 30 && c.blue() < 100 ? 1 : 0;
  };
  int count = 0;
  for (int x = 0; x < w; ++x) count += house(x, 1) + house(x, h - 2);
  for (int y = 0; y < h; ++y) count += house(1, y) + house(w - 2, y);
  return count;
}

TEST_F(OpenGLSunViewFitTest, TheViewFromTheSunShowsTheWholeHouse) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  ASSERT_TRUE(test_support::ConnectPeer(program));
  ASSERT_EQ(test_support::PeerExecute(program, "set.date 21 12"), olx::dde::kAcknowledged);
  ASSERT_EQ(test_support::PeerExecute(program, "set.time 10.5"), olx::dde::kAcknowledged);
  w.Pages()->setCurrentIndex(1);
  auto* button = qobject_cast<QAbstractButton*>(w.Settings().Control("ButtonSunView"));
  ASSERT_NE(button, nullptr);
  button->click();
  ASSERT_TRUE(gl.HasDisplayFlag(kGLSunView));
  gl.Redraw(1);
  QTest::qWait(200);
  const QImage picture = w.Panel()->grabFramebuffer();
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) picture.save(QString(dir) + "/opengl-sun-view.png");
  // The eye stands on the line from the model towards the sun.
  const Vector3D toEye = gl.view.eye - gl.view.target;
  EXPECT_GT(toEye.z, 0.0f);
  EXPECT_EQ(HouseOnTheEdges(picture), 0) << "the house runs off the picture";
}

}  // namespace
}  // namespace olx::app::sun_view_fit_test
