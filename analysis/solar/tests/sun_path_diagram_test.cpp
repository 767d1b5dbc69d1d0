/*
 * Checks the geometry of the sun-path diagram without comparing any pixels. A direction becomes a
 * distance from the centre on the round projections, or a pair of degrees on the charts; the tests
 * follow that path from the bare radius, through plotted directions, to model points projected
 * from a reference point. Kind selects the projection, and latitude selects the range of the
 * chart's azimuth axis. SetupView has to run before ProjectPoint, because it sets the drawing's
 * data window and also the diagram's centre and radius.
 */
#include "analysis/solar/sun_path_diagram.h"
#include "common/angles.h"
#include "common/stereographic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/draw2d.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace {


TEST(SunPathDiagram, Defaults) {
  SunPathDiagram d;
  EXPECT_EQ(d.kind, 0);
  EXPECT_EQ(d.highlight, 1);
  EXPECT_EQ(d.flags, 2);
  EXPECT_EQ(d.radius, 1.0f);
  // 180 columns by 45 rows make cells of 2 by 2 degrees: 360 / 180 and 90 / 45.
  EXPECT_EQ(d.columns, 180);
  EXPECT_EQ(d.rows, 45);
  EXPECT_EQ(d.gridObject, -1);
  EXPECT_EQ(d.lockedObject, -1);
  // A real percentage cannot be negative, so -1 marks a factor that has no value.
  EXPECT_EQ(d.weightedVisible, -1.0f);
  EXPECT_EQ(d.verticalSkyComponent, -1.0f);
  EXPECT_EQ(d.unweightedVisible, -1.0f);
  EXPECT_STREQ(SunPathKindTitle(3), "BRE Sunpath Indicator  ");
  EXPECT_STREQ(SunPathKindTitle(5), "Waldram Diagram  ");
}

// Altitude is held to 0..pi/2 before the projection's formula is used. Kind 3 also caps its result
// at the rim: at 5.7 degrees 0.1 R / tan a is just over R, so R comes back.
TEST(SunPathDiagram, RadiusRules) {
  SunPathDiagram d;
  d.radius = 10.0f;
  struct Case {
    int kind;
    float altitude;
    float radius;
  } cases[] = {
      {0, kPiF / 2, 0.0f},  {1, kPiF / 2, 0.0f},  {2, kPiF / 2, 0.0f},  {3, kPiF / 2, 0.0f},
      {0, 0.0f, 10.0f},    {1, 0.0f, 10.0f},    {2, 0.0f, 10.0f},    {3, 0.0f, 10.0f},
      {0, 30 * kRadiansPerDegreeF, 10.0f * std::cos(30 * kRadiansPerDegreeF) / (1 + std::sin(30 * kRadiansPerDegreeF))},
      {1, 30 * kRadiansPerDegreeF, 10.0f * (60.0f / 90.0f)},
      {2, 30 * kRadiansPerDegreeF, 10.0f * std::cos(30 * kRadiansPerDegreeF)},
      {3, 5.7f * kRadiansPerDegreeF, 10.0f},  // below atan 0.1: the rim
      {3, 45 * kRadiansPerDegreeF, 1.0f},     // 0.1 R tan 45
      {0, 2.0f, 0.0f},          // above pi/2: as pi/2
      {2, -0.3f, 10.0f},        // negative: as 0
      {5, 30 * kRadiansPerDegreeF, 10.0f * std::cos(30 * kRadiansPerDegreeF) / (1 + std::sin(30 * kRadiansPerDegreeF))},  // others: stereographic
  };
  for (const Case& c : cases) {
    d.kind = c.kind;
    EXPECT_NEAR(d.GetRadius(c.altitude), c.radius, 1e-4f) << c.kind << " " << c.altitude;
  }
  // A zero or negative rim radius gives 0 instead of a negative distance; kind is still 5 here,
  // from the last case.
  d.radius = 0.0f;
  EXPECT_EQ(d.GetRadius(0.3f), 0.0f);
  d.radius = -1.0f;
  EXPECT_EQ(d.GetRadius(0.3f), 0.0f);
}

