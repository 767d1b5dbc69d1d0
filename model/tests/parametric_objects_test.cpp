// Parametric objects: the shapes each kind builds (node counts, corners,
// spheres, roof trigonometry, closed shells with outward normals), the
// refusals of bad numbers, Esc and the single undo step.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "model/parametric_objects.h"
#include "model/tests/support/model_doubles.h"

namespace {


// The argument array of one build. The leading sizes fill the array from index 0, the position
// goes to indices 7 to 9 and the values between stay zero. The list may hold at most seven
// numbers, since an eighth would be overwritten by the position.
struct Params {
  float v[kParametricValues] = {};
  Params(std::initializer_list<float> first, Vector3D at = {}) {
    int i = 0;
    for (float f : first) v[i++] = f;
    v[7] = at.x;
    v[8] = at.y;
    v[9] = at.z;
  }
};

// The model, the recorded messages, the undo records and the escape counter come from
// ModelFixtureParts. The helpers below read the built objects straight from the model's tables, so
// a test sees what was stored and not what the builder reports.
class Parametric : public ::testing::Test, public ModelFixtureParts {
 protected:
  // The canned answer to an input prompt; the zone test expects it back as the name of the new
  // zone.
  Parametric() { messages.inputAnswer = "Built zone"; }

  // Gives 1 for a built object and 0 for a refused or interrupted one; the tests check both.
  int Build(int kind, const Params& p) { return CreateParametricObject(model, kind, p.v); }

  // Collects the indices from the state of the objects and not from model.selectedCount, so a test
  // can hold the two against each other.
  std::vector<int> Selected() const {
    std::vector<int> out;
    for (int i = 0; i < model.objects.Count(); ++i)
      if (model.objects[i].state == kSelected) out.push_back(i);
    return out;
  }
  // The indices come in ascending order, which is the order in the object table. Tests rely on it
  // when they pick a face by its place, such as roofs[2] or faces[5].
  std::vector<int> OfType(int type) const {
    std::vector<int> out;
    for (int i = 0; i < model.objects.Count(); ++i)
      if (model.objects[i].type == type) out.push_back(i);
    return out;
  }
  // Here k counts from the object's own first node. There is no range check, so a test asserts the
  // node count first where it could be wrong.
  Vector3D NodeOf(int object, int k) const { return model.nodes[model.objects[object].firstNode + k].position; }

  // The polygon's area vector (right-hand rule over its node order).
  Vector3D AreaVector(int object) const {
    const ObjectData& o = model.objects[object];
    Vector3D sum;
    const Vector3D a = model.nodes[o.firstNode].position;
    // Sums a fan of triangles around the first node; lastNode is one past the end, so a quad gives
    // (0,1,2) and (0,2,3). A closing node that repeats the first adds a triangle of no area, so
    // closed outlines need no special case.
    for (int n = o.firstNode + 1; n + 1 < o.lastNode; ++n) {
      const Vector3D b = model.nodes[n].position - a, c = model.nodes[n + 1].position - a;
      sum += Vector3D(b.y * c.z - b.z * c.y, b.z * c.x - b.x * c.z, b.x * c.y - b.y * c.x) * 0.5f;
    }
    return sum;
  }
  static double Length(const Vector3D& v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z); }
  static double Dot(const Vector3D& a, const Vector3D& b) { return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z; }
  // The mean of the nodes, which is not the area's centroid for an uneven polygon. That is enough
  // here, because every point of a planar face has the same dot product with its normal.
  Vector3D Centroid(int object) const {
    const ObjectData& o = model.objects[object];
    Vector3D sum;
    for (int n = o.firstNode; n < o.lastNode; ++n) sum += model.nodes[n].position;
    return sum * (1.0f / float(o.NodeCount()));
  }

