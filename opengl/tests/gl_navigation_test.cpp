// Mouse and keyboard navigation of the OpenGL view without a context: the
// drag threshold, the modes the buttons and keys pick, the limits, the
// forced mouse mode and the pick on the work plane.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <QtCore/qnamespace.h>

#include <cmath>

#include "opengl/gl_camera.h"
#include "opengl/gl_matrix.h"

namespace {


class GLNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cam.panelWidth = 800;
    cam.panelHeight = 600;
    cam.panelVisible = true;
    cam.modifierSource = [] { return KeyModifiers{}; };
    cam.options &= ~kGLOptAutoDepth;
    cam.view.extentsMin = {0, 0, 0};
    cam.view.extentsMax = {10000, 8000, 3000};
    cam.view.target = {5000, 4000, 1000};
    cam.view.viewDistance = 30000;
    cam.view.fieldOfView = 30.0f;
    cam.view.textSize = 100.0f;
    cam.PlaceEye(1.0f);
  }
  // A drag from (100, 100) by (dx, dy) with the button (0 left, 1 right, 2 middle).
  int Drag(int button, int dx, int dy, KeyModifiers mods = {}) {
    cam.MouseDown(button, 100, 100);
    const int moved = cam.MouseMove(100 + dx, 100 + dy, mods);
    cam.MouseUp(button);
    return moved;
  }
  GLCamera cam;
};

TEST_F(GLNavigationTest, ASmallDragDoesNothing) {
  const GLViewRecord before = cam.view;
  cam.MouseDown(1, 100, 100);
  EXPECT_EQ(cam.MouseMove(102, 101, {}), 0);
  EXPECT_EQ(cam.MouseMove(104, 103, {}), 0);  // still under 5 pixels from the last point
  EXPECT_EQ(cam.MouseUp(1), 0);
  EXPECT_EQ(cam.view.eye, before.eye);
  EXPECT_EQ(cam.view.target, before.target);
  // In continuous drag mode the deltas run from the press point.
  cam.options |= kGLOptContinuousDrag;
  cam.MouseDown(1, 100, 100);
  EXPECT_EQ(cam.MouseMove(103, 100, {}), 0);
  EXPECT_EQ(cam.MouseMove(106, 100, {}), 1);  // 6 from the press
  cam.MouseUp(1);
}

// What each button and modifier does to the camera in perspective.
TEST_F(GLNavigationTest, ButtonsAndKeysPickTheDragMode) {
  enum Effect { kZoomed, kWalked, kPanned, kOrbited, kDollyZoomed };
  struct Case {
    int button;
    KeyModifiers mods;
    Effect effect;
  };
  const Case cases[] = {
      {1, {}, kOrbited},           {1, {false, true}, kPanned},     {2, {}, kPanned},
      {1, {true, false}, kZoomed}, {1, {true, true}, kDollyZoomed}, {0, {}, kWalked},
      {0, {true, true}, kZoomed},
  };
  for (const Case& c : cases) {
    SetUp();
    const GLViewRecord before = cam.view;
    ASSERT_EQ(Drag(c.button, 0, 40, c.mods), 1);
    const bool fov = cam.view.fieldOfView != before.fieldOfView;
    const bool distance = std::fabs(Distance3D(cam.view.eye, cam.view.target) - before.viewDistance) > 1.0f;
    const bool targetMoved = !(cam.view.target == before.target);
    const bool altitude = std::fabs(cam.view.altitude - before.altitude) > 1e-4f;
    switch (c.effect) {
      case kZoomed: EXPECT_TRUE(fov && !targetMoved) << c.button; break;
      case kDollyZoomed: EXPECT_TRUE(fov && distance) << c.button; break;
      case kWalked: EXPECT_TRUE(distance && !fov) << c.button; break;
      case kPanned: EXPECT_TRUE(targetMoved && !fov && !altitude) << c.button; break;
      case kOrbited: EXPECT_TRUE(altitude && !fov) << c.button; break;
    }
  }
}

TEST_F(GLNavigationTest, NoDragOrKeyTakesTheFieldOfViewOutOfRange) {
  for (int i = 0; i < 50; ++i) Drag(1, 0, 5000, {true, false});
  EXPECT_LE(cam.view.fieldOfView, 160.0f);
  for (int i = 0; i < 50; ++i) Drag(1, 0, -5000, {true, false});
  EXPECT_GE(cam.view.fieldOfView, 0.01f);
  for (int i = 0; i < 50; ++i) Drag(1, -3000, -3000, {true, true});
  EXPECT_GE(cam.view.fieldOfView, 0.01f);
  EXPECT_LE(cam.view.fieldOfView, 160.0f);
  EXPECT_TRUE(std::isfinite(cam.view.eye.x));
}

