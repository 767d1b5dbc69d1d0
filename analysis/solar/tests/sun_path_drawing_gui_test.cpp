// The sun-path diagram drawn onto an image: where the sun is plotted on each
// projection, the XOR marker, the search that moves the sun, the chart's
// wrap at its edges, sites at the poles and the equator, the sky factors of
// the grid, and the overshadowing pass (serial and parallel alike).
#include <gtest/gtest.h>
#include "common/angles.h"

#include <QImage>

#include <cmath>

#include "analysis/solar/overshadowing.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sky_models.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/solar/tests/support/sun_path_scene.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace {


int CountChanged(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

int CountNotWhite(const QImage& a, int x0, int x1) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = std::max(0, x0); x < std::min(a.width(), x1); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return n;
}

struct PlotCase {
  int kind;
  float latitude;
  int day;
  double declination;  // degrees, of that day
};

}  // namespace

// At solar noon the sun stands due south (north of the equator's south) at
// altitude 90 - |latitude - declination|; the plotted point lies straight
// below (or above) the centre at the radius the projection gives that
// altitude: stereographic R cos a / (1 + sin a), equidistant R (90 - a) / 90,
// spherical R cos a, indicator 0.1 R cot a.
class SunPlot : public ::testing::TestWithParam<PlotCase> {};

TEST_P(SunPlot, SunLiesAtTheProjectionsRadius) {
  const PlotCase c = GetParam();
  SunPathScene s(600, c.latitude);
  s.SetKind(c.kind);
  // Longitude on the meridian: clock noon is solar noon less the equation of
  // time (a few minutes: well inside the tolerance below).
  s.sun.SetDayAndHour(c.day, 12.0f);
  const double a = (90.0 - std::fabs(c.latitude - c.declination)) * kRadiansPerDegree;
  const double R = s.diagram.radius;
  double expected = 0.0;
  switch (c.kind) {
    case 0: expected = R * std::cos(a) / (1.0 + std::sin(a)); break;
    case 1: expected = R * (kPi / 2.0 - a) / (kPi / 2.0); break;
    case 2: expected = R * std::cos(a); break;
    case 3: expected = 0.1 * R / std::tan(a); break;
  }
  float p[2];
  s.diagram.PlotDirection(p, -s.sun.azimuth, s.sun.altitude, s.sun.latitude);
  const double dx = p[0] - s.diagram.centreX, dy = p[1] - s.diagram.centreY;
  EXPECT_NEAR(std::hypot(dx, dy), expected, 0.012 * R) << "kind " << c.kind;
  // North of the sun's latitude the noon sun is due south (below the centre).
  if (c.latitude > c.declination) EXPECT_LT(dy, 0.0);
  else EXPECT_GT(dy, 0.0);
  EXPECT_NEAR(dx, 0.0, 0.02 * R);

  // The marker's yellow disc is drawn there.
  s.Clear();
  const QImage before = s.Picture();
  s.painter.DrawSunMarker();
  const QImage after = s.Picture();
  float q[2];
  s.drawing.ToScreen(q, p[0], p[1]);
  EXPECT_NE(before.pixel(int(q[0]), int(q[1])), after.pixel(int(q[0]), int(q[1])));
}

INSTANTIATE_TEST_SUITE_P(
    Projections, SunPlot,
    ::testing::Values(PlotCase{0, 51.5f, 172, 23.44}, PlotCase{0, 51.5f, 355, -23.44}, PlotCase{1, 51.5f, 172, 23.44},
                      PlotCase{1, 51.5f, 355, -23.44}, PlotCase{1, -33.9f, 355, -23.44}, PlotCase{0, -33.9f, 172, 23.44},
                      PlotCase{2, 40.0f, 172, 23.44}, PlotCase{3, 51.5f, 172, 23.44}));

