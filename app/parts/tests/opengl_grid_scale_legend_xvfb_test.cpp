// The OpenGL view's grid legend over the real socket (Xvfb): after another
// program locks the grid's scale with set.grid.scal, the legend's range is
// that scale, whether or not the model view drew the grid since.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/parts/tests/peer_texts.h"
#include "analysis/grid/legend.h"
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

constexpr auto& SendGridScaleTexts = test_support::ExecuteAsPeer;

struct OpenGLGridScaleLegendTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

TEST_F(OpenGLGridScaleLegendTest, TheLegendFollowsTheLockedScale) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  const int32_t ack = olx::dde::kAcknowledged;
  const std::vector<int32_t> answers =
      SendGridScaleTexts({"set.opengl.opti gri 1", "set.grid.scal 0 160 20", "opengl.red"});
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[1], ack);
  EXPECT_EQ(answers[2], ack);
  QTest::qWait(200);
  w.Panel()->update();
  QTest::qWait(200);
  EXPECT_TRUE(TheModelLegend.isSet);
  EXPECT_FLOAT_EQ(TheModelLegend.minimum, 0.0f);
  EXPECT_FLOAT_EQ(TheModelLegend.maximum, 160.0f);
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
    w.Panel()->grabFramebuffer().save(QString(dir) + "/opengl-grid-scale-legend.png");
}

}  // namespace
}  // namespace olx::app
