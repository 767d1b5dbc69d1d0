// The camera of the OpenGL view without a context: projection, depth
// range, fitting, camera codes and the animated transition.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <QtCore/qnamespace.h>

#include <cmath>
#include <limits>
#include <vector>

#include "opengl/gl_camera.h"
#include "opengl/gl_matrix.h"

namespace {


// A box of points as the model's view points.
class Points : public GLSceneSource {
 public:
  std::vector<Vector3D> points;
  bool grid = false;
  Vector3D gridMin, gridMax;
  bool groundHidden = true;
  void ForEachViewPoint(const std::function<void(const Vector3D&)>& visit) const override {
    for (const Vector3D& p : points) visit(p);
  }
  bool AnalysisGridBox(Vector3D& mn, Vector3D& mx) const override {
    mn = gridMin;
    mx = gridMax;
    return grid;
  }
  bool GroundGridHidden() const override { return groundHidden; }
  void Box(const Vector3D& a, const Vector3D& b) {
    for (int i = 0; i < 8; ++i) points.push_back({(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z});
  }
};

class GLCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cam.panelWidth = 800;
    cam.panelHeight = 600;
    cam.panelVisible = true;
    cam.modifierSource = [] { return KeyModifiers{}; };
    cam.scene = &scene;
    scene.Box({0, 0, 0}, {10000, 8000, 3000});
    cam.view.extentsMin = {0, 0, 0};
    cam.view.extentsMax = {10000, 8000, 3000};
  }
  // Window position of a model point with the camera's matrices.
  glmath::Point3 Project(const Vector3D& p) {
    glmath::Point3 out;
    EXPECT_TRUE(glmath::Project(glmath::ToPoint3(p), cam.modelView, cam.projection, cam.viewport, out));
    return out;
  }
  GLCamera cam;
  Points scene;
};

TEST_F(GLCameraTest, TheTargetLandsInTheMiddleAndUpFollowsTheMode) {
  struct Case {
    int mode;
    float altitudeDegrees;
    bool yUp;
  };
  const Case cases[] = {{kGLPlan, 30.0f, true}, {kGLPerspective, 30.0f, false}, {kGLPerspective, 85.0f, true},
                        {kGLPerspective, -85.0f, true}, {kGLSide, 10.0f, false}};
  for (const Case& c : cases) {
    cam.view.viewMode = c.mode;
    cam.view.altitude = c.altitudeDegrees * kRadiansPerDegreeF;
    cam.view.target = {5000, 4000, 1000};
    cam.view.viewDistance = 20000;
    if (c.mode == kGLPlan) cam.view.eye = {5000, 4000, 1000 + 200000.0f};
    else if (c.mode == kGLSide) cam.view.eye = {25000, 4000, 1000};
    else cam.PlaceEye(1.0f);
    ASSERT_TRUE(cam.ComputeCamera());
    EXPECT_EQ(cam.UsesYUp(), c.yUp) << c.mode << " " << c.altitudeDegrees;
    const glmath::Point3 w = Project(cam.view.target);
    EXPECT_NEAR(w.x, 400.0, 0.5) << c.mode;
    EXPECT_NEAR(w.y, 300.0, 0.5) << c.mode;
    // Up on the screen is +y in plan and +z otherwise.
    const Vector3D above = c.yUp ? Vector3D{5000, 4100, 1000} : Vector3D{5000, 4000, 1100};
    EXPECT_GT(Project(above).y, w.y) << c.mode << " " << c.altitudeDegrees;
  }
}

