// The modelling toolkit over small models: morphs and the facet skin, the
// merge of coplanar triangles (against the plain walk), surface tiles and
// sensor points, polyline break/join/intersect, trimming and extending by
// the cutting plane, floating nodes and facing a point. Each operation is
// one undo step and an Esc part-way leaves the model as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/geometry.h"
#include "common/random15.h"
#include "model/model3d.h"
#include "model/morph_objects.h"
#include "model/node_float.h"
#include "model/plane_trim.h"
#include "model/polyline_operations.h"
#include "model/surface_tiles.h"
#include "model/tests/support/model_doubles.h"

namespace {

// The model's tables as bytes, to show that nothing changed.
struct TablesImage {
  // Copies the raw records, so the comparison covers every byte of both tables, including fields
  // that a test doesn't name.
  explicit TablesImage(const Model3DClass& m) {
    nodes.assign(reinterpret_cast<const char*>(m.nodes.Data()),
                 reinterpret_cast<const char*>(m.nodes.Data() + m.nodes.Count()));
    objects.assign(reinterpret_cast<const char*>(m.objects.Data()),
                   reinterpret_cast<const char*>(m.objects.Data() + m.objects.Count()));
    // The selected count lives outside the two tables, so it has to be recorded on its own.
    selected = m.selectedCount;
  }
  bool operator==(const TablesImage& o) const {
    return nodes == o.nodes && objects == o.objects && selected == o.selected;
  }
  std::vector<char> nodes, objects;
  int selected;
};

// Helpers build small shapes straight into the model and write selection states directly, without
// the pending states a click leaves. Objects are numbered from 0 in the order they are added,
// which lets tests find new ones by number after an operation.
class Toolkit : public ::testing::Test, public ModelFixtureParts {
 protected:
  // Runs afresh for each test, as gtest builds a new fixture every time, so the zone is current
  // before a test adds its first object.
  Toolkit() {
    std::string name = "Room";
    zone = model.AddZone(name);
    model.currentZone = zone;
  }
  // Nodes get the indices 0, 1, 2 in the order given. The line is open unless the caller passes
  // kObjClosed as well.
  int Line(std::initializer_list<Vector3D> points, int32_t flags = kObjLine) {
    const int o = model.AddObject(kLineType, flags);
    int k = 0;
    for (const Vector3D& p : points) model.AddObjectNode(o, k++, p.x, p.y, p.z);
    // The geometry is worked out once the last node is in, since it depends on the whole outline.
    model.UpdateObjectGeometry(o);
    return o;
  }
  // A horizontal rectangle at height z, counter-clockwise seen from above.
  int Floor(float x0, float y0, float x1, float y1, float z = 0.0f, int type = kFloor) {
    // Corner 0 is (x0, y0) and corner 2 is opposite it; tests rely on this order when they read
    // single nodes.
    return AddPolygon(type, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
  }
  int Triangle(const Vector3D& a, const Vector3D& b, const Vector3D& c) { return AddPolygon(kPartition, {a, b, c}); }
  // Replaces the selection of objects and keeps selectedCount in step with the states. The numbers
  // must be distinct, because the count is the length of the list. Node states are left alone.
  void Select(std::initializer_list<int> objects) {
    for (int i = 0; i < model.objects.Count(); ++i) model.objects[i].state = kNotSelected;
    for (int o : objects) model.objects[o].state = kSelected;
    model.selectedCount = int(objects.size());
  }
  // Adds to the nodes already selected instead of replacing them, so calls can be chained. It also
  // switches node editing on. The indices are relative to the object's first node.
  void SelectNodes(int object, std::initializer_list<int> ks) {
    model.nodeEditing = 1;
    for (int k : ks) model.nodes[model.objects[object].firstNode + k].state = kSelected;
  }
  Vector3D Node(int object, int k) const { return model.nodes[model.objects[object].firstNode + k].position; }
  int Count(int object) const { return model.objects[object].NodeCount(); }
  std::vector<int> SelectedObjects() const {
    std::vector<int> s;
    for (int i = 0; i < model.objects.Count(); ++i)
      if (model.objects[i].state == kSelected) s.push_back(i);
    return s;
  }
  // Polygon area by the shoelace rule in plan.
  float PlanArea(int object) const {
    // Products of millimetre coordinates soon pass the 16.7 million up to which a float holds
    // whole numbers exactly, so the sum is kept in double.
    double sum = 0.0;
    const int n = Count(object);
    for (int k = 0; k < n; ++k) {
      // The modulo pairs the last node with the first, which closes the outline.
      const Vector3D p = Node(object, k), q = Node(object, (k + 1) % n);
      sum += double(p.x) * q.y - double(q.x) * p.y;
    }
    // The sign of the sum tells only the winding, so it is dropped. A square of 1000 gives
    // 2,000,000 / 2 = 1,000,000 mm2.
    return float(std::fabs(sum) / 2.0);
  }
  // Looks through the whole record, not just the latest entry, so a test that asks about one call
  // should clear the record first.
  bool Stored(int step) const {
    for (const auto& s : undo.stored)
      if (s.first == step) return true;
    return false;
  }
  int zone = 0;
};

// Compares axis by axis, not by distance. A failure is reported at these lines and not at the
// caller's, so loops set SCOPED_TRACE to show which round failed.
void ExpectNear(const Vector3D& got, const Vector3D& want, float tolerance = 0.01f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// --- Morph ------------------------------------------------------------------

TEST_F(Toolkit, MorphBetweenTwoRectanglesMakesGroupedCopiesAtTheQuarters) {
  const int a = Floor(0, 0, 1000, 1000, 0, kCeiling);
  const int b = Floor(0, 0, 1000, 1000, 4000, kFloor);
  // Given to the first object only, so the copies show whose properties they inherit.
  model.objects[a].material = 7;
  Select({a, b});
  // The last argument picks the result: 0 makes copies of the outline, 1 makes a skin of
  // triangles.
  ASSERT_EQ(MorphObjects(model, 3, 0), 1);
  ASSERT_EQ(model.objects.Count(), 5);
  for (int c = 0; c < 3; ++c) {
    const int o = 2 + c;
    SCOPED_TRACE(c);
    EXPECT_EQ(model.objects[o].type, kCeiling);
    EXPECT_EQ(model.objects[o].material, 7);
    // The group takes the number of its first member: the originals are 0 and 1, so the first copy
    // is 2.
    EXPECT_EQ(model.objects[o].group, 2);
    EXPECT_EQ(model.objects[o].state, kSelected);
    ASSERT_EQ(Count(o), 4);
    // Three copies divide the height of 4000 into four gaps, which puts them at 1000, 2000 and
    // 3000.
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(Node(o, k).z, 1000.0f * float(c + 1));
    EXPECT_NEAR(model.objects[o].area, 1.0f, 1e-4f);  // m2
  }
  EXPECT_EQ(model.objects[a].state, kNotSelected);
  // The selection moves from the two originals to the three copies.
  EXPECT_EQ(model.selectedCount, 3);
  EXPECT_TRUE(Stored(kUndoMorph));
}

TEST_F(Toolkit, MorphTakesTheLargerNodeCountByTheIndexRule) {
  const int a = Line({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}});
  const int b = Line({{0, 600, 0}, {100, 600, 0}, {200, 600, 0}, {300, 600, 0}, {400, 600, 0}, {500, 600, 0}});
  Select({a, b});
  ASSERT_EQ(MorphObjects(model, 1, 0), 1);
  const int c = 2;
  ASSERT_EQ(Count(c), 6);
  // The chosen nodes match k * 4 / 6 rounded down. For k = 4 that is node 2 at x = 200, and
  // halfway to 400 gives 300.
  const float xs[] = {0, 50, 150, 250, 300, 400};  // A's nodes 0,0,1,2,2,3 halfway to B's 0..5
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(Node(c, k).x, xs[k]) << k;
  EXPECT_FLOAT_EQ(Node(c, 0).y, 300.0f);
}

// The expected number of triangles is two for each edge of the outline and each step. An open line
// of 4 nodes has 3 edges, so 6; a closed rectangle has 4, so 8, or 16 in two steps. In copy mode,
// by contrast, the steps count the outlines made in between.
struct FacetCase {
  const char* name;
  bool closed;
  float gap;
  int steps;
  int triangles;
};

TEST_F(Toolkit, FacetSkinCoversTheStripsWithTrianglesLongerThanFive) {
  const FacetCase cases[] = {
      {"open lines, one step", false, 1000, 1, 6},
      {"closed rectangles, one step", true, 1000, 1, 8},
      {"closed rectangles, two steps", true, 1000, 2, 16},
      {"touching lines make nothing", false, 0, 1, 0},
  };
  for (const FacetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting over makes the numbers begin at 0 again, so the skin is found from object 2 on.
    model.NewModel();
    model.currentZone = 0;
    int a, b;
    if (c.closed) {
      a = Floor(0, 0, 1000, 1000, 0);
      b = Floor(0, 0, 1000, 1000, c.gap);
    } else {
      a = Line({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}});
      b = Line({{0, 0, c.gap}, {1000, 0, c.gap}, {2000, 0, c.gap}, {3000, 0, c.gap}});
    }
    Select({a, b});
    // The call succeeds even for the touching lines, where it makes no triangle at all.
    ASSERT_EQ(MorphObjects(model, c.steps, 1), 1);
    ASSERT_EQ(model.objects.Count() - 2, c.triangles);
    double area = 0;
    for (int t = 2; t < model.objects.Count(); ++t) {
      EXPECT_EQ(model.objects[t].type, kPartition);
      EXPECT_EQ(model.objects[t].flags & 12, 12);
      EXPECT_EQ(Count(t), 3);
      EXPECT_EQ(model.objects[t].group, 2);
      area += model.objects[t].area;
    }
    // The skin's area is the swept strips' area.
    if (c.triangles) {
      // Areas are in m2, hence the factor of a million. The open case sweeps 3000 x 1000 mm, the
      // closed one its outline of 4000 x 1000, and more steps only cut the same area finer.
      EXPECT_NEAR(area * 1.0e6, (c.closed ? 4000.0 : 3000.0) * c.gap, 1.0);  // m2
    }
  }
}

TEST_F(Toolkit, MorphRefusesAnythingButTwoObjectsAndAStep) {
  const int a = Floor(0, 0, 1000, 1000), b = Floor(0, 0, 1000, 1000, 100), c = Floor(0, 0, 500, 500, 200);
  struct Case {
    const char* name;
    std::vector<int> selection;
    int steps;
  } cases[] = {{"one object", {a}, 2}, {"three objects", {a, b, c}, 2}, {"no step", {a, b}, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Written out by hand because Select takes an initializer list and the case holds a vector.
    for (int i = 0; i < model.objects.Count(); ++i) model.objects[i].state = kNotSelected;
    for (int o : k.selection) model.objects[o].state = kSelected;
    model.selectedCount = int(k.selection.size());
    const TablesImage before(model);
    // Emptied in each round, so that the check below shows that neither refused call stored a
    // step.
    undo.stored.clear();
    EXPECT_EQ(MorphObjects(model, k.steps, 0), 0);
    EXPECT_EQ(MorphObjects(model, k.steps, 1), 0);
    EXPECT_TRUE(TablesImage(model) == before);
    EXPECT_TRUE(undo.stored.empty());
  }
}

// --- Merge ------------------------------------------------------------------

TEST_F(Toolkit, MergeFoldsATriangleOnASharedEdgeIntoTheSurface) {
  const int floor = Floor(0, 0, 2000, 1000);
  // Shares the floor's whole right edge, from (2000, 0) to (2000, 1000), and lies in its plane.
  // This is the one triangle that qualifies.
  const int inPlane = Triangle({2000, 0, 0}, {3000, 500, 0}, {2000, 1000, 0});
  // Its base lies along half of the floor's far edge, but its tip stands 500 above the plane.
  const int tilted = Triangle({0, 1000, 0}, {1000, 1000, 0}, {500, 1500, 500});
  // One corner is 0.01 away from the floor's corner. That is enough for the edge not to count as
  // shared.
  const int offEdge = Triangle({0, 0.01f, 0}, {-1000, 500, 0}, {0, 1000, 0});
  Select({floor, inPlane, tilted, offEdge});
  (void)offEdge;
  (void)inPlane;
  ASSERT_EQ(MergeCoplanarTriangles(model, 1), 1);
  ASSERT_EQ(model.objects.Count(), 3);  // the in-plane triangle went
  // The triangle's tip goes in between the two corners of the shared edge, so four corners become
  // five and the tip gets index 2.
  ASSERT_EQ(Count(floor), 5);
  ExpectNear(Node(floor, 2), {3000, 500, 0});
  // The floor's 2 m2 plus a triangle of base 1000 and height 1000, which is 0.5 m2.
  EXPECT_NEAR(model.objects[floor].area, 2.5f, 1e-4f);  // m2
  EXPECT_EQ(Count(tilted), 3);  // out of the plane
  EXPECT_EQ(model.objects[1].type, kPartition);
  EXPECT_EQ(model.selectedCount, 3);
  EXPECT_TRUE(Stored(kUndoMergeTriangles));
  EXPECT_TRUE(ui.Saw(288));
}

// A triangulated field of squares, shuffled and partly lifted or unselected,
// merged by both walks: the same tables to the byte.
TEST_F(Toolkit, FastMergeGivesExactlyThePlainWalksResultOnSeededFields) {
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Random15 random;
    random.Seed(seed);
    // Called once for each model. The generators inside are seeded from the seed alone, so both
    // models get the same triangles in the same order with the same states.
    auto build = [&](Model3DClass& m) {
      m.NewModel();
      std::vector<std::vector<Vector3D>> tris;
      // The field is 4 to 8 squares wide, so it holds between 32 and 128 triangles.
      const int n = 4 + seed % 5;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          // For seeds divisible by 3, the squares of column 2 get their far corner raised to 250,
          // which takes both of their triangles out of the plane of the field.
          const float x = float(i) * 1000, y = float(j) * 1000, z = (seed % 3 == 0 && i == 2) ? 250.0f : 0.0f;
          // The two triangles of a square share its diagonal, and both run counter-clockwise seen
          // from above.
          tris.push_back({{x, y, 0}, {x + 1000, y, 0}, {x + 1000, y + 1000, z}});
          tris.push_back({{x, y, 0}, {x + 1000, y + 1000, z}, {x, y + 1000, 0}});
        }
      Random15 order;
      order.Seed(seed * 7);
      // Shuffles from the end down, swapping each place with one at or before it. Neighbours in
      // the field then lie far apart in the table, so the outcome depends on the order in which a
      // walk visits them.
      for (size_t k = tris.size(); k > 1; --k) std::swap(tris[k - 1], tris[size_t(order.Next()) % k]);
      Random15 pick;
      pick.Seed(seed * 13);
      for (const auto& t : tris) {
        const int o = m.AddObject(kPartition, kObjSurface | kObjClosed);
        for (int k = 0; k < 3; ++k) m.AddObjectNode(o, k, t[size_t(k)].x, t[size_t(k)].y, t[size_t(k)].z);
        m.UpdateObjectGeometry(o);
        // Leaves about one triangle in five unselected. Those may take part only when the merge
        // isn't limited to the selection.
        m.objects[o].state = pick.Next() % 5 ? kSelected : kNotSelected;
      }
      if (seed % 4 == 0) {  // a square surface at the start of the table
        // Added after the triangles, left of the field, with its edge at x = 0 shared with the
        // square at the origin. It gives the walks a four-sided surface to merge into.
        const int s = m.AddObject(kFloor, kObjSurface | kObjClosed);
        const Vector3D sq[] = {{-1000, 0, 0}, {0, 0, 0}, {0, 1000, 0}, {-1000, 1000, 0}};
        for (int k = 0; k < 4; ++k) m.AddObjectNode(s, k, sq[k].x, sq[k].y, sq[k].z);
        m.UpdateObjectGeometry(s);
        m.objects[s].state = kSelected;
      }
      // The states were written directly, so the count is taken from them to keep the two in
      // agreement.
      int sel = 0;
      for (int i = 0; i < m.objects.Count(); ++i) sel += m.objects[i].state == kSelected;
      m.selectedCount = sel;
    };
    // Odd seeds merge the selection only, even seeds everything.
    const int selectedOnly = seed % 2;
    build(model);
    ASSERT_EQ(MergeCoplanarTrianglesReference(model, selectedOnly), 1);
    // A second set of model, view, ui and undo, so the two walks share nothing.
    ModelFixtureParts fast;
    build(fast.model);
    ASSERT_EQ(MergeCoplanarTriangles(fast.model, selectedOnly), 1);
    // The counts are compared first, as a difference there is easier to read than two byte images
    // that don't match.
    ASSERT_EQ(fast.model.objects.Count(), model.objects.Count());
    ASSERT_EQ(fast.model.nodes.Count(), model.nodes.Count());
    // Without this, two walks that merged nothing would agree and the test would prove nothing.
    EXPECT_LT(model.objects.Count(), (4 + seed % 5) * (4 + seed % 5) * 2);  // something merged
    EXPECT_TRUE(TablesImage(fast.model) == TablesImage(model));
  }
}

