// The analysis grid as another program fills it over the real socket
// (Xvfb): a 12 x 11 plan grid with its values, the scale locked, and the
// OpenGL view's grid option on: the view draws the grid's surface in the
// legend's colours of the values.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/parts/tests/peer_texts.h"
#include "analysis/grid/base_grid.h"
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

constexpr auto& SendGridSurfaceTexts = test_support::ExecuteAsPeer;

struct OpenGLGridSurfaceTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

// The pixels of the picture near a colour (0x00RRGGBB as QRgb).
int PixelsNear(const QImage& picture, QRgb colour) {
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
          std::abs(qBlue(p) - qBlue(colour)) < 40)
        ++n;
    }
  return n;
}

// The top band of the blue-magenta-red-yellow scale: yellow. The legend's
// own two top swatches hold under 2000 such pixels.
constexpr QRgb kTopBand = qRgb(255, 255, 0);
constexpr int kMoreThanTheLegend = 2500;

TEST_F(OpenGLGridSurfaceTest, APeersGridIsDrawnInTheTopBandsColourAlsoInPlan) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  std::vector<std::string> texts = {"set.grid.size 12 11 1", "set.grid.scal 0 100 10"};
  for (int r = 0; r < 11; ++r)
    for (int c = 0; c < 12; ++c) texts.push_back("set.grid.cell " + std::to_string(c) + " " + std::to_string(r) + " 100");
  texts.push_back("set.opengl.opti gri 1");
  texts.push_back("opengl.red");
  const std::vector<int32_t> answers = SendGridSurfaceTexts(texts);
  ASSERT_EQ(answers.size(), texts.size());
  for (int32_t a : answers) EXPECT_EQ(a, olx::dde::kAcknowledged);
  auto frame = [&w](const char* name) {
    QTest::qWait(200);
    w.Panel()->update();
    QTest::qWait(200);
    const QImage picture = w.Panel()->grabFramebuffer();
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) picture.save(QString(dir) + "/" + name);
    return picture;
  };
  // The grid's cells of value 100 in the top band's colour, not in the
  // colour of the range before the scale was locked.
  EXPECT_GT(PixelsNear(frame("opengl-grid-surface-3d.png"), kTopBand), kMoreThanTheLegend);
  // In plan from the peer: the model and the grid from above, not an empty
  // picture (the eye a hundred diagonals up, the depth range still the old).
  ASSERT_EQ(SendGridSurfaceTexts({"opengl.plan", "opengl.red"}).size(), 2u);
  const QImage plan = frame("opengl-grid-surface-plan.png");
  EXPECT_GT(PixelsNear(plan, kTopBand), kMoreThanTheLegend);
  const DrawGLClass& gl = w.Renderer();
  const float eyeAbove = gl.view.eye.z - gl.view.target.z;
  EXPECT_GT(eyeAbove, 0.0f);
  EXPECT_LT(gl.view.nearDistance, eyeAbove - 3000.0f);  // the house's top (under 3 m above the target) is inside
  EXPECT_GT(gl.view.farDistance, eyeAbove);               // the ground under the target too
}

}  // namespace
}  // namespace olx::app
