// What the OpenGL view draws for one object, recorded without a context:
// colours and transparency, quads or the tessellator, thick lines, the
// section cut and the shadow volume.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/solar/shadow_projection.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"
#include "opengl/gl_batch.h"
#include "opengl/gl_object_drawing.h"
#include "opengl/gl_view_record.h"

namespace {

using namespace raytest;

class GLObjectDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel(model);
    zone = AddZone(model, "Zone");
    sink.keepPrimitives = true;
    c.model = &model;
    c.elements = &elements.elements;
    c.sink = &sink;
    c.rng = &rng;
    c.tess = &tess;
    c.sun.ResetPlane();
  }
  int Material(float transparency, float radius = 0.0f, int32_t colour = 0x3366CC) {
    const int e = next++;
    elements.elements.elements[e] = {transparency, radius, 0.0f, colour};
    return e;
  }
  int Wall(float x0 = 0, float x1 = 6000) { return AddRectangle(model, zone, kWall, 2, 0.0f, x0, 0.0f, x1, 3000.0f); }
  // Count of primitives of a mode.
  int Count(unsigned mode) const {
    int n = 0;
    for (const RecordedPrimitive& p : sink.primitives) n += p.mode == mode;
    return n;
  }

  Model3DClass model;
  ScopedTestElements elements;
  int zone = 0;
  int next = 10;
  RecordingGLSink sink;
  Random15 rng{26513};
  TessPolyClass tess;
  GLObjectContext c;
};

TEST_F(GLObjectDrawingTest, TransparencyDecidesAlphaAndMaterial) {
  struct Case {
    float transparency;
    int alpha;
    bool material;
  };
  for (const Case& k : {Case{1.0f, 0, false}, Case{0.1f, 229, true}, Case{0.0f, 255, true}, Case{0.2f, 204, false}}) {
    const int w = Wall();
    model.objects[w].material = Material(k.transparency);
    sink.Reset();
    DrawObjectGL(c, w, kGLColourZone);
    ASSERT_FALSE(sink.primitives.empty());
    EXPECT_EQ(sink.primitives[0].vertices[0].rgba[3], k.alpha) << k.transparency;
    const bool set = !(sink.CurrentMaterial() == MaterialState{});
    EXPECT_EQ(set, k.material) << k.transparency;
  }
}

TEST_F(GLObjectDrawingTest, MaterialColoursGoToTheFacesAndTheVertices) {
  const int w = Wall();
  model.objects[w].material = Material(0.0f, 0.0f, 0x0000FF);
  DrawObjectGL(c, w, kGLColourMaterial);
  ASSERT_EQ(sink.primitives.size(), 1u);
  const BatchVertex& v = sink.primitives[0].vertices[0];
  EXPECT_EQ(v.rgba[0], 255);  // 0x0000FF is red
  EXPECT_EQ(v.rgba[2], 0);
  EXPECT_FLOAT_EQ(sink.CurrentMaterial().front[2][0], 1.0f);  // specular of the front: colour 1
}

TEST_F(GLObjectDrawingTest, AWallIsOneQuadUntilItHasAWindow) {
  const int w = Wall();
  DrawObjectGL(c, w, kGLColourZone);
  ASSERT_EQ(sink.primitives.size(), 1u);
  EXPECT_EQ(sink.primitives[0].mode, glmode::kQuads);
  EXPECT_EQ(sink.primitives[0].vertices.size(), 4u);

  const int window = AddRectangle(model, zone, kWindow, 2, 0.0f, 1000.0f, 1000.0f, 2000.0f, 2000.0f);
  LinkOpening(model, w, window);
  sink.Reset();
  const OpeningMap openings = FindOpenings(model);
  c.openings = &openings;
  DrawObjectGL(c, w, kGLColourZone);
  EXPECT_EQ(Count(glmode::kQuads), 0);
  double area = 0.0;
  for (const BatchGroup& g : sink.groups) {
    const std::vector<BatchVertex> t = g.Expand(g.triangles);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      const BatchVertex &a = t[i], &b = t[i + 1], &d = t[i + 2];
      area += std::fabs((b.x - a.x) * (d.z - a.z) - (d.x - a.x) * (b.z - a.z)) / 2.0;
    }
  }
  EXPECT_NEAR(area, 6000.0 * 3000.0 - 1000.0 * 1000.0, 1.0);
}

