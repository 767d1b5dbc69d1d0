// The geometry the DXF reader works out, against hand calculations: the
// arbitrary axis algorithm, block transforms, bulge arcs, B-splines and the
// units of the header.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/angles.h"
#include "exchange/dxf_faces.h"
#include "exchange/dxf_geometry.h"
#include "exchange/dxf_units.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace {

constexpr double kTen = 10.0 * kPi / 180.0;

void ExpectNear(const DxfPoint& a, const DxfPoint& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Area of a closed polygon in the x-y plane (shoelace).
double PlanArea(const std::vector<DxfPoint>& p) {
  double s = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    const DxfPoint& a = p[i];
    const DxfPoint& b = p[(i + 1) % p.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return s / 2.0;
}

TEST(DxfGeometry, TheArbitraryAxisAlgorithmPlacesObjectCoordinates) {
  // Each row: an extrusion and where the OCS point (1, 2, 3) lands.
  struct Case {
    DxfPoint extrusion, lands;
  };
  const double r = std::sqrt(0.5);
  const Case cases[] = {
      {{0, 0, 1}, {1, 2, 3}},
      {{0, 0, 5}, {1, 2, 3}},      // any length
      {{0, 0, -1}, {-1, 2, -3}},   // x = Wy x N = -x, y = N x Ax = y
      {{1, 0, 0}, {3, 1, 2}},      // x = Wz x N = +y, y = N x Ax = +z
      {{0, 1, 1}, {-1, 2 * -r + 3 * r, 2 * r + 3 * r}},  // x = -x, y = (0, -r, r), z = (0, r, r)
  };
  for (const Case& c : cases) {
    DxfTransform t;
    ASSERT_TRUE(ObjectCoordinateSystem(c.extrusion, t));
    ExpectNear(t.Apply({1, 2, 3}), c.lands, 1e-12);
  }
  DxfTransform t;
  EXPECT_FALSE(ObjectCoordinateSystem({0, 0, 0}, t));
  EXPECT_FALSE(ObjectCoordinateSystem({NAN, 0, 1}, t));
}

TEST(DxfGeometry, ABlockTransformScalesTurnsAndMovesInThatOrder) {
  // Base point (100, 0, 0) to the origin, scale 2, turn 90 degrees, move to
  // (1000, 1000, 50): (200, 0, 0) lands at (1000, 1200, 50).
  const DxfTransform t = DxfTransform::Translation({1000, 1000, 50}) * DxfTransform::RotationZ(kPi / 2) *
                         DxfTransform::Scaling(2, 2, 2) * DxfTransform::Translation({-100, 0, 0});
  ExpectNear(t.Apply({200, 0, 0}), {1000, 1200, 50}, 1e-9);
  ExpectNear(t.ApplyLinear({0, 0, 1}), {0, 0, 2}, 1e-12);
  EXPECT_TRUE(DxfTransform().IsIdentity());
  EXPECT_FALSE(t.IsIdentity());
}

TEST(DxfGeometry, BulgesBecomeArcsAtTheCurveIncrement) {
  EXPECT_EQ(ArcSegmentCount(kPi, kTen), 18);
  EXPECT_EQ(ArcSegmentCount(kPi / 2, kTen), 9);
  EXPECT_EQ(ArcSegmentCount(0.01, kTen), 3);  // at least three
  // A semicircle (bulge 1) from (0, 0) to (2, 0): counter-clockwise, so
  // below the chord, on the circle about (1, 0).
  std::vector<DxfPoint> arc;
  AppendBulgeArc({0, 0, 7}, {2, 0, 7}, 1.0, kTen, arc);
  ASSERT_EQ(arc.size(), 18u);
  ExpectNear(arc.back(), {2, 0, 7}, 0);
  for (const DxfPoint& p : arc) {
    EXPECT_NEAR(std::hypot(p.x - 1, p.y), 1.0, 1e-12);
    EXPECT_LE(p.y, 1e-12);
    EXPECT_EQ(p.z, 7);
  }
  // Closed by the chord: half a circle, less the 18-gon's deficit.
  std::vector<DxfPoint> shape{{0, 0, 0}};
  shape.insert(shape.end(), arc.begin(), arc.end());
  EXPECT_NEAR(std::fabs(PlanArea(shape)), kPi / 2 * (18 * std::sin(kPi / 18) / kPi), 1e-9);
  // A quarter of a turn clockwise (bulge -tan(22.5 degrees)) from (1, 0)
  // to (0, 1) about (0, 0)... counter-clockwise is the short way there, so
  // clockwise goes round the long way: (0, -1) lies on it.
  arc.clear();
  AppendBulgeArc({1, 0, 0}, {0, 1, 0}, -std::tan(3 * kPi / 8), kTen, arc);
  bool passes = false;
  for (const DxfPoint& p : arc) passes = passes || (std::fabs(p.x) < 1e-9 && std::fabs(p.y + 1) < 1e-9);
  EXPECT_TRUE(passes);
  // No bulge: the end point alone; no number: an undefined point first.
  arc.clear();
  AppendBulgeArc({0, 0, 0}, {5, 0, 0}, 0.0, kTen, arc);
  ASSERT_EQ(arc.size(), 1u);
  arc.clear();
  AppendBulgeArc({0, 0, 0}, {5, 0, 0}, NAN, kTen, arc);
  ASSERT_EQ(arc.size(), 2u);
  EXPECT_TRUE(std::isnan(arc[0].x));
  ExpectNear(arc[1], {5, 0, 0}, 0);
}

TEST(DxfGeometry, SplinesFollowTheirCurves) {
  // Four control points of degree 3 on clamped knots: the cubic Bezier.
  DxfSpline bezier;
  bezier.degree = 3;
  bezier.control = {{0, 0, 0}, {1000, 2000, 0}, {3000, 2000, 0}, {4000, 0, 0}};
  bezier.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  const std::vector<DxfPoint> b = SplinePoints(bezier, kTen);
  ASSERT_GT(b.size(), 4u);
  ExpectNear(b.front(), {0, 0, 0}, 1e-9);
  ExpectNear(b.back(), {4000, 0, 0}, 1e-9);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = double(i) / double(b.size() - 1), u = 1 - t;
    const DxfPoint hand = bezier.control[0] * (u * u * u) + bezier.control[1] * (3 * t * u * u) +
                          bezier.control[2] * (3 * t * t * u) + bezier.control[3] * (t * t * t);
    ExpectNear(b[i], hand, 1e-6);  // evenly spaced in t on a single span
  }
  // Knots that do not fit give the clamped uniform vector: the same curve.
  DxfSpline unfitting = bezier;
  unfitting.knots = {0, 1, 2};
  EXPECT_EQ(SplinePoints(unfitting, kTen).size(), b.size());

  // Degree 1: the control polygon, a point per control point.
  DxfSpline linear;
  linear.degree = 1;
  linear.control = {{0, 0, 100}, {1000, 0, 100}, {1000, 1000, 100}};
  const std::vector<DxfPoint> l = SplinePoints(linear, kTen);
  ASSERT_EQ(l.size(), 3u);
  ExpectNear(l[1], {1000, 0, 100}, 1e-9);

  // A rational quadratic quarter circle of radius 5000.
  DxfSpline quarter;
  quarter.degree = 2;
  quarter.control = {{5000, 0, 0}, {5000, 5000, 0}, {0, 5000, 0}};
  quarter.weights = {1, std::sqrt(0.5), 1};
  const std::vector<DxfPoint> q = SplinePoints(quarter, kTen);
  EXPECT_GE(q.size(), 10u);  // 90 degrees at 10 degrees a segment
  for (const DxfPoint& p : q) EXPECT_NEAR(std::hypot(p.x, p.y), 5000.0, 1e-6);

  // Fit points only: a curve through every one of them.
  DxfSpline fit;
  fit.fit = {{0, 0, 0}, {2000, 3000, 0}, {5000, 2500, 500}, {8000, 6000, 0}, {9000, 1000, 0}};
  const std::vector<DxfPoint> f = SplinePoints(fit, kTen);
  ASSERT_GT(f.size(), fit.fit.size());
  for (const DxfPoint& target : fit.fit) {
    double nearest = 1e30;
    for (const DxfPoint& p : f) nearest = std::min(nearest, (p - target).Length());
    EXPECT_LT(nearest, 1e-6);
  }
  // Two fit points: the straight line; one point or none: no curve.
  DxfSpline two;
  two.fit = {{0, 0, 0}, {10, 0, 0}};
  for (const DxfPoint& p : SplinePoints(two, kTen)) EXPECT_NEAR(p.y, 0.0, 1e-9);
  DxfSpline one;
  one.fit = {{1, 1, 1}, {1, 1, 1}};
  EXPECT_TRUE(SplinePoints(one, kTen).empty());
  EXPECT_TRUE(SplinePoints(DxfSpline{}, kTen).empty());
  DxfSpline undefined = bezier;
  undefined.control[2].y = NAN;
  const std::vector<DxfPoint> u = SplinePoints(undefined, kTen);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_TRUE(std::isnan(u[0].x));
}

TEST(DxfGeometry, TheHeadersUnitsAndTheirScales) {
  struct Case {
    const char* header;
    int code;
    double millimetres;
  };
  const Case cases[] = {
      {"  9\n$INSUNITS\n 70\n     6\n", 6, 1000.0},  {"  9\n$INSUNITS\n 70\n1\n", 1, 25.4},
      {"  9\n$INSUNITS\n 70\n2\n", 2, 304.8},          {"  9\n$INSUNITS\n 70\n4\n", 4, 1.0},
      {"  9\n$INSUNITS\n 70\n0\n", 0, 0.0},            {"  9\n$ACADVER\n  1\nAC1015\n", -1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const std::string path = olx::testing::TestFolder() + "/units.dxf";
    olx::testing::WriteText(path, std::string("999\nmade by hand\n  0\nSECTION\n  2\nHEADER\n") + c.header +
                                      "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
    EXPECT_EQ(ReadDxfInsUnits(path), c.code);
    const DxfUnits* u = FindDxfUnits(c.code);
    if (c.millimetres > 0.0) {
      ASSERT_NE(u, nullptr);
      EXPECT_DOUBLE_EQ(u->millimetres, c.millimetres);
    } else {
      EXPECT_EQ(u, nullptr);
    }
  }
  EXPECT_STREQ(FindDxfUnits(6)->name, "Metres");
  // No header at all, or no file.
  const std::string bare = olx::testing::TestFolder() + "/bare.dxf";
  olx::testing::WriteText(bare, "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n");
  EXPECT_EQ(ReadDxfInsUnits(bare), -1);
  EXPECT_EQ(ReadDxfInsUnits(bare + ".missing"), -1);
}

// The faces of an outline: the L-shaped floor of 56 m2 (10 x 4 and 4 x 4),
// started at a corner that sees past the notch, where a fan from the first
// node covers 80 m2.
TEST(DxfGeometry, ConcaveOutlinesAreCoveredExactlyByTheirTriangles) {
  const std::vector<Vector3D> floor = {{10000, 4000, 0}, {4000, 4000, 0}, {4000, 8000, 0},
                                       {0, 8000, 0},     {0, 0, 0},       {10000, 0, 0}};
  EXPECT_FALSE(IsConvexOutline(floor.data(), int(floor.size())));
  DxfFaceMesh mesh;
  ASSERT_TRUE(TriangulateOutline(floor.data(), int(floor.size()), mesh));
  ASSERT_EQ(mesh.vertices.size(), floor.size());
  ASSERT_EQ(mesh.faces.size(), 4u);
  double area = 0.0;
  int visible = 0;
  for (const auto& face : mesh.faces) {
    std::vector<DxfPoint> t;
    for (int c : face) t.push_back(DxfPoint(mesh.vertices[size_t(std::abs(c) - 1)]));
    const double a = PlanArea(t);
    EXPECT_GT(a, 0.0) << "wound as the outline";
    area += a;
    for (int c : face) visible += c > 0;
  }
  EXPECT_NEAR(area, 56e6, 1.0);
  EXPECT_EQ(visible, 6);  // each side of the outline once; the diagonals hidden
  const std::vector<Vector3D> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  EXPECT_TRUE(IsConvexOutline(square.data(), 4));
  const std::vector<Vector3D> flat = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  EXPECT_FALSE(TriangulateOutline(flat.data(), 5, mesh));
}

}  // namespace