TEST_F(Toolkit, EscDuringTheMergeLeavesTheModelAsItWas) {
  Floor(0, 0, 1000, 1000);
  // The first of the row shares the floor's right edge at x = 1000, so there is a merge to begin
  // before Esc arrives.
  for (int k = 0; k < 6; ++k) Triangle({1000.0f + 1000 * k, 0, 0}, {2000.0f + 1000 * k, 0, 0}, {1000.0f + 1000 * k, 1000, 0});
  // The same three corners as the first triangle of the row, wound the other way.
  Triangle({1000, 0, 0}, {1000, 1000, 0}, {2000, 0, 0});
  for (int i = 0; i < model.objects.Count(); ++i) model.objects[i].state = kSelected;
  model.selectedCount = model.objects.Count();
  const TablesImage before(model);
  // The view double reports Esc by counting polls. The count is set back below so that the second
  // walk is interrupted too.
  view.escapeAfter = 1;
  EXPECT_EQ(MergeCoplanarTriangles(model, 0), 0);
  EXPECT_TRUE(TablesImage(model) == before);
  view.polls = 0;
  EXPECT_EQ(MergeCoplanarTrianglesReference(model, 0), 0);
  EXPECT_TRUE(TablesImage(model) == before);
  EXPECT_EQ(ui.statuses.back().second, "Merge aborted by user.");
  EXPECT_TRUE(ui.Saw(288));  // the closing steps ran
}

