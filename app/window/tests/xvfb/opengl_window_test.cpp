// The OpenGL window as the real main window opens it (a real OpenGL context,
// under Xvfb): "Create New Camera..." asks for the camera's name through the
// program's prompt, and the camera takes the typed name; Ctrl+Tab in the
// main window brings the shown OpenGL window forward; transparent windows
// and thick polylines of the sample house, read from its picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QTabWidget>
#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/window/command_entry_box.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/program.h"
#include "commands/command_ids.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_parts.h"
#include "opengl/widgets/opengl_view.h"
#include "opengl/widgets/opengl_window.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct OpenGLWindowOfTheMainWindow : MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);  // Mesa's renderer on two threads: tests run side by side
    GLPanel::RequireVersion(2, 1);
    MainWindowTest::SetUp();
    ShowWindow(900, 700);
    OpenSample("small_house");
  }
};

TEST_F(OpenGLWindowOfTheMainWindow, ANewCameraIsNamedAsTyped) {
  ASSERT_EQ(Do(cmd::kOpenGLView, 4), 1);
  OpenGLWindow* gl = window->Part<OpenGLParts>()->View().Window();
  ASSERT_NE(gl, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gl));
  const int tabs = gl->CameraTabs()->count();
  QAction* create = nullptr;
  for (QAction* a : gl->findChildren<QAction*>())
    if (a->text() == "&Create New Camera...") create = a;
  ASSERT_NE(create, nullptr);
  AnswerPrompts();
  typed = "Porch";
  create->trigger();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].substr(0, prompts[0].rfind('|')), "Create New Camera|Enter camera material name:");
  ASSERT_EQ(gl->CameraTabs()->count(), tabs + 1);
  EXPECT_EQ(gl->CameraTabs()->tabText(tabs).toStdString(), "Porch");
  gl->hide();
}

TEST_F(OpenGLWindowOfTheMainWindow, CtrlTabBringsItForward) {
  ASSERT_EQ(Do(cmd::kOpenGLView, 4), 1);
  OpenGLWindow* gl = window->Part<OpenGLParts>()->View().Window();
  ASSERT_NE(gl, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gl));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const int page = window->SidePanel().Pages()->currentIndex();
  window->Entry()->setFocus();
  QTest::keyClick(window->Entry(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitForWindowActive(gl));
  EXPECT_EQ(window->SidePanel().Pages()->currentIndex(), page) << "the side panel keeps its page";
  gl->hide();
}

// The sample house's windows in the OpenGL window: made fully transparent
// (their elements' transparency 1) they let what lies behind show; half
// transparent (alpha 127) each of their pixels is halfway between the solid
// and the clear picture; made solid again, the picture is the first one to
// the pixel.
TEST_F(OpenGLWindowOfTheMainWindow, TransparentWindowsMixWithWhatLiesBehind) {
  ASSERT_EQ(Do(cmd::kOpenGLView, 4), 1);
  OpenGLWindow* gl = window->Part<OpenGLParts>()->View().Window();
  ASSERT_NE(gl, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gl));
  std::vector<int> panes;
  for (int i = 0; i < M().objects.Count(); ++i)
    if (M().objects[i].type == kWindow && M().objects[i].material >= 0) panes.push_back(M().objects[i].material);
  ASSERT_FALSE(panes.empty()) << "the sample has windows";
  LibraryClass& library = program.Library();
  auto picture = [&](float transparency) {
    for (int e : panes) library.SetElementProperty(e, 3, transparency);
    gl->Activate();
    return gl->Panel()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  };
  const QImage solid = picture(0.0f);
  const QImage clear = picture(1.0f);
  const QImage half = picture(0.5f);
  const QImage again = picture(0.0f);
  ASSERT_EQ(solid.size(), clear.size());
  int changed = 0, halfway = 0, back = 0;
  for (int y = 0; y < solid.height(); ++y)
    for (int x = 0; x < solid.width(); ++x) {
      const QRgb s = solid.pixel(x, y), c = clear.pixel(x, y), h = half.pixel(x, y);
      back += s != again.pixel(x, y);
      // Pixels the windows change plainly (a channel by 40 or more).
      const int d = std::max({std::abs(qRed(s) - qRed(c)), std::abs(qGreen(s) - qGreen(c)), std::abs(qBlue(s) - qBlue(c))});
      if (d < 40) continue;
      ++changed;
      auto near = [](int a, int b, int m) { return std::abs(m - (a + b) / 2) <= 8; };
      halfway += near(qRed(s), qRed(c), qRed(h)) && near(qGreen(s), qGreen(c), qGreen(h)) &&
                 near(qBlue(s), qBlue(c), qBlue(h));
    }
  EXPECT_GT(changed, 100) << "the windows let the inside show through";
  EXPECT_LT(changed, solid.width() * solid.height() / 4) << "only where the windows are";
  EXPECT_GT(halfway, changed * 9 / 10) << halfway << " of " << changed << " pixels halfway";
  EXPECT_EQ(back, 0);
  gl->hide();
}