// A window duplicated in place leaves copies on top of it, each a hole of
// the wall. The wall shows the hole for an odd number of them and none for
// an even number, and its triangles are those of one window or of none:
// the copies are not handed to the tessellator.
TEST_F(GLObjectDrawingTest, CopiesOfAWindowInPlaceDrawTheWallAsOneWindowOrNone) {
  const int w = Wall();
  const auto draw = [&](double& area) {
    const OpeningMap openings = FindOpenings(model);
    c.openings = &openings;
    sink.Reset();
    DrawObjectGL(c, w, kGLColourZone);
    area = 0.0;
    std::size_t vertices = 0;
    for (const BatchGroup& g : sink.groups) {
      const std::vector<BatchVertex> t = g.Expand(g.triangles);
      vertices += t.size();
      for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const BatchVertex &a = t[i], &b = t[i + 1], &d = t[i + 2];
        area += std::fabs((b.x - a.x) * (d.z - a.z) - (d.x - a.x) * (b.z - a.z)) / 2.0;
      }
    }
    return vertices;
  };
  double area = 0.0;
  LinkOpening(model, w, AddRectangle(model, zone, kWindow, 2, 0.0f, 1000.0f, 1000.0f, 2000.0f, 2000.0f));
  const std::size_t oneWindow = draw(area);
  EXPECT_NEAR(area, 6000.0 * 3000.0 - 1000.0 * 1000.0, 1.0);
  for (int copies = 2; copies <= 5; ++copies) {
    LinkOpening(model, w, AddRectangle(model, zone, kWindow, 2, 0.0f, 1000.0f, 1000.0f, 2000.0f, 2000.0f));
    const std::size_t vertices = draw(area);
    if (copies % 2) {
      EXPECT_NEAR(area, 6000.0 * 3000.0 - 1000.0 * 1000.0, 1.0) << copies;
      EXPECT_EQ(vertices, oneWindow) << copies;
    } else {
      EXPECT_NEAR(area, 6000.0 * 3000.0, 1.0) << copies;
      EXPECT_EQ(vertices, 6u) << copies << " windows: the wall's two triangles";
    }
  }
}

// A wall with a window, its normals reversed as Reverse Normals leaves it
// (the flag toggled on the wall alone, then on the window too): the
// triangles turn the other way round (their signed area in the wall's
// plane changes sign, every one of them), they still cover the wall less
// the window, and none lies in the window.
TEST_F(GLObjectDrawingTest, AReversedWallKeepsItsWindowAsAHoleAndTurnsItsTriangles) {
  const int w = Wall();
  const int window = AddRectangle(model, zone, kWindow, 2, 0.0f, 1000.0f, 1000.0f, 2000.0f, 2000.0f);
  LinkOpening(model, w, window);
  const OpeningMap openings = FindOpenings(model);
  c.openings = &openings;
  struct Case {
    bool wall, window;
  };
  int plainSign = 0;
  for (const Case& k : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(k.wall) + std::to_string(k.window));
    model.objects[w].flags = k.wall ? model.objects[w].flags | kObjReversed : model.objects[w].flags & ~kObjReversed;
    model.objects[window].flags =
        k.window ? model.objects[window].flags | kObjReversed : model.objects[window].flags & ~kObjReversed;
    sink.Reset();
    DrawObjectGL(c, w, kGLColourZone);
    double area = 0.0;
    int positive = 0, negative = 0;
    for (const BatchGroup& g : sink.groups) {
      const std::vector<BatchVertex> t = g.Expand(g.triangles);
      for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const BatchVertex &a = t[i], &b = t[i + 1], &d = t[i + 2];
        const double signedArea = ((b.x - a.x) * (d.z - a.z) - (d.x - a.x) * (b.z - a.z)) / 2.0;
        area += std::fabs(signedArea);
        positive += signedArea > 0.0;
        negative += signedArea < 0.0;
        const double cx = (a.x + b.x + d.x) / 3.0, cz = (a.z + b.z + d.z) / 3.0;
        EXPECT_FALSE(cx > 1000 && cx < 2000 && cz > 1000 && cz < 2000) << "a triangle in the window";
      }
    }
    EXPECT_NEAR(area, 6000.0 * 3000.0 - 1000.0 * 1000.0, 1.0);
    ASSERT_TRUE(positive == 0 || negative == 0) << positive << " one way, " << negative << " the other";
    const int sign = positive > 0 ? 1 : -1;
    if (!k.wall) plainSign = sign;
    else EXPECT_EQ(sign, -plainSign) << "turned with the wall";
  }
}