// --- Tiles and sensor points -----------------------------------------------

struct TileCase {
  const char* name;
  int32_t flags;
  int tiles;
  double area;  // total tile area
};

TEST_F(Toolkit, TilesOnAFloorByLayoutFlags) {
  // The default tile is 1000 square, so the 3000 x 2000 floor holds 3 x 2. When one corner is
  // enough, tiles that begin on the far edges count as well: 4 x 3 = 12, with twice the floor's
  // area.
  const TileCase cases[] = {
      {"any corner inside: the far rows overhang", 0, 12, 12.0e6},
      {"fully inside", kTileFullyInside, 6, 6.0e6},
      {"trimmed to the outline", kTileTrim, 6, 6.0e6},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.name);
    model.NewModel();
    const int floor = Floor(0, 0, 3000, 2000);
    Select({floor});
    TileLayout layout;
    layout.flags = c.flags;
    // -1 names no particular object, so the call works on the selection.
    ASSERT_EQ(CreateRectangularTiles(model, -1, layout), 1);
    ASSERT_EQ(model.objects.Count() - 1, c.tiles);
    double area = 0;
    for (int t = 1; t < model.objects.Count(); ++t) {
      const ObjectData& o = model.objects[t];
      EXPECT_EQ(o.type, kPanel);
      EXPECT_EQ(o.flags & 0x80C, 0x80C);
      // A tile is linked to the surface it was made on, and that surface is marked as having
      // children.
      EXPECT_EQ(o.link, floor);
      EXPECT_EQ(o.group, 1);
      EXPECT_EQ(o.state, kSelected);
      // Measured from the tile's own nodes, so the total shows whether the tiles overhang the
      // outline.
      area += PlanArea(t);
    }
    EXPECT_NEAR(area, c.area, 1.0);
    EXPECT_TRUE(model.objects[floor].flags & kObjHasChildren);
    // As with a morph, the source is deselected and the new objects become the selection.
    EXPECT_EQ(model.objects[floor].state, kNotSelected);
    EXPECT_EQ(model.selectedCount, c.tiles);
    EXPECT_TRUE(Stored(kUndoRectangularTiles));
  }
}

