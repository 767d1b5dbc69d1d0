// Moving the camera of the real OpenGL window with the mouse and the keys
// (Xvfb): the left drag walks in perspective, the Ctrl+Shift right drag
// changes the perspective distance, the hidden mouse-mode items make the
// next mouse move a drag without a button, Ctrl+F fits from the view only,
// "&Look at Model Centre" and "&Straighten View" turn the line of sight,
// and a click on the daily sun path sets the time (with Shift the date).
// The expected moves are worked out here from the drag's pixels.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/escape.h"
#include "common/sun_position.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app::mouse_navigation_test {
namespace {

constexpr double kPi = 3.14159265358979;

struct OpenGLMouseNavigationTest : test_support::MainWindowTest {
  KeyModifiers held;  // Shift and Ctrl as the keyboard holds them
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    boxes.answers = {kResultOk};
  }
  OpenGLWindow& OpenView() {
    OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
    w.Renderer().SetOption(kGLOptAnimated, false);
    w.Renderer().modifierSource = [this] { return held; };
    return w;
  }
};

double Apart(const Vector3D& a, const Vector3D& b) {
  return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) + double(a.z - b.z) * (a.z - b.z));
}
double PlanAngle(const Vector3D& from, const Vector3D& to) { return std::atan2(double(to.y - from.y), double(to.x - from.x)); }
double Turned(double a, double b) {  // b - a in -pi .. pi
  double d = b - a;
  while (d > kPi) d -= 2 * kPi;
  while (d < -kPi) d += 2 * kPi;
  return d;
}

void Move(GLPanel* panel, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), panel->mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(panel, &move);
}

QAction* MenuItem(QMenu* menu, const char* caption) {
  for (QAction* a : menu->actions()) {
    if (a->text() == caption) return a;
  }
  return nullptr;
}

TEST_F(OpenGLMouseNavigationTest, TheLeftDragWalksAlongTheLineOfSightAndTurnsAboutTheEye) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  GLPanel* panel = w.Panel();
  QTest::keyClick(&w, Qt::Key_F8);
  ASSERT_EQ(gl.view.viewMode, kGLPerspective);
  const Vector3D eye0 = gl.view.eye, target0 = gl.view.target;
  const double size = gl.view.textSize, distance = Apart(eye0, target0);
  ASSERT_GT(distance, 10 * size);
  const QPoint from = panel->rect().center();
  QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_EQ(w.StatusText(), " Move view - hold CTRL to tilt, SHIFT to hurry, SHIFT+CTRL to zoom...");
  // Four steps of 10 pixels up: each walks 10 x 0.1 sizes towards the target.
  for (int i = 1; i <= 4; ++i) Move(panel, from + QPoint(0, -10 * i), Qt::LeftButton);
  EXPECT_EQ(w.StatusState(), " Working...");
  EXPECT_NEAR(Apart(gl.view.eye, eye0), 4 * size, 0.01 * size);
  EXPECT_NEAR(Apart(gl.view.eye, target0), distance - 4 * size, 0.01 * size) << "not along the line of sight";
  EXPECT_LT(Apart(gl.view.target, target0), 0.01 * size) << "the target was far: it stays";
  // 40 pixels to the right: the line of sight turns about the eye by
  // sin(field of view) x (-40 x 0.0005 x pi / 2); the eye stays.
  const Vector3D eye1 = gl.view.eye;
  const double before = PlanAngle(eye1, gl.view.target);
  const double fov = gl.view.fieldOfView * kPi / 180.0;
  Move(panel, from + QPoint(40, -40), Qt::LeftButton);
  EXPECT_LT(Apart(gl.view.eye, eye1), 1e-3);
  EXPECT_NEAR(Turned(before, PlanAngle(gl.view.eye, gl.view.target)), std::sin(fov) * (-40 * 0.0005 * kPi / 2), 1e-4);
  QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, -40));
  EXPECT_EQ(gl.mouseFlags, 0);
  EXPECT_EQ(w.StatusState(), " Idle");
}