TEST_F(GLNavigationTest, OnlyNavigationKeysMoveTheCamera) {
  const GLViewRecord before = cam.view;
  EXPECT_EQ(cam.KeyNavigate(Qt::Key_Q, {}), 0);
  EXPECT_EQ(cam.KeyNavigate(Qt::Key_Insert, {}), 0);
  EXPECT_EQ(cam.view.eye, before.eye);
  EXPECT_EQ(cam.view.fieldOfView, before.fieldOfView);
  // Left in perspective turns by whole 10 degree steps (1 with Shift).
  cam.view.azimuth = 0.33f;
  EXPECT_EQ(cam.KeyNavigate(Qt::Key_Left, {}), 1);
  EXPECT_NEAR(cam.view.azimuth / kRadiansPerDegreeF, 10.0f, 1e-3);
  EXPECT_EQ(cam.KeyNavigate(Qt::Key_Right, {true, false}), 1);
  EXPECT_NEAR(cam.view.azimuth / kRadiansPerDegreeF, 11.0f, 1e-3);
  // Page Down zooms in, with Ctrl it moves in.
  const float fov = cam.view.fieldOfView;
  EXPECT_EQ(cam.KeyNavigate(Qt::Key_PageDown, {}), 1);
  EXPECT_LT(cam.view.fieldOfView, fov);
  const Vector3D eye = cam.view.eye;
  EXPECT_EQ(cam.KeyNavigate(Qt::Key_PageDown, {false, true}), 1);
  EXPECT_LT(Distance3D(cam.view.eye, cam.view.target), Distance3D(eye, cam.view.target) + 1.0f);
  EXPECT_FALSE(cam.view.eye == eye);
  // Without a visible panel no key does anything.
  cam.panelVisible = false;
  EXPECT_EQ(cam.KeyNavigate(Qt::Key_Left, {}), 0);
}

TEST_F(GLNavigationTest, AForcedModeDragsWithoutAPressUntilTheRelease) {
  cam.forcedMouseMode = kGLZoom;
  EXPECT_EQ(cam.MouseDown(0, 50, 50), 0);  // a left press is ignored
  EXPECT_EQ(cam.MouseDown(2, 50, 50), 0);  // and a middle one
  EXPECT_EQ(cam.MouseMove(50, 50, {}), 0);  // the first move starts the drag
  EXPECT_EQ(cam.mouseFlags & kGLMouseLeft, kGLMouseLeft);
  const float fov = cam.view.fieldOfView;
  EXPECT_EQ(cam.MouseMove(50, 90, {}), 1);
  EXPECT_GT(cam.view.fieldOfView, fov);
  EXPECT_EQ(cam.MouseUp(1), 1);
  EXPECT_EQ(cam.forcedMouseMode, kGLDragByButtons);
  EXPECT_EQ(cam.mouseFlags, 0);
}

TEST_F(GLNavigationTest, OrbitInAnElevationKeepsTheEyeLevel) {
  cam.MoveCamera(kGLSide, 0);
  cam.view.target.z = 1200.0f;
  cam.view.eye.z = 1200.0f;
  Drag(1, 0, 60, {false, true});  // Ctrl: orbit in the elevations
  EXPECT_FLOAT_EQ(cam.view.eye.z, cam.view.target.z);
}

TEST_F(GLNavigationTest, PanningMovesTheModelWithTheMouse) {
  for (int mode : {kGLPlan, kGLPerspective}) {
    SetUp();
    if (mode == kGLPlan) cam.MoveCamera(kGLPlan, 0);
    ASSERT_TRUE(cam.ComputeCamera());
    Vector3D origin;
    ASSERT_TRUE(cam.UnprojectMouse(origin, 400, 300));
    Drag(2, 60, 0);
    ASSERT_TRUE(cam.ComputeCamera());
    // The ground point that was under the centre is now right of it.
    glmath::Point3 w;
    ASSERT_TRUE(glmath::Project(glmath::ToPoint3(origin), cam.modelView, cam.projection, cam.viewport, w));
    EXPECT_GT(w.x, 400.0 + 5.0) << mode;
  }
}

TEST_F(GLNavigationTest, APickLandsOnTheWorkPlaneSnapped) {
  cam.view.target = {5000, 4000, 0};
  cam.view.snapStep = 100.0f;
  cam.PlaceEye(1.0f);
  ASSERT_TRUE(cam.ComputeCamera());
  Vector3D p;
  ASSERT_TRUE(cam.UnprojectMouse(p, 400, 299));
  EXPECT_FLOAT_EQ(p.z, 0.0f);
  EXPECT_NEAR(p.x, 5000.0f, 100.0f);
  EXPECT_NEAR(p.y, 4000.0f, 100.0f);
  EXPECT_FLOAT_EQ(std::fmod(p.x, 100.0f), 0.0f);
  EXPECT_FLOAT_EQ(std::fmod(p.y, 100.0f), 0.0f);
  // The pick ray runs from the near to the far plane through that point.
  EXPECT_GT(Distance3D(cam.pickNear, cam.pickFar), 1000.0f);
}

}  // namespace