TEST_F(Toolkit, WallsAreTiledInTheirOwnPlaneAndOffsetsFollowTheNormal) {
  const int wall = AddWall(0, 2000, 0, 1000, 500);  // in x-z at y = 500
  Select({wall});
  TileLayout layout;
  // Without overhang the 2000 x 1000 wall takes exactly two tiles.
  layout.flags = kTileFullyInside;
  ASSERT_EQ(CreateRectangularTiles(model, -1, layout), 1);
  ASSERT_EQ(model.objects.Count() - 1, 2);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(Node(1, k).y, 500.0f, 0.01f);

  struct Case {
    const char* name;
    bool facingDown;
    float wantZ;
  } cases[] = {{"floor facing up", false, 50.0f}, {"ceiling facing down", true, 50.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.NewModel();
    // These corners run clockwise seen from above, the reverse of the order Floor uses.
    const int s = c.facingDown ? AddPolygon(kCeiling, {{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}})
                               : Floor(0, 0, 1000, 1000);
    Select({s});
    TileLayout offset;
    offset.offset = 50.0f;
    ASSERT_EQ(CreateRectangularTiles(model, -1, offset), 1);
    // Must hold before node 0 of object 1 is read, as that object exists only if a tile was made.
    ASSERT_GE(model.objects.Count(), 2);
    EXPECT_NEAR(Node(1, 0).z, c.wantZ, 0.01f);
  }
}

TEST_F(Toolkit, SensorPointsStartOneStepInAndMissOpenings) {
  const int floor = Floor(0, 0, 3000, 2000);
  Select({floor});
  TileLayout layout;
  ASSERT_EQ(CreateSensorPoints(model, -1, layout), 1);
  // Columns at x = 1000, 2000, 3000, 4000 (the last outside), rows y = 0, 1000, 2000.
  float minX = 1e9f;
  for (int p = 1; p < model.objects.Count(); ++p) {
    EXPECT_EQ(model.objects[p].type, kPointType);
    EXPECT_EQ(model.objects[p].flags & 0x801, 0x801);
    // The lowest x shows that the columns begin one step in from the edge at x = 0, unlike the
    // rows, which begin on the edge itself.
    minX = std::min(minX, Node(p, 0).x);
  }
  EXPECT_FLOAT_EQ(minX, 1000.0f);
  // Three columns by three rows. Points on the outline, such as those at x = 3000, are kept.
  EXPECT_EQ(model.objects.Count() - 1, 9);
  EXPECT_TRUE(Stored(kUndoSensorPoints));

  // A window over the middle column of a wall takes the points within it.
  model.NewModel();
  const int wall = AddWall(0, 3000, 0, 2000);
  // Set before the window is added, because a linked child takes the current object as its parent;
  // the assertion below confirms the link.
  model.currentObject = wall;
  // Spans x 1500 to 2500 and z 500 to 1500, so of the grid points it covers just (2000, 1000).
  const int window = AddPolygon(kWindow, {{1500, 0, 500}, {2500, 0, 500}, {2500, 0, 1500}, {1500, 0, 1500}},
                                kObjLinkedChild | kObjHeldInPlane);
  model.UpdateObjectGeometry(wall);
  ASSERT_EQ(model.objects[window].link, wall);
  Select({wall});
  ASSERT_EQ(CreateSensorPoints(model, -1, layout), 1);
  // Starts at 2, after the wall and the window. The one covered point is the difference between 9
  // and 8.
  for (int p = 2; p < model.objects.Count(); ++p) EXPECT_FALSE(Node(p, 0).x == 2000.0f && Node(p, 0).z == 1000.0f);
  EXPECT_EQ(model.objects.Count() - 2, 8);
}

// The line is selected along with the floor but receives no tiles, and sizes of 0 are treated as
// 1.
TEST_F(Toolkit, SubdivisionSkipsLinesAndRaisesSizesBelowOne) {
  const int line = Line({{0, 0, 0}, {1000, 0, 0}});
  const int floor = Floor(0, 0, 10, 10);
  Select({line, floor});
  TileLayout layout;
  layout.size[0] = layout.size[1] = layout.size[2] = 0.0f;
  // Keeps the count at 10 x 10, since tiles that begin on the far edges would overhang.
  layout.flags = kTileFullyInside;
  ASSERT_EQ(CreateRectangularTiles(model, -1, layout), 1);
  EXPECT_EQ(model.objects.Count() - 2, 100);  // 1 mm tiles
}

// An L-shaped floor, 12 m², trimmed to fit: the trim is exact only for a
// convex outline, so the question comes first, whichever corner the outline
// starts at (from this one every triangle of the area's fan turns the same
// way). No keeps all 21 tiles that touch the L (5 x 5 cells less the 4 off
// its missing corner), Yes trims to the 4 in the corner every edge keeps.
TEST_F(Toolkit, TrimToFitAsksAboutAConcaveOutlineWhereverItStarts) {
  struct Case {
    int answer;
    int tiles;
  };
  for (const Case c : {Case{MessageSink::kResultNo, 21}, Case{MessageSink::kResultYes, 4}}) {
    SCOPED_TRACE(c.answer);
    model.NewModel();
    const int floor = AddPolygon(kFloor, {{0, 0, 0}, {4000, 0, 0}, {4000, 2000, 0}, {2000, 2000, 0}, {2000, 4000, 0},
                                          {0, 4000, 0}});
    // Confirms the shape before it is tiled: 4000 x 2000 plus 2000 x 2000 makes 8 + 4 = 12 m2.
    ASSERT_NEAR(model.objects[floor].area, 12.0f, 1e-3f);
    Select({floor});
    messages.shown.clear();
    // The answer is queued before the call, because the question comes up while the tiles are
    // being made.
    messages.answers = {c.answer};
    TileLayout layout;
    layout.flags = kTileTrim;
    ASSERT_EQ(CreateRectangularTiles(model, -1, layout), 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks how the text
    // begins.
    EXPECT_EQ(messages.shown[0].text.rfind("WARNING: Object appears to be concave.", 0), 0u);
    // On Yes, each edge cuts as an endless line. The two edges at the inner corner cut at x = 2000
    // and y = 2000, which leaves the 2 x 2 tiles nearest the origin.
    EXPECT_EQ(model.objects.Count() - 1, c.tiles);
  }
}

TEST_F(Toolkit, EscDuringTilingLeavesTheModelAsItWas) {
  // Large enough for 600 tiles, so that Esc comes while there is still work to do.
  const int floor = Floor(0, 0, 30000, 20000);
  Select({floor});
  const TablesImage before(model);
  view.escapeAfter = 5;
  TileLayout layout;
  EXPECT_EQ(CreateRectangularTiles(model, -1, layout), 0);
  EXPECT_TRUE(TablesImage(model) == before);
  // The polls are counted from 0 again, otherwise the second call would not get its own part-way
  // stop.
  view.polls = 0;
  EXPECT_EQ(CreateSensorPoints(model, -1, layout), 0);
  EXPECT_TRUE(TablesImage(model) == before);
}

// --- Break, join, intersect --------------------------------------------------

TEST_F(Toolkit, BreakAtSelectedNodes) {
  // A node at a break ends one piece and starts the next, so it appears in both. Breaking a closed
  // outline also repeats its first node at the end of the last piece, which keeps the closing
  // edge: 3, 4, 5, 0. A break at the last node of an open line leaves a piece of one node.
  struct Case {
    const char* name;
    bool closed;
    std::vector<int> nodes;
    std::vector<std::vector<float>> pieces;  // x of each piece's nodes, the object first
  } cases[] = {
      {"open line at 2 and 4", false, {2, 4}, {{0, 1, 2}, {2, 3, 4}, {4, 5}}},
      {"closed outline at 3", true, {3}, {{0, 1, 2, 3}, {3, 4, 5, 0}}},
      {"only the last node", false, {5}, {{0, 1, 2, 3, 4, 5}, {5}}},
      {"closed, only the first node", true, {0}, {{0, 1, 2, 3, 4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.NewModel();
    const int o = Line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}},
                       c.closed ? kObjLine | kObjClosed : kObjLine);
    Select({o});
    for (int k : c.nodes) SelectNodes(o, {k});
    ASSERT_EQ(BreakAtSelectedNodes(model, -1), 1);
    ASSERT_EQ(model.objects.Count(), int(c.pieces.size()));
    for (size_t p = 0; p < c.pieces.size(); ++p) {
      ASSERT_EQ(Count(int(p)), int(c.pieces[p].size())) << p;
      for (size_t k = 0; k < c.pieces[p].size(); ++k) EXPECT_FLOAT_EQ(Node(int(p), int(k)).x, c.pieces[p][k]);
      // A piece cut from an outline is open. The check applies only where there is more than one
      // piece.
      EXPECT_FALSE(model.objects[p].flags & kObjClosed && c.pieces.size() > 1);
    }
    EXPECT_TRUE(Stored(kUndoBreak));
  }
}

// The first half joins lines that already touch, the second uses selected nodes to say which ends
// should meet.
TEST_F(Toolkit, JoinDropsTheDuplicateAtTheJointAndFollowsSelectedEnds) {
  const int a = Line({{0, 0, 0}, {1000, 0, 0}});
  const int b = Line({{1000, 0, 0}, {1000, 1000, 0}});
  Select({a, b});
  ASSERT_EQ(JoinTwoLines(model, -1, -1), 1);
  ASSERT_EQ(model.objects.Count(), 1);
  // Two nodes from each line, less the one they have in common at (1000, 0, 0).
  ASSERT_EQ(Count(0), 3);
  ExpectNear(Node(0, 2), {1000, 1000, 0});
  EXPECT_EQ(model.objects[0].state, kSelected);

  model.NewModel();
  const int c = Line({{0, 0, 0}, {1000, 0, 0}});
  const int d = Line({{0, 500, 0}, {1000, 500, 0}});
  Select({c, d});
  SelectNodes(c, {1});
  SelectNodes(d, {1});
  ASSERT_EQ(JoinTwoLines(model, -1, -1), 1);  // A forwards, then B backwards
  // The chosen ends are 500 apart, so neither is a duplicate and all four nodes stay.
  ASSERT_EQ(Count(0), 4);
  const float xs[] = {0, 1000, 1000, 0};
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(Node(0, k).x, xs[k]);

  Select({0});
  // Joining needs two lines, so a single selected one is refused.
  EXPECT_EQ(JoinTwoLines(model, -1, -1), 0);
}

TEST_F(Toolkit, IntersectMovesTheNearestEndsToTheCrossing) {
  const int a = Line({{0, 0, 0}, {800, 0, 0}});
  const int b = Line({{1000, 200, 0}, {1000, 1000, 0}});
  Select({a, b});
  // The first line grows from x = 800 to 1000 and the second reaches back from y = 200 to 0; they
  // meet at (1000, 0, 0).
  ASSERT_EQ(IntersectTwoLines(model, -1, -1), 1);
  ExpectNear(Node(a, 1), {1000, 0, 0});
  ExpectNear(Node(b, 0), {1000, 0, 0});

  // Skew lines in 3-D: A's end moves along its own line and B's end meets it.
  model.NewModel();
  const int c = Line({{0, 0, 0}, {800, 0, 0}});
  const int d = Line({{1000, 200, 300}, {1000, 1000, 300}});
  Select({c, d});
  ASSERT_EQ(IntersectTwoLines(model, -1, -1), 1);
  EXPECT_NEAR(Node(c, 1).y, 0.0f, 0.01f);
  EXPECT_NEAR(Node(c, 1).z, 0.0f, 0.01f);
  EXPECT_GT(Node(c, 1).x, 1000.0f);
  // The second line's end leaves its height of 300 to meet the first line, while the far end of
  // the first stays put.
  ExpectNear(Node(d, 0), Node(c, 1));
  ExpectNear(Node(c, 0), {0, 0, 0});
}

TEST_F(Toolkit, IntersectOfParallelLinesIsRefusedAndChangesNothing) {
  const int a = Line({{0, 0, 0}, {800, 0, 0}});
  const int b = Line({{0, 500, 0}, {800, 500, 0}});
  const int c = Line({{1000, 0, 0}, {2000, 0, 0}});
  for (auto pair : {std::pair{a, b}, std::pair{a, c}}) {
    Select({pair.first, pair.second});
    const TablesImage before(model);
    messages.shown.clear();
    EXPECT_EQ(IntersectTwoLines(model, -1, -1), 0);
    EXPECT_TRUE(TablesImage(model) == before);
    // One message for each refusal; the list is emptied in every round.
    ASSERT_EQ(messages.shown.size(), 1u);
  }
}

// --- Trim and extend --------------------------------------------------------

TEST_F(Toolkit, TrimByALineInPlanCutsTheFloorOnItsNormalSide) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    model.NewModel();
    const int floor = Floor(0, 0, 4000, 2000);
    // A line as the cutter stands for the upright plane through it, here x = 1000.
    const int cutter = Line({{1000, -500, 0}, {1000, 2500, 0}});
    // Turns the plane's normal round, so the trim keeps the other part of the floor.
    if (reversed) model.objects[cutter].flags |= kObjReversed;
    model.cuttingPlane = cutter;
    // The cutter is put in the selection as well, to show that it is passed over.
    Select({floor, cutter});
    PlaneEquation used;
    ASSERT_EQ(CutByPlane(model, kCutTrim, 0, &used), 1);
    // The normal points along x with length 1. Its sign depends on the reversal, so only the size
    // is compared.
    EXPECT_NEAR(std::fabs(used.a), 1.0f, 1e-5f);
    ASSERT_EQ(Count(floor), 4);
    const float area = PlanArea(floor);
    // The plane splits the floor into 1000 x 2000 and 3000 x 2000. Which part is kept first is
    // left open; the last check requires the other one in the second round.
    EXPECT_TRUE(std::fabs(area - 2.0e6f) < 1.0f || std::fabs(area - 6.0e6f) < 1.0f) << area;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Node(floor, k).x <= 1000.1f || Node(floor, k).x >= 999.9f);
    EXPECT_EQ(Count(cutter), 2);  // the plane object is never cut
    EXPECT_TRUE(Stored(kUndoTrimSelection));
    // Static so that the area of the first round is still there in the second, where both parts
    // must add up to the whole 4000 x 2000.
    static float first = 0;
    if (!reversed) {
      first = area;
    } else {
      EXPECT_NEAR(first + area, 8.0e6f, 1.0f);  // the other side kept
    }
  }
}