TEST_F(OpenGLMouseNavigationTest, TheCtrlShiftRightDragNarrowsTheFieldAndStandsTheEyeBack) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  GLPanel* panel = w.Panel();
  QTest::keyClick(&w, Qt::Key_F8);
  const float fov0 = gl.view.fieldOfView;
  const double d0 = Apart(gl.view.eye, gl.view.target);
  const Vector3D target0 = gl.view.target;
  const double azimuth0 = PlanAngle(target0, gl.view.eye);
  held = {true, true};
  const QPoint from = panel->rect().center();
  QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, from);
  // Three steps of 10 pixels right: the field x 0.9 each, the distance x 1.1.
  for (int i = 1; i <= 3; ++i) Move(panel, from + QPoint(10 * i, 0), Qt::RightButton);
  EXPECT_NEAR(gl.view.fieldOfView, fov0 * 0.9 * 0.9 * 0.9, 1e-3 * fov0);
  EXPECT_NEAR(Apart(gl.view.eye, gl.view.target), d0 * 1.1 * 1.1 * 1.1, 1e-3 * d0);
  EXPECT_LT(Apart(gl.view.target, target0), 1.0);
  EXPECT_NEAR(Turned(azimuth0, PlanAngle(gl.view.target, gl.view.eye)), 0.0, 1e-4) << "the eye left its bearing";
  // Back left by 30 pixels in one step: x 1.3 and x 0.7.
  const float fov1 = gl.view.fieldOfView;
  const double d1 = Apart(gl.view.eye, gl.view.target);
  Move(panel, from, Qt::RightButton);
  EXPECT_NEAR(gl.view.fieldOfView, fov1 * 1.3, 1e-3 * fov1);
  EXPECT_NEAR(Apart(gl.view.eye, gl.view.target), d1 * 0.7, 1e-3 * d1);
  QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, from);
  held = {};
  EXPECT_FALSE(w.ViewMenu()->isVisible()) << "a drag is no click: no menu";
}

TEST_F(OpenGLMouseNavigationTest, TheMouseModeItemsMakeTheNextMoveADragUntilAButtonIsReleased) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  GLPanel* panel = w.Panel();
  QAction* modes = MenuItem(w.ViewMenu(), "&Interactive Mouse Mode");
  ASSERT_NE(modes, nullptr);
  ASSERT_NE(modes->menu(), nullptr);
  EXPECT_FALSE(modes->isVisible()) << "the items are for a program that shows them";
  struct Case {
    const char* caption;
    QPoint step;  // the drag's step in pixels
  };
  const Case cases[] = {{"&Pan View", {10, 0}}, {"&Zoom View", {10, 0}}, {"&Rotate Model", {10, 0}},
                        {"Move Camera", {0, -10}}, {"&Persp. Distortion", {10, 0}}};
  const QPoint from = panel->rect().center();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    QTest::keyClick(&w, Qt::Key_F8);
    QAction* item = MenuItem(modes->menu(), c.caption);
    ASSERT_NE(item, nullptr);
    item->trigger();
    const GLViewRecord v0 = gl.view;
    const double size = v0.textSize;
    const Vector3D centre = gl.GetModelCentre();
    // The first move without a button starts the drag, the second drags.
    Move(panel, from, Qt::NoButton);
    EXPECT_EQ(gl.mouseFlags, kGLMouseLeft);
    Move(panel, from + c.step, Qt::NoButton);
    const std::string caption = c.caption;
    if (caption == "&Pan View") {  // sideways by 10 x 0.2 sizes
      EXPECT_NEAR(Apart(gl.view.target, v0.target), 2 * size, 0.01 * size);
      EXPECT_NEAR(gl.view.target.z, v0.target.z, 1e-3);
    } else if (caption == "&Zoom View") {
      EXPECT_NEAR(gl.view.fieldOfView, v0.fieldOfView * 1.1, 1e-3 * v0.fieldOfView);
    } else if (caption == "&Rotate Model") {  // the eye about the model's centre by -0.04 rad
      EXPECT_NEAR(Turned(PlanAngle(centre, v0.eye), PlanAngle(centre, gl.view.eye)), -0.04, 1e-4);
    } else if (caption == "Move Camera") {  // forward by one size
      EXPECT_NEAR(Apart(gl.view.eye, v0.eye), size, 0.01 * size);
    } else {
      EXPECT_NEAR(gl.view.fieldOfView, v0.fieldOfView * 0.9, 1e-3 * v0.fieldOfView);
      EXPECT_NEAR(Apart(gl.view.eye, gl.view.target), Apart(v0.eye, v0.target) * 1.1, 1e-3 * Apart(v0.eye, v0.target));
    }
    // A left press is not taken; its release ends the drag and the mode.
    const GLViewRecord v1 = gl.view;
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, from + c.step);
    EXPECT_EQ(Apart(gl.view.eye, v1.eye), 0.0);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, from + c.step);
    EXPECT_EQ(gl.forcedMouseMode, kGLDragByButtons);
    EXPECT_EQ(gl.mouseFlags, 0);
    Move(panel, from + c.step * 3, Qt::NoButton);
    EXPECT_EQ(Apart(gl.view.eye, v1.eye), 0.0) << "a move after the release still dragged";
    EXPECT_EQ(gl.view.fieldOfView, v1.fieldOfView);
  }
  // A fit also ends a chosen mode.
  MenuItem(modes->menu(), "&Zoom View")->trigger();
  ASSERT_EQ(gl.forcedMouseMode, kGLZoom);
  MenuItem(w.ViewMenu(), "&Zoom to Fit")->trigger();
  EXPECT_EQ(gl.forcedMouseMode, kGLDragByButtons);
}