TEST_F(GLObjectDrawingTest, AConcaveFourNodeSurfaceIsTessellated) {
  const int s = AddSurface(model, zone, kFloor, {{0, 0, 0}, {1000, 0, 0}, {200, 200, 0}, {0, 1000, 0}});
  model.objects[s].flags |= kObjConcave;
  DrawObjectGL(c, s, kGLColourZone);
  EXPECT_EQ(Count(glmode::kQuads), 0);
  EXPECT_GT(sink.TriangleCount(), 1u);
}

TEST_F(GLObjectDrawingTest, PointsAreSpheresFromTheirRadius) {
  for (float radius : {0.999f, 0.998f}) {
    const int p = AddObjectWithNodes(model, zone, kPointType, kObjPoint, {{100, 100, 100}}, Material(0.0f, radius));
    sink.Reset();
    DrawObjectGL(c, p, kGLColourMaterial);
    EXPECT_EQ(sink.quadrics.size(), radius >= 0.999f ? 1u : 0u) << radius;
  }
}

TEST_F(GLObjectDrawingTest, AThickPolylineIsTubesAndJoints) {
  const int line = AddObjectWithNodes(model, zone, kLineType, 0, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}},
                                      Material(0.0f, 50.0f));
  DrawObjectGL(c, line, kGLColourMaterial);
  int tubes = 0, disks = 0, spheres = 0;
  for (const RecordedQuadric& q : sink.quadrics) {
    tubes += q.call.kind == QuadricCall::kCylinder;
    disks += q.call.kind == QuadricCall::kDisk;
    spheres += q.call.kind == QuadricCall::kSphere;
  }
  EXPECT_EQ(tubes, 2);
  EXPECT_EQ(disks, 2);  // a cap at each end
  EXPECT_EQ(spheres, 1);  // the inner node
}

TEST_F(GLObjectDrawingTest, SectionCutsAreLinesOfSurfacesAndPointsOfPolylines) {
  PlaneEquation plane;
  plane.a = 1.0f;
  plane.d = -2500.0f;  // x = 2500
  const int w = Wall();
  EXPECT_EQ(DrawObjectGLSectionCut(c, w, plane), 1);
  ASSERT_EQ(sink.primitives.size(), 1u);
  EXPECT_EQ(sink.primitives[0].mode, glmode::kLines);
  EXPECT_EQ(sink.primitives[0].vertices.size(), 2u);
  EXPECT_FLOAT_EQ(sink.primitives[0].vertices[0].x, 2500.0f);
  const int zigzag = AddObjectWithNodes(model, zone, kLineType, 0,
                                        {{0, 0, 0}, {3000, 0, 0}, {0, 100, 0}, {3000, 200, 0}});
  sink.Reset();
  EXPECT_EQ(DrawObjectGLSectionCut(c, zigzag, plane), 1);
  ASSERT_EQ(sink.primitives.size(), 1u);
  EXPECT_EQ(sink.primitives[0].mode, glmode::kPoints);
  EXPECT_EQ(sink.primitives[0].vertices.size(), 3u);
  // A node less than a unit below the plane counts as on it: the plane just
  // past the far nodes still cuts every edge, one a unit and a half past not.
  plane.d = -3000.5f;
  EXPECT_EQ(SectionCrossings(model, zigzag, plane).size(), 3u);
  plane.d = -3001.5f;
  EXPECT_TRUE(SectionCrossings(model, zigzag, plane).empty());
}

