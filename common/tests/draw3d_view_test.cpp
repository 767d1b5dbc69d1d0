// Projection, fitting, zoom, grid snapping, eye positions and the view chunk
// of the 3-D view, without a canvas.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "common/draw3d.h"
#include "common/grid_run.h"

namespace {


struct CountingView : Draw3DClass {
  int extentsChanged = 0;
  int rotations = 0;
  float lastA = 0, lastB = 0;
  void ExtentsChanged() override { ++extentsChanged; }
  void SetRotation(float a, float b) override {
    ++rotations;
    lastA = a;
    lastB = b;
  }
};

TEST(Draw3DView, ConstructorSetsTheInitialView) {
  Draw3DClass d;
  EXPECT_EQ(d.view.kind, 3);
  EXPECT_FLOAT_EQ(d.view.scale.x, 0.075f);
  EXPECT_FLOAT_EQ(d.view.modelMax.x, 16000.0f);
  EXPECT_FLOAT_EQ(d.view.gridStep.z, 1000.0f);
  EXPECT_FLOAT_EQ(d.view.tilt, -0.5235988f);
  EXPECT_FLOAT_EQ(d.view.azimuth, 0.5235988f);
  EXPECT_FLOAT_EQ(d.view.snapStep, 100.0f);
  EXPECT_STREQ(d.numberFormat, "%0.1f");
  EXPECT_EQ(d.cursorColour, clRed);
  ViewRecord empty;
  EXPECT_EQ(empty.kind, -1);
  EXPECT_EQ(empty.scale.x, 0.0f);
}

TEST(Draw3DView, FlatViewsProjectByTruncation) {
  struct Case {
    int kind;
    Vector3D p;
    float u, v;
  };
  // Model minimum (0, 0, 0) except where stated, scale 0.1, origin (10, 20), height 300.
  const Case cases[] = {
      {0, {1000, 500, 7}, 110, 230},    // the plan example
      {1, {999, 1000, 500}, 110, 230},  // side: y across, z up
      {2, {1000, 999, 500}, 110, 230},  // front: x across, z up
      {0, {1009, 509, 0}, 110, 230},    // u 110.9 -> 110; v 70.9 -> 70 before the flip
      {0, {-95, 0, 0}, 0, 280},         // 0.5 -> 0
      {0, {-105, 0, 0}, 0, 280},        // -0.5 -> 0, toward zero
  };
  for (const Case& c : cases) {
    Draw3DClass d;
    d.height = 300;
    d.view.kind = c.kind;
    d.view.modelMin = {0, 0, 0};
    d.view.scale = {0.1f, 0.1f};
    d.view.origin = {10, 20};
    float out[2];
    EXPECT_EQ(d.ModelToScreen(out, c.p.x, c.p.y, c.p.z), 1);
    EXPECT_EQ(out[0], c.u) << c.kind << " " << c.p.x;
    EXPECT_EQ(out[1], c.v) << c.kind << " " << c.p.x;
  }
}

TEST(Draw3DView, FitViewUsesMarginsInFlatViewsAndEqualScalesIn3D) {
  Draw3DClass d;  // no canvas: "W" measures 5 x 8
  d.view.kind = 0;
  d.view.modelMin = {0, 0, 0};
  d.view.modelMax = {1000, 500, 300};
  d.SetMargins(2, 2, 1, 1);  // 20 pixels across, 16 up
  EXPECT_EQ(d.FitView(1.0f, 220, 116), 1);
  EXPECT_EQ(d.width, 220);
  EXPECT_EQ(d.height, 116);
  EXPECT_FLOAT_EQ(d.view.scale.x, 0.2f);
  EXPECT_FLOAT_EQ(d.view.scale.y, 0.2f);
  EXPECT_FLOAT_EQ(d.fittedScale.x, 0.2f);
  EXPECT_EQ(d.view.origin.x, 10.0f);  // 5 x 2 + (200 - 200) / 2
  EXPECT_EQ(d.view.origin.y, 8.0f);
  EXPECT_FLOAT_EQ(d.view.markerSize, 0.004f * std::sqrt(1000.f * 1000 + 500 * 500 + 300 * 300));

  // Unequal scales stay unequal in plan; the uniform flag takes the smaller.
  d.SetMargins(0, 0, 0, 0);
  d.FitView(1.0f, 100, 100);
  EXPECT_FLOAT_EQ(d.view.scale.x, 0.1f);
  EXPECT_FLOAT_EQ(d.view.scale.y, 0.2f);
  d.SetUniformScale(1);
  d.FitView(1.0f, 100, 100);
  EXPECT_FLOAT_EQ(d.view.scale.y, 0.1f);
  EXPECT_FLOAT_EQ(d.fittedScale.y, 0.2f);  // recorded before equalising
  EXPECT_EQ(d.view.origin.y, 25.0f);

  // Zero extents give a scale of 1; option bit 1 keeps the marker size.
  d.view.modelMax = d.view.modelMin;
  d.optionBits = 1;
  d.view.markerSize = 7;
  d.SetUniformScale(0);
  d.FitView(1.0f, 100, 100);
  EXPECT_EQ(d.view.scale.x, 1.0f);
  EXPECT_EQ(d.view.markerSize, 7.0f);
}

TEST(Draw3DView, FitKeyCentresTheModelInEveryKind) {
  for (int kind = 0; kind <= 4; ++kind) {
    CountingView d;
    d.width = 400;
    d.height = 300;
    d.SetMinExtents(0, 0, 0);
    d.SetMaxExtents(8000, 6000, 3000);
    d.extentsChanged = 0;
    EXPECT_EQ(d.ViewKey(kind, 0, {}), 1);
    EXPECT_EQ(d.view.kind, kind);
    EXPECT_EQ(d.extentsChanged, 2);  // once by the fit, once more by the key
    EXPECT_FLOAT_EQ(d.view.modelDiagonal, std::sqrt(8000.f * 8000 + 6000 * 6000 + 3000 * 3000));
    // Every corner lies inside the window and the box fills it to 95% in one direction.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
      float p[2];
      d.ModelToScreen(p, (i & 1) ? 8000 : 0, (i & 2) ? 6000 : 0, (i & 4) ? 3000 : 0);
      for (int k = 0; k < 2; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
      }
    }
    EXPECT_GE(lo[0], 0) << kind;
    EXPECT_GE(lo[1], 0) << kind;
    EXPECT_LE(hi[0], 400) << kind;
    EXPECT_LE(hi[1], 300) << kind;
    const float fill = std::max((hi[0] - lo[0]) / 400.0f, (hi[1] - lo[1]) / 300.0f);
    EXPECT_NEAR(fill, 0.95f, 0.02f) << kind;
    EXPECT_NEAR((lo[0] + hi[0]) / 2, 200, 2) << kind;
    EXPECT_NEAR((lo[1] + hi[1]) / 2, 150, 2) << kind;
  }
}

