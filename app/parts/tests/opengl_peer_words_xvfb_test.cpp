// The opengl. words of another program over the real socket, seen on the
// real screen (Xvfb): the sketch words draw into the view where the user
// sees them (counted in the screen's own pixels of the sketch colour), and
// with the main view in plan the camera reset (the word and the camera
// tabs' "Reset Camera View") undoes an eye moved by set.opengl.eye; the
// OpenGL window sized by a peer is held to the screen; a view word marks the
// shown camera tab changed, as a move with the mouse does.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/parts/tests/peer_texts.h"
#include "app/parts/tests/opengl_window_open.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "commands/command_ids.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_parts.h"
#include "opengl/widgets/opengl_window.h"
#include "testing/serve_while.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

constexpr int32_t kAck = olx::dde::kAcknowledged;

constexpr auto& Send = test_support::ExecuteAsPeer;

struct OpenGLPeerWordsTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  OpenGLWindow& OpenView() {
    boxes.answers = {kResultOk};
    OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
    w.Renderer().SetOption(kGLOptAnimated, false);
    (void)QTest::qWaitForWindowActive(&w, 1000);
    QTest::qWait(200);
    return w;
  }
  // The view's panel as the screen shows it.
  static QImage OnScreen(OpenGLWindow& w) {
    QApplication::processEvents();
    QTest::qWait(150);
    QWidget* panel = w.Panel();
    const QPoint at = panel->mapTo(&w, QPoint(0, 0));
    return w.screen()->grabWindow(w.winId(), at.x(), at.y(), panel->width(), panel->height()).toImage();
  }
  // Pixels of pure magenta, the sketch colour the tests set.
  static int Magenta(const QImage& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        n += c.red() > 200 && c.green() < 60 && c.blue() > 200;
      }
    return n;
  }
};

// Sketches sent by a peer are drawn over the view's last frame and shown at
// once: the screen's picture holds the sketch colour after them and not
// before; "end" gives back the context and the next frame is the model's.
TEST_F(OpenGLPeerWordsTest, SketchesFromAPeerAppearInTheView) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  ASSERT_EQ(Send({"set.opengl.colo FF00FF FF00FF", "opengl.red"}), (std::vector<int32_t>{kAck, kAck}));
  const QImage before = OnScreen(w);
  EXPECT_EQ(Magenta(before), 0);
  const Vector3D lo = gl.view.extentsMin, hi = gl.view.extentsMax;
  auto point = [](float x, float y, float z) {
    return std::to_string(int(x)) + " " + std::to_string(int(y)) + " " + std::to_string(int(z));
  };
  const float z = hi.z;
  const std::vector<std::string> sketch = {
      "opengl.draw.move " + point(lo.x, lo.y, z),
      "opengl.draw.line " + point(hi.x, hi.y, z),
      "opengl.draw.line " + point(hi.x, lo.y, z),
      "opengl.draw.line " + point(lo.x, hi.y, z),
      "opengl.draw.point " + point((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, z) + " 2000",
  };
  const std::vector<int32_t> answers = Send(sketch);
  EXPECT_EQ(answers, std::vector<int32_t>(sketch.size(), kAck));
  EXPECT_EQ(gl.DrawingState(), kGLScene) << "the sketch holds the context";
  const QImage after = OnScreen(w);
  const int drawn = Magenta(after);
  EXPECT_GT(drawn, 300) << "three lines across the model and a marker";
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) {
    before.save(QString(dir) + "/opengl-sketch-before.png");
    after.save(QString(dir) + "/opengl-sketch-after.png");
  }
  // A word that is not a sketch word draws nothing and answers 0.
  EXPECT_EQ(Send({"opengl.draw.quux 1 2 3"}), (std::vector<int32_t>{0}));
  // "end" lets the context go; the next frame is the model's alone.
  EXPECT_EQ(Send({"end", "opengl.red"}), (std::vector<int32_t>{kAck, kAck}));
  EXPECT_EQ(gl.DrawingState(), kGLIdle);
  EXPECT_EQ(Magenta(OnScreen(w)), 0);
}

