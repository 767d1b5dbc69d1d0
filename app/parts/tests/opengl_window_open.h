#pragma once
// Display > OpenGL in the window under test, waited for until the OpenGL
// window shows its first frame on the real context (Xvfb).
#include <QTest>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_parts.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app::test_support {

inline OpenGLWindow& OpenGLWindowShown(MainWindowTest& test) {
  test.Do(cmd::kOpenGLView, 4);
  OpenGLWindow* w = test.window->Part<OpenGLParts>()->View().Window();
  EXPECT_NE(w, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->Ready() && w->Panel()->isValid(); }, 5000));
  return *w;
}

}  // namespace olx::app::test_support