TEST_F(Toolkit, ANodeWithinATenthOfThePlaneStaysAndIsNotSplit) {
  const int floor = AddPolygon(kFloor, {{0, 0, 0}, {1000.05f, 0, 0}, {1000.05f, 1000, 0}, {0, 1000, 0}});
  const int cutter = Line({{1000, -500, 0}, {1000, 2500, 0}});
  model.cuttingPlane = cutter;
  Select({floor});
  ASSERT_EQ(CutByPlane(model, kCutTrim, 0), 1);
  // The right edge lies 0.05 beyond the plane, inside the tolerance of 0.1, so it counts as lying
  // on it and no new nodes appear.
  EXPECT_EQ(Count(floor), 4);
}

TEST_F(Toolkit, ProfileThroughABoxOfWallsMakesOneSegmentPerWall) {
  const int w1 = AddWall(0, 4000, 0, 3000, 0);
  const int w2 = AddPolygon(kWall, {{4000, 0, 0}, {4000, 4000, 0}, {4000, 4000, 3000}, {4000, 0, 3000}});
  const int w3 = AddWall(0, 4000, 0, 3000, 4000);
  const int w4 = AddPolygon(kWall, {{0, 0, 0}, {0, 4000, 0}, {0, 4000, 3000}, {0, 0, 3000}});
  // A level plane at z = 1200, which crosses all four walls between floor and top.
  const int cutter = AddPolygon(kPartition, {{-1000, -1000, 1200}, {5000, -1000, 1200}, {5000, 5000, 1200}, {-1000, 5000, 1200}});
  model.cuttingPlane = cutter;
  Select({w1, w2, w3, w4});
  const TablesImage wallsBefore(model);
  ASSERT_EQ(CutByPlane(model, kCutProfile, 0), 1);
  // Four walls, the cutter and four new segments. The segments are objects 5 to 8, and their group
  // is numbered 5.
  ASSERT_EQ(model.objects.Count(), 9);
  for (int s = 5; s < 9; ++s) {
    EXPECT_EQ(model.objects[s].type, kLineType);
    EXPECT_EQ(Count(s), 2);
    EXPECT_NEAR(Node(s, 0).z, 1200.0f, 0.01f);
    EXPECT_NEAR(Distance3D(Node(s, 0), Node(s, 1)), 4000.0f, 0.1f);
    EXPECT_EQ(model.objects[s].group, 5);
    EXPECT_EQ(model.objects[s].state, kSelected);
  }
  for (int w : {w1, w2, w3, w4}) EXPECT_EQ(model.objects[w].state, kNotSelected);
  // Compares only as many bytes as the node table had before, since the segments' nodes are
  // appended after them. The object table is left out because the walls' states have changed.
  EXPECT_EQ(std::memcmp(model.nodes.Data(), wallsBefore.nodes.data(), wallsBefore.nodes.size()), 0);
}

