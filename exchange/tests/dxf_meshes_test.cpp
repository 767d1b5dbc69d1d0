// Polygon and polyface meshes: quadrilaterals and triangles, pairs, polygons
// joined across invisible edges, meshes of any size, faces naming nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/tests/support/exchange_fixture.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

// Builds DXF texts in memory, imports them and compares the objects that come out with the faces
// that went in. Vertex and Face write single records, Polyface and PolygonMesh wrap them in a
// POLYLINE closed by SEQEND, and Dxf puts the result in an ENTITIES section. The import options
// have to be set before the import, since they decide whether faces stay triangles, are paired or
// are joined into polygons. One further case reads a stored drawing instead.
std::string Dxf(const std::string& entities) {
  return "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

// %g keeps six significant digits, enough for the coordinates used here: 9,999,000 goes out as
// 9.999e+06 and loses nothing.
std::string Vertex(float x, float y, float z, int flags) {
  char t[200];
  std::snprintf(t, sizeof(t), "  0\nVERTEX\n  8\nM\n 10\n%g\n 20\n%g\n 30\n%g\n 70\n%d\n", double(x), double(y),
                double(z), flags);
  return t;
}

// Flag 128 without 64 marks a face record, so its zero coordinates place nothing. Corners go to
// groups 71 to 74, count from 1, and a negative one hides the edge that starts there.
std::string Face(std::vector<int> corners) {
  std::string t = "  0\nVERTEX\n  8\nM\n 10\n0\n 20\n0\n 30\n0\n 70\n128\n";
  for (size_t i = 0; i < corners.size(); ++i) t += " " + std::to_string(71 + i) + "\n" + std::to_string(corners[i]) + "\n";
  return t;
}

// A polyface over the unit square's corners 1 (0,0), 2 (1,0), 3 (1,1),
// 4 (0,1), in millimetres.
std::string Polyface(const std::vector<std::vector<int>>& faces) {
  std::string t = "  0\nPOLYLINE\n  8\nM\n 66\n1\n 70\n64\n 71\n4\n 72\n" + std::to_string(faces.size()) + "\n";
  t += Vertex(0, 0, 0, 192) + Vertex(1000, 0, 0, 192) + Vertex(1000, 1000, 0, 192) + Vertex(0, 1000, 0, 192);
  for (const auto& f : faces) t += Face(f);
  return t + "  0\nSEQEND\n";
}

// An M x N mesh with vertex (i, j) at (1000 j, 1000 i, 0).
std::string PolygonMesh(int m, int n, int flags, int stored = -1) {
  // Bit 16 makes the polyline a polygon mesh; the caller adds 1 to close it in M or 32 to close it
  // in N.
  std::string t = "  0\nPOLYLINE\n  8\nM\n 66\n1\n 70\n" + std::to_string(16 | flags) + "\n 71\n" + std::to_string(m) +
                  "\n 72\n" + std::to_string(n) + "\n";
  // The header keeps the full M x N when `stored` cuts the vertices short: 3 x 3 with 5 stored
  // writes row 0 and two vertices of row 1.
  int count = 0;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j)
      if (stored < 0 || count++ < stored) t += Vertex(1000.0f * j, 1000.0f * i, 100.0f * i * j, 64);
  return t + "  0\nSEQEND\n";
}

// Node order counts, as the corner lists are compared whole: {1, 2, 3} does not equal {2, 3, 1}.
class DxfMeshesTest : public ExchangeTest {
 protected:
  // The objects' corners as vertex numbers of the unit square (0 for
  // another point).
  std::vector<std::vector<int>> Corners() {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < model.GetObjectCount(); ++i) {
      std::vector<int> c;
      for (const Vector3D& p : Nodes(i)) c.push_back(p.y == 0 ? (p.x == 0 ? 1 : 2) : (p.x == 0 ? 4 : 3));
      out.push_back(c);
    }
    return out;
  }
};

