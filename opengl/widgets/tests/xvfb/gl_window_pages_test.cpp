// The settings pages in the OpenGL window on a real context: the Analysis
// page's shadows and daily sun path drive the view, a section plane and
// presets draw, and the window's picture for the README.
#include "opengl/widgets/tests/xvfb/gl_window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTimer>

#include <cstring>
#include <functional>
#include <QTabWidget>

#include "opengl/gl_matrix.h"
#include "opengl/gl_stencil_shadows.h"
#include "opengl/gl_sun_paths.h"
#include "opengl/widgets/gl_settings_panel.h"

namespace {

using GLSettingsPanelWindowTest = gltest::GLWindowFixture;

TEST_F(GLSettingsPanelWindowTest, TheAnalysisPageDrivesShadowsAndTheSunPath) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  sun.SetLocation(0.9f, 0.0f, 0.0f);
  sun.SetDayAndHour(172, 17.5f);
  GLSettingsPanel& pages = w.Settings();
  w.Pages()->setCurrentIndex(1);
  CountPasses();
  qobject_cast<QAbstractButton*>(pages.Control("ButtonSunLight"))->click();
  qobject_cast<QAbstractButton*>(pages.Control("ButtonShadows"))->click();
  EXPECT_TRUE(gl.HasDisplayFlag(kGLShadows));
  EXPECT_TRUE(gl.HasDisplayFlag(kGLShade));
  EXPECT_GE(passes, 2);
  EXPECT_GT(w.Shadows().volumesDrawn, 0);
  qobject_cast<QAbstractButton*>(pages.Control("CheckBoxSunPath"))->click();
  EXPECT_TRUE(gl.HasDisplayFlag(kGLDailySunPath));
  EXPECT_EQ(w.SunPathMode(), 1);
  EXPECT_FLOAT_EQ(gl.view.fitFactor, 1.0f);  // fitted with the path
  // The shadows show in the window: the frame differs from one without them,
  // only by darker or greyer ground and walls.
  gl.Redraw(1);
  const QImage with = gl.GrabImage();
  gl.SetDisplayFlag(kGLShadows, false);
  gl.Redraw(1);
  const QImage without = gl.GrabImage();
  gl.SetDisplayFlag(kGLShadows, true);
  int changed = 0;
  for (int y = 0; y < with.height(); y += 2)
    for (int x = 0; x < with.width(); x += 2) changed += with.pixel(x, y) != without.pixel(x, y);
  EXPECT_GT(changed, 500);
  // The view's picture for a person to look at (ORIELUX_PICTURE_DIR=docs).
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) {
    w.resize(1100, 700);
    QTest::qWait(200);
    gl.Redraw(1);
    QTest::qWait(300);
    w.grab().save(QString(dir) + "/opengl-shadows.png");
  }
  // Esc while shadows are drawn switches them off and releases the button.
  w.Shadows().status = [this](int kind, const char*) {
    if (kind == 2) stop = 1;
  };
  EXPECT_EQ(gl.Redraw(1), 0);
  stop = 0;
  EXPECT_FALSE(gl.HasDisplayFlag(kGLShadows));
  EXPECT_FALSE(qobject_cast<QAbstractButton*>(pages.Control("ButtonShadows"))->isChecked());
}

TEST_F(GLSettingsPanelWindowTest, APressOnTheDailyPathSetsTheTimeAndTellsTheProgram) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  sun.SetLocation(0.9f, 0.0f, 0.0f);
  sun.SetDayAndHour(172, 10.0f);
  qobject_cast<QAbstractButton*>(w.Settings().Control("CheckBoxSunPath"))->click();
  ASSERT_EQ(w.SunPathMode(), 1);
  gl.Redraw(1);
  // The window pixel of the path's 15:00 point.
  SunPositionClass s = sun;
  s.SetHour(15.0f);
  const Vector3D o = w.SunPaths().Centre();
  Vector3D p;
  s.PointTowardsSun(&p, o.x, o.y, o.z, w.SunPaths().Radius());
  ASSERT_TRUE(gl.ComputeCamera());
  glmath::Point3 at;
  ASSERT_TRUE(glmath::Project(glmath::ToPoint3(p), gl.modelView, gl.projection, gl.viewport, at));
  const double k = w.Panel()->devicePixelRatioF();
  const QPoint pixel(int(at.x / k), int((gl.viewport[3] - at.y) / k));
  events.events.clear();
  QTest::mousePress(w.Panel(), Qt::LeftButton, Qt::NoModifier, pixel);
  QTest::mouseRelease(w.Panel(), Qt::LeftButton, Qt::NoModifier, pixel);
  EXPECT_NEAR(sun.hour, 15.0f, 0.26f);
  ASSERT_FALSE(events.events.empty());
  EXPECT_EQ(events.events.front(), 295);  // the time: the main window's panel follows
}

}  // namespace