TEST_F(Toolkit, ProfileCrossingsPairWithinOneObjectOnly) {
  // Two open lines that each cross the plane once: no segment may join them.
  const int a = Line({{0, -500, 0}, {0, 500, 0}});
  const int b = Line({{3000, -500, 0}, {3000, 500, 0}});
  const int cutter = Line({{-1000, 0, 0}, {5000, 0, 0}});
  model.cuttingPlane = cutter;
  Select({a, b});
  // Succeeds although it makes nothing: one crossing in an object has no partner to form a segment
  // with.
  ASSERT_EQ(CutByPlane(model, kCutProfile, 0), 1);
  EXPECT_EQ(model.objects.Count(), 3);
}

// The fixture assigns no cutting plane, so both calls must refuse before they touch the model.
// Each shows one message.
TEST_F(Toolkit, TrimAndExtendWithoutACuttingPlaneSayShowAndChangeNothing) {
  const int floor = Floor(0, 0, 1000, 1000);
  Select({floor});
  const TablesImage before(model);
  EXPECT_EQ(CutByPlane(model, kCutTrim, 0), 0);
  EXPECT_EQ(ExtendToPlane(model, 0), 0);
  EXPECT_TRUE(TablesImage(model) == before);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].text, "No cutting plane defined.\nAssign an object as the cutting plane and try again.");
}