TEST(Draw3DView, RotationHookGetsTheInverseAngles) {
  CountingView d;
  d.view.azimuth = 0.3f;
  d.view.tilt = -0.2f;
  d.ViewKey(3, 0, {});
  EXPECT_FLOAT_EQ(d.lastA, -0.3f);
  EXPECT_FLOAT_EQ(d.lastB, 0.2f);
  d.ViewKey(4, 0, {});
  EXPECT_FLOAT_EQ(d.lastA, -(0.3f - 1.5707964f));
  EXPECT_FLOAT_EQ(d.lastB, 0.0f);
  const int before = d.rotations;
  EXPECT_EQ(d.ViewKey(99, 0, {}), 0);  // unknown: only sets the rotation again
  EXPECT_EQ(d.rotations, before + 1);
}

TEST(Draw3DView, AxonometricAddsHeightToTheVertical) {
  Draw3DClass d;
  d.view.kind = 4;
  d.view.azimuth = 1.5707964f;  // turn by azimuth - 90 degrees = none
  d.view.target = {0, 0, 0};
  d.view.rotation.SetAngles(0, 0);
  const Vector3D q = d.ProjectAxonometric(100, 200, 300);
  EXPECT_NEAR(q.x, 100, 1e-3);
  EXPECT_NEAR(q.y, 500, 1e-3);
  EXPECT_NEAR(q.z, 300, 1e-3);
}