// The marker words alone over the model's middle: "point" a cross of three
// strokes, "node" a diamond (a sphere of four slices), each of the size
// given; "point" with no size a cross of the default 1 mm that covers next
// to nothing at this distance.
TEST_F(OpenGLPeerWordsTest, PointAndNodeWordsDrawTheirMarkersAtTheirSize) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  ASSERT_EQ(Send({"set.opengl.colo FF00FF FF00FF"}), (std::vector<int32_t>{kAck}));
  const Vector3D lo = gl.view.extentsMin, hi = gl.view.extentsMax;
  const std::string middle = std::to_string(int((lo.x + hi.x) / 2)) + " " + std::to_string(int((lo.y + hi.y) / 2)) +
                             " " + std::to_string(int(hi.z));
  auto drawnBy = [&](const std::string& word) {
    EXPECT_EQ(Send({"opengl.red"}), (std::vector<int32_t>{kAck}));
    EXPECT_EQ(Send({word}), (std::vector<int32_t>{kAck})) << word;
    const QImage picture = OnScreen(w);
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
      picture.save(QString(dir) + "/opengl-" + QString::fromStdString(word.substr(12, 4)) + ".png");
    EXPECT_EQ(Send({"end"}), (std::vector<int32_t>{kAck}));
    return Magenta(picture);
  };
  const int tiny = drawnBy("opengl.draw.point " + middle);
  const int cross = drawnBy("opengl.draw.point " + middle + " 3000");
  const int diamond = drawnBy("opengl.draw.node " + middle + " 20");
  EXPECT_LT(tiny, 30);
  EXPECT_GT(cross, 60) << "three strokes of 6 m";
  EXPECT_GT(diamond, 60);
}

// The main view in plan: the camera reset takes the plan, and an eye moved
// by a peer is put back above the model by opengl.camera.rese and by the
// camera tabs' "Reset Camera View".
TEST_F(OpenGLPeerWordsTest, TheCameraResetInPlanUndoesAMovedEye) {
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // the main view in plan
  ASSERT_EQ(window->Canvas().canvas.view.kind, 0);
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  auto aboveTarget = [&] {
    const GLViewRecord& v = gl.view;
    return std::fabs(v.eye.x - v.target.x) < 1.0f && std::fabs(v.eye.y - v.target.y) < 1.0f && v.eye.z > v.target.z;
  };
  // The reset takes the main view's plan: the eye straight above the model.
  EXPECT_EQ(Send({"opengl.camera.rese"}), (std::vector<int32_t>{kAck}));
  ASSERT_EQ(gl.view.viewMode, kGLPlan);
  ASSERT_TRUE(aboveTarget()) << gl.view.eye.x << " " << gl.view.eye.y << " " << gl.view.eye.z;
  const Vector3D eye = gl.view.eye, target = gl.view.target;
  const QImage start = OnScreen(w);
  EXPECT_EQ(Send({"set.opengl.eye 40000 -30000 20000", "opengl.red"}), (std::vector<int32_t>{kAck, kAck}));
  const QImage moved = OnScreen(w);

  int differing = 0;
  for (int y = 0; y < moved.height(); y += 2)
    for (int x = 0; x < moved.width(); x += 2) differing += moved.pixel(x, y) != start.pixel(x, y);
  EXPECT_GT(differing, moved.width() * moved.height() / 40) << "the moved eye shows another picture";

  for (const char* how : {"word", "menu"}) {
    SCOPED_TRACE(how);
    EXPECT_EQ(Send({"set.opengl.eye 40000 -30000 20000", "opengl.red"}), (std::vector<int32_t>{kAck, kAck}));
    EXPECT_FLOAT_EQ(gl.view.eye.x, 40000.0f);
    EXPECT_FALSE(aboveTarget());
    if (std::string(how) == "word") {
      EXPECT_EQ(Send({"opengl.camera.rese"}), (std::vector<int32_t>{kAck}));
    } else {
      QMenu* tabs = w.findChild<QMenu*>("PopupMenuTabs");
      ASSERT_NE(tabs, nullptr);
      QAction* reset = nullptr;
      for (QAction* a : tabs->actions())
        if (a->text() == "&Reset Camera View") reset = a;
      ASSERT_NE(reset, nullptr);
      reset->trigger();
    }
    EXPECT_TRUE(aboveTarget()) << gl.view.eye.x << " " << gl.view.eye.y << " " << gl.view.eye.z;
    EXPECT_NEAR(gl.view.eye.x, eye.x, 1.0f);
    EXPECT_NEAR(gl.view.eye.y, eye.y, 1.0f);
    EXPECT_NEAR(gl.view.target.x, target.x, 1.0f);
    EXPECT_EQ(gl.view.viewMode, kGLPlan);
  }
  // The pictures for a person to look at: the plan after each reset.
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) {
    start.save(QString(dir) + "/opengl-plan-reset.png");
    OnScreen(w).save(QString(dir) + "/opengl-plan-reset-again.png");
  }
}

