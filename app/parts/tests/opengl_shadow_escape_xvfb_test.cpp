// Esc pressed while the OpenGL view draws its stencil shadows, on a real
// context (Xvfb): the sample house arrayed with Edit > Duplicate into a
// large estate so that the shadow volumes take a while, "Display Shadows"
// pressed on the Analysis page, and Esc sent to the view as a user's key
// press once the status line reads " Generating shadows - press ESC to
// abort.". The pass stops, the shade still covers what was counted, the
// shadows are switched off with the page's button released, and the rest of
// the frame (its legends) is skipped.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "opengl/gl_stencil_shadows.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_parts.h"
#include "panels/widgets/duplicate_dialog.h"

namespace olx::app {
namespace {

struct GLShadowEscapeTest : test_support::MainWindowTest {
  SunPositionClass keptSun = SunPosition;

  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SunPosition = keptSun;
  }
  // Edit > Select All, then Edit > Duplicate... by the offset typed in.
  void DuplicateAll(const char* x, const char* y) {
    ASSERT_EQ(Do(cmd::kSelectByRule, -2), 1);
    test_support::WhenShown<DuplicateDialog>([x, y](DuplicateDialog* d) {
      d->Offset(0)->setText(x);
      d->Offset(1)->setText(y);
      QTest::mouseClick(d->findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
    });
    ASSERT_EQ(Do(cmd::kDuplicate), 1);
  }
  // 29 objects doubled eight times: an estate of 256 houses, 7424 objects
  // (1280 of them windows), under a summer afternoon's sun: long shadows.
  void MakeEstate() {
    const char* offsets[8][2] = {{"14000", "0"}, {"28000", "0"}, {"0", "14000"},  {"0", "28000"},
                                 {"56000", "0"}, {"0", "56000"}, {"112000", "0"}, {"0", "112000"}};
    for (const auto& o : offsets) DuplicateAll(o[0], o[1]);
    ASSERT_EQ(M().GetObjectCount(), 29 * 256);
    ASSERT_EQ(Do(cmd::kSelectByRule, -1), 1);
    SunPosition.SetLocation(0.9f, 0.0f, 0.0f);
    SunPosition.SetDayAndHour(172, 15.0f);
  }
  // The OpenGL view in perspective looking down on the whole estate, its
  // Analysis page shown.
  OpenGLWindow& EstateView() {
    OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
    DrawGLClass& gl = w.Renderer();
    gl.SetOption(kGLOptAnimated, false);
    QTest::keyClick(w.Panel(), Qt::Key_F8);
    gl.view.altitude = 0.6f;
    for (QToolButton* b : w.findChildren<QToolButton*>())
      if (b->text() == "Fit") QTest::mouseClick(b, Qt::LeftButton);
    w.Pages()->setCurrentIndex(1);
    return w;
  }
  // Esc queued to the view as the window system queues a user's key, then
  // the pass's own poll run until its event pump has read it (the pump is
  // spaced in time, so a short pass could end before a timer's key).
  static bool QueueEscAndRead(OpenGLWindow& w, const std::function<bool()>& poll) {
    QCoreApplication::postEvent(w.Panel(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(w.Panel(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    bool read = false;
    QElapsedTimer guard;
    guard.start();
    while (poll && !(read = poll()) && guard.elapsed() < 20000) {
    }
    return read;
  }
  // A frame stopped by Esc in a shadow pass: abandoned (0), shadows off
  // with "Display Shadows" released, the status line cleared, and the next
  // frame whole.
  static void ExpectStopped(OpenGLWindow& w, const QAbstractButton& shadows, int done) {
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(w.Renderer().HasDisplayFlag(kGLShadows));
    EXPECT_FALSE(shadows.isChecked());
    EXPECT_EQ(w.StatusText(), "");
    EXPECT_EQ(w.Renderer().Redraw(1), 1);
  }
  // The picture of one frame, taken as soon as it is drawn: a frame stopped
  // by Esc is followed, a quarter second after the key, by the redraw that
  // the released "Display Shadows" button asked for inside it, and on a
  // loaded machine a wait before the picture could let that whole frame
  // replace it. The pause after it spaces the frames as a user's would be.
  static QImage Frame(OpenGLWindow& w, int* result = nullptr) {
    const int done = w.Renderer().Redraw(1);
    if (result) *result = done;
    QImage picture = w.Panel()->grabFramebuffer();
    QTest::qWait(30);
    return picture;
  }
  static int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); y += 2)
      for (int x = 0; x < a.width(); x += 2) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
};

TEST_F(GLShadowEscapeTest, EscInTheShadowPassSwitchesShadowsOffAndSkipsTheRestOfTheFrame) {
  MakeEstate();
  if (HasFatalFailure()) return;
  OpenGLWindow& w = EstateView();
  DrawGLClass& gl = w.Renderer();
  auto* shadows = qobject_cast<QAbstractButton*>(w.Settings().Control("ButtonShadows"));
  ASSERT_NE(shadows, nullptr);
  const QImage plain = Frame(w);
  shadows->click();
  ASSERT_TRUE(gl.HasDisplayFlag(kGLShadows));
  ASSERT_TRUE(shadows->isChecked());
  int done = -1;
  const QImage shaded = Frame(w, &done);
  ASSERT_EQ(done, 1);
  const int everyVolume = w.Shadows().volumesDrawn;
  ASSERT_GT(everyVolume, 1000);
  ASSERT_EQ(w.Shadows().volumeDraws, 2 * everyVolume);  // counted up, then down
  ASSERT_GT(Differing(shaded, plain), 500) << "the shadows show";

  // The user sees the shadow pass's status and presses Esc in the view. The
  // look is taken whenever the frame lets events through (its Esc polls);
  // the key goes at the second look inside the pass, when some volumes are
  // counted.
  // On a busy machine a frame can pass without the look falling inside the
  // shadow pass; the user then presses Esc during a later one.
  int looks = 0, pressed = 0;
  QTimer watch;
  std::string seen;
  QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
    seen += "[" + w.StatusText() + "]";
    if (pressed || w.StatusText() != " Generating shadows - press ESC to abort.") return;
    // Once some volumes are counted (a look at the pass's first poll comes
    // before any).
    if (++looks < 2 && w.Shadows().volumeDraws == 0) return;
    ++pressed;
    QTest::keyClick(w.Panel(), Qt::Key_Escape);
  });
  QImage stopped;
  int presses = 0;
  for (int frame = 0; frame < 8 && done != 0; ++frame) {
    looks = 0;
    pressed = 0;
    // The watch looks only while the frame is drawn: the pause after it can
    // run the deferred redraw the frame's paint asked for, and an Esc there
    // would stop that frame instead.
    watch.start(0);
    done = gl.Redraw(1);
    watch.stop();
    stopped = w.Panel()->grabFramebuffer();
    QTest::qWait(30);
    presses += pressed;
  }
  ASSERT_GT(presses, 0) << "the status line never showed the shadow pass: " << seen;
  ASSERT_EQ(done, 0) << "no Esc in " << presses << " frames stopped the shadow pass";
  // What was counted is shaded: the pass stopped part way.
  EXPECT_GT(w.Shadows().volumeDraws, 0);
  EXPECT_LT(w.Shadows().volumeDraws, 2 * everyVolume);
  EXPECT_GT(Differing(stopped, plain), 100);
  // Shadows off, the button released, the status cleared.
  EXPECT_FALSE(gl.HasDisplayFlag(kGLShadows));
  EXPECT_FALSE(shadows->isChecked());
  EXPECT_EQ(w.StatusText(), "");
  // The legends after the scene were skipped: the analysis grid's value
  // bands in the top right corner of a full frame are missing.
  auto* grid = w.findChild<QCheckBox*>("CheckBoxGrid");
  ASSERT_NE(grid, nullptr);
  if (grid->isEnabled() && grid->isChecked()) {
    const QImage whole = Frame(w);
    const QRect corner(whole.width() - 40, 20, 30, 150);
    EXPECT_NE(whole.copy(corner), stopped.copy(corner));
  }
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) {
    shaded.save(QString::fromLocal8Bit(dir) + "/gl-shadows-estate.png");
    stopped.save(QString::fromLocal8Bit(dir) + "/gl-shadows-escaped.png");
  }
  // The next frame is whole again, without shadows.
  EXPECT_EQ(gl.Redraw(1), 1);
}

// Esc in the second pass of a frame, the one for windows ("Windows Cast
// Shadow" on): the opaque volumes are all counted, the windows' volumes are
// being counted when the key comes. That pass stops as the first does: the
// frame is abandoned, shadows are switched off with the button released and
// the status line cleared, and the next frame is whole.
TEST_F(GLShadowEscapeTest, EscInTheWindowsPassStopsItAsInTheFirst) {
  MakeEstate();
  if (HasFatalFailure()) return;
  OpenGLWindow& w = EstateView();
  DrawGLClass& gl = w.Renderer();
  auto* shadows = qobject_cast<QAbstractButton*>(w.Settings().Control("ButtonShadows"));
  ASSERT_NE(shadows, nullptr);
  shadows->click();
  ASSERT_TRUE(gl.HasDisplayFlag(kGLShadows));
  int done = -1;
  Frame(w, &done);
  ASSERT_EQ(done, 1);
  const int opaqueDraws = w.Shadows().volumeDraws;  // the opaque objects' volumes, up and down
  ASSERT_GT(opaqueDraws, 1000);
  auto* windowsCast = w.findChild<QCheckBox*>("CheckBoxShadowFull");
  ASSERT_NE(windowsCast, nullptr);
  windowsCast->click();  // "Windows Cast Shadow"
  ASSERT_TRUE(gl.HasDisplayFlag(kGLWindowsCastShadows));
  Frame(w, &done);
  ASSERT_EQ(done, 1);
  const int everyDraw = w.Shadows().volumeDraws;
  ASSERT_GT(everyDraw, opaqueDraws) << "the windows' volumes are counted in a pass of their own";

  // Esc at a poll inside the windows' pass: every opaque volume counted and
  // some of the windows'.
  int pressed = 0;
  WorkFeedback& feedback = program.Feedback();
  const std::function<bool()> poll = feedback.escape;
  feedback.escape = [&] {
    if (pressed || w.StatusText() != " Generating shadows - press ESC to abort." ||
        w.Shadows().volumeDraws <= opaqueDraws)
      return poll ? poll() : false;
    ++pressed;
    return QueueEscAndRead(w, poll);
  };
  Frame(w, &done);
  feedback.escape = poll;
  ASSERT_EQ(pressed, 1) << "the windows' pass was never polled; volumes " << opaqueDraws << " / " << everyDraw;
  EXPECT_GT(w.Shadows().volumeDraws, opaqueDraws);
  EXPECT_LT(w.Shadows().volumeDraws, everyDraw);
  ExpectStopped(w, *shadows, done);
}

// "Project onto Windows" draws the shadows a second time, after the
// windows: Esc read while that second pass counts its volumes ends the frame
// there, and the shadows are switched off as from the first pass.
TEST_F(GLShadowEscapeTest, EscInTheShadowsProjectedOntoWindowsStopsTheFrame) {
  MakeEstate();
  if (HasFatalFailure()) return;
  OpenGLWindow& w = EstateView();
  DrawGLClass& gl = w.Renderer();
  auto* shadows = qobject_cast<QAbstractButton*>(w.Settings().Control("ButtonShadows"));
  auto* ontoWindows = w.findChild<QCheckBox*>("CheckBoxSilhouette");
  ASSERT_NE(shadows, nullptr);
  ASSERT_NE(ontoWindows, nullptr);
  shadows->click();
  ontoWindows->click();  // "Project onto Windows"
  ASSERT_TRUE(gl.HasDisplayFlag(kGLShadows));
  ASSERT_TRUE(gl.HasDisplayFlag(kGLShadowsOnWindows));
  int done = -1;
  Frame(w, &done);
  ASSERT_EQ(done, 1);
  const int everyDraw = w.Shadows().volumeDraws;  // of the second pass, the last drawn
  ASSERT_GT(everyDraw, 1000);

  // The pass counts from 0 again when the second one starts: the key is
  // queued at a poll of that one, once some volumes are counted.
  int pressed = 0, passes = 0, last = -1;
  WorkFeedback& feedback = program.Feedback();
  const std::function<bool()> poll = feedback.escape;
  feedback.escape = [&] {
    const int now = w.Shadows().volumeDraws;
    if (w.StatusText() == " Generating shadows - press ESC to abort." && now < last) ++passes;
    last = now;
    if (pressed || passes < 1 || now == 0) return poll ? poll() : false;
    ++pressed;
    return QueueEscAndRead(w, poll);
  };
  Frame(w, &done);
  feedback.escape = poll;
  ASSERT_EQ(pressed, 1) << "the second pass was never polled";
  EXPECT_LT(w.Shadows().volumeDraws, everyDraw);
  ExpectStopped(w, *shadows, done);
}

}  // namespace
}  // namespace olx::app