TEST(Draw3DView, PerspectiveShrinksWithDistance) {
  Draw3DClass d;
  d.width = 400;
  d.height = 300;
  d.view.modelMin = {0, 0, 0};
  d.view.modelMax = {10000, 10000, 3000};
  d.view.azimuth = 0;
  d.view.tilt = 0;
  d.ViewKey(3, 0, {});
  // Looking along -x: the same 1 m wide bar is wider on the near (high x) side.
  float a[2], b[2], c[2], e[2];
  d.ModelToScreen(a, 9000, 4500, 0);
  d.ModelToScreen(b, 9000, 5500, 0);
  d.ModelToScreen(c, 1000, 4500, 0);
  d.ModelToScreen(e, 1000, 5500, 0);
  EXPECT_GT(std::fabs(b[0] - a[0]), std::fabs(e[0] - c[0]));
  // y runs to the right on screen.
  EXPECT_GT(b[0], a[0]);
}

TEST(Draw3DView, ZoomOutThenInDoesNotReturnToTheStart) {
  Draw3DClass d;
  d.width = 400;
  d.height = 300;
  d.ViewKey(0, 0, {});
  const float s = d.view.scale.x;
  EXPECT_EQ(d.ViewKey(11, 0, {}), 1);
  EXPECT_EQ(d.ViewKey(10, 0, {}), 1);
  EXPECT_NEAR(d.view.scale.x, s * 0.99f, s * 1e-5f);
}

TEST(Draw3DView, ZoomKeepsTheWindowCentre) {
  Draw3DClass d;
  d.width = 400;
  d.height = 300;
  d.view.kind = 0;
  d.view.scale = {1, 1};
  d.fittedScale = {1, 1};
  d.view.origin = {100, 50};
  EXPECT_EQ(d.ViewKey(10, 0, {}), 1);  // s = 0.1
  EXPECT_EQ(d.view.origin.x, 90.0f);   // 200 - 100 x 1.1
  EXPECT_EQ(d.view.origin.y, 40.0f);   // 150 - 100 x 1.1
  EXPECT_EQ(d.ViewKey(11, 0, {}), 1);
  EXPECT_FLOAT_EQ(d.view.scale.x, 1.1f * 0.9f);
  EXPECT_EQ(d.view.origin.x, 101.0f);  // 2 x 90 - trunc(200 - 110 x 1.1)
  // Ctrl makes the plain zoom step 1 per cent.
  d.view.scale = {1, 1};
  d.ViewKey(10, 0, {false, true});
  EXPECT_FLOAT_EQ(d.view.scale.x, 1.01f);
}

TEST(Draw3DView, ZoomInIsRefusedPastOneHundredTimesTheFit) {
  Draw3DClass d;
  d.width = 400;
  d.height = 300;
  d.ViewKey(0, 0, {});
  const float fitted = d.fittedScale.x;
  int steps = 0;
  while (d.ViewKey(10, 0, {}) == 1) {
    ASSERT_LT(++steps, 100);
    EXPECT_LE(d.view.scale.x, 100 * fitted);
  }
  const Draw3DClass before = d;
  EXPECT_GT(d.view.scale.x * 1.1f, 100 * fitted);
  EXPECT_EQ(d.ViewKey(10, 0, {}), 0);
  EXPECT_EQ(d.view.scale.x, before.view.scale.x);
  EXPECT_EQ(d.view.origin.x, before.view.origin.x);
  EXPECT_EQ(d.Zoom(1.5f), 0);
  EXPECT_EQ(d.ZoomToRect(0, 0, 40, 30), 0);
  // Zooming out has no limit but never leaves a scale below 1e-6.
  d.view.scale = {1e-6f, 1e-6f};
  EXPECT_EQ(d.ViewKey(11, 0, {}), 1);
  EXPECT_EQ(d.view.scale.x, 1.0f);
  d.view.scale = {2e-6f, 2e-6f};
  EXPECT_EQ(d.Zoom(0.1f), 1);
  EXPECT_EQ(d.view.scale.y, 1.0f);
}