TEST_F(OpenGLMouseNavigationTest, CtrlFFitsFromTheViewWhileTheJitterBoxTakesTheLetter) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  GLPanel* panel = w.Panel();
  const QPoint from = panel->rect().center();
  QTest::mousePress(panel, Qt::MiddleButton, Qt::NoModifier, from);
  for (int i = 1; i <= 4; ++i) Move(panel, from + QPoint(30 * i, 20 * i), Qt::MiddleButton);
  QTest::mouseRelease(panel, Qt::MiddleButton, Qt::NoModifier, from + QPoint(120, 80));
  const Vector3D centre = gl.GetModelCentre();
  ASSERT_GT(Apart(gl.view.target, centre), 100.0);
  // Typed into the jitter box: the letter, and no fit.
  w.Pages()->setCurrentIndex(0);
  auto* jitter = qobject_cast<QLineEdit*>(w.Settings().Control("EditJitter"));
  ASSERT_NE(jitter, nullptr);
  jitter->setFocus();
  const QString text = jitter->text();
  const Vector3D eye = gl.view.eye;
  QTest::keyClicks(jitter, "F");
  QTest::keyClick(jitter, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(jitter->text().toStdString(), text.toStdString() + "F");
  EXPECT_EQ(Apart(gl.view.eye, eye), 0.0) << "Ctrl+F in a box moved the camera";
  jitter->setText(text);
  // In the view: the whole model again, looked at from its centre.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  panel->setFocus();
  ASSERT_TRUE(panel->hasFocus());
  QTest::keyClick(panel, Qt::Key_F, Qt::ControlModifier);
  EXPECT_LT(Apart(gl.view.target, gl.GetModelCentre()), 1.0);
  EXPECT_NEAR(gl.view.viewDistance, gl.Diagonal(), 1.0);
}

TEST_F(OpenGLMouseNavigationTest, LookAtModelCentreAndStraightenTurnTheLineOfSightFromTheEye) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  GLPanel* panel = w.Panel();
  const QPoint from = panel->rect().center();
  QTest::mousePress(panel, Qt::MiddleButton, Qt::NoModifier, from);
  for (int i = 1; i <= 4; ++i) Move(panel, from + QPoint(30 * i, 20 * i), Qt::MiddleButton);
  QTest::mouseRelease(panel, Qt::MiddleButton, Qt::NoModifier, from + QPoint(120, 80));
  const Vector3D boxCentre{(gl.view.extentsMin.x + gl.view.extentsMax.x) / 2,
                           (gl.view.extentsMin.y + gl.view.extentsMax.y) / 2,
                           (gl.view.extentsMin.z + gl.view.extentsMax.z) / 2};
  ASSERT_GT(Apart(gl.view.target, boxCentre), 100.0);
  const Vector3D eye = gl.view.eye;
  MenuItem(w.ViewMenu(), "&Look at Model Centre")->trigger();
  EXPECT_LT(Apart(gl.view.target, boxCentre), 1.0);
  EXPECT_LT(Apart(gl.view.eye, eye), 1.0) << "the eye stays where it stood";
  MenuItem(w.ViewMenu(), "&Straighten View")->trigger();
  EXPECT_NEAR(gl.view.target.z, eye.z, 1.0) << "a level line of sight";
  EXPECT_LT(Apart(gl.view.eye, eye), 1.0);
  EXPECT_NEAR(gl.view.altitude, 0.0, 1e-3);
}

