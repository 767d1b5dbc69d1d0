// Ticking "Daily Sun Path" on the OpenGL window's Analysis page fits the
// view to the model with the path (Xvfb): the small house in Sydney at noon
// on 21 December, when the sun stands about 79 degrees high, nearly over
// the top of the path's hemisphere (radius 0.6 x the model's diagonal). The
// yellow sun ball must be in the picture, and nothing of the path may run
// off its top edge or a side.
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

namespace olx::app {
namespace {

struct OpenGLSunPathFitTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
};

// The sun ball (1, 1, 0) and the path's olive (0.5, 0.5, 0) lines and
// labels: red and green alike and well above blue.
bool SunPathColour(QRgb c) {
  return qRed(c) > 90 && std::abs(qRed(c) - qGreen(c)) < 40 && qBlue(c) + 60 < qRed(c);
}
bool SunBall(QRgb c) { return qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) < 80; }

TEST_F(OpenGLSunPathFitTest, TickingTheDailyPathFitsTheWholeArcInTheView) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  w.resize(1000, 700);
  ASSERT_TRUE(test_support::ConnectPeer(program));
  ASSERT_EQ(test_support::PeerExecute(program, "set.date 21 12"), olx::dde::kAcknowledged);
  ASSERT_EQ(test_support::PeerExecute(program, "set.time 12"), olx::dde::kAcknowledged);
  w.Pages()->setCurrentIndex(1);
  QTest::qWait(100);
  auto* box = qobject_cast<QAbstractButton*>(w.Settings().Control("CheckBoxSunPath"));
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  ASSERT_TRUE(box->isChecked());
  ASSERT_TRUE(gl.HasDisplayFlag(kGLDailySunPath));
  gl.Redraw(1);
  QTest::qWait(100);
  const QImage picture = w.Panel()->grabFramebuffer();
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) picture.save(QString(dir) + "/opengl-sun-path-fit.png");
  ASSERT_FALSE(picture.isNull());

  int ball = 0, topRows = 0, sideColumns = 0, pathPixels = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb c = picture.pixel(x, y);
      ball += SunBall(c) && x < picture.width() - 120;  // the grid legend's yellow stands at the right
      if (SunPathColour(c)) {
        ++pathPixels;
        topRows += y < 3;
        sideColumns += x < 3 || x >= picture.width() - 3;
      }
    }
  EXPECT_GT(ball, 20) << "the noon sun is in the picture";
  EXPECT_GT(pathPixels, 200) << "the path is drawn";
  EXPECT_EQ(topRows, 0) << "nothing of the path runs off the top edge";
  EXPECT_EQ(sideColumns, 0) << "nor off a side";
}

}  // namespace
}  // namespace olx::app