TEST(Draw3DView, ZoomToRectBringsTheCornerToTheWindowCorner) {
  Draw3DClass d;
  d.width = 400;
  d.height = 300;
  d.view.kind = 0;
  d.view.modelMin = {0, 0, 0};
  d.view.scale = {1, 1};
  d.fittedScale = {1, 1};
  d.view.origin = {0, 0};
  // The pixel rectangle (100, 150) .. (200, 225): the model box 100..200 x 75..150.
  EXPECT_EQ(d.ZoomToRect(200, 150, 100, 225), 1);
  EXPECT_FLOAT_EQ(d.view.scale.x, 4.0f);  // min(400 / 100, 300 / 75)
  float p[2];
  d.ModelToScreen(p, 100, 75, 0);
  EXPECT_EQ(p[0], 0.0f);
  EXPECT_EQ(p[1], 300.0f);
  // A click without extent changes nothing.
  const Point2D origin = d.view.origin;
  EXPECT_EQ(d.ZoomToRect(5, 5, 5, 5), 1);
  EXPECT_EQ(d.view.origin.x, origin.x);
  EXPECT_FLOAT_EQ(d.view.scale.x, 4.0f);
}

TEST(Draw3DView, AngleKeysRoundToTheirStepAndWrap) {
  struct Case {
    int code;
    float start;
    int fine;
    float expected;
  };
  const Case cases[] = {
      {8, 31 * kRadiansPerDegreeF, 0, 40 * kRadiansPerDegreeF},
      {6, 31 * kRadiansPerDegreeF, 0, 20 * kRadiansPerDegreeF},
      {8, 31.4f * kRadiansPerDegreeF, 1, 32 * kRadiansPerDegreeF},
      {8, 357 * kRadiansPerDegreeF, 0, 10 * kRadiansPerDegreeF},  // 367 rounds to 370, wrapped by a full turn
      {6, -357 * kRadiansPerDegreeF, 0, -10 * kRadiansPerDegreeF},
  };
  for (const Case& c : cases) {
    Draw3DClass d;
    d.view.azimuth = c.start;
    EXPECT_EQ(d.ViewKey(c.code, c.fine, {}), 1);
    EXPECT_NEAR(d.view.azimuth, c.expected, 1e-5) << c.code << " " << c.start;
  }
  Draw3DClass d;
  d.view.tilt = -30 * kRadiansPerDegreeF;
  d.ViewKey(7, 0, {});
  EXPECT_NEAR(d.view.tilt, -20 * kRadiansPerDegreeF, 1e-5);
  d.ViewKey(9, 0, {true, false});  // Shift makes it fine
  EXPECT_NEAR(d.view.tilt, -21 * kRadiansPerDegreeF, 1e-5);
}

TEST(Draw3DView, PanKeysMoveTheOriginByATenth) {
  Draw3DClass d;
  d.width = 400;
  d.height = 300;
  d.view.origin = {0, 0};
  d.ViewKey(13, 0, {});
  d.ViewKey(14, 0, {});
  EXPECT_FLOAT_EQ(d.view.origin.x, -40);
  EXPECT_FLOAT_EQ(d.view.origin.y, 30);
  d.ViewKey(15, 1, {});
  d.ViewKey(16, 1, {});
  EXPECT_FLOAT_EQ(d.view.origin.x, -36);
  EXPECT_FLOAT_EQ(d.view.origin.y, 27);
}

TEST(Draw3DView, RecentreKeepsScaleAndOrigin) {
  Draw3DClass d;
  d.width = 400;
  d.height = 300;
  d.ViewKey(3, 0, {});
  d.view.origin = {12, 34};
  d.view.scale = {0.5f, 0.5f};
  d.view.target = {1, 2, 3};
  EXPECT_EQ(d.ViewKey(22, 0, {}), 1);
  EXPECT_EQ(d.view.origin.x, 12);
  EXPECT_EQ(d.view.origin.y, 34);
  EXPECT_EQ(d.view.scale.x, 0.5f);
  EXPECT_FLOAT_EQ(d.view.target.x, 8000);
  EXPECT_FLOAT_EQ(d.view.target.y, 5000);
}