  // The volume (m³) of the closed shell of the given surfaces by the
  // divergence theorem over the model's own normals; each normal must
  // point away from the shell's middle.
  double ShellVolume(const std::vector<int>& faces) {
    // The mean of the face centres serves as the inside point. This holds for the convex shells
    // tested here; a strongly concave shell could have its middle on the wrong side of a face.
    Vector3D middle;
    for (int f : faces) middle += Centroid(f);
    middle = middle * (1.0f / float(faces.size()));
    double volume = 0.0;
    for (int f : faces) {
      const Vector3D area = AreaVector(f);
      const Vector3D normal = model.objects[f].normal;
      EXPECT_GT(Dot(normal, Centroid(f) - middle), 0.0) << "surface " << f << " faces inwards";
      // The area vector is as long as its projection on the unit normal only when the face is
      // planar and the normal is perpendicular to it. The absolute value lets the node order run
      // against the normal, as it does on a reversed surface.
      EXPECT_NEAR(std::fabs(Dot(normal, area)), Length(area), Length(area) * 1e-3) << "surface " << f << " is not planar";
      // The signed volume of the pyramid from the origin to this face: distance of the plane times
      // area over three. Faces turned towards the origin count negative, so the shell may lie
      // anywhere.
      volume += Dot(Centroid(f), normal) * Length(area) / 3.0;
    }
    // The model's lengths are in millimetres, so cubic millimetres become cubic metres.
    return volume * 1e-9;
  }
};

// --- Kind 1: rectangular zone ----------------------------------------------

