// The cached geometry of one object and the per-object queries.
#include <gtest/gtest.h>

#include <cmath>

#include "common/geometry.h"
#include "common/sun_position.h"
#include "model/object_geometry.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "support/ray_test_models.h"

using namespace raytest;

namespace {

// GoogleTest builds a new fixture for every test, so object indices and flags set in one do not
// reach the next. Coordinates are in millimetres and surface areas in square metres, as the
// expected values below show.
class ObjectGeometryTest : public ::testing::Test {
 protected:
  // The reset comes first, as the zone index is valid just for the model it was added to.
  void SetUp() override {
    ResetModel(m);
    zone = AddZone(m, "Z", kZoneThermal);
  }
  Model3DClass m;
  ScopedTestElements elements;
  int zone = 0;
};

// Compares each component by itself, so a failure names the axis that is off. The default
// tolerance suits unit normals and small round coordinates.
void ExpectVector(const Vector3D& v, float x, float y, float z, float tol = 1e-5f) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// Two windings of the same 1000 x 2000 rectangle: the order of the nodes decides which way the
// normal points, and nothing else.
TEST_F(ObjectGeometryTest, RectangleAnticlockwiseAndClockwise) {
  const int ccw = AddSurface(m, zone, kFloor, {{0, 0, 0}, {1000, 0, 0}, {1000, 2000, 0}, {0, 2000, 0}});
  const ObjectData& a = m.objects[ccw];
  // Axis 0 is the horizontal plane; the L standing in y = 0 further down has axis 2, and an object
  // without a plane has -1.
  EXPECT_EQ(a.plane.axis, 0);
  ExpectVector(a.plane.Normal(), 0, 0, 1);
  EXPECT_FLOAT_EQ(a.plane.d, 0.0f);
  ExpectVector(a.normal, 0, 0, 1);
  ExpectVector(a.center, 500, 1000, 0);
  EXPECT_FLOAT_EQ(a.area, 2.0f);
  EXPECT_EQ(m.UpdateObjectGeometry(ccw), 1);

  const int cw = AddSurface(m, zone, kFloor, {{0, 0, 0}, {0, 2000, 0}, {1000, 2000, 0}, {1000, 0, 0}});
  const ObjectData& b = m.objects[cw];
  // The first two edges now run +y and then +x, whose cross product is -z. The area must stay
  // positive, and the clockwise order must be mistaken neither for a negative area nor for a
  // concave outline.
  ExpectVector(b.normal, 0, 0, -1);
  EXPECT_FLOAT_EQ(b.area, 2.0f);
  EXPECT_EQ(b.tags & kTagNegativeArea, 0);
  EXPECT_EQ(b.flags & kObjConcave, 0);
}

// The fan from the first node of this L has its last triangle turned the
// other way. The plane of a fresh object is not yet the polygon's: the area
// must still come out right (3.0, not the 4.0 of unsigned triangles).
TEST_F(ObjectGeometryTest, ConcaveVerticalPolygonOnFirstUpdate) {
  const int l = AddSurface(m, zone, kWall,
                           {{1000, 0, 2000}, {0, 0, 2000}, {0, 0, 0}, {2000, 0, 0}, {2000, 0, 1000}, {1000, 0, 1000}});
  // The four fan triangles measure 1.0, 2.0, 0.5 and -0.5, which add up to 3.0 when their signs
  // are kept.
  EXPECT_NEAR(m.objects[l].area, 3.0f, 1e-6f);
  EXPECT_NE(m.objects[l].flags & kObjConcave, 0);
  EXPECT_EQ(m.objects[l].plane.axis, 2);
  // Moving a node and updating again uses the new plane, not the old one.
  m.nodes[m.objects[l].firstNode + 3].position = {2000, 0, -1000};
  // Writing to a node does not refresh the cached values, so the update has to be called. The
  // corner lowered by 1000 adds a triangle of 2000 x 1000 / 2, which takes the area from 3.0 to
  // 4.0.
  m.UpdateObjectGeometry(l);
  EXPECT_GT(m.objects[l].area, 3.0f);
}

// Updating a parent does two things to its openings: it takes their area off its own, and it marks
// a child that faces the other way as reversed.
TEST_F(ObjectGeometryTest, OpeningSubtractedAndTurnedToFaceItsParent) {
  const int wall = AddRectangle(m, zone, kWall, 2, 0.0f, 0, 0, 3000, 3000);
  EXPECT_FLOAT_EQ(m.objects[wall].area, 9.0f);
  // The window's nodes run the other way round: its normal is opposite.
  const int window = AddSurface(m, zone, kWindow, {{1000, 0, 1000}, {2000, 0, 1000}, {2000, 0, 2000}, {1000, 0, 2000}});
  EXPECT_LT(Dot(m.objects[window].normal, m.objects[wall].normal), 0.0);
  // The link needs both sides: the child carries the flags and its parent's index, the parent the
  // flag that it has children. They are set before the update that depends on them.
  m.objects[window].flags |= kObjLinkedChild | kObjHeldInPlane;
  m.objects[window].link = wall;
  m.objects[wall].flags |= kObjHasChildren;
  EXPECT_EQ(m.UpdateObjectGeometry(wall), 1);
  // 3 m x 3 m less the 1 m x 1 m window: 9 - 1 = 8.
  EXPECT_FLOAT_EQ(m.objects[wall].area, 8.0f);
  EXPECT_NE(m.objects[window].flags & kObjReversed, 0);
  // Facing the same way now: a second update leaves the flag alone.
  m.UpdateObjectNormal(window);
  m.UpdateObjectGeometry(wall);
  EXPECT_NE(m.objects[window].flags & kObjReversed, 0);
  // The nodes still run the other way round; it is the reversed flag, taken in by
  // UpdateObjectNormal, that has turned the cached normal to the wall's side.
  EXPECT_GT(Dot(m.objects[window].normal, m.objects[wall].normal), 0.0);
}

TEST_F(ObjectGeometryTest, LineObject) {
  const int line = AddObjectWithNodes(m, zone, kLineType, kObjLine, {{100, 200, 300}, {1600, 200, 300}});
  const ObjectData& o = m.objects[line];
  // A line keeps its length in the area field in metres, and in `exposed` in millimetres.
  EXPECT_FLOAT_EQ(o.area, 1.5f);
  EXPECT_FLOAT_EQ(o.exposed, 1500.0f);
  ExpectVector(o.vector, 1500, 0, 0);
  // The first node, not the midpoint, which would be at x = 850.
  ExpectVector(o.center, 100, 200, 300);
  EXPECT_EQ(o.plane.axis, -1);
  // Returns 0 for a line, as it does for an invalid index, although the fields checked above are
  // filled in. The return value therefore does not tell whether the object exists.
  EXPECT_EQ(m.UpdateObjectGeometry(line), 0);
  EXPECT_EQ(m.UpdateObjectNormal(line), 1);
  // With no plane to take it from, a line's normal is its unit direction.
  ExpectVector(m.objects[line].normal, 1, 0, 0);
}

// A point object's "area" is (4/3) pi r^2 x 0.001 with r the element's radius;
// kept as the program stores it.
TEST_F(ObjectGeometryTest, PointObjectArea) {
  const int light = AddObjectWithNodes(m, zone, kLight, kObjPoint, {{0, 0, 2000}}, kLightBulb);
  // For the bulb's radius of 50 this is about 10.47.
  EXPECT_NEAR(m.objects[light].area, 50.0 * 50.0 * 4.1887902047863905 * 0.001, 1e-3);
}

// All three nodes lie on one line, so their cross product is zero and gives no normal. The plane
// falls back to horizontal, which leaves a unit normal for code that divides by it or projects
// along it.
TEST_F(ObjectGeometryTest, CollinearSurfaceKeepsHorizontalPlaneAndNoArea) {
  const int s = AddSurface(m, zone, kWall, {{0, 0, 0}, {1000, 1000, 500}, {2000, 2000, 1000}});
  EXPECT_EQ(m.objects[s].plane.axis, 0);
  ExpectVector(m.objects[s].plane.Normal(), 0, 0, 1);
  EXPECT_FLOAT_EQ(m.objects[s].area, 0.0f);
}

TEST_F(ObjectGeometryTest, PlaneFromPlaneNodes) {
  // Not planar: the first three nodes give z = 0, the flagged nodes a slope.
  const int s = AddSurface(m, zone, kRoof, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 500}});
  ExpectVector(m.objects[s].plane.Normal(), 0, 0, 1);
  const int first = m.objects[s].firstNode;
  m.objects[s].flags |= kObjPlaneFromNodes;
  // The object's flag and the nodes' flags work together. Nodes 0, 1 and 3 span (1000, 0, 0) and
  // (0, 1000, 500), whose cross product is in the ratio 0 : -1 : 2, or (0, -0.447, 0.894) at unit
  // length.
  for (int k : {0, 1, 3}) m.nodes[first + k].flags |= kNodePlaneNode;
  m.UpdateObjectGeometry(s);
  ExpectVector(m.objects[s].plane.Normal(), 0, -0.4472136f, 0.8944272f);
  // Fewer than three plane nodes: the ordinary plane.
  m.nodes[first + 3].flags &= ~kNodePlaneNode;
  // Two marked nodes remain and the object's flag is still set, yet the plane comes from the first
  // three nodes again.
  m.UpdateObjectGeometry(s);
  ExpectVector(m.objects[s].plane.Normal(), 0, 0, 1);
}