// An open polyline of two segments at right angles over the sample house in the OpenGL window:
// with its element's radius 400 mm it stands as a tube (a cylinder per
// segment, balls at the joints) covering far more of the picture than with
// a radius of 0.5 mm; back to 0.5 the picture is the first one to the pixel.
TEST_F(OpenGLWindowOfTheMainWindow, AThickPolylineIsDrawnAsATube) {
  float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
  int element = -1;
  for (int i = 0; i < M().objects.Count(); ++i) {
    const ObjectData& o = M().objects[i];
    if (o.type == kWindow && o.material >= 0) element = o.material;
    for (int n = o.firstNode; n < o.lastNode; ++n) {
      const Vector3D& q = M().nodes[n].position;
      const float c[3] = {q.x, q.y, q.z};
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], c[k]);
        high[k] = std::max(high[k], c[k]);
      }
    }
  }
  ASSERT_GE(element, 0);
  // Two segments at right angles above the roof: one at least is seen side on.
  const float z = high[2] + 500.0f;
  auto at = [&](float fx, float fy) {
    return Vector3D{low[0] + (high[0] - low[0]) * fx, low[1] + (high[1] - low[1]) * fy, z};
  };
  const int line = AddObject(kLineType, 0, {at(0.1f, 0.1f), at(0.9f, 0.1f), at(0.9f, 0.9f)});
  M().objects[line].material = element;  // a window's element: its radius changes no surface
  ASSERT_EQ(Do(cmd::kOpenGLView, 4), 1);
  OpenGLWindow* gl = window->Part<OpenGLParts>()->View().Window();
  ASSERT_NE(gl, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gl));
  LibraryClass& library = program.Library();
  auto picture = [&](float radius) {
    library.SetElementProperty(element, 8, radius);
    gl->Activate();
    return gl->Panel()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  };
  const QImage thin = picture(0.5f);
  const QImage thick = picture(400.0f);
  const QImage again = picture(0.5f);
  int changed = 0, back = 0;
  for (int y = 0; y < thin.height(); ++y)
    for (int x = 0; x < thin.width(); ++x) {
      changed += thin.pixel(x, y) != thick.pixel(x, y);
      back += thin.pixel(x, y) != again.pixel(x, y);
    }
  EXPECT_GT(changed, 2000) << "the tube covers the picture along the polyline";
  EXPECT_EQ(back, 0);
  gl->hide();
}

// Display Shadows ticked in the OpenGL window with the sun of 21 June at
// 10:00: the stencil pass darkens the ground and walls the house shades and
// lightens nothing; ticked off, the picture is the first one to the pixel.
TEST_F(OpenGLWindowOfTheMainWindow, DisplayShadowsDarkensOnlyWhatTheHouseShades) {
  SunPosition.SetDayAndHour(172, 10.0f);
  ASSERT_EQ(Do(cmd::kOpenGLView, 4), 1);
  OpenGLWindow* gl = window->Part<OpenGLParts>()->View().Window();
  ASSERT_NE(gl, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gl));
  auto* shadows = qobject_cast<QAbstractButton*>(gl->Settings().Control("ButtonShadows"));
  ASSERT_NE(shadows, nullptr);
  auto picture = [&] {
    gl->Activate();
    return gl->Panel()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  };
  const QImage plain = picture();
  shadows->click();
  QApplication::processEvents();
  const QImage shaded = picture();
  shadows->click();
  QApplication::processEvents();
  const QImage again = picture();
  int darker = 0, lighter = 0, back = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) {
      const int d = qGray(shaded.pixel(x, y)) - qGray(plain.pixel(x, y));
      darker += d < -10;
      lighter += d > 2;
      back += plain.pixel(x, y) != again.pixel(x, y);
    }
  EXPECT_GT(darker, 5000) << "shadows on the picture";
  EXPECT_EQ(lighter, 0);
  EXPECT_EQ(back, 0);
  gl->hide();
}

}  // namespace
