// The view menu's camera items and the interface events in the window:
// straighten, look at the centre, the orthographic/perspective toggle, the
// hidden mouse modes, "&Reset To Model View", and the zones and sun events
// that the program sends while the window is shown.
#include "opengl/widgets/tests/xvfb/gl_window_fixture.h"

#include <QAction>
#include <QMenu>

#include <cmath>

#include "common/geometry.h"

namespace {

using GLNavigationMenuTest = gltest::GLWindowFixture;

QAction* MenuItem(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (a->text() == text) return a;
    if (a->menu())
      if (QAction* inner = MenuItem(a->menu(), text)) return inner;
  }
  return nullptr;
}

TEST_F(GLNavigationMenuTest, StraightenAndLookAtCentreMoveOnlyTheTarget) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  const Vector3D eye = gl.view.eye;
  ASSERT_GT(std::fabs(gl.view.eye.z - gl.view.target.z), 100.0f);  // looking down on the model
  QAction* straighten = MenuItem(w.ViewMenu(), "&Straighten View");
  ASSERT_NE(straighten, nullptr);
  straighten->trigger();
  EXPECT_NEAR(gl.view.target.z, eye.z, 1.0f);  // a level line of sight
  EXPECT_LT(Distance3D(gl.view.eye, eye), 1.0f);
  QAction* centre = MenuItem(w.ViewMenu(), "&Look at Model Centre");
  ASSERT_NE(centre, nullptr);
  centre->trigger();
  const Vector3D middle = (gl.view.extentsMin + gl.view.extentsMax) * 0.5f;
  EXPECT_LT(Distance3D(gl.view.target, middle), 1.0f);
  EXPECT_LT(Distance3D(gl.view.eye, eye), 1.0f);
  EXPECT_EQ(w.StatusText(), "");
}

TEST_F(GLNavigationMenuTest, TheToggleMovesTheEyeAHundredDiagonalsAwayAndBack) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  const float diagonal = gl.Diagonal();
  ASSERT_EQ(w.ToggleAction()->text(), "Persp");
  w.ToggleAction()->trigger();  // to the orthographic look: the eye far away
  EXPECT_EQ(w.ToggleAction()->text(), "Ortho");
  EXPECT_NEAR(Distance3D(gl.view.eye, gl.view.target) / diagonal, 100.0f, 1.0f);
  EXPECT_LT(Distance3D(gl.view.target, gl.GetModelCentre()), 1.0f);
  EXPECT_TRUE(std::isfinite(gl.view.nearDistance) && std::isfinite(gl.view.farDistance));
  EXPECT_GT(gl.view.farDistance, gl.view.nearDistance);
  w.ToggleAction()->trigger();  // back to perspective
  EXPECT_EQ(w.ToggleAction()->text(), "Persp");
  EXPECT_NEAR(Distance3D(gl.view.eye, gl.view.target) / diagonal, 1.0f, 0.01f);
  // In plan the toggle keeps the view mode and the plan's look.
  QTest::keyClick(w.Panel(), Qt::Key_F5);
  ASSERT_EQ(gl.view.viewMode, kGLPlan);
  EXPECT_EQ(w.ToggleAction()->text(), "Ortho");
  w.ToggleAction()->trigger();
  EXPECT_EQ(gl.view.viewMode, kGLPlan);
  EXPECT_NEAR(gl.view.eye.z, gl.view.target.z, 1.0f);  // turned in the horizontal plane only
}

TEST_F(GLNavigationMenuTest, AMouseModeDragsWithTheMouseAloneUntilAClick) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  QWidget* panel = w.Panel();
  // A forced mode drags with the mouse alone: the first move takes hold,
  // the next ones move the camera, a click lets go.
  auto drag = [&] {
    for (QPointF at : {QPointF(200, 200), QPointF(230, 215), QPointF(260, 230)}) {
      QMouseEvent move(QEvent::MouseMove, at, panel->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(panel, &move);
    }
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(260, 230));
  };
  // "&Rotate Model": an orbit about the target.
  QAction* rotate = MenuItem(w.ViewMenu(), "&Rotate Model");
  ASSERT_NE(rotate, nullptr);
  rotate->trigger();
  EXPECT_EQ(gl.forcedMouseMode, kGLOrbit);
  const Vector3D target = gl.view.target;
  const float azimuth = gl.view.azimuth;
  drag();
  EXPECT_NE(gl.view.azimuth, azimuth);
  EXPECT_LT(Distance3D(gl.view.target, target), 1.0f);  // an orbit keeps the target
  // "&Pan View": eye and target move together.
  MenuItem(w.ViewMenu(), "&Pan View")->trigger();
  const Vector3D before = gl.view.target;
  const Vector3D offset = gl.view.eye - gl.view.target;
  drag();
  EXPECT_GT(Distance3D(gl.view.target, before), 1.0f);
  EXPECT_LT(Distance3D(gl.view.eye - gl.view.target, offset), 1.0f);
  // The click let go: the buttons' own modes again, and a fit keeps them.
  EXPECT_EQ(gl.forcedMouseMode, kGLDragByButtons);
  MenuItem(w.ViewMenu(), "&Zoom View")->trigger();
  w.Fit();
  EXPECT_EQ(gl.forcedMouseMode, kGLDragByButtons);
}