// With "&Auto-Optimise Depth" off, a walk forward brings the near clip in by
// half of each step and the release shows the dragged clip in the boxes.
TEST_F(OpenGLMouseNavigationTest, WithoutAutoOptimiseTheReleaseShowsTheDraggedClipInTheBoxes) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  GLPanel* panel = w.Panel();
  QTest::keyClick(&w, Qt::Key_F8);
  QAction* autoDepth = MenuItem(w.ViewMenu(), "&Auto-Optimise Depth");
  ASSERT_NE(autoDepth, nullptr);
  ASSERT_TRUE(gl.HasOption(kGLOptAutoDepth));
  autoDepth->trigger();
  ASSERT_FALSE(gl.HasOption(kGLOptAutoDepth));
  auto* nearBox = qobject_cast<QLineEdit*>(w.Settings().Control("EditNearClip"));
  auto* farBox = qobject_cast<QLineEdit*>(w.Settings().Control("EditFarClip"));
  ASSERT_NE(nearBox, nullptr);
  ASSERT_NE(farBox, nullptr);
  const double near0 = gl.view.nearDistance, size = gl.view.textSize;
  ASSERT_GT(near0, 3 * size);
  const QPoint from = panel->rect().center();
  QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, from);
  for (int i = 1; i <= 4; ++i) Move(panel, from + QPoint(0, -10 * i), Qt::LeftButton);
  QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, -40));
  // Four steps of one size each: the near clip 4 x 0.5 sizes nearer.
  EXPECT_NEAR(gl.view.nearDistance, near0 - 2 * size, 0.01 * size);
  EXPECT_NEAR(nearBox->text().toDouble(), gl.view.nearDistance, 0.051) << nearBox->text().toStdString();
  EXPECT_NEAR(farBox->text().toDouble(), gl.view.farDistance, 0.051) << farBox->text().toStdString();
}

// Anti-aliased lines ticked on the Display page: off while a drag moves the
// camera, on again at the release.
TEST_F(OpenGLMouseNavigationTest, AntiAliasedLinesAreOffDuringADragAndBackAfterIt) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  GLPanel* panel = w.Panel();
  w.Pages()->setCurrentIndex(0);
  auto* box = qobject_cast<QAbstractButton*>(w.Settings().Control("CheckBoxAliasing"));
  ASSERT_NE(box, nullptr);
  box->click();
  ASSERT_TRUE(gl.HasDisplayFlag(kGLAntiAlias));
  const QPoint from = panel->rect().center();
  QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, from);
  EXPECT_TRUE(gl.HasDisplayFlag(kGLAntiAlias)) << "a press alone changes nothing";
  for (int i = 1; i <= 3; ++i) Move(panel, from + QPoint(20 * i, 0), Qt::RightButton);
  EXPECT_FALSE(gl.HasDisplayFlag(kGLAntiAlias));
  QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, from + QPoint(60, 0));
  EXPECT_TRUE(gl.HasDisplayFlag(kGLAntiAlias));
  EXPECT_TRUE(box->isChecked());
}

// The pixel at the middle of the yellow sun ball.
QPoint SunBall(const QImage& image) {
  long sx = 0, sy = 0, n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width() * 85 / 100; ++x) {  // not the legend at the right
      const QRgb c = image.pixel(x, y);
      if (qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) < 60) sx += x, sy += y, ++n;
    }
  return n > 8 ? QPoint(int(sx / n), int(sy / n)) : QPoint(-1, -1);
}