TEST_F(GLObjectDrawingTest, ShadowVolumesFollowTheSunAndSkipFloors) {
  const float k = 1.0f / std::sqrt(3.0f);
  c.sun.sunVector = {k, -k, k};  // from the south-east, high
  c.sun.sunAltitude = 0.6f;
  const int floor = AddRectangle(model, zone, kFloor, 0, 0.0f, 0, 0, 1000, 1000);
  DrawObjectGLShadowVolume(c, floor, 1, 0);
  EXPECT_TRUE(sink.primitives.empty());

  const int wall = AddRectangle(model, zone, kWall, 2, 0.0f, 0.0f, 0.0f, 6000.0f, 3000.0f);
  DrawObjectGLShadowVolume(c, wall, 1, 0);
  // The sides: a quad per edge from the edge down to its shadow on the ground,
  // where the ground projection is the model view's (parallel rays).
  std::vector<const RecordedPrimitive*> quads;
  for (const RecordedPrimitive& p : sink.primitives)
    if (p.mode == glmode::kQuads) quads.push_back(&p);
  ASSERT_EQ(quads.size(), 4u);
  ShadowProjector canvas;
  canvas.ResetPlane();
  canvas.sunVector = c.sun.sunVector;
  canvas.sunAltitude = c.sun.sunAltitude;
  // The top edge (nodes 2 and 3) reaches down to the canvas's shadows of them.
  for (int node : {2, 3}) {
    const Vector3D expected = canvas.Project(model.nodes[model.objects[wall].firstNode + node].position);
    bool found = false;
    for (const BatchVertex& v : quads[2]->vertices)
      found |= std::fabs(v.x - expected.x) < 0.01f && std::fabs(v.y - expected.y) < 0.01f && std::fabs(v.z) < 0.01f;
    EXPECT_TRUE(found) << node;
  }
  // This wall faces away from the sun: its sides run (a, b, P(b), P(a)).
  EXPECT_GT(quads[0]->vertices[0].y + quads[0]->vertices[1].y, -0.01f);  // a and b on the wall (y 0)
  EXPECT_NEAR(quads[2]->vertices[0].z, 3000.0f, 0.01);
  // Turned by the reversed-winding tag (or the side flag) they run the other way.
  for (int variant = 0; variant < 2; ++variant) {
    sink.Reset();
    if (variant == 0) model.objects[wall].tags |= kTagNegativeArea;
    else model.objects[wall].tags &= ~kTagNegativeArea;
    DrawObjectGLShadowVolume(c, wall, 1, variant);
    const RecordedPrimitive* top = nullptr;
    int n = 0;
    for (const RecordedPrimitive& p : sink.primitives)
      if (p.mode == glmode::kQuads && n++ == 2) top = &p;
    ASSERT_NE(top, nullptr);
    EXPECT_NEAR(top->vertices[0].z, 0.0f, 0.01) << variant;  // P(a) first
    EXPECT_NEAR(top->vertices[2].z, 3000.0f, 0.01) << variant;
  }
}

