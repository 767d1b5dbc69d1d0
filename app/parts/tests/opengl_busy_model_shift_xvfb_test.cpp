// Shift held while the fog bar of the OpenGL view's Display page moves on a
// model of 3000 shown objects (real main window, Xvfb): each move redraws
// at once instead of waiting for the moves to pause. The modifier is read
// through the renderer's keyboard-state source, which the test holds down.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QSlider>
#include <QTest>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/draw3d.h"
#include "model/object_tags.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLBusyModelShiftTest : test_support::MainWindowTest {
  int passes = 0;
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

TEST_F(OpenGLBusyModelShiftTest, ShiftHeldRedrawsEachMoveAtOnce) {
  // 3000 small floor squares beside the house.
  for (int i = 0; i < 3000; ++i) {
    const float x = 20000.0f + float(i % 60) * 200.0f, y = float(i / 60) * 200.0f;
    AddObject(kFloor, kObjSurface | kObjClosed, {{x, y, 0}, {x + 100, y, 0}, {x + 100, y + 100, 0}, {x, y + 100, 0}});
  }
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  auto* fog = w.findChild<QAbstractButton*>("CheckButtonFog");
  auto* bar = w.findChild<QSlider*>("TrackBarFog");
  ASSERT_NE(fog, nullptr);
  ASSERT_NE(bar, nullptr);
  if (!fog->isChecked()) fog->click();
  QTest::qWait(300);
  DrawGLClass& gl = w.Renderer();
  auto inner = gl.renderScene;
  gl.renderScene = [this, inner](int reason) {
    ++passes;
    return inner(reason);
  };
  bool shiftDown = true;
  gl.modifierSource = [&shiftDown] {
    KeyModifiers m;
    m.shift = shiftDown;
    return m;
  };
  passes = 0;
  for (int k = 1; k <= 3; ++k) {
    bar->setValue(bar->value() + 5);
    EXPECT_EQ(passes, k) << "move " << k << " redrawn at once";
  }
  // Let go of Shift: the next move waits again.
  shiftDown = false;
  bar->setValue(bar->value() + 5);
  EXPECT_EQ(passes, 3);
  EXPECT_TRUE(QTest::qWaitFor([&] { return passes >= 4; }, 3000));
  gl.modifierSource = QueryKeyModifiers;
}

}  // namespace
}  // namespace olx::app