TEST(Draw3DView, EyeKeysChangeTheEyeDistance) {
  Draw3DClass d;
  d.width = 400;
  d.height = 300;
  d.ViewKey(3, 0, {});
  const float k = d.view.eyeDistance;
  const float s = d.view.scale.x;
  EXPECT_EQ(d.ViewKey(10, 0, {true, false}), 1);  // Shift turns zoom in into eye nearer
  EXPECT_FLOAT_EQ(d.view.eyeDistance, k * 0.95f);
  EXPECT_FLOAT_EQ(d.view.eye.x, d.view.target.x + k * 0.95f * d.view.modelDiagonal);
  // The picture shrinks a little to keep the perspective's size nearly steady.
  EXPECT_FLOAT_EQ(d.view.scale.x, s * (1 - (1 - (1.4f - 0.5f) * 2 / 3) * 0.05f));
  EXPECT_EQ(d.ViewKey(21, 0, {}), 1);
  EXPECT_FLOAT_EQ(d.view.eyeDistance, k * 0.95f * 1.05f);
}

// Shift with the plus key (eye nearer, code 20) on a perspective: the picture
// grows as the eye comes nearer and the key's small zoom out holds it nearly
// steady. The picture plane lies a diagonal beyond the target as seen from
// the eye, so the eye never reaches it: a plane between eye and target shrank
// the model to a dot after a dozen presses and then showed it upside down.
TEST(Draw3DView, EyeNearerKeepsThePictureUpright) {
  Draw3DClass d;
  d.width = 800;
  d.height = 600;
  d.view.modelMin = {0, 0, 0};
  d.view.modelMax = {1000, 1000, 1000};
  d.view.eyeDistance = 2.0f;
  d.view.azimuth = 0.0f;  // the turned frame is the model's own
  d.view.tilt = 0.0f;
  ASSERT_EQ(d.ViewKey(3, 0, {}), 1);
  // By hand: D = 1000 sqrt(3) = 1732.0508, target (500, 500, 500); the plane
  // x = 500 - D = -1232.0508 and the eye at x = 500 + k D. A point 500 to the
  // right of the target lands 500 (eye - plane) / (eye - 500) to the right on
  // the plane: 500 x 5196.152 / 3464.102 = 750 with k = 2.
  const auto across = [&d] {
    return d.ProjectPerspective(500, 1000, 500).y - d.ProjectPerspective(500, 0, 500).y;
  };
  EXPECT_NEAR(across(), 2 * 750.0f, 0.05f);
  // k = 1.9: 500 x (3290.897 + 1732.051) / 3290.897 = 763.158; the zoom-out
  // step is (1 - (2 - 0.5) 2/3) 0.05 = 0 at k = 2, so the scale stays.
  const float scale = d.view.scale.x;
  ASSERT_EQ(d.ViewKey(20, 0, {}), 1);
  EXPECT_FLOAT_EQ(d.view.eyeDistance, 1.9f);
  EXPECT_NEAR(across(), 2 * 763.158f, 0.05f);
  EXPECT_FLOAT_EQ(d.view.scale.x, scale);
  // Fifteen more presses bring k to 2 x 0.95^16 = 0.88025: the right-hand
  // point stays on the right, 500 (k D + D) / (k D) = 500 x 1.88025 / 0.88025
  // = 1068.02 from the target.
  for (int i = 0; i < 15; ++i) ASSERT_EQ(d.ViewKey(20, 0, {}), 1);
  EXPECT_NEAR(d.view.eyeDistance, 0.88025f, 0.0001f);
  EXPECT_NEAR(across(), 2 * 1068.02f, 0.5f);
  float left[2], right[2];
  d.ModelToScreen(left, 500, 0, 500);
  d.ModelToScreen(right, 500, 1000, 500);
  EXPECT_LT(left[0], right[0]);
}