TEST_F(OpenGLMouseNavigationTest, AClickOnTheDailySunPathSetsTheTimeAndWithShiftTheDate) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  GLPanel* panel = w.Panel();
  ASSERT_TRUE(test_support::ConnectPeer(program));
  ASSERT_EQ(test_support::PeerExecute(program, "set.date 21 12"), olx::dde::kAcknowledged);
  ASSERT_EQ(test_support::PeerExecute(program, "set.time 14"), olx::dde::kAcknowledged);
  w.Pages()->setCurrentIndex(1);
  auto* box = qobject_cast<QAbstractButton*>(w.Settings().Control("CheckBoxSunPath"));
  ASSERT_NE(box, nullptr);
  box->click();
  ASSERT_TRUE(gl.HasDisplayFlag(kGLDailySunPath));
  auto ballAt = [&] {
    gl.Redraw(1);
    QTest::qWait(50);
    return SunBall(panel->grabFramebuffer());
  };
  const QPoint at14 = ballAt();
  ASSERT_GE(at14.x(), 0) << "no sun ball at 14:00";
  ASSERT_EQ(test_support::PeerExecute(program, "set.time 9"), olx::dde::kAcknowledged);
  const QPoint at9 = ballAt();
  ASSERT_GT((at14 - at9).manhattanLength(), 40);
  // A click on the path where the sun stands at 14:00 sets that time.
  const Vector3D eye = gl.view.eye;
  QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, at14);
  EXPECT_NEAR(SunPosition.hour, 14.0f, 0.26f);
  EXPECT_EQ(SunPosition.dayOfYear, 355);
  EXPECT_EQ(Apart(gl.view.eye, eye), 0.0) << "the pick moved the camera";
  // Dragged along the path back to 9:00.
  QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, at14);
  for (int i = 1; i <= 5; ++i) Move(panel, at14 + (at9 - at14) * i / 5, Qt::LeftButton);
  QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, at9);
  EXPECT_NEAR(SunPosition.hour, 9.0f, 0.26f);
  EXPECT_EQ(Apart(gl.view.eye, eye), 0.0);
  // Where the sun stands at noon on 21 June: with Shift held the click picks
  // the day of the year at this hour.
  ASSERT_EQ(test_support::PeerExecute(program, "set.time 12"), olx::dde::kAcknowledged);
  ASSERT_EQ(test_support::PeerExecute(program, "set.date 21 6"), olx::dde::kAcknowledged);
  const QPoint june = ballAt();
  ASSERT_EQ(test_support::PeerExecute(program, "set.date 21 12"), olx::dde::kAcknowledged);
  ASSERT_GT((june - ballAt()).manhattanLength(), 20);
  held.shift = true;
  panel->setFocus();
  QTest::keyPress(panel, Qt::Key_Shift);
  EXPECT_EQ(w.SunPathMode(), 2);
  QTest::mouseClick(panel, Qt::LeftButton, Qt::ShiftModifier, june);
  QTest::keyRelease(panel, Qt::Key_Shift);
  held.shift = false;
  EXPECT_EQ(w.SunPathMode(), 1);
  EXPECT_NEAR(SunPosition.dayOfYear, 172, 10) << "21 June is day 172";
  EXPECT_NEAR(SunPosition.hour, 12.0f, 0.01f);
}

// Shifted letters typed into a box of the panel while the daily sun path is
// shown: the keys come as the window system sends them (Shift down, the
// letter, Shift up, all queued before any is handled), with shadows on so
// that a frame polls for Esc.
TEST_F(OpenGLMouseNavigationTest, ShiftedLettersTypedIntoABoxWithTheDailyPathShownAreAllKept) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  w.Pages()->setCurrentIndex(1);
  auto* path = qobject_cast<QAbstractButton*>(w.Settings().Control("CheckBoxSunPath"));
  auto* shadows = qobject_cast<QAbstractButton*>(w.Settings().Control("ButtonShadows"));
  ASSERT_NE(path, nullptr);
  ASSERT_NE(shadows, nullptr);
  path->click();
  if (!shadows->isChecked()) shadows->click();
  ASSERT_TRUE(gl.HasDisplayFlag(kGLDailySunPath));
  ASSERT_TRUE(gl.HasDisplayFlag(kGLShadows));
  w.Pages()->setCurrentIndex(0);
  auto* jitter = qobject_cast<QLineEdit*>(w.Settings().Control("EditJitter"));
  ASSERT_NE(jitter, nullptr);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  jitter->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return jitter->hasFocus(); }, 5000));
  jitter->clear();
  auto post = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QCoreApplication::postEvent(jitter, new QKeyEvent(type, key, mods, text));
  };
  // Let the Esc poll's interval pass so that the first frame polls.
  QElapsedTimer quiet;
  quiet.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return quiet.elapsed() > 4 * kEscapePollIntervalMs; }, 5000));
  for (const char c : std::string("F(A")) {
    const int key = c == '(' ? Qt::Key_ParenLeft : int(c);
    post(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, QString());
    post(QEvent::KeyPress, key, Qt::ShiftModifier, QString(QChar(c)));
    post(QEvent::KeyRelease, key, Qt::ShiftModifier, QString(QChar(c)));
    post(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, QString());
    post(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    post(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
  }
  // A last plain key marks the end of the typing.
  post(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
  post(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, "z");
  ASSERT_TRUE(QTest::qWaitFor([&] { return jitter->text().endsWith('z'); }, 10000)) << jitter->text().toStdString();
  EXPECT_EQ(jitter->text().toStdString(), "Fx(xAxz");
}

}  // namespace
}  // namespace olx::app::mouse_navigation_test