TEST_F(Toolkit, ExtendMovesEndsThatRunSteeplyTowardsThePlane) {
  struct Case {
    const char* name;
    float degrees;  // between the end segment and the plane's normal
    bool moves;
  } cases[] = {{"30 degrees", 30, true}, {"60 degrees", 60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.NewModel();
    const int cutter = Line({{2000, -5000, 0}, {2000, 5000, 0}});  // the plane x = 2000
    const float r = c.degrees * 3.14159265f / 180.0f;
    // The line is 1000 long from the origin, so its end is at x = 866 for 30 degrees and 500 for
    // 60, short of the plane in both cases.
    const int line = Line({{0, 0, 0}, {1000 * std::cos(r), 1000 * std::sin(r), 0}});
    model.cuttingPlane = cutter;
    Select({line});
    ASSERT_EQ(ExtendToPlane(model, 0), 1);
    // One comparison serves both cases: the end must reach the plane exactly when the case says
    // that it moves.
    EXPECT_EQ(std::fabs(Node(line, 1).x - 2000.0f) < 0.5f, c.moves);
    EXPECT_FLOAT_EQ(Node(line, 0).x, 0.0f);
  }
  // The first node nearer the plane: it moves.
  const int cutter = model.cuttingPlane;
  // Uses the model and plane of the last round. Here node 0 is the closer end, so the choice goes
  // by distance to the plane and not by node order.
  const int line = Line({{1500, 0, 0}, {0, 0, 0}});
  Select({line});
  ASSERT_EQ(ExtendToPlane(model, 0), 1);
  EXPECT_NEAR(Node(line, 0).x, 2000.0f, 0.01f);
  EXPECT_EQ(Count(cutter), 2);
}

TEST_F(Toolkit, EscDuringTrimLeavesTheModelAsItWas) {
  for (int k = 0; k < 5; ++k) Floor(0, float(k) * 2000, 4000, float(k) * 2000 + 1000);
  const int cutter = Line({{1000, -500, 0}, {1000, 12500, 0}});
  model.cuttingPlane = cutter;
  // Selects the five floors and leaves the cutter, object 5, out.
  for (int i = 0; i < 5; ++i) model.objects[i].state = kSelected;
  model.selectedCount = 5;
  const TablesImage before(model);
  // Stops at a point where earlier floors may already have been worked on, so the check covers
  // undoing partial results.
  view.escapeAfter = 2;
  EXPECT_EQ(CutByPlane(model, kCutTrim, 0), 0);
  EXPECT_TRUE(TablesImage(model) == before);
}

// --- Float and orient -------------------------------------------------------

TEST_F(Toolkit, FloatAndDropNodesOntoTheNearestSurface) {
  Floor(0, 0, 2000, 2000, 3000, kCeiling);
  Floor(0, 0, 2000, 2000, 5000, kRoof);
  // Node 0 lies below both surfaces; node 1 at x = 5000 is outside them in plan.
  const int line = Line({{500, 500, 1000}, {5000, 500, 1000}});
  Select({line});
  SelectNodes(line, {0, 1});
  EXPECT_EQ(FloatNodes(model, 100.0f, 0), 1);  // the node beyond the surfaces stays
  // The ceiling at 3000 is nearer than the roof at 5000, and the gap of 100 is kept below it: 3000
  // - 100 = 2900.
  EXPECT_FLOAT_EQ(Node(line, 0).z, 2900.0f);
  EXPECT_FLOAT_EQ(Node(line, 1).z, 1000.0f);
  EXPECT_EQ(FloatNodes(model, 100.0f, 1), 0);  // nothing below
  Node(line, 0);
  // Placed between the two surfaces, so that there is now something below it to drop onto.
  model.nodes[model.objects[line].firstNode].position.z = 4000.0f;
  EXPECT_EQ(FloatNodes(model, 50.0f, 1), 1);
  // Coming from above, the node stops 50 over the ceiling: 3000 + 50.
  EXPECT_FLOAT_EQ(Node(line, 0).z, 3050.0f);
}

TEST_F(Toolkit, OrientTowardsTheOriginTurnsTheNormalToFaceIt) {
  // Stands in the plane x = 0, so its normal starts out along x, at right angles to the direction
  // it is asked to face.
  const int wall = AddPolygon(kWall, {{0, -500, 0}, {0, 500, 0}, {0, 500, 1000}, {0, -500, 1000}});
  Select({wall});
  OrientTowardsOrigin(model, {0, 10000, 500}, false);
  Vector3D tip;
  ASSERT_TRUE(model.GetObjectNormalPoint(wall, tip, 1000.0f));
  // The point returned lies 1000 along the normal from the centre, so the difference is the normal
  // with length 1000.
  Vector3D n = tip - model.objects[wall].center;
  ExpectNear(n, {0, 1000, 0}, 1.0f);
  EXPECT_TRUE(Stored(kUndoOrient));
}

}  // namespace