TEST(SunMarker, DrawingItTwiceLeavesThePictureAsItWas) {
  for (int kind : {0, 3, 4, 5}) {
    SunPathScene s;
    s.SetKind(kind);
    s.Clear();
    s.painter.DrawBody(0);  // the body draws the marker once (highlight 1)
    const QImage body = s.Picture();
    s.painter.DrawSunMarker();
    EXPECT_GT(CountChanged(body, s.Picture()), 0) << kind;
    s.painter.DrawSunMarker();
    EXPECT_EQ(CountChanged(body, s.Picture()), 0) << kind;
  }
}

TEST(SunSearch, ShiftMovesTheDateAltTheTimeAndAFarPressNothing) {
  SunPathScene s;
  s.SetKind(0);
  s.sun.SetDayAndHour(100, 10.0f);
  // A point on the path of day 200 at 15:00.
  SunPositionClass target = s.sun;
  target.SetDayAndHour(200, 15.0f);
  float p[2], q[2];
  s.diagram.PlotDirection(p, -target.azimuth, target.altitude, target.latitude);
  s.drawing.ToScreen(q, p[0], p[1]);

  SunPositionClass keep = s.sun;
  EXPECT_EQ(s.painter.MoveSunToPoint(int(q[0]), int(q[1]), true, false), 1);
  EXPECT_FLOAT_EQ(s.sun.hour, 10.0f);
  EXPECT_NE(s.sun.dayOfYear, 100);

  s.sun = keep;
  EXPECT_EQ(s.painter.MoveSunToPoint(int(q[0]), int(q[1]), false, true), 1);
  EXPECT_EQ(s.sun.dayOfYear, 100);
  EXPECT_NE(s.sun.hour, 10.0f);

  s.sun = keep;
  EXPECT_EQ(s.painter.MoveSunToPoint(int(q[0]), int(q[1]), false, false), 1);
  EXPECT_NEAR(s.sun.dayOfYear, 200, 7);
  EXPECT_NEAR(s.sun.hour, 15.0f, 0.5f);

  // Far outside the rim: nothing within 1000 pixels, nothing changes.
  s.sun = keep;
  EXPECT_EQ(s.painter.MoveSunToPoint(-30000, -30000, false, false), 0);
  EXPECT_EQ(s.sun.dayOfYear, 100);
  EXPECT_FLOAT_EQ(s.sun.hour, 10.0f);
  EXPECT_EQ(s.painter.MoveSunToPoint(-30000, -30000, true, false), 0);
  EXPECT_EQ(s.sun.dayOfYear, 100);
  // The tables have no sun to move.
  s.SetKind(6);
  EXPECT_EQ(s.painter.MoveSunToPoint(int(q[0]), int(q[1]), false, false), 0);
}