namespace {

using GLCameraViewsTest = gltest::GLWindowFixture;

TEST_F(GLCameraViewsTest, ACameraMadeFromTheViewGetsATabAndItsViewBack) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  ASSERT_EQ(w.CameraTabs()->count(), 1);
  view->Renderer().view.displayFlags |= kGLFog;
  messages.inputAnswer = "Porch";
  w.StoreCameraView(-1, false);
  ASSERT_EQ(w.CameraTabs()->count(), 2);
  EXPECT_EQ(w.CameraTabs()->tabText(1).toStdString(), "Porch");
  EXPECT_EQ(w.CameraTabs()->currentIndex(), 1);
  const int camera = w.CameraTabObject(1);
  ASSERT_GE(camera, 0);
  EXPECT_EQ(model.objects[camera].type, kCamera);
  EXPECT_EQ(std::string(model.GetZoneName(model.objects[camera].zone, 0)), kGLViewsZone);
  const ElementRecord* e = library.GetElement(model.objects[camera].material);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->description), "Created from rendered OpenGL view.");
  const GLViewRecord stored = gl.view;
  // To the model's view and back to the camera.
  gl.view.displayFlags = 0;
  w.CameraTabs()->setCurrentIndex(0);
  w.CameraTabs()->setCurrentIndex(1);
  EXPECT_LT(Distance3D(gl.view.eye, stored.eye), 1.0f);
  EXPECT_TRUE(gl.HasDisplayFlag(kGLFog));
  // Moved, with the prompt on: leaving the tab asks; Cancel keeps it.
  gl.SetOption(kGLOptPromptSave, true);
  gl.view.azimuth += 0.5f;
  gl.PlaceEye(1.0f);
  w.SetCameraModified(1);
  messages.answers = {MessageSink::kResultCancel};
  w.CameraTabs()->setCurrentIndex(0);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_EQ(messages.shown.back().text, "Update changes to camera 'Porch' ?");
  EXPECT_EQ(w.CameraTabs()->currentIndex(), 1);
  // The tab's camera put back by the view menu's reset.
  w.ResetCamera();
  EXPECT_LT(Distance3D(gl.view.eye, stored.eye), 1.0f);
  EXPECT_FALSE(w.CameraModified());
  // A name of 50 characters is cut to 40; a cancelled name makes no camera.
  messages.inputAnswer = std::string(50, 'n');
  w.StoreCameraView(-1, false);
  ASSERT_EQ(w.CameraTabs()->count(), 3);
  EXPECT_EQ(std::strlen(library.GetElement(model.objects[w.CameraTabObject(2)].material)->name), 40u);
  messages.inputCancelled = true;
  const int objects = model.GetObjectCount();
  w.StoreCameraView(-1, false);
  EXPECT_EQ(model.GetObjectCount(), objects);
}

// On a camera tab, the projection keys and buttons, the orthographic toggle
// and a fit change the view: each marks the camera modified, so that
// "Sa&ve Changes" can store it and leaving the tab asks about it.
TEST_F(GLCameraViewsTest, ProjectionsToggleAndFitOnACameraTabMarkItModified) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  messages.inputAnswer = "Porch";
  w.StoreCameraView(-1, false);
  ASSERT_EQ(w.CameraTabs()->currentIndex(), 1);
  QPushButton* save = w.Settings().UpdateCameraButton();
  ASSERT_NE(save, nullptr);
  QAction* plan = nullptr;
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == "Plan") plan = a;
  ASSERT_NE(plan, nullptr);
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"F5", [&] { QTest::keyClick(w.Panel(), Qt::Key_F5); }},
      {"F8", [&] { QTest::keyClick(w.Panel(), Qt::Key_F8); }},
      {"Plan button", [&] { plan->trigger(); }},
      {"toggle", [&] { w.ToggleAction()->trigger(); }},
      {"fit", [&] { w.Fit(); }},
  };
  for (const auto& [name, change] : changes) {
    w.SetCameraModified(0);
    ASSERT_FALSE(save->isEnabled()) << name;
    change();
    EXPECT_TRUE(w.CameraModified()) << name;
    EXPECT_TRUE(save->isEnabled()) << name;
  }
  // Plan, then the model's tab with the prompt on: the question comes.
  w.SetCameraModified(0);
  gl.SetOption(kGLOptPromptSave, true);
  QTest::keyClick(w.Panel(), Qt::Key_F5);
  messages.answers = {MessageSink::kResultNo};
  w.CameraTabs()->setCurrentIndex(0);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_EQ(messages.shown.back().text, "Update changes to camera 'Porch' ?");
}

}  // namespace

namespace {

using GLAnimationWindowTest = gltest::GLWindowFixture;

TEST_F(GLAnimationWindowTest, TheHourlyAnimationRunsUntilASecondClickAndPutsTheTimeBack) {
  OpenGLWindow& w = Open();
  sun.SetLocation(0.9f, 0.0f, 0.0f);
  sun.SetDayAndHour(172, 11.0f);
  QAbstractButton* hourly = qobject_cast<QAbstractButton*>(w.Settings().Control("Button1"));
  ASSERT_NE(hourly, nullptr);
  std::string state;
  float hourSeen = 11.0f;
  QElapsedTimer sinceStop;
  // Once the animation has moved the sun on, the second click stops it.
  QTimer poll;
  std::set<float> hoursAfter;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (sinceStop.isValid() && w.SunAnimating()) hoursAfter.insert(sun.hour);
    if (sun.hour == 11.0f || sinceStop.isValid()) return;
    state = w.StatusState();
    hourSeen = sun.hour;
    sinceStop.start();
    hourly->click();
  });
  poll.start(20);
  hourly->click();
  poll.stop();
  ASSERT_TRUE(sinceStop.isValid()) << "the animation never moved the sun";
  // Stopped at the click, long before the 10 s pass: the sun moved no further.
  hoursAfter.erase(hourSeen);
  EXPECT_TRUE(hoursAfter.empty()) << hoursAfter.size() << " later hours";
  EXPECT_EQ(state, " Animating...");
  EXPECT_NE(hourSeen, 11.0f);
  EXPECT_FLOAT_EQ(sun.hour, 11.0f);
  EXPECT_FALSE(w.SunAnimating());
  EXPECT_EQ(w.StatusState(), " Idle");
}

}  // namespace