TEST_F(DxfMeshesTest, PolyfacesAsTrianglesPairsOrPolygonsByTheOptions) {
  using V = std::vector<std::vector<int>>;
  struct Case {
    int options;
    V faces;
    V objects;
  };
  // In {1, 2, -3} the hidden edge runs from 3 back to 1, the diagonal shared with {3, 4, 1}.
  // Joining also works when the second face starts elsewhere, as {4, 1, 3} does, but not when the
  // diagonal is visible.
  const Case cases[] = {
      {0, {{1, 2, -3}, {3, 4, 1}}, {{1, 2, 3}, {3, 4, 1}}},
      {kDxfPairTriangles, {{1, 2, -3}, {3, 4, 1}}, {{1, 2, 3, 4}}},
      {kDxfJoinPolyfaces, {{1, 2, -3}, {3, 4, 1}}, {{1, 2, 3, 4}}},
      {kDxfJoinPolyfaces, {{1, 2, -3}, {4, 1, 3}}, {{1, 2, 3, 4}}},
      {kDxfJoinPolyfaces, {{1, 2, 3}, {3, 4, 1}}, {{1, 2, 3}, {3, 4, 1}}},
      // A face with a fourth corner keeps it.
      {kDxfJoinPolyfaces, {{1, 2, 3, 4}}, {{1, 2, 3, 4}}},
      {0, {{1, 2, 3, 4}}, {{1, 2, 3}, {3, 4, 1}}},
      // Faces that name vertex 0 or one past the four are left out.
      {0, {{1, 2, 0}, {1, 2, 5}, {-7, 2, 3}, {2, 3, 4}}, {{2, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "options " << c.options << ", case " << (&c - cases));
    // Each case counts objects from zero, so those of the case before must go.
    model.NewModel();
    io.SetDXFOptions(c.options);
    ASSERT_EQ(ImportText(ForeignFormat::kDxf, "pf.dxf", Dxf(Polyface(c.faces))), 1) << LastMessage();
    EXPECT_EQ(Corners(), c.objects);
    for (int i = 0; i < model.GetObjectCount(); ++i) EXPECT_TRUE(model.IsObjectFlagSet(i, kObjSurface | kObjClosed));
  }
}

TEST_F(DxfMeshesTest, PolygonMeshesAsQuadrilateralsOrTrianglesClosedEitherWay) {
  struct Case {
    int m, n, flags, options;
    int objects;
  };
  // An open direction has one cell fewer than vertices, a closed one as many: 3 x 3 gives 3 * 3 =
  // 9 closed both ways and 3 * 2 = 6 closed one way. Without joining, each cell counts as two
  // triangles.
  const Case cases[] = {
      {2, 2, 0, 0, 2},
      {2, 2, 0, kDxfJoinPolyfaces, 1},
      {3, 3, 1 | 32, kDxfJoinPolyfaces, 9},
      {3, 3, 1, kDxfJoinPolyfaces, 6},
      {3, 3, 32, kDxfJoinPolyfaces, 6},
      // More than 1,024 vertices and faces.
      {40, 40, 0, kDxfJoinPolyfaces, 39 * 39},
      {40, 40, 0, 0, 39 * 39 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m << " x " << c.n << " flags " << c.flags << " options " << c.options);
    model.NewModel();
    io.SetDXFOptions(c.options);
    ASSERT_EQ(ImportText(ForeignFormat::kDxf, "mesh.dxf", Dxf(PolygonMesh(c.m, c.n, c.flags))), 1) << LastMessage();
    EXPECT_EQ(model.GetObjectCount(), c.objects);
  }
  // The 2 x 2 mesh's corners: (0, 1, 3) and (0, 3, 2), or one (0, 1, 3, 2).
  model.NewModel();
  io.SetDXFOptions(0);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "mesh.dxf", Dxf(PolygonMesh(2, 2, 0))), 1);
  // Vertex (1, 1) stands 100 mm above the others, so the cell is not flat and the choice of
  // diagonal changes the surface.
  EXPECT_EQ(Nodes(0), (std::vector<Vector3D>{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 100}}));
  EXPECT_EQ(Nodes(1), (std::vector<Vector3D>{{0, 0, 0}, {1000, 1000, 100}, {0, 1000, 0}}));
}

TEST_F(DxfMeshesTest, AMeshWithFewerVerticesThanItsSizeIsLeftOutAndSaid) {
  io.SetDXFOptions(kDxfJoinPolyfaces);
  // A sound entity after the short mesh shows that the reader carries on: the one object left is
  // this line.
  const std::string line = "  0\nLINE\n  8\nA\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n";
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "short.dxf", Dxf(PolygonMesh(3, 3, 0, 5) + line)), 1);
  EXPECT_EQ(model.GetObjectCount(), 1);
  EXPECT_NE(LastMessage().find("DXF Polymesh is too big for internal array.\nObject ignored."), std::string::npos)
      << LastMessage();
}

TEST_F(DxfMeshesTest, EzdxfMeshesClosedBothWaysLargeAndAPolyfaceWithAnInvisibleEdge) {
  // Layers become zones so that the checks below can pick out each mesh by its name.
  io.SetDXFOptions(kDxfJoinPolyfaces | kDxfLayerZones);
  ASSERT_EQ(Import(ForeignFormat::kDxf, olx::testing::SourceDir() + "/exchange/tests/data/meshes.dxf"), 1)
      << LastMessage();
  EXPECT_EQ(CountObjects("CLOSED"), 9);
  EXPECT_EQ(CountObjects("BIG"), 39 * 39);
  ASSERT_EQ(CountObjects("POLYFACE"), 1);
  EXPECT_EQ(Nodes(model.FindObject(-1, ZoneNamed("POLYFACE"), -1, 0, 0)).size(), 4u);
}

TEST_F(DxfMeshesTest, AChainOfManyJoinedFacesIsWalkedWithoutRecursion) {
  // A strip of 20,000 triangles, each joined to the next by an invisible
  // edge: one polygon.
  const int n = 10001;
  std::string t = "  0\nPOLYLINE\n  8\nM\n 66\n1\n 70\n64\n";
  // Column i holds vertex 2i + 1 at y = 0 and 2i + 2 at y = 1000.
  for (int i = 0; i < n; ++i) t += Vertex(1000.0f * i, 0, 0, 192) + Vertex(1000.0f * i, 1000, 0, 192);
  for (int i = 0; i + 1 < n; ++i) {
    // For i = 0 these are 1, 2, 3 and 4, giving faces 1 3 -2 and -3 4 2; the next column's first
    // face, 3 5 -4, hides edge 3-4 from its own side.
    const int a = 2 * i + 1, b = a + 1, c = a + 2, d = a + 3;
    t += Face({a, c, -b});   // edge b-a invisible, shared with the face before
    t += Face({-c, d, b});  // edge c-d visible; c-b shared
  }
  io.SetDXFOptions(kDxfJoinPolyfaces);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "strip.dxf", Dxf(t + "  0\nSEQEND\n")), 1) << LastMessage();
  // There are 2 * 10,000 triangles, so a smaller count means that some were joined.
  EXPECT_LT(model.GetObjectCount(), 2 * (n - 1));
}

}  // namespace
}  // namespace olx::exchange::testing