TEST_F(Parametric, AZoneIsAFloorOfTheFootprintExtrudedToItsHeightInANewZone) {
  model.SetViewHooks(nullptr);  // the model's own extrusion
  // Kept because the zone is built with its own height of 2400, which must not remain as the
  // model's default afterwards.
  const float keptHeight = model.defaultExtrusion;
  const int zonesBefore = model.zones.Count();
  ASSERT_EQ(Build(kParametricZone, Params({8000, 5000, 2400})), 1);
  const std::vector<int> floors = OfType(kFloor);
  ASSERT_EQ(floors.size(), 1u);
  const int f = floors[0];
  // All bits of the mask must be set; other flags are left open.
  EXPECT_EQ(model.objects[f].flags & 4140, 4140);
  const Vector3D corners[4] = {{0, 0, 0}, {8000, 0, 0}, {8000, 5000, 0}, {0, 5000, 0}};
  ASSERT_EQ(model.objects[f].NodeCount(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(NodeOf(f, k), corners[k]) << k;
  EXPECT_EQ(model.zones.Count(), zonesBefore + 1);
  EXPECT_STREQ(model.GetZoneName(model.objects[f].zone, 0), "Built zone");
  float lo[3], hi[3];
  ASSERT_TRUE(model.GetZoneExtents(model.objects[f].zone, lo, hi));
  // The floor lies at z = 0, so a top of 2400 shows that the extrusion went into the same zone as
  // the floor.
  EXPECT_FLOAT_EQ(hi[2], 2400.0f);
  EXPECT_EQ(model.defaultExtrusion, keptHeight);
  ASSERT_EQ(undo.stored.size(), 1u);
  EXPECT_EQ(undo.stored[0], std::make_pair(503, -1));
}

TEST_F(Parametric, AZoneOfHeightZeroIsOneClosedFloorInTheCurrentZone) {
  const int zonesBefore = model.zones.Count();
  ASSERT_EQ(Build(kParametricZone, Params({8000, 5000, 0}, {100, 200, 300})), 1);
  ASSERT_EQ(model.objects.Count(), 1);
  // Compared exactly within the mask: the bits of 12 must be set and the other masked flags clear,
  // so a flat zone must not be marked like an extruded one.
  EXPECT_EQ(model.objects[0].flags & (kObjSurface | kObjClosed | kObjOwnZone | kObjExtrudeDefault), 12);
  // The far corner plus the position: 8000 + 100, 5000 + 200 and 0 + 300.
  EXPECT_EQ(NodeOf(0, 2), Vector3D(8100, 5200, 300));
  EXPECT_EQ(model.zones.Count(), zonesBefore);
  EXPECT_EQ(Selected(), std::vector<int>{0});
}

// --- Kind 2: circle, cylinder, cone ----------------------------------------

struct CylinderCase {
  const char* name;
  float start, stop, segments, height;
  // An outline has one node more than it has segments, even when full: 36 segments give 37 nodes,
  // the last one on top of the first. Walls number one per segment, or none at height 0.
  int baseType, baseNodes, walls;
  bool closed;
};

TEST_F(Parametric, CylinderBasesAndWallsFollowTheSpanAndSegments) {
  const CylinderCase cases[] = {
      {"full cylinder", 0, 360, 36, 3000, kFloor, 37, 36, true},
      {"half cylinder", 0, 180, 18, 3000, kLineType, 19, 18, false},
      {"full circle", 0, 360, 36, 0, kLineType, 37, 0, true},
      {"quarter arc", 90, 180, 3, 0, kLineType, 4, 0, false},
  };
  for (const CylinderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the model between cases, so that the base is object 0 each time.
    model.NewModel();
    // The order is top radius, base radius, height, start and stop angle in degrees, and segments.
    // The radii differ so that swapping them would show.
    ASSERT_EQ(Build(kParametricCylinder, Params({2000, 2500, c.height, c.start, c.stop, c.segments}, {1000, 0, 0})), 1);
    const int base = 0;
    EXPECT_EQ(model.objects[base].type, c.baseType);
    EXPECT_EQ(model.objects[base].NodeCount(), c.baseNodes);
    EXPECT_EQ((model.objects[base].flags & kObjClosed) != 0, c.closed);
    EXPECT_EQ(int(OfType(kWall).size()), c.walls);
    const float a0 = c.start * float(kPi / 180.0), a1 = c.stop * float(kPi / 180.0);
    // The ends of the outline must lie at the start and stop angles. The quarter arc runs from
    // (1000, 2500) at 90 degrees to (-1500, 0) at 180.
    const Vector3D first = NodeOf(base, 0), last = NodeOf(base, c.baseNodes - 1);
    EXPECT_NEAR(first.x, 1000 + 2500 * std::cos(a0), 0.5);
    EXPECT_NEAR(first.y, 2500 * std::sin(a0), 0.5);
    EXPECT_NEAR(last.x, 1000 + 2500 * std::cos(a1), 0.5);
    EXPECT_NEAR(last.y, 2500 * std::sin(a1), 0.5);
    for (int w : OfType(kWall)) {
      EXPECT_EQ(model.objects[w].link, base);
      EXPECT_EQ(model.objects[w].group, base);
      // Node 2 of a wall lies on its upper edge, so its height and its distance from the axis give
      // the top ring.
      EXPECT_NEAR(NodeOf(w, 2).z, c.height, 0.01);
      const Vector3D top = NodeOf(w, 2);
      EXPECT_NEAR(std::hypot(top.x - 1000, top.y), 2000, 0.5);  // the top radius
    }
    EXPECT_EQ(int(Selected().size()), 1 + c.walls);
  }
}

TEST_F(Parametric, ACylindersWallsCloseItWithOutwardNormalsAndItsVolume) {
  // A closed 64-sided prism of radius 3000 and height 2000: the walls and
  // the floor base (its normal points down), closed by a lid.
  ASSERT_EQ(Build(kParametricCylinder, Params({3000, 3000, 2000, 0, 360, 64})), 1);
  std::vector<int> faces = OfType(kWall);
  ASSERT_EQ(faces.size(), 64u);
  const int lid = AddPolygon(kCeiling, {});
  // The lid takes one upper node from each wall, which follows the top ring once round without a
  // repeated closing node.
  for (int k = 63; k >= 0; --k) {
    const Vector3D p = NodeOf(faces[size_t(k)], 2);
    model.AddObjectNode(lid, model.GetObjectNodeCount(lid), p.x, p.y, p.z);
  }
  model.UpdateObjectGeometry(lid);
  // The lid's normal must point up for the shell test. Toggling the flag alone is not enough; the
  // geometry is updated again to renew the stored normal.
  if (model.objects[lid].normal.z < 0) {
    model.objects[lid].flags ^= kObjReversed;
    model.UpdateObjectGeometry(lid);
  }
  EXPECT_LT(model.objects[0].normal.z, -0.99f) << "the floor base faces down, out of the cylinder";
  faces.push_back(lid);
  faces.push_back(0);
  const double walls = ShellVolume(faces);
  // The area of a regular 64-gon, n/2 · r² · sin(2π/n), times the height in metres: 28.23 m² × 2 m
  // = 56.46 m³, slightly less than the round cylinder.
  const double expected = 0.5 * 64 * std::sin(2 * kPi / 64) * 9.0 * 2.0;
  EXPECT_NEAR(walls, expected, expected * 2e-3);
}

// --- Kinds 3 and 4: hemisphere and dome -----------------------------------

TEST_F(Parametric, AHemisphereOfTwelveBySixHas72FacesOnItsSphere) {
  const Vector3D centre(500, -700, 100);
  // Radius, start and stop angle, 12 columns and 6 rows: 12 × 6 = 72 faces, over a base outline of
  // 12 + 1 nodes.
  ASSERT_EQ(Build(kParametricHemisphere, Params({5000, 0, 360, 12, 6}, centre)), 1);
  const std::vector<int> faces = OfType(kCeiling);
  ASSERT_EQ(faces.size(), 72u);
  EXPECT_EQ(model.objects[0].type, kLineType);
  EXPECT_EQ(model.objects[0].NodeCount(), 13);
  for (int f : faces) {
    EXPECT_EQ(model.objects[f].link, 0);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(Distance3D(NodeOf(f, k), centre), 5000.0, 0.5);
  }
  // Six rows: the last face of every column meets at the pole.
  const int top = faces[5];
  // The pole is the centre's height plus the radius, 100 + 5000. The top face keeps four nodes,
  // two of which fall together there.
  EXPECT_NEAR(NodeOf(top, 2).z, 5100, 0.5);
  EXPECT_NEAR(Distance3D(NodeOf(top, 2), NodeOf(top, 3)), 0.0, 0.5);
}

TEST_F(Parametric, GeodesicDomesHaveFourQuartersOfTrianglesOnTheirSphereFacingOut) {
  struct DomeCase {
    float complexity;
    int triangles;
  };
  // The counts are four quarters of a power of four: 4 · 4 = 16, 4 · 4³ = 256 and 4 · 4⁵ = 4096.
  // Complexity 0 must build the same as 1.
  for (const DomeCase c : {DomeCase{1, 16}, DomeCase{3, 256}, DomeCase{9, 4096}, DomeCase{0, 16}}) {
    SCOPED_TRACE(c.complexity);
    model.NewModel();
    const Vector3D centre(1000, 2000, 0);
    ASSERT_EQ(Build(kParametricDome, Params({5000, c.complexity}, centre)), 1);
    // The dome has no base outline: its triangles are the whole model, so they start at object 0,
    // which is also their group.
    ASSERT_EQ(model.objects.Count(), c.triangles);
    for (int f = 0; f < c.triangles; ++f) {
      ASSERT_EQ(model.objects[f].NodeCount(), 3);
      EXPECT_EQ(model.objects[f].group, 0);
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(Distance3D(NodeOf(f, k), centre), 5000.0, 0.5);
      ASSERT_GT(Dot(model.objects[f].normal, Centroid(f) - centre), 0.0) << "triangle " << f << " faces inwards";
    }
  }
}

// --- Kinds 5 and 6: gable and hip roofs ----------------------------------

TEST_F(Parametric, AGableRoofHasItsEavesRectangleAndRidgeByTheTrigonometry) {
  // Length, width, eaves overhang, gutter height and pitch in degrees.
  ASSERT_EQ(Build(kParametricGableRoof, Params({8000, 5000, 600, 0, 25})), 1);
  const int roofZone = model.FindZone(kRoofZoneName);
  ASSERT_GE(roofZone, 0);
  EXPECT_TRUE(model.IsZoneFlagSet(roofZone, kZoneThermal));
  const int base = 0;
  EXPECT_EQ(model.objects[base].type, kFloor);
  EXPECT_EQ(model.objects[base].zone, roofZone);
  float lo[3], hi[3];
  model.GetObjectExtents(base, lo, hi, 0);
  EXPECT_FLOAT_EQ(lo[0], -600);
  EXPECT_FLOAT_EQ(lo[1], -600);
  EXPECT_FLOAT_EQ(hi[0], 8600);
  EXPECT_FLOAT_EQ(hi[1], 5600);
  const std::vector<int> roofs = OfType(kRoof);
  ASSERT_EQ(roofs.size(), 4u);
  // The ridge rises over half the width with both overhangs, (5000 + 2 · 600) / 2 = 3100, which at
  // 25 degrees gives about 1446.
  const float ridge = 3100.0f * std::tan(25.0f * float(kPi / 180.0));
  // The end triangle over the west edge has the ridge's end at its apex.
  EXPECT_NEAR(NodeOf(roofs[0], 0).x, -600, 0.01);
  EXPECT_NEAR(NodeOf(roofs[0], 0).z, ridge, 0.5);
  EXPECT_NEAR(NodeOf(roofs[2], 0).x, 8600, 0.01);
  for (int r : roofs) {
    EXPECT_EQ(model.objects[r].link, base);
    EXPECT_EQ(model.objects[r].zone, roofZone);
  }
}

TEST_F(Parametric, AHipRoofsRidgeStopsHalfTheWidthFromEachEnd) {
  ASSERT_EQ(Build(kParametricHipRoof, Params({8000, 5000, 600, 0, 25})), 1);
  const std::vector<int> roofs = OfType(kRoof);
  ASSERT_EQ(roofs.size(), 4u);
  // The overhang counts in the half width: the eaves start at -600 and the ridge 3100 further in,
  // at 2500. At the other end it is 8600 - 3100 = 5500.
  EXPECT_NEAR(NodeOf(roofs[0], 0).x, 2500, 0.01);
  EXPECT_NEAR(NodeOf(roofs[2], 0).x, 5500, 0.01);
}

TEST_F(Parametric, AHipRoofOverTenBySixAtThirtyDegreesHasTheTrigonometricAreaAndVolume) {
  ASSERT_EQ(Build(kParametricHipRoof, Params({10000, 6000, 0, 0, 30})), 1);
  std::vector<int> shell = OfType(kRoof);
  ASSERT_EQ(shell.size(), 4u);
  double area = 0.0;
  for (int r : shell) area += Length(AreaVector(r)) * 1e-6;
  const double pitch = 30.0 * kPi / 180.0;
  // The four slopes share one pitch, so their area is the footprint over its cosine: 60 / 0.866 =
  // 69.28 m².
  EXPECT_NEAR(area, 60.0 / std::cos(pitch), 1e-3);
  shell.push_back(0);  // the base
  const double h = 3.0 * std::tan(pitch);
  // The hip roof's volume, width · height · (3 · length - width) / 6: 6 · 1.732 · 24 / 6 = 41.57
  // m³.
  EXPECT_NEAR(ShellVolume(shell), 6.0 * h * (3.0 * 10.0 - 6.0) / 6.0, 1e-3);
}

TEST_F(Parametric, GuttersRaiseTheEavesAndCloseTheShellWithRoofSides) {
  ASSERT_EQ(Build(kParametricGableRoof, Params({10000, 6000, 0, 500, 30})), 1);
  std::vector<int> shell = OfType(kRoof);
  ASSERT_EQ(shell.size(), 8u);  // four gutter sides and four faces
  shell.push_back(0);
  const double h = 3.0 * std::tan(30.0 * kPi / 180.0);
  // The 10 by 6 m block up to the gutter height, 30 m³, plus the gable prism above it, 51.96 m³.
  EXPECT_NEAR(ShellVolume(shell), 60.0 * 0.5 + 0.5 * 6.0 * h * 10.0, 1e-3);
}

TEST_F(Parametric, ARidgeAlongYBuiltFromANegatedLengthCoversTheSameFootprint) {
  ASSERT_EQ(Build(kParametricGableRoof, Params({-6000, 10000, 0, 0, 30}, {2000, 0, 0})), 1);
  float lo[3], hi[3];
  model.GetObjectExtents(0, lo, hi, 0);
  // The negative length runs back from the position: 2000 - 6000 = -4000.
  EXPECT_FLOAT_EQ(lo[0], -4000);
  EXPECT_FLOAT_EQ(hi[0], 2000);
  EXPECT_FLOAT_EQ(hi[1], 10000);
  std::vector<int> shell = OfType(kRoof);
  shell.push_back(0);
  // Built along x: the slopes span the 10 m width, the ridge the 6 m.
  EXPECT_NEAR(ShellVolume(shell), 0.5 * 10.0 * 5.0 * std::tan(30.0 * kPi / 180.0) * 6.0, 1e-3);
}

TEST_F(Parametric, ASecondRoofGoesIntoTheExistingRoofZone) {
  ASSERT_EQ(Build(kParametricGableRoof, Params({8000, 5000, 600, 0, 25})), 1);
  const int zones = model.zones.Count();
  ASSERT_EQ(Build(kParametricHipRoof, Params({8000, 5000, 600, 0, 25}, {20000, 0, 0})), 1);
  EXPECT_EQ(model.zones.Count(), zones);
  for (int i = 0; i < model.objects.Count(); ++i) EXPECT_EQ(model.objects[i].zone, model.FindZone(kRoofZoneName));
}

// --- Kind 7: spiral -----------------------------------------------------

TEST_F(Parametric, ASpiralRunsFromTheStartRadiusToTheEndRadiusAndHeight) {
  // The end radius comes before the start radius, then height, angles and segments.
  ASSERT_EQ(Build(kParametricSpiral, Params({2500, 3500, 5000, 0, 720, 72}, {0, 0, 100})), 1);
  ASSERT_EQ(model.objects.Count(), 1);
  ASSERT_EQ(model.objects[0].NodeCount(), 73);
  EXPECT_NEAR(NodeOf(0, 0).x, 3500, 0.01);
  EXPECT_NEAR(NodeOf(0, 0).z, 100, 0.01);
  const Vector3D last = NodeOf(0, 72);
  EXPECT_NEAR(std::hypot(last.x, last.y), 2500, 0.5);
  EXPECT_NEAR(last.z, 5100, 0.5);
  // Node 36 of 72 stands at 360 of the 720 degrees: radius (3500 + 2500) / 2 = 3000 and height 100
  // + 2500 = 2600.
  const Vector3D middle = NodeOf(0, 36);  // one turn: radius and height halfway
  EXPECT_NEAR(std::hypot(middle.x, middle.y), 3000, 0.5);
  EXPECT_NEAR(middle.z, 2600, 0.5);
}

// --- Frame: bad input, Esc, undo, selection ------------------------------

struct Refusal {
  const char* name;
  int kind;
  Params params;
};

TEST_F(Parametric, BadNumbersAreRefusedWithAMessageAndChangeNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Several cases sit on a limit: an overhang of -2500 on both sides leaves nothing of a width of
  // 5000, a width of 0.0005 counts as none, and 1000 by 1000 faces make a million.
  const Refusal cases[] = {
      {"kind 0", 0, Params({1000, 1000, 1000})},
      {"kind 8", 8, Params({1000, 1000, 1000})},
      {"no size", kParametricZone, Params({0, 0.0005f, 2400})},
      {"not a number", kParametricZone, Params({nan, 1000, 2400})},
      {"cylinder angles reversed", kParametricCylinder, Params({1000, 1000, 0, 360, 0, 36})},
      {"cylinder without segments", kParametricCylinder, Params({1000, 1000, 0, 0, 360, 0})},
      {"cylinder of a billion segments", kParametricCylinder, Params({1000, 1000, 0, 0, 360, 1e9f})},
      {"cylinder top radius 0", kParametricCylinder, Params({0, 1000, 2000, 0, 360, 36})},
      {"hemisphere without rows", kParametricHemisphere, Params({1000, 0, 360, 12, 0})},
      {"hemisphere of too many faces", kParametricHemisphere, Params({1000, 0, 360, 1000, 1000})},
      {"dome of radius 0", kParametricDome, Params({0, 3})},
      {"roof without width", kParametricGableRoof, Params({8000, 0, 600, 0, 25})},
      {"roof pitch 85", kParametricGableRoof, Params({8000, 5000, 600, 0, 85})},
      {"roof pitch negative", kParametricHipRoof, Params({8000, 5000, 600, 0, -10})},
      {"hip narrower than wide", kParametricHipRoof, Params({4000, 5000, 0, 0, 30})},
      {"eaves swallowing the roof", kParametricGableRoof, Params({8000, 5000, -2500, 0, 30})},
      {"spiral angles equal", kParametricSpiral, Params({1000, 2000, 3000, 90, 90, 10})},
  };
  const int wall = AddWall(0, 4000, 0, 3000);
  model.objects[wall].state = kSelected;
  // Writing the state directly does not update the count, so the fixture's selection is completed
  // by hand.
  model.selectedCount = 1;
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t shown = messages.shown.size();
    EXPECT_EQ(Build(c.kind, c.params), 0);
    ASSERT_EQ(messages.shown.size(), shown + 1);
    // Checks the start of the text, leaving the reason after it free to differ from case to case.
    EXPECT_EQ(messages.shown.back().text.rfind("Cannot create the object.", 0), 0u);
    EXPECT_EQ(model.objects.Count(), 1);
    EXPECT_EQ(model.zones.Count(), 1);
    EXPECT_TRUE(undo.stored.empty());
    EXPECT_EQ(model.objects[wall].state, kSelected);
  }
}

TEST_F(Parametric, EscWhileBuildingLeavesTheModelAsItWas) {
  const int wall = AddWall(0, 4000, 0, 3000);
  model.objects[wall].state = kSelected;
  model.selectedCount = 1;
  const int nodes = model.nodes.Count();
  // A copy of the records as they were, to be compared byte for byte after the interrupted build.
  std::vector<ObjectData> objects(model.objects.Data(), model.objects.Data() + model.objects.Count());
  const int32_t options = model.options;
  // The model is not reset between kinds, so each build also depends on the one before having
  // cleaned up.
  for (int kind : {kParametricCylinder, kParametricHemisphere, kParametricDome}) {
    SCOPED_TRACE(kind);
    view.polls = 0;
    view.escapeAfter = 2;
    const Params p = kind == kParametricCylinder    ? Params({1000, 1000, 2000, 0, 360, 36})
                     : kind == kParametricHemisphere ? Params({1000, 0, 360, 12, 6})
                                                      : Params({1000, 3});
    EXPECT_EQ(Build(kind, p), 0);
    // Polling went past the set number, so the build was stopped on its way and not refused at the
    // start.
    EXPECT_GT(view.polls, 2);
    ASSERT_EQ(model.objects.Count(), 1);
    EXPECT_EQ(model.nodes.Count(), nodes);
    // One record covers the whole table, since the count has just been asserted to be 1.
    EXPECT_EQ(std::memcmp(model.objects.Data(), objects.data(), sizeof(ObjectData)), 0);
    EXPECT_EQ(model.selectedCount, 1);
    EXPECT_EQ(model.options, options);
  }
}

TEST_F(Parametric, TheBuiltObjectsAloneAreSelectedAfterOneUndoStep) {
  const int wall = AddWall(0, 4000, 0, 3000);
  model.objects[wall].state = kSelected;
  model.selectedCount = 1;
  // Switched off beforehand, so that a builder which turns the option on for its own work and
  // leaves it on is caught.
  model.SetOption(kOptGroupExtruded, 0);
  ASSERT_EQ(Build(kParametricCylinder, Params({1000, 1000, 2000, 0, 360, 8})), 1);
  EXPECT_EQ(model.objects[wall].state, kNotSelected);
  // Eight walls and the base; the wall selected earlier no longer counts.
  EXPECT_EQ(model.selectedCount, 9);
  EXPECT_EQ(int(Selected().size()), 9);
  EXPECT_FALSE(model.IsOptionSet(kOptGroupExtruded)) << "the group option is put back";
  ASSERT_EQ(undo.stored.size(), 1u);
  EXPECT_EQ(undo.stored[0].first, 503);
}

TEST_F(Parametric, TheFirstObjectRefusedLeavesTheModelAsItWas) {
  while (model.objects.Count() < model.objects.Capacity() - 1) model.AddObject(kLineType, 0);
  const int count = model.objects.Count();
  // The table is one short of its capacity and may not be allocated any larger, so the object that
  // the spiral needs cannot be added.
  RecordTableAllocationLimit() = size_t(model.objects.Capacity());  // no room to grow
  EXPECT_EQ(Build(kParametricSpiral, Params({1000, 2000, 3000, 0, 360, 10})), 0);
  // The limit outlives the test, so it is lifted before the remaining checks. The build above uses
  // EXPECT and not ASSERT, which would return early on failure and leave the limit on.
  RecordTableAllocationLimit() = 0;
  EXPECT_EQ(model.objects.Count(), count);
  // The filler objects have no nodes, so any node found here would be left over from the spiral.
  EXPECT_EQ(model.nodes.Count(), 0);
}

}  // namespace