namespace {

// A panel tilted 60 degrees up from the horizontal faced towards a point
// level with its centre, away along +x: it turns to face it in plan, and
// only without Ctrl does it also stand upright (the elevation, 0).
TEST_F(Toolkit, OrientTowardsTheOriginWithCtrlKeepsTheTilt) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    model.NewModel();
    // The plane z = y tan 30: its normal leans 30 degrees from the
    // vertical, an altitude of 60 degrees.
    const float h = 1000.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    const int panel = AddPolygon(kPanel, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, h}, {0, 1000, h}});
    Vector3D tip;
    ASSERT_TRUE(model.GetObjectNormalPoint(panel, tip, 1000.0f));
    const Vector3D before = tip - model.objects[panel].center;
    // The normal is 1000 long, so its z over 1000 is the sine of the altitude.
    const float altitude = std::asin(before.z / 1000.0f) * 180.0f / 3.14159265f;
    // The winding decides whether the normal points up or down, so only the size of the tilt is
    // checked.
    ASSERT_NEAR(std::fabs(altitude), 60.0f, 0.1f);
    Select({panel});
    const Vector3D c = model.objects[panel].center;
    // The target is at the height of the panel's centre, which makes its elevation 0.
    OrientTowardsOrigin(model, {c.x + 20000.0f, c.y, c.z}, keep);
    ASSERT_TRUE(model.GetObjectNormalPoint(panel, tip, 1000.0f));
    const Vector3D n = tip - model.objects[panel].center;
    const float a = std::asin(n.z / 1000.0f) * 180.0f / 3.14159265f;
    // With Ctrl the altitude keeps its sign as well as its size.
    EXPECT_NEAR(a, keep ? altitude : 0.0f, 0.1f);
    EXPECT_NEAR(n.y, 0.0f, 1.0f);  // in plan towards +x
    // A y of 0 would also fit a panel facing directly away; a positive x rules that out.
    EXPECT_GT(n.x, 0.0f);
  }
}

}  // namespace
