// "&Reset OpenGL Canvas" of the Display page's "Default &OpenGL Settings"
// menu in the real main window (Xvfb): the new context shows the model
// again as it stood, not a frame drawn before the new panel had its place.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <cstdlib>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

// Pixels of the sample house's brick-red surfaces.
int BrickPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > c.green() + 60 && c.red() > c.blue() + 60 && c.green() > 40) ++n;
    }
  return n;
}

struct OpenGLResetCanvasTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

TEST_F(OpenGLResetCanvasTest, TheNewContextShowsTheModelAsBefore) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  // The house fills much of the view once it has been drawn (a busy
  // machine takes a while).
  QImage before;
  (void)QTest::qWaitFor([&] {
    before = w.Panel()->ReadPixels();
    return BrickPixels(before) > before.width() * before.height() / 10;
  }, 10000);
  const int brick = BrickPixels(before);
  ASSERT_GT(brick, before.width() * before.height() / 10) << "the house fills much of the view";
  auto* menu = w.findChild<QMenu*>("PopupMenuSettings");
  ASSERT_NE(menu, nullptr);
  QAction* reset = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "&Reset OpenGL Canvas") reset = a;
  ASSERT_NE(reset, nullptr);
  GLPanel* old = w.Panel();
  reset->trigger();
  ASSERT_NE(w.Panel(), old);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Panel()->isValid() && !w.ContextFailed(); }, 5000));
  // What the user sees once the reset has settled: the house as before.
  QImage after;
  (void)QTest::qWaitFor([&] {
    after = w.Panel()->ReadPixels();
    return after.size() == before.size() && std::abs(BrickPixels(after) - brick) <= brick / 20;
  }, 10000);
  if (const char* dir = std::getenv("ORIELUX_TEST_PICTURES")) {
    before.save(QString(dir) + "/opengl-reset-before.png");
    after.save(QString(dir) + "/opengl-reset-after.png");
  }
  EXPECT_EQ(after.size(), before.size());
  EXPECT_NEAR(BrickPixels(after), brick, brick / 20);
}

}  // namespace
}  // namespace olx::app
