// The merge of coplanar triangles through the sorted edge tables against the
// plain walk (every surface against every later object, again after each
// insertion) on a table of small fixtures: the same objects and nodes in the
// same order, to the byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/model3d.h"
#include "model/morph_objects.h"
#include "model/tests/support/model_doubles.h"

namespace merge_triangles {

// Merges coplanar triangles into surfaces by two routes, MergeCoplanarTriangles and
// MergeCoplanarTrianglesReference, and requires identical tables from both. A MergeCase lists
// shapes in the order in which they become objects, and that order matters because a surface is
// tried against later objects. Build turns the case into a model, once for each route, and the
// test then compares counts, object bytes and node bytes, with Dump supplying the text for a
// failure. A last test checks one merged outline against corners worked out by hand.
struct Shape {
  int type;
  std::vector<Vector3D> points;
  int zone = 0;  // 0: the fixture's first zone, 1: its second
  int material = 0;
  bool selected = true;
};

struct MergeCase {
  const char* name;
  std::vector<Shape> shapes;
  // Handed on to both merges: with 1 only selected objects take part, with 0 the selection is
  // ignored.
  int selectedOnly;
  // A negative value means that no count is stated for the case; the two merges must still agree
  // with each other.
  int objectsLeft;  // after the merge
};

// Expects a fresh fixture and fills it the same way each time, so two builds of one case can be
// compared byte for byte.
void Build(ModelFixtureParts& f, const MergeCase& c) {
  Model3DClass& m = f.model;
  std::string first = "Hall", second = "Store";
  const int zones[2] = {m.AddZone(first), m.AddZone(second)};
  int selected = 0;
  for (const Shape& s : c.shapes) {
    // The outline is closed by its flag, so the edge from the last point back to the first exists
    // without repeating a point.
    const int o = m.AddObject(s.type, kObjSurface | kObjClosed);
    int k = 0;
    // The points go in as listed, which fixes the direction of each edge; several cases differ in
    // nothing but that direction.
    for (const Vector3D& p : s.points) m.AddObjectNode(o, k++, p.x, p.y, p.z);
    // A newly added zone becomes the current one, and new objects go there, so without this line
    // the shapes would all land in the second zone.
    m.objects[o].zone = zones[s.zone];
    m.objects[o].material = s.material;
    // Has to follow the nodes, since the geometry is worked out from them.
    m.UpdateObjectGeometry(o);
    m.objects[o].state = s.selected ? kSelected : kNotSelected;
    selected += s.selected;
  }
  // The states were written directly to the records, so the matching count is set by hand; the
  // test compares it after the merge.
  m.selectedCount = selected;
}

// Nodes are printed with six decimals, and zone, material and state are left out, so two dumps can
// read the same although the byte comparison failed.
std::string Dump(const Model3DClass& m) {
  std::string out;
  for (int i = 0; i < m.objects.Count(); ++i) {
    const ObjectData& o = m.objects[i];
    out += "\n  " + std::to_string(i) + " type " + std::to_string(o.type) + ":";
    for (int n = o.firstNode; n < o.lastNode; ++n)
      out += " (" + std::to_string(m.nodes[n].position.x) + "," + std::to_string(m.nodes[n].position.y) + "," +
             std::to_string(m.nodes[n].position.z) + ")";
  }
  return out;
}

// With x0 < x1 and y0 < y1 the corners run counter-clockwise seen from above, so the east edge
// goes from (x1, y0) to (x1, y1). The cases rely on this when they speak of edges running the same
// or the other way.
Shape Floor(float x0, float y0, float x1, float y1) {
  return {kFloor, {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}};
}
Shape Tri(Vector3D a, Vector3D b, Vector3D c) { return {kPartition, {a, b, c}}; }
Shape Tri(Vector3D a, Vector3D b, Vector3D c, int zone, int material) {
  Shape s{kPartition, {a, b, c}};
  s.zone = zone;
  s.material = material;
  return s;
}
// Works on its own copy of the shape, so it can wrap a Floor or Tri call inside the table.
Shape Unselected(Shape s) {
  s.selected = false;
  return s;
}

// Another test uses entry 1 by its index, so new cases belong after it. In the case of triangles
// before the surface, the first two join along the edge (2000, 500) to (1000, 1000) into a
// four-cornered outline; this is no longer a triangle, the floor does not take it up, and two
// objects remain.
const MergeCase kCases[] = {
    {"a triangle on an edge, the edge running the same way",
     {Floor(0, 0, 1000, 1000), Tri({1000, 0, 0}, {1000, 1000, 0}, {2000, 500, 0})}, 1, 1},
    {"a triangle on an edge, the edge running the other way",
     {Floor(0, 0, 1000, 1000), Tri({1000, 1000, 0}, {1000, 0, 0}, {2000, 500, 0})}, 1, 1},
    {"a triangle on each edge, their edges both ways",
     {Floor(0, 0, 1000, 1000), Tri({1000, 0, 0}, {1000, 1000, 0}, {2000, 500, 0}),
      Tri({1000, 1000, 0}, {500, 2000, 0}, {0, 1000, 0}), Tri({0, 0, 0}, {0, 1000, 0}, {-1000, 500, 0}),
      Tri({500, -1000, 0}, {1000, 0, 0}, {0, 0, 0})},
     0, 1},
    {"the neighbour out of the plane stays, the one in it goes",
     {Floor(0, 0, 1000, 1000), Tri({1000, 0, 0}, {1000, 1000, 0}, {2000, 500, 800}),
      Tri({0, 1000, 0}, {1000, 1000, 0}, {500, 2000, 0})},
     0, 2},
    {"a neighbour tilted a little and one tilted more",
     {Floor(0, 0, 1000, 1000), Tri({1000, 0, 0}, {1000, 1000, 0}, {2000, 500, 5}),
      Tri({0, 0, 0}, {0, 1000, 0}, {-1000, 500, 60})},
     0, -1},
    {"triangles of other zones and materials",
     {Floor(0, 0, 1000, 1000), Tri({1000, 0, 0}, {1000, 1000, 0}, {2000, 500, 0}, 1, 7),
      Tri({0, 1000, 0}, {1000, 1000, 0}, {500, 2000, 0}, 0, 3)},
     0, 1},
    {"a chain that reaches the surface only through the triangles before it",
     {Floor(0, 0, 1000, 1000), Tri({2000, 500, 0}, {1000, 1000, 0}, {2000, 1500, 0}),
      Tri({1000, 0, 0}, {1000, 1000, 0}, {2000, 500, 0}), Tri({2000, 1500, 0}, {1000, 1000, 0}, {1500, 2500, 0})},
     0, 1},
    {"triangles before the surface grow among themselves first",
     {Tri({1000, 0, 0}, {1000, 1000, 0}, {2000, 500, 0}), Tri({2000, 500, 0}, {1000, 1000, 0}, {2000, 1500, 0}),
      Floor(0, 0, 1000, 1000)},
     0, 2},
    {"a triangle twice over",
     {Floor(0, 0, 1000, 1000), Tri({1000, 0, 0}, {1000, 1000, 0}, {2000, 500, 0}),
      Tri({1000, 1000, 0}, {2000, 500, 0}, {1000, 0, 0})},
     0, -1},
    {"minus zero meets zero",
     {Floor(0, 0, 1000, 1000), Tri({-0.0f, 0, 0}, {0, 1000, -0.0f}, {-1000, 500, 0})}, 0, 1},
    {"points that differ by a hair do not meet",
     {Floor(0, 0, 1000, 1000), Tri({1000.001f, 0, 0}, {1000, 1000, 0}, {2000, 500, 0})}, 0, 2},
    {"unselected triangles stay when only the selection merges",
     {Floor(0, 0, 1000, 1000), Unselected(Tri({1000, 0, 0}, {1000, 1000, 0}, {2000, 500, 0})),
      Tri({0, 1000, 0}, {1000, 1000, 0}, {500, 2000, 0})},
     1, 2},
    {"a surface that is not selected takes nothing",
     {Unselected(Floor(0, 0, 1000, 1000)), Tri({1000, 0, 0}, {1000, 1000, 0}, {2000, 500, 0})}, 1, 2},
    {"a field of squares split both ways",
     {Floor(-1000, 0, 0, 1000), Tri({0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}), Tri({0, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}),
      Tri({1000, 0, 0}, {2000, 0, 0}, {1000, 1000, 0}), Tri({2000, 0, 0}, {2000, 1000, 0}, {1000, 1000, 0}),
      Tri({0, 1000, 0}, {1000, 1000, 0}, {0, 2000, 0}), Tri({1000, 2000, 0}, {0, 2000, 0}, {1000, 1000, 0})},
     0, 1},
};

TEST(MergeTriangles, TheSortedEdgesGiveThePlainWalksModel) {
  for (const MergeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Fresh fixtures for each case, one for each route, keep the merges from touching each other's
    // tables.
    ModelFixtureParts plain, fast;
    Build(plain, c);
    Build(fast, c);
    ASSERT_EQ(MergeCoplanarTrianglesReference(plain.model, c.selectedOnly), 1);
    ASSERT_EQ(MergeCoplanarTriangles(fast.model, c.selectedOnly), 1);
    // The counts must be known to match before the bytes are compared: the length below comes from
    // the plain model, and a shorter fast table would be read past its end.
    ASSERT_EQ(fast.model.objects.Count(), plain.model.objects.Count()) << Dump(fast.model) << "\nplain:" << Dump(plain.model);
    if (c.objectsLeft >= 0) {
      EXPECT_EQ(fast.model.objects.Count(), c.objectsLeft) << Dump(fast.model);
    }
    ASSERT_EQ(fast.model.nodes.Count(), plain.model.nodes.Count());
    EXPECT_EQ(std::memcmp(fast.model.objects.Data(), plain.model.objects.Data(),
                          sizeof(ObjectData) * size_t(plain.model.objects.Count())),
              0)
        << Dump(fast.model) << "\nplain:" << Dump(plain.model);
    // Bytes tell -0.0 from 0.0, which == does not, so the case with minus zero also checks which
    // of the two values stays in the outline.
    EXPECT_EQ(std::memcmp(fast.model.nodes.Data(), plain.model.nodes.Data(),
                          sizeof(NodeData) * size_t(plain.model.nodes.Count())),
              0)
        << Dump(fast.model) << "\nplain:" << Dump(plain.model);
    EXPECT_EQ(fast.model.selectedCount, plain.model.selectedCount);
  }
}

// The merged outline of a floor with one triangle on its east edge, by hand:
// the triangle's far corner goes between the edge's ends.
TEST(MergeTriangles, TheThirdCornerGoesBetweenTheSharedEdgesEnds) {
  ModelFixtureParts f;
  Build(f, kCases[1]);
  ASSERT_EQ(MergeCoplanarTriangles(f.model, 1), 1);
  ASSERT_EQ(f.model.objects.Count(), 1);
  const ObjectData& o = f.model.objects[0];
  // Four corners of the floor plus the one corner not shared; the ends of the common edge are not
  // doubled.
  ASSERT_EQ(o.NodeCount(), 5);
  const Vector3D want[] = {{0, 0, 0}, {1000, 0, 0}, {2000, 500, 0}, {1000, 1000, 0}, {0, 1000, 0}};
  // Exact equality is right here because corners are carried over, not computed.
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(f.model.nodes[o.firstNode + k].position == want[k]) << k;
  EXPECT_NEAR(o.area, 1.5f, 1e-5f);  // m2: the square and half of 1 m by 1 m
}

}  // namespace merge_triangles