// The same box far out on negative x (site coordinates): the fitted
// perspective is upright too, the picture the same size on the plane.
TEST(Draw3DView, PerspectiveFarFromTheOriginIsUpright) {
  Draw3DClass d;
  d.width = 800;
  d.height = 600;
  d.view.modelMin = {-60000, 0, 0};
  d.view.modelMax = {-59000, 1000, 1000};
  d.view.eyeDistance = 2.0f;
  d.view.azimuth = 0.0f;
  d.view.tilt = 0.0f;
  ASSERT_EQ(d.ViewKey(3, 0, {}), 1);
  EXPECT_NEAR(d.ProjectPerspective(-59500, 1000, 500).y - d.ProjectPerspective(-59500, 0, 500).y, 1500.0f, 0.05f);
  float left[2], right[2];
  d.ModelToScreen(left, -59500, 0, 500);
  d.ModelToScreen(right, -59500, 1000, 500);
  EXPECT_LT(left[0], right[0]);
}

TEST(Draw3DView, SnapExtentsToGridGrowsToTheNextLine) {
  struct Case {
    Vector3D mn, mx;
    float step;
    Vector3D emn, emx;
    float estep;
  };
  const Case cases[] = {
      {{0, 0, 0}, {5, 5, 5}, 1000, {-0.5f, -0.5f, -0.5f}, {5.5f, 5.5f, 5.5f}, 0.5f},
      {{0, 0, 0}, {0, 0, 0}, 1000, {-0.001f, -0.001f, -0.001f}, {0.001f, 0.001f, 0.001f}, 0.001f},
      {{150, 0, 0}, {9850, 8000, 3000}, 1000, {0, -1000, -1000}, {10000, 9000, 4000}, 1000},
      // Reversed axes are reset first.
      {{10, 10, 10}, {0, 0, 0}, 1000, {-1000, -1000, -1000}, {16000, 11000, 4000}, 1000},
      // A 600 m long model: no axis holds more than 250 steps.
      {{0, 0, 0}, {600000, 1000, 1000}, 1000, {-60000, -60000, -60000}, {660000, 60000, 60000}, 60000},
  };
  for (const Case& c : cases) {
    Draw3DClass d;
    d.view.modelMin = c.mn;
    d.view.modelMax = c.mx;
    d.SetGridSpacing(c.step);
    d.SnapExtentsToGrid();
    EXPECT_NEAR(d.view.gridStep.x, c.estep, c.estep * 1e-4) << c.mx.x;
    EXPECT_NEAR(d.view.gridStep.z, c.estep, c.estep * 1e-4);
    EXPECT_NEAR(d.view.modelMin.x, c.emn.x, c.estep * 1e-3) << c.mx.x;
    EXPECT_NEAR(d.view.modelMin.y, c.emn.y, c.estep * 1e-3) << c.mx.x;
    EXPECT_NEAR(d.view.modelMin.z, c.emn.z, c.estep * 1e-3) << c.mx.x;
    EXPECT_NEAR(d.view.modelMax.x, c.emx.x, c.estep * 1e-3) << c.mx.x;
    EXPECT_NEAR(d.view.modelMax.y, c.emx.y, c.estep * 1e-3) << c.mx.x;
    EXPECT_NEAR(d.view.modelMax.z, c.emx.z, c.estep * 1e-3) << c.mx.x;
  }
}

TEST(Draw3DView, GridStepsIgnoreNonPositiveValues) {
  Draw3DClass d;
  d.SetGridSteps(0, -5, 250);
  EXPECT_EQ(d.view.gridStep.x, 1000);
  EXPECT_EQ(d.view.gridStep.y, 1000);
  EXPECT_EQ(d.view.gridStep.z, 250);
}

