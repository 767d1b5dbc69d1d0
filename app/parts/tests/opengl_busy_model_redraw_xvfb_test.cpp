// The fog bar of the OpenGL view's Display page in the real main window
// (Xvfb): on a model of a few objects each move of the bar redraws at once;
// on one of 3000 shown objects or more the moves wait 250 ms and give one
// redraw.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QSlider>
#include <QTest>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "model/object_tags.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLBusyModelRedrawTest : test_support::MainWindowTest {
  int passes = 0;
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  // Fog on by its box, then the passes counted.
  QSlider* FogBarCounted(OpenGLWindow& w) {
    auto* fog = w.findChild<QAbstractButton*>("CheckButtonFog");
    auto* bar = w.findChild<QSlider*>("TrackBarFog");
    EXPECT_NE(fog, nullptr);
    EXPECT_NE(bar, nullptr);
    if (!fog || !bar) return nullptr;
    if (!fog->isChecked()) fog->click();
    QTest::qWait(300);
    DrawGLClass& gl = w.Renderer();
    auto inner = gl.renderScene;
    gl.renderScene = [this, inner](int reason) {
      ++passes;
      return inner(reason);
    };
    return bar;
  }
};

TEST_F(OpenGLBusyModelRedrawTest, AFewObjectsRedrawAtOnce) {
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  QSlider* bar = FogBarCounted(w);
  ASSERT_NE(bar, nullptr);
  bar->setValue(bar->value() + 10);
  EXPECT_EQ(passes, 1);
  bar->setValue(bar->value() + 10);
  EXPECT_EQ(passes, 2);
}

TEST_F(OpenGLBusyModelRedrawTest, ThreeThousandObjectsRedrawOnceAQuarterSecondLater) {
  // 3000 small floor squares beside the house.
  for (int i = 0; i < 3000; ++i) {
    const float x = 20000.0f + float(i % 60) * 200.0f, y = float(i / 60) * 200.0f;
    AddObject(kFloor, kObjSurface | kObjClosed, {{x, y, 0}, {x + 100, y, 0}, {x + 100, y + 100, 0}, {x, y + 100, 0}});
  }
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  QSlider* bar = FogBarCounted(w);
  ASSERT_NE(bar, nullptr);
  passes = 0;
  for (int k = 0; k < 3; ++k) bar->setValue(bar->value() + 5);
  EXPECT_EQ(passes, 0) << "no redraw at once";
  QTest::qWait(150);
  EXPECT_EQ(passes, 0) << "not before 250 ms";
  EXPECT_TRUE(QTest::qWaitFor([&] { return passes >= 1; }, 3000));
  QTest::qWait(400);
  EXPECT_EQ(passes, 1) << "the three moves give one redraw";
}

}  // namespace
}  // namespace olx::app
