/*
 * Checks the geometry helpers for rounding, tolerances, distances, angles, planes, rotations and
 * intersections, mostly through tables of inputs and expected results. Degenerate input such as
 * zero-length lines, zero normals and collinear points has a fixed result in each group, and
 * callers can depend on it. Several functions also leave by-products in GeometryScratch, which the
 * tests read straight after the call because a later call may replace them. The last test shows
 * that each thread has its own copy of it.
 */
#include "common/geometry.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <thread>

namespace {


// The checks are non-fatal, so one failure still reports the other components.
void ExpectNear(const Vector3D& got, const Vector3D& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// Builds the plane a*x + b*y + c*z + d = 0 without normalising it, so z = 5 is (0, 0, 1, -5) and
// equally (0, 0, 2, -10). The axis is stored as given and not derived from the normal, which lets
// a test set the two at odds.
PlaneEquation Plane(float a, float b, float c, float d, int axis = 0) {
  PlaneEquation p;
  p.axis = axis;
  p.a = a;
  p.b = b;
  p.c = c;
  p.d = d;
  return p;
}

}  // namespace

TEST(Rounding, RoundToStepRoundsHalvesAwayFromZeroExceptMinusHalf) {
  struct Case { float value, step, want; };
  // The halves are counted in steps: -25 with step 50 is -0.5 steps and gives 0, while -1.5 goes
  // to -2. A step that is zero, negative or tiny returns the value unchanged instead of dividing
  // by it.
  const Case cases[] = {
      {0.5f, 1, 1},     {-0.5f, 1, 0},   {-1.5f, 1, -2},  {1.49f, 1, 1},   {-1.49f, 1, -1},
      {27, 10, 30},     {-27, 10, -30},  {-25, 50, 0},    {25, 50, 50},    {1234, 100, 1200},
      {7.3f, 0, 7.3f},  {7.3f, -2, 7.3f}, {7.3f, 1e-13f, 7.3f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(RoundToStep(c.value, c.step), c.want) << c.value << " step " << c.step;
}

TEST(Rounding, RoundToDecimalsIsSymmetricAboutZero) {
  struct Case { float value; int decimals; float want; };
  // Negative decimals round to the left of the point: 1250 at -2 is 12.5 hundreds, which becomes
  // 13 and so 1300. At 40 decimals the power of ten is beyond the float range, and the value must
  // come back as it was.
  const Case cases[] = {
      {1.26f, 1, 1.3f},  {-1.26f, 1, -1.3f},  {1.25f, 1, 1.3f},        {-1.25f, 1, -1.3f},
      {2.5f, 0, 3},      {-2.5f, 0, -3},      {-2.4f, 0, -2},          {1234.5678f, 2, 1234.57f},
      {1250, -2, 1300},  {-1250, -2, -1300},  {5.5f, 40, 5.5f},        {0, 3, 0},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(RoundToDecimals(c.value, c.decimals), c.want) << c.value << " to " << c.decimals;
}

TEST(Rounding, InterpolationExtrapolatesAndAveragesAtADegenerateRange) {
  EXPECT_FLOAT_EQ(InterpolateLinear(5, 0, 10, 0, 100), 50);
  EXPECT_FLOAT_EQ(InterpolateLinear(20, 0, 10, 0, 100), 200);
  EXPECT_FLOAT_EQ(InterpolateLinear(-5, 0, 10, 100, 0), 150);
  // An input range of zero width has no slope, so the result is the mean of the outputs, (2 + 4) /
  // 2 = 3, however far away the input lies.
  EXPECT_FLOAT_EQ(InterpolateLinear(-7, 3, 3, 2, 4), 3);
  EXPECT_FLOAT_EQ(InterpolateLinear(1e6f, 3, 3, 2, 4), 3);
  EXPECT_EQ(DivideOrZero(5, 0), 0.0f);
  EXPECT_EQ(DivideOrZero(-5, 2), -2.5f);
}

TEST(Tolerance, ScalarTestsAndTheirBoundaries) {
  EXPECT_EQ(IsWithinTolerance(1.0f, 0.0f, 1.0f), 1);   // closed interval
  EXPECT_EQ(IsWithinTolerance(-1.0f, 0.0f, 1.0f), 1);
  EXPECT_EQ(IsWithinTolerance(1.01f, 0.0f, 1.0f), 0);
  EXPECT_EQ(IsValueBetween(1, 1, 5, 0), 0);            // strict on both sides
  EXPECT_EQ(IsValueBetween(5, 1, 5, 0), 0);
  // The tolerance widens the open interval, so a value on the bound, refused above with tolerance
  // 0, is accepted here.
  EXPECT_EQ(IsValueBetween(1, 5, 1, 0.001f), 1);       // bounds in either order
  EXPECT_EQ(IsValueBetween(3, 5, 1, 0), 1);
}

TEST(Tolerance, PointTests) {
  // A gap of exactly the tolerance still counts as coinciding.
  EXPECT_EQ(PointsCoincide({1, 2, 3}, {1.5f, 2, 3}, 0.5f), 1);
  EXPECT_EQ(PointsCoincide({1, 2, 3}, {1, 2, 3.6f}, 0.5f), 0);
  // The corners need not be sorted: x runs from 10 down to 0 here while y and z run upwards. The
  // bounds grow by the tolerance on each side, so x = 11 is still inside in the next check.
  EXPECT_EQ(IsPointInBounds({5, 0, 0}, {10, -1, -1}, {0, 1, 1}, 0), 1);
  EXPECT_EQ(IsPointInBounds({11, 0, 0}, {10, -1, -1}, {0, 1, 1}, 1), 1);
  EXPECT_EQ(IsPointInBounds({11.5f, 0, 0}, {10, -1, -1}, {0, 1, 1}, 1), 0);
  EXPECT_EQ(IsPointInBounds({5, 0, 2}, {10, -1, -1}, {0, 1, 1}, 0), 0);
  // The lens over the segment (0,0)-(10,0).
  EXPECT_EQ(IsPointNearSegment2D(5, 1, 0, 0, 10, 0), 1);
  // This point is on the infinite line but one unit past the end, and that is enough to refuse it.
  EXPECT_EQ(IsPointNearSegment2D(11, 0, 0, 0, 10, 0), 0);
  EXPECT_EQ(IsPointNearSegment2D(5, 9, 0, 0, 10, 0), 0);
}

TEST(Distances, Distance2DGuardsOnlyThePositiveDirection) {
  // The order of the points matters for such lengths: a difference of +2e12 gives FLT_MAX, while
  // -2e12 is measured normally.
  EXPECT_EQ(Distance2D(0, 0, 2e12f, 0), FLT_MAX);
  EXPECT_EQ(Distance2D(0, 0, 0, 2e12f), FLT_MAX);
  EXPECT_FLOAT_EQ(Distance2D(0, 0, -2e12f, 0), 2e12f);
  EXPECT_FLOAT_EQ(Distance2D(1, 1, 4, 5), 5);
  EXPECT_EQ(Distance2D(3, 3, 3, 3), 0);
  EXPECT_FLOAT_EQ(Distance3D({1, 2, 3}, {3, 5, 9}), 7);
  EXPECT_EQ(Distance3D({1, 2, 3}, {1, 2, 3}), 0);
}

// The comparison of two distances without their roots must give what
// comparing the rounded distances gives, also where the squares are nearly
// equal (the roots may round to the same float) and at the ends of the
// float range.
TEST(Distances, IsDistanceGreaterAgreesWithTheRoundedDistances) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case { Vector3D a1, a2, b1, b2; };
  const Vector3D o{0, 0, 0};
  // The expected answer is computed from Distance3D in the loop, so the table holds only inputs.
  // At 1e6 neighbouring floats are 0.0625 apart, hence that offset in the third row.
  const Case cases[] = {
      {o, {3, 4, 0}, o, {0, 0, 5}},                                     // equal
      {o, {3, 4, 0}, o, {0, 0, 4.9999995f}},                            // a float apart
      {o, {1e6f, 0, 0}, o, {0, 1e6f + 0.0625f, 0}},                      // a float apart, far out
      {o, {1e6f, 0, 0}, o, {0, 999999.9f, 0}},
      {o, {1, 0, 0}, o, {0.99999f, 0, 0}},                               // 1e-5 apart: over the cut
      {o, {1, 0, 0}, o, {0.999999f, 0, 0}},                              // under the cut: the roots decide
      {o, {1e-30f, 0, 0}, o, {1e-31f, 0, 0}},                            // square below the double range kept
      {o, {1e-23f, 0, 0}, o, {0, 0, 0}},                                 // against a zero distance
      {o, {0, 0, 0}, o, {0, 0, 0}},
      {o, {3e38f, 3e38f, 0}, o, {3e38f, 0, 0}},                          // roots beyond float
      {o, {inf, 0, 0}, o, {1, 0, 0}},
      {o, {nan, 0, 0}, o, {1, 0, 0}},                                    // NaN counts as 0
      {o, {1, 0, 0}, o, {nan, 0, 0}},
      {{-5, 2, 7}, {4, -1, 3}, {8, 8, 8}, {-1.5f, 3.25f, 0.125f}},
  };
  for (const Case& c : cases) {
    // Each pair is also tried the other way round, so both a "greater" and a "not greater" answer
    // are covered, and equal distances must give false both times.
    for (int swap = 0; swap < 2; ++swap) {
      const Case k = swap ? Case{c.b1, c.b2, c.a1, c.a2} : c;
      EXPECT_EQ(IsDistanceGreater(k.a1, k.a2, k.b1, k.b2), Distance3D(k.a1, k.a2) > Distance3D(k.b1, k.b2))
          << k.a2.x << " " << k.a2.y << " " << k.b2.x << " " << k.b2.y << " swap " << swap;
    }
  }
  // Pairs a few floats apart around many sizes.
  uint32_t state = 12345;
  // A linear congruential generator whose unsigned overflow wraps by definition, so each run sees
  // the same pairs. The upper 24 bits fit a float exactly, which keeps the result in 0 to just
  // below 1.
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1 << 24);
  };
  for (int i = 0; i < 20000; ++i) {
    // The exponent runs from -4 to 8, so the sizes go from 1e-4 to nearly 1e8.
    const float scale = std::pow(10.0f, next() * 12.0f - 4.0f);
    // Braced initialisers are evaluated from left to right. With ordinary call arguments the order
    // of the draws would be up to the compiler.
    const Vector3D a1{next() * scale, next() * scale, next() * scale}, a2{next() * scale, next() * scale, next() * scale};
    Vector3D b2 = a2;
    // One step to a neighbouring float makes the two lengths differ by almost nothing, or not at
    // all once rounded, which is where comparing squares could disagree with comparing roots.
    b2.x = std::nextafter(b2.x, next() < 0.5f ? -inf : inf);
    if (i % 3 == 0) b2.y = std::nextafter(b2.y, next() < 0.5f ? -inf : inf);
    // A fatal check, so a broken comparison stops at the first bad pair and does not print
    // thousands.
    ASSERT_EQ(IsDistanceGreater(a1, a2, a1, b2), Distance3D(a1, a2) > Distance3D(a1, b2)) << i;
    ASSERT_EQ(IsDistanceGreater(a1, b2, a1, a2), Distance3D(a1, b2) > Distance3D(a1, a2)) << i;
  }
}

TEST(Distances, PointToLine2D) {
  struct Case { float px, py, x1, y1, x2, y2, want; };
  // For a nearly vertical or horizontal line the answer is a plain coordinate difference and not
  // the perpendicular distance. In the first row the perpendicular would be about 4.84, but 5 is
  // expected.
  const Case cases[] = {
      {5, 3, 0, 0, 0.5f, 10, 5},             // counts as vertical: |px - x1|
      {5, 3, 0, 1, 10, 1.9f, 2},             // counts as horizontal: |py - y1|
      {10, 0, 0, 0, 10, 10, 7.0710678f},     // y = x
      {0, 10, 0, 0, 10, 10, 7.0710678f},
      {5, 5, 0, 0, 10, 10, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(DistancePointToLine2D(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.want, 1e-5f)
        << c.px << "," << c.py;
}

TEST(Distances, PointToSegment3DIsTheTrueDistanceAndLeavesTheSides) {
  struct Case { Vector3D p, a, b; float want; };
  // The foot of the perpendicular decides the case: inside the segment the perpendicular counts,
  // outside it the nearer end does. In the last row the foot is (1, 1, 0), so the distance is 1.
  const Case cases[] = {
      {{0.5f, 10, 0}, {0, 0, 0}, {1, 0, 0}, 10},   // foot inside although |P-A| > |A-B|
      {{4, 4, 0}, {0, 0, 0}, {1, 0, 0}, 5},        // beyond B: |P-B|
      {{-3, 4, 0}, {0, 0, 0}, {1, 0, 0}, 5},       // before A: |P-A|
      {{0.5f, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0},     // on the segment
      {{3, 4, 12}, {0, 0, 0}, {0, 0, 0}, 13},      // zero-length segment
      {{1, 1, 1}, {0, 0, 0}, {2, 2, 0}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DistancePointToSegment3D(c.p, c.a, c.b), c.want, 1e-5f) << c.p.x << "," << c.p.y;
    // The scratch holds |P-A|, |P-B| and |A-B| in that order. It is passed by reference and
    // compared after the Distance3D calls in this line, so the check relies on Distance3D leaving
    // it alone.
    ExpectNear(GeometryScratch, {Distance3D(c.a, c.p), Distance3D(c.b, c.p), Distance3D(c.a, c.b)});
  }
}

TEST(Distances, ToPlaneWithANonUnitNormal) {
  // The plane is z = 5 written with a normal of length 2, so the raw value 2 * 8 - 10 = 6 must be
  // divided by 2. The distance has no sign: z = 2 on the other side gives 3 as well.
  EXPECT_FLOAT_EQ(DistanceToPlane(Plane(0, 0, 2, -10), {1, 1, 8}), 3);
  EXPECT_FLOAT_EQ(DistanceToPlane(Plane(0, 0, 2, -10), {1, 1, 2}), 3);
  EXPECT_EQ(DistanceToPlane(Plane(0, 0, 0, 5), {1, 1, 2}), 0);
}

TEST(Angles, DirectionAnglesAreExactOnTheVertical) {
  struct Case { Vector3D p1, p2; float plan, elevation; };
  // A vertical direction has no extent in plan, and its plan angle is then 0. In the last row the
  // plan length of (3, 4) is 5 and the rise is 5, hence an elevation of 45 degrees.
  const Case cases[] = {
      {{1, 1, 1}, {1, 1, 1}, 0, 0},
      {{0, 0, 0}, {0, 5, 0}, kHalfPiF, 0},
      {{0, 0, 0}, {0, -5, 0}, -kHalfPiF, 0},
      {{0, 0, 0}, {-5, 0, 0}, kPiF, 0},
      {{0, 0, 0}, {3, 3, 0}, kPiF / 4, 0},
      {{0, 0, 0}, {0, 0, 7}, 0, kHalfPiF},
      {{0, 0, 0}, {0, 0, -7}, 0, -kHalfPiF},
      {{0, 0, 0}, {3, 4, 5}, std::atan2(4.0f, 3.0f), kPiF / 4},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(AngleInPlan(c.p1, c.p2), c.plan) << c.p2.x << "," << c.p2.y << "," << c.p2.z;
    EXPECT_FLOAT_EQ(AngleOfLine2D(c.p1.x, c.p1.y, c.p2.x, c.p2.y), c.plan);
    EXPECT_FLOAT_EQ(AngleOfElevation(c.p1, c.p2), c.elevation);
  }
}

TEST(Angles, ViewPlaneChoosesTheAxes) {
  const Vector3D o, p(1, 2, 2);
  EXPECT_FLOAT_EQ(AngleInViewPlane(o, p, 1), kPiF / 4);                   // y, z
  EXPECT_FLOAT_EQ(AngleInViewPlane(o, p, 2), std::atan2(2.0f, 1.0f));    // x, z
  EXPECT_FLOAT_EQ(AngleInViewPlane(o, p, 0), std::atan2(2.0f, 1.0f));    // x, y
  // A view number other than 1 or 2, such as 7, falls back to x and y.
  EXPECT_FLOAT_EQ(AngleInViewPlane(o, {1, 5, 0}, 7), std::atan2(5.0f, 1.0f));
  EXPECT_FLOAT_EQ(AngleInViewPlane(o, {5, 0, -2}, 1), -kHalfPiF);
}

TEST(Angles, AngleAtVertexLeavesTheNormalTip) {
  const Vector3D v(1, 1, 1);
  EXPECT_FLOAT_EQ(AngleAtVertex(v, {3, 1, 1}, {1, 4, 1}), kHalfPiF);
  // The tip is not scaled to unit length: the cross product of the arms is (0, 0, 6), added to the
  // vertex (1, 1, 1).
  ExpectNear(GeometryScratch, {1, 1, 7});   // vertex + (2,0,0) x (0,3,0)
  EXPECT_FLOAT_EQ(AngleAtVertex(v, v, {1, 4, 1}), kHalfPiF);   // zero-length arm
  EXPECT_FLOAT_EQ(AngleAtVertex(v, {2, 1, 1}, {0, 1, 1}), kPiF);
  EXPECT_FLOAT_EQ(AngleAtVertex(v, {2, 1, 1}, {5, 1, 1}), 0);
  EXPECT_NEAR(AngleAtVertex(v, {2, 1, 1}, {2, 2, 1}), kPiF / 4, 1e-6f);
}

TEST(Vectors, NormalisationForms) {
  Vector3D v(3, 4, 0);
  EXPECT_EQ(NormaliseVector(v), 1);
  ExpectNear(v, {0.6f, 0.8f, 0});
  Vector3D zero;
  // A zero vector has no direction, so 0 is returned and it stays zero instead of turning into
  // NaN.
  EXPECT_EQ(NormaliseVector(zero), 0);
  EXPECT_EQ(zero, Vector3D());
  Vector3D w(0, 0, -2);
  NormaliseVectorInPlace(w);
  ExpectNear(w, {0, 0, -1});
  NormaliseVectorInPlace(zero);
  EXPECT_EQ(zero, Vector3D());
  float x = 0, y = 5, z = 0;
  EXPECT_EQ(NormaliseVectorComponents(x, y, z), 1);
  EXPECT_FLOAT_EQ(y, 1);
  x = y = z = 0;
  EXPECT_EQ(NormaliseVectorComponents(x, y, z), 0);
  // A NaN in any component would make the sum unequal to 0, so one check covers all three.
  EXPECT_EQ(x + y + z, 0);
}

TEST(Points, LinesAndMidPoints) {
  Vector3D out;
  EXPECT_EQ(PointOnLine({0, 0, 0}, {10, 20, 30}, 0.5f, out), 1);
  ExpectNear(out, {5, 10, 15});
  EXPECT_EQ(PointOnLine({0, 0, 0}, {10, 20, 30}, -1, out), 1);
  ExpectNear(out, {-10, -20, -30});
  // The amount is a length beyond the second point, not a fraction as in PointOnLine: 10 + 5 = 15.
  // A line without length has no direction to extend in, so the next call returns its second point
  // and still reports 1.
  EXPECT_EQ(ExtendLine({0, 0, 0}, {10, 0, 0}, 5, out), 1);
  ExpectNear(out, {15, 0, 0});
  EXPECT_EQ(ExtendLine({2, 2, 2}, {2, 2, 2}, 5, out), 1);
  ExpectNear(out, {2, 2, 2});
  ExpectNear(MidPoint({0, 2, 4}, {2, 4, -4}), {1, 3, 0});
}

TEST(Points, Rotations) {
  float x, y;
  RotatePoint2D(x, y, 2, 1, 1, 1, kHalfPiF);
  EXPECT_NEAR(x, 1, 1e-6f);
  EXPECT_NEAR(y, 2, 1e-6f);
  const Vector3D c(1, 1, 1);
  ExpectNear(RotatePointAboutAxis({1, 2, 1}, c, kHalfPiF, 1), {1, 1, 2});
  // About axis 2 the positive turn takes x towards z, the opposite of the right-handed rule; axis
  // 1 takes y towards z and axis 3 takes x towards y.
  ExpectNear(RotatePointAboutAxis({2, 1, 1}, c, kHalfPiF, 2), {1, 1, 2});
  ExpectNear(RotatePointAboutAxis({2, 1, 1}, c, kHalfPiF, 3), {1, 2, 1});
  // Axis 0 acts like axis 3, and the coordinate along the axis, here z = 5, is kept.
  ExpectNear(RotatePointAboutAxis({2, 1, 5}, c, kHalfPiF, 0), {1, 2, 5});
}

TEST(Points, SpherePoints) {
  const Vector3D c(10, 20, 30);
  ExpectNear(PointOnSphereOctant(c, 2, 0, 0), {12, 20, 30});
  // The two arguments are fractions of a quarter turn, elevation first and plan angle second.
  // PointOnSphere below takes radians in the reverse order, so the arguments cannot be moved from
  // one call to the other.
  ExpectNear(PointOnSphereOctant(c, 2, 1, 0), {10, 20, 32});
  ExpectNear(PointOnSphereOctant(c, 2, 0, 1), {10, 22, 30});
  ExpectNear(PointOnSphereOctant(c, 2, 0, 0.5f), {10 + std::sqrt(2.0f), 20 + std::sqrt(2.0f), 30});
  ExpectNear(PointOnSphere(c, 2, kHalfPiF, 0), {10, 22, 30});
  ExpectNear(PointOnSphere(c, 2, 0, kHalfPiF), {10, 20, 32});
}

TEST(Rotation, DefaultMapsOntoTheCentreAndOrderMatters) {
  // A default object is not the identity: it sends a point to the centre, so the angles must be
  // set before it is used to turn anything.
  RotationClass none;
  ExpectNear(none.RotatePoint({5, 6, 7}, {1, 2, 3}), {1, 2, 3});

  RotationClass r(kHalfPiF, kHalfPiF);
  const Vector3D o;
  // The x-z turn takes (1, 0, 0) to (0, 0, 1), which lies on the axis of the x-y turn and so stays
  // put. In the reverse order the x-y turn comes first and the point ends at (0, 1, 0).
  ExpectNear(r.RotatePoint({1, 0, 0}, o), {0, 0, 1});          // x-z first, then x-y
  ExpectNear(r.lastXZ, {0, 0, 1});
  ExpectNear(r.RotatePointReversed({1, 0, 0}, o), {0, 1, 0});  // x-y first, then x-z
  ExpectNear(r.lastXY, {0, 1, 0});
  // Each half ignores the centre's coordinate on its own axis.
  ExpectNear(r.RotateXY({2, 1, 9}, {1, 1, 100}), {1, 2, 9});
  ExpectNear(r.RotateXZ({2, 9, 1}, {1, 100, 1}), {1, 9, 2});
}

TEST(Planes, FromPoints) {
  PlaneEquation p;
  EXPECT_EQ(CalcPlaneFromPoints(p, {0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}), 1);
  EXPECT_FLOAT_EQ(p.c, 1);
  EXPECT_EQ(p.d, 0);
  // The axis names the largest normal component in absolute value, with its own numbering: 0 for
  // z, 1 for x and 2 for y.
  EXPECT_EQ(p.axis, 0);
  EXPECT_EQ(CalcPlaneFromPoints(p, {0, 0, 0}, {0, 0, 1000}, {1000, 0, 0}), 1);
  ExpectNear(p.Normal(), {0, 1, 0});
  EXPECT_EQ(p.axis, 2);
  EXPECT_EQ(CalcPlaneFromPoints(p, {5, 0, 0}, {5, 0, 1000}, {5, 1000, 0}), 1);
  ExpectNear(p.Normal(), {-1, 0, 0});   // (P2 - P1) x (P3 - P1)
  // The constant is minus the normal times a point of the plane: -(-1 * 5) = 5.
  EXPECT_FLOAT_EQ(p.d, 5);
  EXPECT_EQ(p.axis, 1);
  // Equal components: the earlier axis wins.
  EXPECT_EQ(CalcPlaneFromPoints(p, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1);
  EXPECT_EQ(p.axis, 1);
  EXPECT_NEAR(p.d, -1 / std::sqrt(3.0f), 1e-6f);
  // The side lengths are left for the caller.
  CalcPlaneFromPoints(p, {0, 0, 0}, {3, 4, 0}, {0, 10, 0});
  // The order is P1-P2, P2-P3, P1-P3.
  ExpectNear(GeometryScratch, {5, Distance3D({3, 4, 0}, {0, 10, 0}), 10});
}

TEST(Planes, FromPointsThatSpanNoPlane) {
  struct Case { Vector3D p1, p2, p3; };
  // Each row has a P2 at height 7 while the other heights vary, which shows that the fallback is
  // the horizontal plane through P2.
  const Case cases[] = {
      {{0, 0, 0}, {5, 0, 7}, {10, 0, 14}},     // P2 between the others
      {{0, 0, 7}, {20, 0, 7}, {10, 0, 7}},     // P2 beyond P3 on the same line
      {{10, 0, 7}, {0, 0, 7}, {20, 0, 7}},     // P2 before P1
      {{0, 0, 0}, {3, 4, 7}, {0, 0, 0}},       // P1 = P3
      {{1, 1, 7}, {1, 1, 7}, {1, 1, 7}},
  };
  for (const auto& c : cases) {
    // Starting from a quite different plane shows that a failed call still overwrites the normal,
    // the constant and the axis.
    PlaneEquation p = Plane(1, 0, 0, 3, 1);
    EXPECT_EQ(CalcPlaneFromPoints(p, c.p1, c.p2, c.p3), 0) << c.p2.x;
    ExpectNear(p.Normal(), {0, 0, 1});
    EXPECT_FLOAT_EQ(p.d, -7);
    EXPECT_EQ(p.axis, 0);
  }
}

TEST(Planes, FromNormal) {
  PlaneEquation p;
  // The normal is given as two points and scaled to unit length. The plane passes through the
  // first: d is -3, where the second would give -13.
  EXPECT_EQ(CalcPlaneFromNormal(p, {0, 3, 5}, {0, 13, 5}), 1);
  ExpectNear(p.Normal(), {0, 1, 0});
  EXPECT_FLOAT_EQ(p.d, -3);
  EXPECT_EQ(p.axis, 2);
  // Two equal points also return 1, so the zero normal is what tells a caller that there is no
  // plane.
  EXPECT_EQ(CalcPlaneFromNormal(p, {1, 1, 1}, {1, 1, 1}), 1);
  ExpectNear(p.Normal(), {0, 0, 0});
  EXPECT_EQ(p.d, 0);
}

TEST(Planes, PointTests) {
  const PlaneEquation z5 = Plane(0, 0, 1, -5);
  EXPECT_EQ(IsPointOnPlane(z5, {7, 8, 5.5f}, 0.5f), 1);
  EXPECT_EQ(IsPointOnPlane(z5, {7, 8, 5.6f}, 0.5f), 0);
  struct Case { float z1, z2, tolerance; int same; };
  // In the fourth row the points lie on opposite sides, but both are within 1.5 of the plane and
  // so count as being on the same side.
  const Case cases[] = {
      {6, 9, 0, 1}, {1, 2, 0, 1}, {6, 4, 0, 0}, {6, 4, 1.5f, 1},
      {5, 4, 0, 1}, {5, 9, 0, 1}, {5, 5, 0, 1},   // a point in the plane is on both sides
  };
  for (const auto& c : cases)
    EXPECT_EQ(ArePointsOnSameSide(z5, {0, 0, c.z1}, {3, 3, c.z2}, c.tolerance), c.same)
        << c.z1 << " " << c.z2 << " " << c.tolerance;
}

TEST(Planes, AngleBetween) {
  EXPECT_FLOAT_EQ(AngleBetweenPlanes(Plane(0, 0, 1, 0), Plane(0, 0, 3, 9)), 0);
  EXPECT_FLOAT_EQ(AngleBetweenPlanes(Plane(0, 0, 1, 0), Plane(0, 1, 0, 0)), kHalfPiF);
  EXPECT_FLOAT_EQ(AngleBetweenPlanes(Plane(0, 0, 1, 0), Plane(0, 0, -1, 0)), kPiF);
  // The square of 1e20 does not fit a float, and without a usable length the result is a right
  // angle even for parallel planes, just as for a zero normal.
  EXPECT_FLOAT_EQ(AngleBetweenPlanes(Plane(0, 0, 1e20f, 0), Plane(0, 0, 1e20f, 0)), kHalfPiF);
  EXPECT_FLOAT_EQ(AngleBetweenPlanes(Plane(0, 0, 0, 0), Plane(0, 0, 1, 0)), kHalfPiF);
}

TEST(Planes, CoincideComparesSignedConstantsOfAlignedNormals) {
  // The tilted normal has unit length and the same constant as z = 5, so only the angle can decide
  // those two rows: 1.5 degrees is refused at tolerance 25 and accepted at 26.
  const float tilt = 1.5f * kPiF / 180;
  const PlaneEquation tilted = Plane(std::sin(tilt), 0, std::cos(tilt), -5);
  struct Case { const char* what; PlaneEquation p, q; float tolerance; int want; };
  // The normals are aligned before the constants are compared. In the fifth row both raw constants
  // are -5 although the planes are z = 5 and z = -5; after flipping one they are -5 and 5, which
  // differ by 10.
  const Case cases[] = {
      {"z=5 and z=-5", Plane(0, 0, 1, -5), Plane(0, 0, 1, 5), 0, 0},
      {"z=5 and z=-5, wide", Plane(0, 0, 1, -5), Plane(0, 0, 1, 5), 9, 0},
      {"same plane", Plane(0, 0, 1, -5), Plane(0, 0, 1, -5, 2), 0, 1},
      {"same plane, flipped normal", Plane(0, 0, 1, -5), Plane(0, 0, -1, 5), 0, 1},
      {"z=5 and flipped z=-5", Plane(0, 0, 1, -5), Plane(0, 0, -1, -5), 1, 0},
      {"within tolerance", Plane(0, 0, 1, -5), Plane(0, 0, 1, -5.5f), 1, 1},
      {"outside tolerance", Plane(0, 0, 1, -5), Plane(0, 0, 1, -5.5f), 0.1f, 0},
      {"1.5 degrees", Plane(0, 0, 1, -5), tilted, 25, 0},
      {"1.5 degrees, wide", Plane(0, 0, 1, -5), tilted, 26, 1},
      {"perpendicular", Plane(0, 0, 1, 0), Plane(1, 0, 0, 0), 100, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PlanesCoincide(c.p, c.q, c.tolerance), c.want) << c.what;
}

TEST(Planes, MirrorIntersectAndOffset) {
  const PlaneEquation z5 = Plane(0, 0, 1, -5);
  // The point is 3 above the plane z = 5 and so lands 3 below it, at z = 2. The scaled normal in
  // the next check must give the same, and a zero normal leaves the point where it was.
  ExpectNear(MirrorPointInPlane(z5, {1, 2, 8}), {1, 2, 2});
  ExpectNear(MirrorPointInPlane(Plane(0, 0, 2, -10), {1, 2, 8}), {1, 2, 2});
  ExpectNear(MirrorPointInPlane(Plane(0, 0, 0, 0), {1, 2, 8}), {1, 2, 8});
  ExpectNear(IntersectLineWithPlane(z5, {0, 0, 0}, {0, 0, 10}), {0, 0, 5});
  ExpectNear(IntersectLineWithPlane(z5, {1, 1, 1}, {2, 2, 2}), {5, 5, 5});   // unbounded line
  // A parallel line has no crossing, and its first point is returned, so the result alone does not
  // tell a caller that there was none.
  ExpectNear(IntersectLineWithPlane(z5, {1, 2, 0}, {3, 4, 0}), {1, 2, 0});   // parallel
  const PlaneEquation x = Plane(1, 0, 0, 0, 1);
  // The last argument chooses the sign: 1 subtracts the offset, 1 - 2 = -1, and 0 adds it, 1 + 2 =
  // 3.
  ExpectNear(OffsetPointFromPlane(x, {1, 1, 1}, 2, 1), {-1, 1, 1});
  ExpectNear(OffsetPointFromPlane(x, {1, 1, 1}, 2, 0), {3, 1, 1});
  // The stored axis picks the coordinate, not the normal: the normal points along x, yet axis 2
  // moves y, and the -1 below moves z.
  ExpectNear(OffsetPointFromPlane(Plane(1, 0, 0, 0, 2), {1, 1, 1}, 2, 0), {1, 3, 1});
  ExpectNear(OffsetPointFromPlane(Plane(1, 0, 0, 0, -1), {1, 1, 1}, 2, 0), {1, 1, 3});
}

TEST(Intersections, SegmentsCrossWithinOneMillimetre) {
  Vector3D out(9, 9, 9);
  // The first segment ends at x = 4, exactly 1 short of the crossing at x = 5, and is still
  // accepted. Ending at 3.9 leaves a gap of 1.1 and is refused.
  EXPECT_EQ(IntersectSegments3D({0, 0, 0}, {4, 0, 0}, {5, -5, 0}, {5, 5, 0}, out), 1);
  ExpectNear(out, {5, 0, 0});
  // A reset to known values shows that a refused crossing leaves the output untouched.
  out = Vector3D(9, 9, 9);
  EXPECT_EQ(IntersectSegments3D({0, 0, 0}, {3.9f, 0, 0}, {5, -5, 0}, {5, 5, 0}, out), 0);
  ExpectNear(out, {9, 9, 9});
  // Crossing in space, off the ground plane.
  EXPECT_EQ(IntersectSegments3D({0, 0, 100}, {0, 0, 300}, {-50, 0, 200}, {50, 0, 200}, out), 1);
  ExpectNear(out, {0, 0, 200});
  // Skew segments whose lines pass 10 apart: the point found on A is outside B's box.
  EXPECT_EQ(IntersectSegments3D({0, 0, 0}, {10, 0, 0}, {5, -5, 10}, {5, 5, 10}, out), 0);
}

TEST(Scratch, IsPrivateToEachThread) {
  // Distances 5, 5 and 0 go into this thread's scratch; the other thread then writes 100, 99 and 1
  // to its own.
  DistancePointToSegment3D({0, 3, 4}, {0, 0, 0}, {0, 0, 0});
  std::thread other([] {
    DistancePointToSegment3D({100, 0, 0}, {0, 0, 0}, {1, 0, 0});
    ExpectNear(GeometryScratch, {100, 99, 1});
  });
  // Joining first guarantees that the other thread has written its values, so a shared scratch
  // would show up in the check that follows.
  other.join();
  ExpectNear(GeometryScratch, {5, 5, 0});
}