// set.opengl.siz asking for three screens: the OpenGL window grows to the
// screen and no further (its view's framebuffer with it).
TEST_F(OpenGLPeerWordsTest, TheOpenGLWindowsSizeIsHeldToTheScreen) {
  OpenGLWindow& w = OpenView();
  const QSize screen = w.screen()->geometry().size();
  const std::string huge = std::to_string(3 * screen.width()) + " " + std::to_string(3 * screen.height());
  EXPECT_EQ(Send({"set.opengl.siz " + huge}), (std::vector<int32_t>{kAck}));
  QApplication::processEvents();
  EXPECT_LE(w.width(), screen.width());
  EXPECT_LE(w.height(), screen.height());
  EXPECT_LE(w.Panel()->width(), screen.width());
  // Within the screen the view takes the size asked for.
  EXPECT_EQ(Send({"set.opengl.siz 400 300"}), (std::vector<int32_t>{kAck}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.Panel()->size() == QSize(400, 300); }, 3000))
      << w.Panel()->width() << " x " << w.Panel()->height();
}

// A camera tab the open view does not have is refused and named; one it has
// is chosen.
TEST_F(OpenGLPeerWordsTest, ACameraTabTheViewDoesNotHaveIsRefused) {
  OpenGLWindow& w = OpenView();
  const int tabs = w.CameraTabs()->count();
  ASSERT_GT(tabs, 0);
  window->ErrorLogView()->Reset();
  EXPECT_EQ(Send({"opengl.camera.index 99", "opengl.camera.index -1"}),
            (std::vector<int32_t>{olx::dde::kNotProcessed, olx::dde::kNotProcessed}));
  const std::string log = window->ErrorLogView()->Text().toStdString();
  EXPECT_NE(log.find("The OpenGL view has no camera tab 99 (its tabs are 0 to " + std::to_string(tabs - 1) + ")."),
            std::string::npos)
      << log;
  EXPECT_EQ(Send({"opengl.camera.index " + std::to_string(tabs - 1)}), (std::vector<int32_t>{kAck}));
  EXPECT_EQ(w.CameraTabs()->currentIndex(), tabs - 1);
}

// A camera tab shown and the view moved by a peer's view words: the tab is
// marked changed ("Sa&ve Changes" enabled), and opengl.camera.index of the
// same tab takes its stored view back (it did nothing: only a move with the
// mouse or the keys marked the tab changed).
TEST_F(OpenGLPeerWordsTest, AViewWordMarksTheShownCameraTabChanged) {
  OpenGLWindow& w = OpenView();
  AnswerPrompts();
  typedFor["Create New Camera"] = "View 1";
  w.findChild<QPushButton*>("ButtonNew")->click();
  ASSERT_EQ(w.CameraTabs()->count(), 2);
  ASSERT_EQ(w.CameraTabs()->currentIndex(), 1);
  QPushButton* save = w.findChild<QPushButton*>("ButtonUpdate");
  ASSERT_NE(save, nullptr);
  const Vector3D stored = w.Renderer().view.eye;
  auto apart = [](const Vector3D& a, const Vector3D& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
  };
  for (const char* move : {"opengl.rotatel 1", "opengl.movei 1", "opengl.res"}) {
    SCOPED_TRACE(move);
    EXPECT_FALSE(w.CameraModified());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(Send({move}), (std::vector<int32_t>{kAck}));
    EXPECT_TRUE(w.CameraModified());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(Send({"opengl.camera.index 1"}), (std::vector<int32_t>{kAck}));
    EXPECT_LT(apart(w.Renderer().view.eye, stored), 1.0f) << "the tab's stored view";
  }
}