TEST_F(ObjectGeometryTest, PointInObjectEdgesAndOpenings) {
  const int wall = AddRectangle(m, zone, kWall, 0, 0.0f, 0, 0, 3000, 3000);
  const int hole = AddRectangle(m, zone, kWindow, 0, 0.0f, 1000, 1000, 2000, 2000, kGlass);
  LinkOpening(m, wall, hole);
  // `checked` is the answer when openings count as holes, `unchecked` when the outline alone
  // decides. They differ for the point in the middle of the window; a point on the wall's edge
  // counts as inside for both.
  struct Case {
    Vector3D p;
    int checked, unchecked;
  } cases[] = {
      {{500, 500, 0}, 1, 1},    {{1500, 1500, 0}, 0, 1},  {{3000, 1500, 0}, 1, 1},
      {{3500, 1500, 0}, 0, 0},  {{-1, 1500, 0}, 0, 0},
      // A corner is neither on an edge (no straight angle) nor inside by the
      // angle sum (3 pi / 2); the casts catch it through the edge tolerance.
      {{0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.IsPointInObject(wall, c.p, 1), c.checked) << c.p.x << "," << c.p.y;
    EXPECT_EQ(m.IsPointInObject(wall, c.p, 0), c.unchecked) << c.p.x << "," << c.p.y;
  }
  // Not a surface or invalid: permissive.
  EXPECT_EQ(m.IsPointInObject(-1, {}, 1), 1);
}

// Both objects have the same four corners, but only the first has an edge from the last node back
// to the first. The point tested lies 0.5 off that edge and 500 from the nearest others.
TEST_F(ObjectGeometryTest, EdgeProximityHasNoClosingEdgeWhenOpen) {
  const int closed = AddRectangle(m, zone, kWall, 0, 0.0f, 0, 0, 1000, 1000);
  const int open = AddObjectWithNodes(m, zone, kWall, kObjSurface,
                                      {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  const Vector3D onClosing(0, 500, 0.5f);
  EXPECT_EQ(m.IsPointNearObjectEdge(closed, onClosing, 2.0f), 1);
  EXPECT_EQ(m.IsPointNearObjectEdge(open, onClosing, 2.0f), 0);
  // The limit of 2.0 is tried from both sides of the bottom edge, at distances of 1.5 and 2.5.
  EXPECT_EQ(m.IsPointNearObjectEdge(open, {500, 1.5f, 0}, 2.0f), 1);
  EXPECT_EQ(m.IsPointNearObjectEdge(open, {500, 2.5f, 0}, 2.0f), 0);
  // An invalid index answers 1, permissive like IsPointInObject.
  EXPECT_EQ(m.IsPointNearObjectEdge(-5, {}, 2.0f), 1);
}

// A horizontal surface's normal has no direction in plan, so the angle comes from its first edge,
// here along +y and thus pi / 2. An upright wall uses its normal, and +x is angle 0.
TEST_F(ObjectGeometryTest, OrientationOfHorizontalRoofUsesFirstEdge) {
  const int roof = AddSurface(m, zone, kRoof, {{0, 0, 3000}, {0, 1000, 3000}, {-1000, 1000, 3000}, {-1000, 0, 3000}});
  EXPECT_NEAR(m.GetObjectOrientation(roof, 0), M_PI / 2, 1e-6);
  EXPECT_NEAR(m.GetObjectOrientation(roof, 1), M_PI / 2, 1e-6);
  const int wall = AddRectangle(m, zone, kWall, 1, 0.0f, 0, 0, 1000, 1000);  // faces +x
  EXPECT_NEAR(m.GetObjectOrientation(wall, 0), 0.0, 1e-6);
  EXPECT_NEAR(m.GetObjectOrientation(wall, 1), 0.0, 1e-6);
}

TEST_F(ObjectGeometryTest, OrientationToTheViewsEye) {
  const int wall = AddRectangle(m, zone, kWall, 1, 0.0f, 0, 0, 1000, 1000);  // faces +x
  EXPECT_EQ(m.GetObjectOrientation(wall, 4), 0.0f);                           // no view to ask
  FakeView view;
  // The model is given a pointer to a local object, so the hooks are cleared at the end of the
  // test, before `view` goes out of scope.
  m.SetViewHooks(&view);
  EXPECT_EQ(m.GetObjectOrientation(wall, 4), 0.0f);  // a view without an eye
  view.hasEye = true;
  const Vector3D centre = m.objects[wall].center;
  view.eye = centre + Vector3D(5000, 0, 0);  // straight in front
  EXPECT_NEAR(m.GetObjectOrientation(wall, 4), 0.0, 1e-3);
  view.eye = centre + Vector3D(0, 0, 5000);  // straight above
  EXPECT_NEAR(m.GetObjectOrientation(wall, 4), M_PI / 2, 1e-3);
  view.eye = centre + Vector3D(5000, 0, 5000);
  // Equal distances forward and up give 45 degrees: kind 4 is the angle between the normal and the
  // direction to the eye.
  EXPECT_NEAR(m.GetObjectOrientation(wall, 4), M_PI / 4, 1e-3);
  m.SetViewHooks(nullptr);
}

// Kind 3 is the compass azimuth the object faces, kind 2 the angle between its normal and the sun.
// With the sun due east at 45 degrees, the east wall gives pi / 4 and the north wall, side on to
// it, pi / 2.
TEST_F(ObjectGeometryTest, SunAnglesAndAzimuths) {
  SunPositionClass sun;
  sun.altitude = float(M_PI / 4);
  sun.azimuth = float(M_PI / 2);  // east
  sun.northAngle = 0.0f;
  const int east = AddRectangle(m, zone, kWall, 1, 0.0f, 0, 0, 1000, 1000);   // faces +x
  const int north = AddRectangle(m, zone, kWall, 2, 0.0f, 0, 0, 1000, 1000);  // faces +y
  EXPECT_NEAR(m.GetObjectSunAngle(east, sun, 3), M_PI / 2, 1e-6);
  EXPECT_NEAR(m.GetObjectSunAngle(north, sun, 3), 0.0, 1e-6);
  EXPECT_NEAR(m.GetObjectSunAngle(east, sun, 2), M_PI / 4, 1e-3);
  EXPECT_NEAR(m.GetObjectSunAngle(north, sun, 2), M_PI / 2, 1e-3);
  EXPECT_EQ(m.GetObjectSunAngle(99, sun, 2), 0.0f);
  // The model's orientation kinds use the sun they are given.
  EXPECT_EQ(m.GetObjectOrientation(east, 3), 0.0f);
  // Set through a free function and not on the model, so it would outlive this test; it is set
  // back to null below because `sun` is a local.
  SetOrientationSun(&sun);
  EXPECT_NEAR(m.GetObjectOrientation(east, 3), M_PI / 2, 1e-6);
  EXPECT_NEAR(m.GetObjectOrientation(east, 2), M_PI / 4, 1e-3);
  SetOrientationSun(nullptr);
  // Wrapping into -pi..pi.
  sun.northAngle = float(M_PI / 2);
  // With north turned by pi / 2 the quarter turns cancel and the plan angle just changes sign:
  // -0.9 pi becomes 0.9 pi, and pi becomes -pi, which is kept as the lower end of the range.
  EXPECT_NEAR(PlanAngleToAzimuth(sun, -float(M_PI) * 0.9f), float(M_PI) * 0.9f, 1e-5);
  EXPECT_NEAR(PlanAngleToAzimuth(sun, float(M_PI)), -float(M_PI), 1e-5);
}

TEST_F(ObjectGeometryTest, IncidenceAngleIsTheSameFromBehind) {
  const int s = AddRectangle(m, zone, kWall, 0, 0.0f, 0, 0, 1000, 1000);
  const Vector3D origin(500, 500, 0);
  const float front = m.GetIncidenceAngle(s, {500 + 1000, 500, 1000}, origin);
  // The direction is the exact opposite of the front one, 135 degrees from the normal. The result
  // is folded back to 45, so it stays within 0 to pi / 2.
  const float back = m.GetIncidenceAngle(s, {500 - 1000, 500, -1000}, origin);
  EXPECT_NEAR(front, M_PI / 4, 1e-5);
  EXPECT_NEAR(back, front, 1e-5);
  EXPECT_LE(back, M_PI / 2);
}

// Index -1 means the selection. With nothing selected the two queries differ: the centre is the
// origin, while the extents cover all objects.
TEST_F(ObjectGeometryTest, CentreAndExtentsOfSelection) {
  const int a = AddRectangle(m, zone, kFloor, 0, 0.0f, 0, 0, 1000, 1000);
  const int b = AddRectangle(m, zone, kFloor, 0, 500.0f, 2000, 2000, 3000, 4000);
  ExpectVector(m.GetObjectCentre(-1), 0, 0, 0);
  float lo[3], hi[3];
  // The arrays are not initialised, which is fine with a last argument of 0: the call sets them
  // afresh. With 1 they must already hold bounds.
  m.GetObjectExtents(-1, lo, hi, 0);  // nothing selected: every object
  EXPECT_FLOAT_EQ(lo[0], 0.0f);
  EXPECT_FLOAT_EQ(hi[1], 4000.0f);
  EXPECT_FLOAT_EQ(hi[2], 500.0f);
  m.objects[b].state = kSelected;
  ExpectVector(m.GetObjectCentre(-1), 2500, 3000, 500);
  m.GetObjectExtents(-1, lo, hi, 0);
  EXPECT_FLOAT_EQ(lo[0], 2000.0f);
  // extend: widens what the caller holds.
  float lo2[3] = {-10, -10, -10}, hi2[3] = {0, 0, 0};
  m.GetObjectExtents(a, lo2, hi2, 1);
  // The caller's -10 is lower than the object's 0 and stays, while its upper bound of 0 grows to
  // 1000.
  EXPECT_FLOAT_EQ(lo2[0], -10.0f);
  EXPECT_FLOAT_EQ(hi2[0], 1000.0f);
}

// No object has been added, so index 99 is out of range. The neutral value depends on the query: a
// point comes back unchanged, an output argument is left alone, a lookup gives -1, and the side
// test answers yes.
TEST_F(ObjectGeometryTest, InvalidIndicesGiveNeutralValues) {
  Vector3D out(7, 7, 7);
  EXPECT_EQ(m.UpdateObjectGeometry(99), 0);
  EXPECT_EQ(m.CalcObjectArea(99), 0.0f);
  EXPECT_EQ(m.GetObjectNormalPoint(99, out, 1000), 0);
  ExpectVector(out, 7, 7, 7);
  EXPECT_EQ(m.GetObjectNodePoint(99, 0, out), -1);
  EXPECT_EQ(m.GetObjectParentLink(99), -1);
  EXPECT_EQ(m.SameSideOfObjectPlane(99, {}, {}, 0), 1);
  ExpectVector(m.IntersectObjectPlane(99, {1, 2, 3}, {4, 5, 6}), 1, 2, 3);
  ExpectVector(m.ReflectVector(99, {1, 2, 3}), 1, 2, 3);
  EXPECT_EQ(m.GetIncidenceAngle(99, {}, {}), 0.0f);
  EXPECT_EQ(m.AreObjectsCoplanar(99, 0, 1), 0);
}

TEST_F(ObjectGeometryTest, PlaneQueries) {
  const int a = AddRectangle(m, zone, kFloor, 0, 100.0f, 0, 0, 1000, 1000);
  const int b = AddRectangle(m, zone, kFloor, 0, 100.5f, 5000, 0, 6000, 1000);
  const int c = AddRectangle(m, zone, kWall, 1, 0.0f, 0, 0, 1000, 1000);
  // The planes are 0.5 apart, within the tolerance of 1.0; that the rectangles lie far apart in x
  // does not matter.
  EXPECT_EQ(m.AreObjectsCoplanar(a, b, 1.0f), 1);
  EXPECT_EQ(m.AreObjectsCoplanar(a, c, 1.0f), 0);
  // The point is 200 above the plane at z = 100, so its image lies 200 below it, at -100.
  ExpectVector(m.ReflectVector(a, {5, 5, 300}), 5, 5, -100);
  // Both points are below the plane, so the line through them is extended until it meets z = 100.
  ExpectVector(m.IntersectObjectPlane(a, {10, 20, 0}, {10, 20, 50}), 10, 20, 100);
  Vector3D tip;
  EXPECT_EQ(m.GetObjectNormalPoint(a, tip, 1000), 1);
  ExpectVector(tip, 500, 500, 1100);
  m.objects[a].flags |= kObjReversed;
  m.GetObjectNormalPoint(a, tip, 1000);
  // The flag takes effect without a geometry update: the tip is now 1000 below the centre, 100 -
  // 1000 = -900.
  ExpectVector(tip, 500, 500, -900);
  EXPECT_EQ(m.IsObjectTransparent(a), 0);
  m.objects[a].material = kGlass;
  EXPECT_EQ(m.IsObjectTransparent(a), 1);
}

TEST_F(ObjectGeometryTest, BoundingSpheres) {
  const int a = AddRectangle(m, zone, kFloor, 0, 0.0f, 0, 0, 3000, 4000);
  const int line = AddObjectWithNodes(m, zone, kLineType, kObjLine, {{0, 0, 0}, {1000, 0, 0}});
  EXPECT_EQ(m.CalcBoundingSpheres(), 1);
  // Half the diagonal of 3000 x 4000 is 2500. The radius is kept in the fourth attribute, and a
  // line gets 0 there whatever its length.
  EXPECT_FLOAT_EQ(m.objects[a].attributes[3], 2500.0f);
  EXPECT_FLOAT_EQ(m.objects[line].attributes[3], 0.0f);
  EXPECT_NE(m.objects[a].tags & kTagValueSet, 0);
}

}  // namespace
