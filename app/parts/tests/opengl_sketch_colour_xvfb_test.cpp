// The colours of another program's OpenGL sketches, seen on the real screen
// (Xvfb): set.opengl.colo gives two colours and the sketch words draw in the
// second; set.opengl.pen without a colour takes that sketch colour too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/parts/tests/peer_texts.h"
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

// The answer expected for every word sent here; the tests compare whole vectors of it, so one
// refused word fails the check.
constexpr int32_t kColourAck = olx::dde::kAcknowledged;

constexpr auto& SendTexts = test_support::ExecuteAsPeer;

struct OpenGLSketchColourTest : test_support::MainWindowTest {
  void SetUp() override {
    // The last argument 0 keeps a value already set in the environment. It is set before the
    // window is opened, since the software renderer reads it when it starts.
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  OpenGLWindow& OpenView() {
    boxes.answers = {kResultOk};
    OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
    // With animation off, two pictures taken one after the other differ by the sketch and not by
    // the moment they were taken.
    w.Renderer().SetOption(kGLOptAnimated, false);
    (void)QTest::qWaitForWindowActive(&w, 1000);
    QTest::qWait(200);
    return w;
  }
  static QImage OnScreen(OpenGLWindow& w) {
    QApplication::processEvents();
    QTest::qWait(150);
    QWidget* panel = w.Panel();
    const QPoint at = panel->mapTo(&w, QPoint(0, 0));
    // The grab takes the window's pixels from the screen, not the panel's framebuffer, so a sketch
    // that never got shown is not counted. The panel's offset within the window leaves the
    // settings pages out.
    return w.screen()->grabWindow(w.winId(), at.x(), at.y(), panel->width(), panel->height()).toImage();
  }
  static int Count(const QImage& picture, const std::function<bool(const QColor&)>& is) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) n += is(picture.pixelColor(x, y));
    return n;
  }
  // The limits leave out blended edge pixels, and no pixel can pass both this test and Green: red
  // must be above 200 here and below 60 there.
  static bool Magenta(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() > 200; }
  static bool Green(const QColor& c) { return c.red() < 60 && c.green() > 200 && c.blue() < 60; }
  // Three lines across the top of the model's extents.
  std::vector<std::string> Sketch(const DrawGLClass& gl) {
    const Vector3D lo = gl.view.extentsMin, hi = gl.view.extentsMax;
    auto point = [&](float x, float y) {
      // Coordinates go out as whole numbers, cut towards zero: 12.9 is sent as 12.
      return std::to_string(int(x)) + " " + std::to_string(int(y)) + " " + std::to_string(int(hi.z));
    };
    // Each line starts where the last one ended: one diagonal, one side, then the other diagonal.
    // The move only sets the start, so four words give three lines.
    return {"opengl.draw.move " + point(lo.x, lo.y), "opengl.draw.line " + point(hi.x, hi.y),
            "opengl.draw.line " + point(hi.x, lo.y), "opengl.draw.line " + point(lo.x, hi.y)};
  }
};

// The first colour is not the pen: the lines come out in the second, and
// swapping the two swaps the lines' colour.
TEST_F(OpenGLSketchColourTest, TheSketchWordsDrawInTheSecondColour) {
  OpenGLWindow& w = OpenView();
  const DrawGLClass& gl = w.Renderer();
  struct Case {
    const char* colours;
    bool (*drawn)(const QColor&);
    bool (*notDrawn)(const QColor&);
  };
  for (const Case& c : {Case{"set.opengl.colo 00FF00 FF00FF", &Magenta, &Green},
                        Case{"set.opengl.colo FF00FF 00FF00", &Green, &Magenta}}) {
    SCOPED_TRACE(c.colours);
    ASSERT_EQ(SendTexts({c.colours, "opengl.red"}), (std::vector<int32_t>{kColourAck, kColourAck}));
    const QImage before = OnScreen(w);
    // Counted before the sketch, so that pixels of these colours already in the view are
    // subtracted.
    const int drawnBefore = Count(before, c.drawn), otherBefore = Count(before, c.notDrawn);
    EXPECT_EQ(SendTexts(Sketch(gl)), std::vector<int32_t>(4, kColourAck));
    const QImage after = OnScreen(w);
    EXPECT_GT(Count(after, c.drawn) - drawnBefore, 300) << "three lines across the model in the second colour";
    EXPECT_LE(Count(after, c.notDrawn) - otherBefore, 10) << "nothing in the first colour";
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
      after.save(QString(dir) + "/opengl-sketch-colour-" + (c.drawn == &Magenta ? "magenta" : "green") + ".png");
    // Both cases run in the same window, so this is sent before the next one sets its colours and
    // takes its own first picture.
    EXPECT_EQ(SendTexts({"end", "opengl.red"}), (std::vector<int32_t>{kColourAck, kColourAck}));
  }
}

// set.opengl.pen with no colour takes the sketch colour (the second one).
TEST_F(OpenGLSketchColourTest, ThePenWithoutAColourTakesTheSketchColour) {
  OpenGLWindow& w = OpenView();
  const DrawGLClass& gl = w.Renderer();
  ASSERT_EQ(SendTexts({"set.opengl.colo 00FF00 FF00FF", "opengl.red"}), (std::vector<int32_t>{kColourAck, kColourAck}));
  const int before = Count(OnScreen(w), &Magenta);
  std::vector<std::string> words = Sketch(gl);
  // The second insert goes in front of the first, so the order becomes move to 0 0 0, move to the
  // corner, pen, then the three lines: six words, with the pen set before any line is drawn.
  words.insert(words.begin() + 1, "set.opengl.pen");
  words.insert(words.begin(), "opengl.draw.move 0 0 0");
  EXPECT_EQ(SendTexts(words), std::vector<int32_t>(words.size(), kColourAck));
  EXPECT_GT(Count(OnScreen(w), &Magenta) - before, 300);
  EXPECT_EQ(SendTexts({"end"}), (std::vector<int32_t>{kColourAck}));
}

}  // namespace
}  // namespace olx::app