TEST(Draw3DView, EyePositionByKind) {
  Draw3DClass d;
  d.view.modelMin = {0, 0, 0};
  d.view.modelMax = {3000, 4000, 0};  // diagonal 5000
  struct Case {
    int kind;
    Vector3D eye;
  };
  const Case cases[] = {{0, {1, 2, 5003}}, {1, {5001, 2, 3}}, {2, {1, -4998, 3}}};
  for (const Case& c : cases) {
    d.view.kind = c.kind;
    const Vector3D e = d.GetEyePosition(1, 2, 3);
    EXPECT_NEAR(e.x, c.eye.x, 1e-2);
    EXPECT_NEAR(e.y, c.eye.y, 1e-2);
    EXPECT_NEAR(e.z, c.eye.z, 1e-2);
  }
  // Perspective: the eye turned back by the view angles. Azimuth 90 degrees,
  // no tilt: the eye that stood on +x of the target now stands on -y... as the
  // model sees it, turned by -90 degrees in plan.
  d.view.kind = 3;
  d.view.azimuth = 1.5707964f;
  d.view.tilt = 0;
  d.view.target = {0, 0, 0};
  d.view.eye = {100, 0, 0};
  const Vector3D e = d.GetEyePosition(0, 0, 0);
  EXPECT_NEAR(e.x, 0, 1e-3);
  EXPECT_NEAR(e.y, -100, 1e-3);
  // Axonometric: 45 degrees above the point, turned by -azimuth.
  d.view.kind = 4;
  d.view.azimuth = 0;
  const Vector3D a = d.GetEyePosition(0, 0, 0);
  EXPECT_NEAR(a.x, 5000 * std::cos(0.7853982), 1e-2);
  EXPECT_NEAR(a.z, 5000 * std::sin(0.7853982), 1e-2);
}

TEST(Draw3DView, ViewChunkRoundTripsAndChecksItsLength) {
  Draw3DClass d;
  d.width = 400;
  d.height = 300;
  d.ViewKey(4, 0, {});
  d.monochrome = 1;
  d.optionBits = 3;
  ViewRecord stored[5];
  stored[2] = d.view;
  stored[2].kind = 1;
  uint8_t bytes[kViewChunkSize];
  d.WriteViewChunk(bytes, stored);
  // Fixed offsets of the payload, little-endian.
  int32_t kind, optionBits, mono, storedKind;
  float fill;
  double sinA;
  std::memcpy(&kind, bytes + 0, 4);
  std::memcpy(&mono, bytes + 232, 4);
  std::memcpy(&storedKind, bytes + 236 + 2 * 232, 4);
  std::memcpy(&optionBits, bytes + 1396, 4);
  std::memcpy(&fill, bytes + 204, 4);
  std::memcpy(&sinA, bytes + 152, 8);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(mono, 1);
  EXPECT_EQ(storedKind, 1);
  EXPECT_EQ(optionBits, 3);
  EXPECT_FLOAT_EQ(fill, 0.95f);
  EXPECT_DOUBLE_EQ(sinA, d.view.rotation.sinA);
  for (int i = 1400; i < 1412; ++i) EXPECT_EQ(bytes[i], 0);

  Draw3DClass r;
  ViewRecord got[5];
  EXPECT_EQ(r.ReadViewChunk(bytes, sizeof bytes, 0, got), 1);
  EXPECT_EQ(std::memcmp(&r.view, &d.view, sizeof(ViewRecord)), 0);
  EXPECT_EQ(r.monochrome, 1);
  EXPECT_EQ(r.optionBits, 3);
  EXPECT_EQ(got[2].kind, 1);
  EXPECT_EQ(got[0].kind, -1);

  // The old chunk always leaves the option bits 0.
  Draw3DClass old;
  EXPECT_EQ(old.ReadViewChunk(bytes, sizeof bytes, 1, nullptr), 1);
  EXPECT_EQ(old.optionBits, 0);

  // A short payload changes nothing.
  Draw3DClass shortRead;
  EXPECT_EQ(shortRead.ReadViewChunk(bytes, sizeof bytes - 1, 0, got), 0);
  EXPECT_EQ(shortRead.view.kind, 3);
  EXPECT_EQ(shortRead.ReadViewChunk(nullptr, 0, 0, got), 0);
}

TEST(Draw3DView, CorruptViewChunkNeverCrashesTheProjection) {
  std::vector<uint8_t> bytes(kViewChunkSize, 0xFF);  // NaN floats, kind -1
  Draw3DClass d;
  ASSERT_EQ(d.ReadViewChunk(bytes.data(), bytes.size(), 0, nullptr), 1);
  float p[2];
  EXPECT_EQ(d.ModelToScreen(p, 1, 2, 3), 1);
  d.width = 100;
  d.height = 100;
  EXPECT_EQ(d.ViewKey(-99, 0, {}), 1);
}

}  // namespace