// The cap of a wall's shadow volume on a clip plane half-way up it
// (z = 1500), the sun from the south-east at (1, -1, 1): the part of the
// wall above the plane, projected along the sun onto it. By hand: the
// side edges cross at (0, 0, 1500) and (6000, 0, 1500), and the top corners
// move by -1500 / 1 along the sun, to (-1500, 1500, 1500) and
// (4500, 1500, 1500): a parallelogram of 6000 x 1500 in the plane.
TEST_F(GLObjectDrawingTest, AShadowCapIsTheWallAboveThePlaneProjectedAlongTheSun) {
  const float k = 1.0f / std::sqrt(3.0f);
  c.sun.sunVector = {k, -k, k};
  c.sun.sunAltitude = 0.6154797f;
  const int wall = AddRectangle(model, zone, kWall, 2, 0.0f, 0.0f, 0.0f, 6000.0f, 3000.0f);
  c.sectionAxis = 0;
  c.capPlanes.first = PlaneEquation{0, 0.0f, 0.0f, 1.0f, -1500.0f};
  c.capPlanes.eyeOnSunSide = true;
  DrawObjectGLShadowVolume(c, wall, 1, 0);
  double area = 0.0;
  std::vector<BatchVertex> corners;
  for (const BatchGroup& g : sink.groups) {
    const std::vector<BatchVertex> t = g.Expand(g.triangles);
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      const BatchVertex &a = t[i], &b = t[i + 1], &d = t[i + 2];
      // The sides of the volume (quads) run from the wall to the ground:
      // no corner of theirs is on the plane. A cap has all three there.
      int onPlane = 0;
      for (const BatchVertex* v : {&a, &b, &d}) onPlane += std::fabs(v->z - 1500.0f) < 0.5f;
      if (onPlane == 0) continue;
      EXPECT_EQ(onPlane, 3) << "a cap triangle leaving the plane";
      area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2.0;
      corners.insert(corners.end(), {a, b, d});
    }
  }
  EXPECT_NEAR(area, 6000.0 * 1500.0, 10.0);
  for (const Vector3D& p : {Vector3D{0, 0, 1500}, Vector3D{6000, 0, 1500}, Vector3D{-1500, 1500, 1500},
                            Vector3D{4500, 1500, 1500}}) {
    bool found = false;
    for (const BatchVertex& v : corners) found |= std::fabs(v.x - p.x) < 0.5f && std::fabs(v.y - p.y) < 0.5f;
    EXPECT_TRUE(found) << p.x << ", " << p.y;
  }
}

// Edges: the material's colour in mode 3, the zone's in mode 4 (grey when
// the zone is locked), and any other mode keeps the colour in force; a
// closed outline is a loop, an open one a strip; cameras draw no edge.
TEST_F(GLObjectDrawingTest, EdgesTakeTheColourOfTheirMode) {
  const int locked = AddZone(model, "Locked", kZoneLocked);
  model.SetZoneColour(zone, 0x00FF00);
  model.SetZoneColour(locked, 0xFF00FF);
  const int material = Material(0.0f, 0.0f, 0x0000FF);
  const int open = Wall();
  model.objects[open].material = material;
  const int shut = AddRectangle(model, locked, kWall, 2, 0.0f, 0.0f, 0.0f, 1000.0f, 1000.0f, material);
  struct Case {
    int object, mode;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {open, kGLColourMaterial, 255, 0, 0},    {open, kGLColourZone, 0, 255, 0},
      {shut, kGLColourZone, 0x80, 0x80, 0x80}, {open, kGLColourBackground, 1, 2, 3},
      {open, kGLColourForeground, 1, 2, 3},    {open, kGLColourOff, 1, 2, 3},
  };
  for (const Case& k : cases) {
    BatchVertex start;
    start.rgba[0] = 1;
    start.rgba[1] = 2;
    start.rgba[2] = 3;
    start.rgba[3] = 255;
    sink.Reset(start);
    DrawObjectGLOutline(c, k.object, k.mode, false);
    ASSERT_EQ(sink.primitives.size(), 1u) << k.mode;
    EXPECT_EQ(sink.primitives[0].mode, glmode::kLineLoop);
    const BatchVertex& v = sink.primitives[0].vertices[0];
    EXPECT_EQ(v.rgba[0], k.r) << k.mode;
    EXPECT_EQ(v.rgba[1], k.g) << k.mode;
    EXPECT_EQ(v.rgba[2], k.b) << k.mode;
  }
  const int polyline = AddObjectWithNodes(model, zone, kLineType, 0, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
  sink.Reset();
  DrawObjectGLOutline(c, polyline, kGLColourZone, false);
  ASSERT_EQ(sink.primitives.size(), 1u);
  EXPECT_EQ(sink.primitives[0].mode, glmode::kLineStrip);
  EXPECT_EQ(sink.primitives[0].vertices.size(), 3u);
  const int camera = AddObjectWithNodes(model, zone, kCamera, kObjLine, {{0, 0, 0}, {1000, 0, 0}});
  sink.Reset();
  DrawObjectGLOutline(c, camera, kGLColourZone, false);
  EXPECT_TRUE(sink.Empty());
}

}  // namespace