// The weather program draws its sun-path diagram with the same rule.
TEST(SunPathDiagram, StereographicRadiusIsTheSharedRule) {
  SunPathDiagram d;
  d.radius = 6.5f;
  for (int kind : {0, 4, 5, 6})
    for (float altitude : {-0.2f, 0.0f, 0.3f, 0.9f, 1.5f, 2.0f}) {
      d.kind = kind;
      // Compared exactly, so both functions must give the same float, including at -0.2 and 2.0,
      // where the altitude is clamped.
      EXPECT_EQ(d.GetRadius(altitude), StereographicRadius(6.5f, altitude)) << kind << " " << altitude;
    }
}

TEST(SunPathDiagram, DirectionsOnCirclesAndCharts) {
  SunPathDiagram d;
  d.radius = 4.0f;
  d.centreX = 6.0f;
  d.centreY = 5.0f;
  float p[2];
  d.PlotDirection(p, 0.0f, 0.0f, 0.5f);  // north on the horizon: top of the rim
  EXPECT_NEAR(p[0], 6.0f, 1e-5f);
  EXPECT_NEAR(p[1], 9.0f, 1e-5f);
  d.PlotDirection(p, -kPiF / 2, 0.0f, 0.5f);  // east (angle -azimuth): right
  EXPECT_NEAR(p[0], 10.0f, 1e-5f);
  EXPECT_NEAR(p[1], 5.0f, 1e-5f);
  // At the zenith the radius is 0, so the angle of 1.0 has no effect.
  d.PlotDirection(p, 1.0f, kPiF / 2, 0.5f);  // zenith: centre
  EXPECT_NEAR(p[0], 6.0f, 1e-5f);
  EXPECT_NEAR(p[1], 5.0f, 1e-5f);

  // The sign of the latitude picks the axis: 0..360 for positive, -180..180 for negative. An
  // azimuth slightly past the edge is kept (360.5, 181), while one further out is moved by a full
  // turn: 362 - 360 = 2 and 182 - 360 = -178.
  d.kind = 4;
  struct Case {
    float azimuthDeg, latitude, x;
  } wraps[] = {{360.5f, 0.5f, 360.5f}, {362.0f, 0.5f, 2.0f}, {-2.0f, 0.5f, 358.0f},
               {181.0f, -0.5f, 181.0f}, {182.0f, -0.5f, -178.0f}, {-182.0f, -0.5f, 178.0f}};
  for (const Case& c : wraps) {
    d.MapToChart(p, c.azimuthDeg * kRadiansPerDegreeF, 30 * kRadiansPerDegreeF, c.latitude);
    EXPECT_NEAR(p[0], c.x, 1e-3f) << c.azimuthDeg;
    EXPECT_NEAR(p[1], 30.0f, 1e-4f);
  }
  d.kind = 5;
  d.MapToChart(p, 0.0f, 60 * kRadiansPerDegreeF, 0.5f);
  EXPECT_NEAR(p[1], 45.0f, 1e-4f);  // 90 (1 - cos 60)
  d.PlotDirection(p, -kPiF / 2, -0.2f, 0.5f);  // charts: -angle, altitude raised to 0
  EXPECT_NEAR(p[0], 90.0f, 1e-3f);
  EXPECT_NEAR(p[1], 0.0f, 1e-5f);
}