TEST(SunPathChart, ALineAcrossTheEdgeIsSplitIntoTwoPieces) {
  SunPathScene s;
  s.SetKind(4);
  s.Clear();
  s.drawing.SetPen(0x000000, psSolid, 1);
  s.painter.DrawChartLine(350.0f, 45.0f, 10.0f, 45.0f);
  const QImage img = s.Picture();
  float lo[2], hi[2], mid[2];
  s.drawing.ToScreen(lo, 0.0f, 45.0f);
  s.drawing.ToScreen(hi, 360.0f, 45.0f);
  s.drawing.ToScreen(mid, 180.0f, 45.0f);
  const int y = int(mid[1]);
  EXPECT_NE(img.pixel(int(lo[0]) + 2, y) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NE(img.pixel(int(hi[0]) - 2, y) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(int(mid[0]), y) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(SunPathChart, SouthernChartsRunFromMinus180AndTheEquatorToo) {
  for (float lat : {-33.9f, 0.0f}) {
    SunPathScene s(600, lat);
    s.SetKind(5);
    EXPECT_FLOAT_EQ(s.drawing.dataMin.x, -180.0f) << lat;
    EXPECT_FLOAT_EQ(s.drawing.dataMax.x, 180.0f) << lat;
  }
}

// Every kind draws at the poles (the site is held at 89.1 degrees) and at
// the equator without fault, and draws something.
TEST(SunPathDrawing, EveryKindDrawsAtThePolesAndTheEquator) {
  for (float lat : {90.0f, -90.0f, 0.0f, 51.5f}) {
    for (int kind = 0; kind <= 6; ++kind) {
      for (int day : {1, 172, 355}) {
        SunPathScene s(400, lat);
        s.sun.SetDayAndHour(day, 12.0f);
        s.diagram.flags |= kSunPathShadowAngles | kSunPathPointsA;
        s.SetKind(kind);
        s.Clear();
        const QImage blank = s.Picture();
        s.painter.DrawBody(1);
        EXPECT_GT(CountChanged(blank, s.Picture()), 200) << lat << " " << kind << " " << day;
      }
    }
  }
}

TEST(SunPathDrawing, SkyPointsRepeatOnEveryRedrawAndSitOnTheirBands) {
  SunPathScene s;
  s.diagram.flags = kSunPathPointsB;
  s.SetKind(0);
  s.Clear();
  s.painter.DrawSkyPoints();
  const QImage first = s.Picture();
  s.Clear();
  s.painter.DrawSkyPoints();
  EXPECT_EQ(CountChanged(first, s.Picture()), 0);
  s.diagram.flags |= kSunPathExactPoints;
  s.Clear();
  s.painter.DrawSkyPoints();
  const QImage exact = s.Picture();
  EXPECT_GT(CountChanged(first, exact), 0);
  // The first exact point of the 5-degree band at half a patch width.
  float p[2], q[2];
  const float f = GetSkyPatchStepB(5.0f * float(kRadiansPerDegree)) / 2.0f;
  s.diagram.PlotDirection(p, f, 5.0f * float(kRadiansPerDegree), s.sun.latitude);
  s.drawing.ToScreen(q, p[0], p[1]);
  EXPECT_EQ(exact.pixel(int(q[0]), int(q[1])) & 0xFFFFFF, 0x00FF00u);
}

// The vertical sky component of BRE Report BR 209 ("Site layout planning
// for daylight and sunlight: a guide to good practice", P. J. Littlefair,
// 2nd ed. 2011, Appendix A): the illuminance on a vertical plane from the
// visible CIE standard overcast sky over that on an unobstructed horizontal
// plane. Unobstructed it is 39.6 %: with L = 1 + 2 sin b, the vertical plane
// gets 2 (pi/4 + 2/3) and the horizontal 2 pi (1/2 + 2/3), a ratio of
// 0.3962. A continuous obstruction up to angle t leaves
// 2 (integral from t to pi/2 of (1 + 2 sin b) cos^2 b db).
namespace {
double ObstructedVsc(double t) {
  auto F = [](double b) { return b / 2.0 + std::sin(2.0 * b) / 4.0 - 2.0 * std::pow(std::cos(b), 3) / 3.0; };
  return 2.0 * (F(kPi / 2.0) - F(t)) / (2.0 * kPi * (0.5 + 2.0 / 3.0)) * 100.0;
}
}  // namespace

TEST(SkyFactors, VerticalSkyComponentFollowsTheStandardMethod) {
  raytest::ScopedTestElements elements;
  Model3DClass m;
  raytest::ResetModel(m);
  const int zone = raytest::AddZone(m, "Room");
  // A wall facing -y (its normal), a roof facing up.
  const int wall = raytest::AddRectangle(m, zone, kWall, 2, 0.0f, 0.0f, 0.0f, 3000.0f, 3000.0f);
  const int roof = raytest::AddRectangle(m, zone, kRoof, 0, 3000.0f, 0.0f, 0.0f, 3000.0f, 3000.0f);
  ASSERT_NEAR(std::fabs(m.objects[wall].normal.z), 0.0f, 1e-4);
  SunPathDiagram d;
  CalcSkyFactors(d, &m, wall, kSkyOvercast);
  EXPECT_NEAR(d.verticalSkyComponent, 39.6, 0.1);
  EXPECT_FLOAT_EQ(d.weightedVisible, 100.0f);
  EXPECT_FLOAT_EQ(d.unweightedVisible, 100.0f);
  EXPECT_NEAR(ObstructedVsc(0.0), 39.62, 0.01);

  // A horizontal roof has no vertical sky component; both percentages stay.
  CalcSkyFactors(d, &m, roof, kSkyOvercast);
  EXPECT_FLOAT_EQ(d.verticalSkyComponent, -1.0f);
  EXPECT_FLOAT_EQ(d.weightedVisible, 100.0f);

  // Rows up to 25 degrees fully shaded all round: the closed form.
  d.SetGridSteps(2.0f, 5.0f);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < d.columns; ++c) d.skyGrid[r][c] = 100;
  CalcSkyFactors(d, &m, wall, kSkyOvercast);
  EXPECT_NEAR(d.verticalSkyComponent, ObstructedVsc(25.0 * kRadiansPerDegree), 0.15);
  // Cells behind the surface count by their magnitude, as the file does.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < d.columns; ++c) d.skyGrid[r][c] = -100;
  CalcSkyFactors(d, &m, wall, kSkyOvercast);
  EXPECT_NEAR(d.verticalSkyComponent, ObstructedVsc(25.0 * kRadiansPerDegree), 0.15);
}

namespace {

// A window in a south-facing wall and what stands round it.
struct PassScene {
  PassScene() : pass(m, s.diagram, s.drawing, s.sun, s.painter) {
    raytest::ResetModel(m);
    zone = raytest::AddZone(m, "Room");
    // A wall in the plane y = 0 facing +y (north) with a window in it.
    wall = raytest::AddRectangle(m, zone, kWall, 2, 0.0f, 0.0f, 0.0f, 6000.0f, 3000.0f);
    window = raytest::AddRectangle(m, zone, kWindow, 2, 0.0f, 2000.0f, 1000.0f, 4000.0f, 2000.0f, raytest::kGlass);
    raytest::LinkOpening(m, wall, window);
    m.selectedCount = 1;
    m.currentObject = window;
    s.painter.model = &m;
    pass.tables = &tables;
  }
  raytest::ScopedTestElements elements;
  Model3DClass m;
  SunPathScene s;
  ShadingTableSet tables;
  OvershadowingPass pass;
  int zone = 0, wall = -1, window = -1;
};

}  // namespace

TEST(Overshadowing, AWindowDoesNotShowItsOwnWallAndABlockSouthOfItIsDrawn) {
  PassScene t;
  t.s.SetKind(0);
  t.s.Clear();
  EXPECT_EQ(t.pass.Run(), 1);
  EXPECT_EQ(t.pass.drawnOutlines, 0);
  EXPECT_TRUE(t.pass.warning);
  EXPECT_TRUE(t.s.diagram.flags & kSunPathOrientation);
  // A block 10 m south, 8 m high.
  raytest::AddBox(t.m, t.zone, Vector3D(-2000.0f, -14000.0f, 0.0f), Vector3D(8000.0f, -10000.0f, 8000.0f));
  t.m.currentObject = t.window;  // adding made the new object current
  t.s.Clear();
  const QImage blank = t.s.Picture();
  EXPECT_EQ(t.pass.Run(), 1);
  EXPECT_GT(t.pass.drawnOutlines, 0);
  const QImage img = t.s.Picture();
  EXPECT_GT(CountChanged(blank, img), 1000);
  // Straight south, low: inside the block's outline.
  float p[2], q[2];
  t.s.diagram.PlotDirection(p, -float(kPi), 10.0f * float(kRadiansPerDegree), t.s.sun.latitude);
  t.s.drawing.ToScreen(q, p[0], p[1]);
  EXPECT_NE(img.pixel(int(q[0]), int(q[1])) & 0xFFFFFF, 0xFFFFFFu);
  // Two selected objects and no lock: nothing to show.
  t.m.selectedCount = 2;
  EXPECT_EQ(t.pass.Run(), 0);
  EXPECT_FALSE(t.s.diagram.flags & kSunPathOrientation);
}

TEST(Overshadowing, ChartOutlinesWrapAtTheChartsEdges) {
  PassScene t;
  // A wall 8 m north of the north-facing wall: it spans the chart's north
  // edges (0 and 360) on a northern chart.
  raytest::AddRectangle(t.m, t.zone, kWall, 2, 8000.0f, -4000.0f, 0.0f, 10000.0f, 6000.0f);
  t.m.currentObject = t.wall;
  t.s.SetKind(4);
  t.s.Clear();
  ASSERT_EQ(t.pass.Run(), 1);
  const QImage img = t.s.Picture();
  float lo[2], hi[2];
  t.s.drawing.ToScreen(lo, 0.0f, 0.0f);
  t.s.drawing.ToScreen(hi, 360.0f, 0.0f);
  const int w = int(hi[0] - lo[0]);
  EXPECT_GT(CountNotWhite(img, int(lo[0]) + 1, int(lo[0]) + w / 8), 100);
  EXPECT_GT(CountNotWhite(img, int(hi[0]) - w / 8, int(hi[0]) - 1), 100);
}

TEST(Overshadowing, ParallelAndSerialPassesDrawTheSamePixels) {
  PassScene t;
  raytest::BuildSite(t.m, 40, 7);
  t.m.selectedCount = 1;
  t.m.currentObject = 0;
  for (int kind : {0, 4}) {
    t.s.SetKind(kind);
    t.pass.options.parallel = false;
    t.s.Clear();
    ASSERT_EQ(t.pass.Run(), 1);
    const int drawn = t.pass.drawnOutlines;
    const QImage serial = t.s.Picture();
    t.pass.options.parallel = true;
    t.s.Clear();
    ASSERT_EQ(t.pass.Run(), 1);
    EXPECT_EQ(t.pass.drawnOutlines, drawn);
    EXPECT_EQ(CountChanged(serial, t.s.Picture()), 0) << kind;
    EXPECT_GT(drawn, 0);
  }
}

TEST(Overshadowing, CastersAreOrderedStrictlyAndStably) {
  PassScene t;
  const int clear = raytest::AddRectangle(t.m, t.zone, kWindow, 2, -9000.0f, 0.0f, 0.0f, 1000.0f, 1000.0f, raytest::kGlass);
  const int opaque = raytest::AddRectangle(t.m, t.zone, kWall, 2, -9000.0f, 2000.0f, 0.0f, 3000.0f, 1000.0f);
  const int half = raytest::AddRectangle(t.m, t.zone, kWall, 2, -9000.0f, 4000.0f, 0.0f, 5000.0f, 1000.0f, raytest::kHalfGlass);
  t.s.diagram.referencePoint = t.m.GetObjectCentre(t.window);
  const std::vector<int> order = t.pass.ListCasters(t.window, t.wall);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], clear);
  EXPECT_EQ(order[1], half);
  EXPECT_EQ(order[2], opaque);
  t.pass.options.displayFlags = kShadeReverseOrder;
  const std::vector<int> reversed = t.pass.ListCasters(t.window, t.wall);
  EXPECT_EQ(reversed.front(), opaque);
  EXPECT_EQ(reversed.back(), clear);
}

TEST(Overshadowing, ATableOverlayWhenTheTableHoldsAndItsLegend) {
  PassScene t;
  t.tables.CreateTables();
  const int index = t.tables.AddTable(t.window);
  t.m.objects[t.window].shadingMask = index;
  for (int z = 0; z < t.m.GetZoneCount(); ++z) t.m.zones[z].flags |= kZoneCalcDone;
  ShadingTable* table = t.tables.Table(index);
  for (int c = 0; c < kShadingCells; ++c) table->cells[c] = std::int8_t(c % 36 < 18 ? 100 : -30);
  t.s.SetKind(0);
  t.s.diagram.flags |= kSunPathPercentages;
  t.s.Clear();
  ASSERT_EQ(t.pass.Run(), 1);
  EXPECT_EQ(t.s.diagram.tableValid, 1);
  EXPECT_EQ(t.pass.drawnOutlines, 0);
  EXPECT_EQ(t.s.legend.isSet, 1);
  // A geometry change clears the zone's flag: back to the outlines.
  t.m.zones[t.zone].flags &= ~kZoneCalcDone;
  t.s.Clear();
  ASSERT_EQ(t.pass.Run(), 1);
  EXPECT_EQ(t.s.diagram.tableValid, 0);
}