namespace {

TEST(Draw3DView, SizesShrinkWithDistanceOnlyInPerspective) {
  Draw3DClass d;
  d.width = 400;
  d.height = 300;
  d.view.modelMin = {0, 0, 0};
  d.view.modelMax = {10000, 10000, 3000};
  d.view.azimuth = 0;
  d.view.tilt = 0;
  d.ViewKey(3, 0, {});
  float p[2], nearSize = 0, farSize = 0;
  EXPECT_EQ(d.ModelToScreenSized(p, nearSize, 9000, 5000, 0, 100), 1);
  d.ModelToScreenSized(p, farSize, 1000, 5000, 0, 100);
  EXPECT_GT(nearSize, farSize);
  d.ViewKey(0, 0, {});
  d.ModelToScreenSized(p, nearSize, 9000, 5000, 0, 100);
  d.ModelToScreenSized(p, farSize, 1000, 5000, 0, 100);
  EXPECT_FLOAT_EQ(nearSize, farSize);
  EXPECT_FLOAT_EQ(nearSize, 100 * (d.view.scale.x + d.view.scale.y) / 2);
}

TEST(Draw3DView, PixelToViewPlaneOnlyInFlatViews) {
  Draw3DClass d;
  d.height = 300;
  d.view.modelMin = {100, 200, 300};
  d.view.scale = {0.5f, 0.5f};
  d.view.origin = {10, 20};
  struct Case {
    int kind;
    int result;
    Vector3D p;
  };
  const Case cases[] = {{0, 1, {140, 720, 0}}, {1, 1, {0, 240, 820}}, {2, 1, {140, 0, 820}}, {3, 0, {0, 0, 0}},
                        {4, 0, {0, 0, 0}}};
  for (const Case& c : cases) {
    d.view.kind = c.kind;
    Vector3D out{9, 9, 9};
    EXPECT_EQ(d.PixelToViewPlane(out, 30, 20), c.result);  // u = 40, v = 520
    EXPECT_EQ(out, c.p) << c.kind;
  }
}

TEST(Draw3DView, ViewAngleIsTheSameInBothElevations) {
  Draw3DClass d;
  d.width = 400;
  d.height = 300;
  d.ViewKey(3, 0, {});
  d.view.kind = 1;
  const float side = d.GetViewAngle();
  d.view.kind = 2;
  EXPECT_FLOAT_EQ(d.GetViewAngle(), side);
  EXPECT_GT(side, 0.0f);
  d.view.kind = 3;
  EXPECT_GT(d.GetViewAngle(), 0.0f);
}

}  // namespace

TEST(GridRuns, CountedBeforeDrawingAndNeverFromAStepThatCannotBeDrawn) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float lo, hi, step;
    int count;
  } cases[] = {
      {0.0f, 10000.0f, 1000.0f, 11},
      {-1500.0f, 1500.0f, 1000.0f, 3},
      {0.0f, inf, 1000.0f, 0},
      {-inf, 0.0f, 1000.0f, 0},
      {0.0f, nan, 1000.0f, 0},
      {0.0f, 1000.0f, 0.0f, 0},
      {0.0f, 1000.0f, inf, 0},
      {0.0f, 1000.0f, -5.0f, 0},
      {10.0f, 0.0f, 1.0f, 0},
      {-3e38f, 3e38f, 1000.0f, 400},  // far too many: a coarser multiple
      {0.0f, 1e12f, 1.0f, 400},
  };
  for (const auto& c : cases) {
    const GridRun run = CountGridValues(c.lo, c.hi, c.step, 400);
    if (c.count == 400)  // limited: the coarser step gives the limit or one less
      EXPECT_TRUE(run.count == 400 || run.count == 399) << run.count;
    else
      EXPECT_EQ(run.count, c.count) << c.lo << " " << c.hi << " " << c.step;
    if (run.count > 1) {
      EXPECT_GE(run.first, double(c.lo) - 1e-6 * std::fabs(double(c.lo)));
      EXPECT_LE(run.first + (run.count - 1) * run.step, double(c.hi) * (1 + 1e-9) + 1e-9);
      // A whole multiple of the grid's own step.
      const double ratio = run.step / double(c.step);
      EXPECT_NEAR(ratio, std::round(ratio), 1e-6 * ratio);
    }
  }
}