TEST(SunPathDiagram, ViewSetUpsAndPointProjection) {
  Draw2DClass drawing;
  SunPathDiagram d;
  // The 12 by 10 window puts the centre at (6, 5); a radius of 4.75 leaves a margin of 0.25 above
  // and below the rim.
  d.SetupView(drawing, 0.5f);
  EXPECT_EQ(drawing.dataMin.x, 0.0f);
  EXPECT_EQ(drawing.dataMax.x, 12.0f);
  EXPECT_EQ(drawing.dataMax.y, 10.0f);
  EXPECT_EQ(drawing.uniformScale, 1);
  EXPECT_FLOAT_EQ(d.centreX, 6.0f);
  EXPECT_FLOAT_EQ(d.centreY, 5.0f);
  EXPECT_FLOAT_EQ(d.radius, 4.75f);

  // A point due north of the reference point lands straight above the
  // centre; one level with it lands on the rim.
  d.referencePoint = Vector3D(1000, 1000, 0);
  float p[2], centre[2], rim[2];
  // On the round projections ProjectPoint answers in screen coordinates, so the expected points go
  // through ToScreen as well.
  drawing.ToScreen(centre, d.centreX, d.centreY);
  drawing.ToScreen(rim, d.centreX, d.centreY + d.radius);
  // The sideways offset of 0.05 over 8000 turns the direction by only about 0.000006 radians.
  d.ProjectPoint(p, 1000.05f, 9000, 0, 0.0f, drawing);
  EXPECT_NEAR(p[0], rim[0], 1e-3f);
  EXPECT_NEAR(p[1], rim[1], 1e-3f);
  d.ProjectPoint(p, 1000, 1000, 5000, 0.0f, drawing);  // straight up: the centre
  EXPECT_NEAR(p[0], centre[0], 1e-3f);
  EXPECT_NEAR(p[1], centre[1], 1e-3f);

  d.kind = 4;
  d.SetupView(drawing, -0.5f);
  EXPECT_EQ(drawing.dataMin.x, -180.0f);
  EXPECT_EQ(drawing.dataMax.x, 180.0f);
  EXPECT_EQ(drawing.dataMax.y, 90.0f);
  EXPECT_EQ(drawing.gridStep.x, 15.0f);
  // The offset from the reference point is (5000, 0, 5000), so the altitude is atan(5000 / 5000) =
  // 45 degrees.
  d.ProjectPoint(p, 1000 + 5000, 1000, 5000, 0.0f, drawing);  // east, 45 degrees up
  EXPECT_NEAR(p[0], 90.0f, 1e-3f);
  EXPECT_NEAR(p[1], 45.0f, 1e-3f);
  d.kind = 5;
  d.SetupView(drawing, 0.5f);
  EXPECT_EQ(drawing.gridStep.x, 7.2f);
  EXPECT_EQ(drawing.dataMin.x, 0.0f);
  d.kind = 6;
  d.SetupView(drawing, 0.5f);
  EXPECT_EQ(drawing.dataMin.y, -100.0f);
  EXPECT_EQ(drawing.dataMax.x, 100.0f);
}

// Counts are whole steps, rounded down: 360 / 7 = 51.4 gives 51 columns and 90 / 25 = 3.6 gives 3
// rows. Steps finer than 2 degrees act as 2, which keeps the grid within 180 by 45.
TEST(SunPathDiagram, GridStepsFromTheDialog) {
  SunPathDiagram d;
  struct Case {
    float a, b;
    int columns, rows;
  } cases[] = {{1.5f, 1.0f, 180, 45}, {7.0f, 25.0f, 51, 3}, {2.0f, 2.0f, 180, 45}, {10.0f, 10.0f, 36, 9}};
  for (const Case& c : cases) {
    d.SetGridSteps(c.a, c.b);
    EXPECT_EQ(d.columns, c.columns) << c.a;
    EXPECT_EQ(d.rows, c.rows) << c.b;
  }
}

// A valid lock wins over the selection; without one, the current object is shown only when it is
// the single one selected.
TEST(SunPathDiagram, ShownObject) {
  Model3DClass model;
  raytest::ResetModel(model);
  const int zone = raytest::AddZone(model, "Z");
  const int a = raytest::AddRectangle(model, zone, kWall, 0, 0, 0, 0, 100, 100);
  raytest::AddRectangle(model, zone, kWall, 0, 10, 0, 0, 100, 100);
  SunPathDiagram d;
  // The current object is set, yet two selected objects leave no single one to show.
  model.selectedCount = 2;
  model.currentObject = a;
  EXPECT_EQ(d.GetShownObject(model), -1);
  model.selectedCount = 1;
  EXPECT_EQ(d.GetShownObject(model), a);
  d.lockedObject = 1;
  EXPECT_EQ(d.GetShownObject(model), 1);
  // A lock can outlive its object, so an index past the model's two objects falls back to the
  // selection.
  d.lockedObject = 7;  // no longer valid
  EXPECT_EQ(d.GetShownObject(model), a);
}

}  // namespace