// A peer gives a wall of the house glass while the view is open: the wall
// goes to the view's transparent pass at once (as the view's own refresh
// would put it), and back to the opaque one when it is given its own
// material again.
TEST_F(OpenGLPeerWordsTest, AMaterialGivenByAPeerMovesAClosedWallBetweenThePasses) {
  OpenView();
  Model3DClass& m = M();
  int wall = -1, glass = -1;
  for (int o = 0; o < m.GetObjectCount(); ++o) {
    const int32_t closed = kObjSurface | kObjClosed;
    if ((m.objects[o].flags & closed) != closed) continue;
    if (m.IsObjectTransparent(o)) {
      if (glass < 0) glass = m.objects[o].material;
    } else if (wall < 0) {
      wall = o;
    }
  }
  ASSERT_GE(wall, 0);
  ASSERT_GE(glass, 0) << "the house has closed glazing";
  const int own = m.objects[wall].material;
  ASSERT_EQ(m.objects[wall].flags & kObjOpenGL, 0);
  const std::string w = std::to_string(wall);
  ASSERT_EQ(Send({"set.object.mat " + w + " " + std::to_string(glass)}), (std::vector<int32_t>{kAck}));
  EXPECT_EQ(m.objects[wall].material, glass);
  EXPECT_NE(m.objects[wall].flags & kObjOpenGL, 0) << "glass is drawn in the transparent pass";
  ASSERT_EQ(Send({"set.object.mat " + w + " " + std::to_string(own)}), (std::vector<int32_t>{kAck}));
  EXPECT_EQ(m.objects[wall].flags & kObjOpenGL, 0) << "its own material is opaque again";
}

// The section plane and the display switches a peer sets are seen at once,
// as the settings page's own slider and boxes show them: the picture on the
// screen changes without a redraw word, and it is the picture a redraw
// word then gives.
TEST_F(OpenGLPeerWordsTest, SectionAndDisplaySwitchesFromAPeerShowAtOnce) {
  OpenGLWindow& w = OpenView();
  ASSERT_EQ(Send({"opengl.persp 30 30", "opengl.res", "opengl.red"}), (std::vector<int32_t>{kAck, kAck, kAck}));
  // Pixels that differ between two pictures of the view.
  auto differing = [](const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  };
  const char* words[] = {"set.opengl.clip 2 0.5", "set.opengl.flag lig 1", "set.opengl.clip 0",
                         "set.opengl.flag lig 0"};
  for (const char* word : words) {
    SCOPED_TRACE(word);
    const QImage before = OnScreen(w);
    ASSERT_EQ(Send({word}), (std::vector<int32_t>{kAck}));
    QImage now;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          now = OnScreen(w);
          return differing(before, now) > 500;
        },
        20000))
        << "the word changed what the view shows";
    ASSERT_EQ(Send({"opengl.red"}), (std::vector<int32_t>{kAck}));
    const QImage redrawn = OnScreen(w);
    EXPECT_LT(differing(now, redrawn), redrawn.width() * redrawn.height() / 100) << "the whole picture was drawn";
  }
}

// A render pass while the sketch words hold the view draws the scene anew,
// as any pass does: the sketch is gone from the screen at once, and a
// display switch given then shows with it.
TEST_F(OpenGLPeerWordsTest, ARedrawWhileASketchHoldsTheViewDrawsTheSceneAnew) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  ASSERT_EQ(Send({"set.opengl.colo FF00FF FF00FF", "opengl.red"}), (std::vector<int32_t>{kAck, kAck}));
  const Vector3D lo = gl.view.extentsMin, hi = gl.view.extentsMax;
  auto point = [](float x, float y, float z) {
    return std::to_string(int(x)) + " " + std::to_string(int(y)) + " " + std::to_string(int(z));
  };
  const std::vector<std::string> sketch = {
      "opengl.draw.move " + point(lo.x, lo.y, hi.z),
      "opengl.draw.line " + point(hi.x, hi.y, hi.z),
      "opengl.draw.line " + point(hi.x, lo.y, hi.z),
  };
  for (const char* pass : {"opengl.red", "set.opengl.flag lig 1"}) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(Send(sketch), std::vector<int32_t>(sketch.size(), kAck));
    ASSERT_EQ(gl.DrawingState(), kGLScene) << "the sketch holds the context";
    ASSERT_GT(Magenta(OnScreen(w)), 200);
    ASSERT_EQ(Send({pass}), (std::vector<int32_t>{kAck}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Magenta(OnScreen(w)) == 0; }, 20000)) << "the pass drew the scene anew";
  }
  EXPECT_TRUE(gl.HasDisplayFlag(kGLShade));
  EXPECT_EQ(Send({"end"}), (std::vector<int32_t>{kAck}));
  EXPECT_EQ(gl.DrawingState(), kGLIdle);
}

}  // namespace
}  // namespace olx::app