TEST_F(GLCameraTest, APanelOfHeightZeroGivesTheWidthAsAspect) {
  cam.panelHeight = 0;
  ASSERT_TRUE(cam.ComputeCamera());
  EXPECT_FLOAT_EQ(cam.view.aspect, 800.0f);
  for (double v : cam.projection) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(GLCameraTest, DepthRangeBracketsTheModelInView) {
  cam.view.target = {5000, 4000, 1500};
  cam.view.viewDistance = 30000;
  cam.view.altitude = 0.3f;
  cam.view.azimuth = 0.7f;
  cam.view.fieldOfView = 40.0f;
  cam.PlaceEye(1.0f);
  cam.UpdateDepthRange();
  // Distances of the box's corners from the eye's plane.
  Vector3D n = cam.view.target - cam.view.eye;
  NormaliseVector(n);
  double lo = 1e30, hi = -1e30;
  for (const Vector3D& p : scene.points) {
    const double d = std::fabs(Dot(n, p - cam.view.eye));
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  EXPECT_NEAR(cam.view.nearDistance, 0.8 * lo, 1.0);
  EXPECT_NEAR(cam.view.farDistance, hi * 1.01 + 1.0, 1.0);  // just beyond the furthest point
}

TEST_F(GLCameraTest, AGridCornerOutsideTheViewPullsTheNearDistanceIn) {
  cam.options |= kGLOptShowGrid;
  scene.grid = true;
  scene.gridMin = {-1e6f, 0, 0};  // far to the side of any view
  scene.gridMax = {10000, 8000, 10};
  cam.view.target = {5000, 4000, 1500};
  cam.view.viewDistance = 30000;
  cam.PlaceEye(1.0f);
  cam.UpdateDepthRange();
  EXPECT_FLOAT_EQ(cam.view.nearDistance, 80.0f);  // 0.8 x the nearest of 100
}

TEST_F(GLCameraTest, BadCoordinatesLeaveTheDepthRangeAndFitFinite) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  scene.points = {{nan, 0, 0}, {inf, 1, 1}, {1e30f, 1e30f, 1e30f}, {-1e30f, 2, 3}, {100, 200, 300}};
  scene.groundHidden = false;
  for (const Vector3D& p : scene.points) cam.ExtendExtents(p.x, p.y, p.z);
  cam.view.target = {nan, 0, 0};
  cam.view.viewDistance = inf;
  cam.FinishExtents();
  cam.FitFieldOfView(0.85f);
  cam.UpdateDepthRange();
  ASSERT_TRUE(cam.ComputeCamera());
  for (float v : {cam.view.nearDistance, cam.view.farDistance, cam.view.fieldOfView, cam.view.textSize,
                  cam.view.eye.x, cam.view.eye.y, cam.view.eye.z, cam.view.target.x})
    EXPECT_TRUE(std::isfinite(v)) << v;
  EXPECT_GE(cam.view.fieldOfView, 0.01f);
  EXPECT_LE(cam.view.fieldOfView, 160.0f);
  EXPECT_GE(cam.view.farDistance, cam.view.nearDistance + 1.0f);
  for (double v : cam.modelView) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(GLCameraTest, FittingWithANegativeFactorKeepsTheCamera) {
  cam.view.target = {2000, 1000, 500};
  cam.view.viewDistance = 40000;
  cam.PlaceEye(1.0f);
  const Vector3D eye = cam.view.eye, target = cam.view.target;
  cam.FitFieldOfView(-0.75f);
  EXPECT_EQ(cam.view.eye, eye);
  EXPECT_EQ(cam.view.target, target);
  EXPECT_FLOAT_EQ(cam.view.fitFactor, 0.75f);
  // The widest corner angle at the eye, times 0.75, times 2.
  double widest = 0.0;
  for (const Vector3D& c : scene.points) {
    Vector3D a = target - eye, b = c - eye;
    widest = std::max(widest, std::acos(Dot(a, b) / std::sqrt(Dot(a, a) * Dot(b, b))));
  }
  EXPECT_NEAR(cam.view.fieldOfView, 0.75 * widest * 2.0 * 180.0 / 3.14159265, 1e-3);
  // A positive factor re-centres on the model first.
  cam.FitFieldOfView(0.65f);
  const Vector3D centre = cam.GetModelCentre();
  EXPECT_NEAR(cam.view.target.x, centre.x, 0.01);
  EXPECT_NEAR(cam.view.target.z, 1000.0f, 0.01);  // a third of the height in perspective
}

TEST_F(GLCameraTest, AngleCodesLandOnWholeSteps) {
  struct Case {
    int code;
    bool shift;
    float degrees;
  };
  const Case cases[] = {{6, false, 10.0f}, {8, false, 10.0f}, {7, false, 10.0f},
                        {9, false, 10.0f}, {6, true, 1.0f},   {9, true, 1.0f}};
  for (const Case& c : cases) {
    cam.view.azimuth = 0.123456f;
    cam.view.altitude = 0.234567f;
    cam.view.viewDistance = 20000;
    ASSERT_EQ(cam.MoveCameraWith(c.code, {c.shift, false}), 1);
    const bool azimuth = c.code == 6 || c.code == 8;
    const float angle = (azimuth ? cam.view.azimuth : cam.view.altitude) / kRadiansPerDegreeF / c.degrees;
    EXPECT_NEAR(angle, std::round(angle), 1e-3) << c.code << " shift " << c.shift;
  }
}

// The moves across, up and along the view, by hand: in perspective at
// azimuth 30° and altitude 20° the eye looks along
// -(cos 20° cos 30°, cos 20° sin 30°, sin 20°), so the screen's right is
// that direction crossed with z, (-sin 30°, cos 30°, 0) = (-0.5, 0.866, 0).
// With a text size of 100 mm: 13 and 15 move the target 500 mm left and
// right (1500 with Shift, 50 with Shift and Ctrl) and the eye stays at its
// distance; 14 and 16 raise and lower target and eye 200 mm (500, 20);
// 20 and 21 carry both 200 mm (2000 with Shift) along the view, and pull
// the far distance in or push it out by as much, the near one in to no
// less than 1 (with the depth range left as the moves set it: with
// "auto-optimise depth" on it is then fitted to the model again).
TEST_F(GLCameraTest, MovesAcrossUpAndAlongTheViewGoTheirStepsByHand) {
  cam.SetOption(kGLOptAutoDepth, false);
  const double a = 30.0 * kRadiansPerDegree, b = 20.0 * kRadiansPerDegree;
  const Vector3D right(float(-std::sin(a)), float(std::cos(a)), 0.0f);
  const Vector3D forward(float(-std::cos(b) * std::cos(a)), float(-std::cos(b) * std::sin(a)), float(-std::sin(b)));
  struct Case {
    int code;
    bool shift, ctrl;
    Vector3D move;  // of the target, mm
    float eyeMove;  // 1: the eye moves as the target does
    float far;      // change of the far distance
  };
  const Vector3D up(0, 0, 1);
  const Case cases[] = {
      {13, false, false, right * -500.0f, 1, 0},  {15, false, false, right * 500.0f, 1, 0},
      {15, true, false, right * 1500.0f, 1, 0},   {13, true, true, right * -50.0f, 1, 0},
      {14, false, false, up * 200.0f, 1, 0},      {16, false, false, up * -200.0f, 1, 0},
      {14, true, false, up * 500.0f, 1, 0},       {16, true, true, up * -20.0f, 1, 0},
      {20, false, false, forward * 200.0f, 1, -200}, {21, false, false, forward * -200.0f, 1, 200},
      {20, true, false, forward * 2000.0f, 1, -2000},
  };
  for (const Case& c : cases) {
    cam.view.viewMode = kGLPerspective;
    cam.view.target = {5000, 4000, 1500};
    cam.view.viewDistance = 20000;
    cam.view.azimuth = float(a);
    cam.view.altitude = float(b);
    cam.view.textSize = 100.0f;
    cam.view.nearDistance = 150.0f;
    cam.view.farDistance = 40000.0f;
    cam.PlaceEye(1.0f);
    const Vector3D target = cam.view.target, eye = cam.view.eye;
    ASSERT_EQ(cam.MoveCameraWith(c.code, {c.shift, c.ctrl}), 1) << c.code;
    const Vector3D moved = cam.view.target - target, eyeMoved = cam.view.eye - eye;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR((&moved.x)[k], (&c.move.x)[k], 0.5) << "code " << c.code << " shift " << c.shift << " ctrl " << c.ctrl;
      EXPECT_NEAR((&eyeMoved.x)[k], (&c.move.x)[k], 0.5) << "eye, code " << c.code << " shift " << c.shift;
    }
    EXPECT_NEAR(cam.view.farDistance, 40000.0f + c.far, 0.01f) << c.code;
  }
  // The near distance comes in by the step, to no less than 1.
  cam.view.nearDistance = 150.0f;
  cam.MoveCameraWith(20, {});
  EXPECT_NEAR(cam.view.nearDistance, 1.0f, 1e-4f) << "150 - 200";
  cam.view.nearDistance = 1500.0f;
  cam.MoveCameraWith(20, {});
  EXPECT_NEAR(cam.view.nearDistance, 1300.0f, 0.01f);
}

TEST_F(GLCameraTest, ZoomCodesKeepTheFieldOfViewInRange) {
  for (bool shift : {false, true}) {
    for (int i = 0; i < 300; ++i) cam.MoveCameraWith(11, {shift, false});
    EXPECT_FLOAT_EQ(cam.view.fieldOfView, 160.0f);
    for (int i = 0; i < 600; ++i) cam.MoveCameraWith(10, {shift, false});
    EXPECT_FLOAT_EQ(cam.view.fieldOfView, 0.01f);
  }
}

TEST_F(GLCameraTest, ViewCodesSetTheProjectionModes) {
  cam.view.azimuth = 0.9f;
  ASSERT_EQ(cam.MoveCamera(kGLFront, 0), 1);
  EXPECT_EQ(cam.view.viewMode, kGLFront);
  EXPECT_FLOAT_EQ(cam.referenceAzimuth, 0.9f);
  EXPECT_FLOAT_EQ(cam.view.azimuth, -1.5707964f);
  EXPECT_LT(cam.view.eye.y, cam.view.target.y - 1e5f);  // far out along -y
  // Perspective comes back with the azimuth it had.
  ASSERT_EQ(cam.MoveCamera(kGLPerspective, 0), 1);
  EXPECT_FLOAT_EQ(cam.view.azimuth, 0.9f);
  EXPECT_EQ(cam.view.viewMode, kGLPerspective);
}

TEST_F(GLCameraTest, FinishExtentsRoundsToTheGridAndResetsEmptyAxes) {
  cam.view.extentsMin = {120, 50, 7};
  cam.view.extentsMax = {9870, -10, 2900};  // y reversed: nothing on it
  cam.view.gridStep = {1000, 1000, 1000};
  cam.FinishExtents();
  EXPECT_FLOAT_EQ(cam.view.extentsMin.x, -1000.0f);
  EXPECT_FLOAT_EQ(cam.view.extentsMax.x, 10000.0f);
  EXPECT_FLOAT_EQ(cam.view.extentsMin.y, -1000.0f);  // 0..10000, then rounded
  EXPECT_FLOAT_EQ(cam.view.extentsMax.y, 11000.0f);  // a maximum on a step goes one step up
  EXPECT_FLOAT_EQ(cam.view.extentsMin.z, 7.0f);  // z keeps its minimum
  EXPECT_EQ(cam.view.gridStep.x, 1000.0f);
  // A step far too small for the extents becomes a tenth of them.
  cam.view.extentsMin = {0, 0, 0};
  cam.view.extentsMax = {100000, 100000, 10};
  cam.view.gridStep = {1, 1, 1};
  cam.FinishExtents();
  EXPECT_FLOAT_EQ(cam.view.gridStep.x, 10000.0f);
}

// The transition follows the clock: it lasts its duration whether a frame
// costs 10 ms or 300 ms, and ends on the target view whatever happens.
TEST_F(GLCameraTest, TheTransitionLastsItsDurationWhateverAFrameCosts) {
  GLViewRecord goal = cam.view;
  goal.target = {9000, 9000, 0};
  goal.eye = {30000, 30000, 10000};
  goal.fieldOfView = 20.0f;
  goal.displayFlags = kGLFog | kGLShade;
  for (double frameCost : {0.01, 0.3, 2.0}) {
    cam.view.target = {0, 0, 0};
    cam.view.eye = {-20000, 0, 5000};
    cam.view.displayFlags = kGLShadows | kGLSketchLines;
    double now = 0.0;
    int frames = 0;
    std::vector<float> fov;
    GLCamera::Transition how;
    how.clock = [&] { return now; };
    how.redraw = [&] {
      ++frames;
      now += frameCost;
      fov.push_back(cam.view.fieldOfView);
      EXPECT_EQ(cam.view.displayFlags & (kGLShadows | kGLSketchLines), 0);  // quick frames
    };
    cam.MoveToView(goal, 1.0f, how);
    EXPECT_LE(now, 1.0 + frameCost + 1e-9) << frameCost;
    EXPECT_GE(now, std::min(1.0, frameCost) - 1e-9) << frameCost;
    EXPECT_NEAR(frames, std::ceil(1.0 / frameCost - 1e-9), 1.0) << frameCost;
    EXPECT_EQ(cam.view.target, goal.target);
    EXPECT_EQ(cam.view.displayFlags, goal.displayFlags);
    for (std::size_t i = 1; i < fov.size(); ++i) EXPECT_LE(fov[i], fov[i - 1] + 1e-4);  // steadily towards 20
  }
  // Without the option the view jumps.
  cam.options &= ~kGLOptAnimated;
  int frames = 0;
  GLCamera::Transition how;
  how.redraw = [&] { ++frames; };
  cam.MoveToView(goal, 1.0f, how);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(cam.view.eye, goal.eye);
}

TEST_F(GLCameraTest, EscEndsTheTransitionOnTheTarget) {
  GLViewRecord goal = cam.view;
  goal.eye = {1, 2, 3};
  double now = 0.0;
  int frames = 0;
  GLCamera::Transition how;
  how.clock = [&] { return now; };
  how.redraw = [&] { ++frames, now += 0.01; };
  how.escape = [&] { return frames == 3; };
  cam.MoveToView(goal, 1.0f, how);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(cam.view.eye, goal.eye);
}

TEST_F(GLCameraTest, SetCameraPlacesTheEyeFromTheAngles) {
  cam.view.fitFactor = -0.9f;  // a fit that keeps the camera (a positive one re-centres)
  cam.SetCamera(kGLPerspective, 0.5f, 0.25f, 5000.0f, 2.0f, {100, 200, 300}, {0, 0, 0}, {10000, 8000, 3000},
                {1000, 0.1f, 1000});
  EXPECT_NEAR(Distance3D(cam.view.eye, {100, 200, 300}), 10000.0f, 0.5f);
  EXPECT_NEAR(AngleInPlan({100, 200, 300}, cam.view.eye), 0.5f, 1e-4);
  EXPECT_NEAR(AngleOfElevation({100, 200, 300}, cam.view.eye), 0.25f, 1e-4);
  EXPECT_FLOAT_EQ(cam.referenceAzimuth, 0.5f);
  EXPECT_FLOAT_EQ(cam.view.gridStep.y, 80.0f);  // below 2e-4 of the extent: a hundredth of it
}

}  // namespace