TEST_F(GLNavigationMenuTest, ResetToModelViewTakesTheCanvasCameraAgain) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  const GLViewRecord start = gl.view;
  // Moved about, and the model's colours changed since the first show.
  w.ToggleAction()->trigger();
  gl.view.azimuth += 1.0f;
  gl.view.altitude = 0.1f;
  gl.PlaceEye(1.0f);
  model.backgroundColour = 0x202020;
  model.baseColour = 0x00FFFF;
  w.PrepareViewMenu();
  QAction* reset = MenuItem(w.ViewMenu(), "&Reset To Model View");
  ASSERT_NE(reset, nullptr);
  EXPECT_TRUE(reset->isEnabled());
  reset->trigger();
  EXPECT_NEAR(gl.view.azimuth, start.azimuth, 1e-4);
  EXPECT_NEAR(gl.view.altitude, start.altitude, 1e-4);
  EXPECT_LT(Distance3D(gl.view.eye, start.eye), 1.0f);
  EXPECT_LT(Distance3D(gl.view.target, start.target), 1.0f);
  EXPECT_EQ(gl.view.background, 0x202020);
  EXPECT_EQ(gl.view.foreground, 0x00FFFF);
  EXPECT_FALSE(w.CameraModified());
  // The opengl. camera.reset on the model's tab does the same.
  gl.view.azimuth += 0.5f;
  gl.PlaceEye(1.0f);
  view->RestoreCamera();
  EXPECT_NEAR(gl.view.azimuth, start.azimuth, 1e-4);
}

// The main view in plan and an analysis grid over the whole site: a reset
// from the window's perspective (fit factor 0.65) gives the plan with the
// eye a hundred diagonals up. The grid's corners then lie outside the
// narrow view cone; the near plane must still stay near the model, or the
// depth buffer cannot tell the roof from the floor under it.
TEST_F(GLNavigationMenuTest, ResetToAPlanKeepsTheDepthBufferFineEnoughForTheRoof) {
  canvas.ViewKey(kPlan, 0, KeyModifiers{});
  GLViewHost h = Host();
  h.gridBox = [this](Vector3D& lo, Vector3D& hi) {
    lo = {canvas.view.modelMin.x, canvas.view.modelMin.y, 0.0f};
    hi = {canvas.view.modelMax.x, canvas.view.modelMax.y, 10.0f};
    return true;
  };
  view = std::make_unique<OpenGLView>(h);
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  ASSERT_TRUE(gl.HasOption(kGLOptShowGrid));
  ASSERT_EQ(gl.view.viewMode, kGLPerspective);
  w.PrepareViewMenu();
  QAction* reset = MenuItem(w.ViewMenu(), "&Reset To Model View");
  ASSERT_NE(reset, nullptr);
  reset->trigger();
  ASSERT_EQ(gl.view.viewMode, kGLPlan);
  const double eyeToRoof = gl.view.eye.z - gl.view.extentsMax.z;
  ASSERT_GT(eyeToRoof, 1e5);
  // A 24-bit depth buffer with the near plane at n resolves, at distance d,
  // about d * d / (n * 2^24): the roof's ridge stands metres above the
  // ceiling and floor, so a tenth of a metre is plenty and a metre is not.
  const double n = gl.view.nearDistance, d = gl.view.farDistance;
  EXPECT_LT(d * d / (n * 16777216.0), 100.0) << "near " << n << " far " << d;
  EXPECT_LE(n, eyeToRoof);  // and the roof itself is not cut away
}

// --- The interface events the window answers.

using GLInterfaceEventsTest = gltest::GLWindowFixture;

TEST_F(GLInterfaceEventsTest, ZonesChangedRecountsTheShownObjectsAndRedraws) {
  OpenGLWindow& w = Open();
  const int shown = w.ShownObjectCount();
  ASSERT_GT(shown, 0);
  // Hide the zone of the first object: its objects leave the count.
  const int zone = model.objects[0].zone;
  int onZone = 0;
  for (int o = 0; o < model.GetObjectCount(); ++o) onZone += model.objects[o].zone == zone;
  model.zones[zone].flags |= kZoneHidden;
  CountPasses();
  view->InterfaceEvent(285);
  EXPECT_EQ(w.ShownObjectCount(), shown - onZone);
  EXPECT_GE(passes, 1);
  EXPECT_EQ(model.modified, 0);
}

TEST_F(GLInterfaceEventsTest, TheSunsTimeAndDateRedrawTheViewEitherSign) {
  OpenGLWindow& w = Open();
  (void)w;
  CountPasses();
  for (int event : {295, -295, 296, -296}) {
    const int before = passes;
    view->InterfaceEvent(event);
    EXPECT_EQ(passes, before + 1) << event;
    EXPECT_EQ(reasons.back(), 1) << event;
  }
  // Events the view does not follow draw nothing; a hidden view draws nothing.
  const int before = passes;
  view->InterfaceEvent(288);
  w.close();
  view->InterfaceEvent(295);
  view->InterfaceEvent(285);
  EXPECT_EQ(passes, before);
}

}  // namespace
