// The DXF writer: the text it writes, faces with option 256, the sun-path
// layer, a failed write that keeps the old file, and what ezdxf and our own
// reader read back.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/sun_position.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

// These tests build small models in memory, write them with the DXF writer and check the file in
// up to three ways: its exact text, what ezdxf finds in it through a Python script, and what our
// own reader brings back into a second model. The tests share the fixture's model, options and
// message sink, so options must be set before the write they concern. A new object lands in the
// zone added last, which is why zones are added just before the surfaces meant for them. The ezdxf
// checks are skipped when its Python is absent, while the text and round-trip checks that do not
// need it still run.
class DxfWriterTest : public ExchangeTest {
 protected:
  int Surface(std::initializer_list<Vector3D> corners, int32_t flags = kObjSurface | kObjClosed) {
    const int o = model.AddObject(kWall, flags);
    int k = 0;
    for (const Vector3D& c : corners) model.AddObjectNode(o, k++, c.x, c.y, c.z);
    // The area and normal come from the nodes, so this must follow the last AddObjectNode; later
    // tests read both straight from the object.
    model.UpdateObjectGeometry(o);
    return o;
  }
  // The file stays in the test folder after its text is returned, so a test can hand the same file
  // to ezdxf by name. With a null sun no sun path is asked for.
  std::string Write(const std::string& name = "out.dxf", const DxfSunPath* sun = nullptr) {
    const std::string path = olx::testing::TestFolder() + "/" + name;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns a string.
    EXPECT_EQ(io.WriteDXFFile(model, path, sun, feedback), 1) << LastMessage();
    return olx::testing::ReadText(path);
  }
};

// Compares the whole file byte for byte, so a change of spacing, number format or group order
// shows here first.
TEST_F(DxfWriterTest, AClosedWallIsAClosedPolylineOnItsZonesLayer) {
  std::string zone = "Level 1";
  model.AddZone(zone);
  Surface({{0, 0, 0}, {1000, 0, 0}, {1000, 0, 2000}, {0, 0, 2000}});
  // The space in "Level 1" becomes an underscore in the layer name. The polyline's flags are 9 = 1
  // + 8, closed and three-dimensional, and each vertex carries the matching 32.
  std::string expected = "999\nORIELUX_DXF_TEV_96\n  0\nSECTION\n  2\nENTITIES\n"
                         "  0\nPOLYLINE\n  8\nLevel_1\n 62\n1\n 66\n     1\n 10\n0.000000\n 20\n0.000000\n 30\n0.000000\n"
                         " 39\n0.0\n 70\n    9\n";
  const char* corners[4][3] = {{"0", "0", "0"}, {"1000", "0", "0"}, {"1000", "0", "2000"}, {"0", "0", "2000"}};
  for (const auto& c : corners)
    expected += std::string("  0\nVERTEX\n  8\nLevel_1\n 10\n") + c[0] + ".000000\n 20\n" + c[1] + ".000000\n 30\n" +
                c[2] + ".000000\n 70\n  32\n";
  // The blank line after EOF is part of what the writer puts out, so it belongs to the comparison.
  expected += "  0\nSEQEND\n  8\nLevel_1\n  0\nENDSEC\n  0\nEOF\n\n";
  EXPECT_EQ(Write(), expected);
}

TEST_F(DxfWriterTest, FacesWithOption256PointsAndHiddenZones) {
  std::string shown = "Shown", hidden = "Hidden";
  model.AddZone(hidden);
  // Index 1 is the zone just added, since a new model already holds zone 0.
  model.SetZoneFlag(1, kZoneHidden);
  // The hidden zone needs an object of its own; if it were empty, its name could be missing from
  // the file just because there was nothing to write.
  Surface({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  model.AddZone(shown);
  Surface({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  Surface({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}});
  // Flagged as a closed surface like the others, but two nodes enclose nothing; the case shows
  // that the node count decides the entity, not the flags alone.
  Surface({{0, 0, 0}, {5, 0, 0}});
  const int point = model.AddObject(kPointType, kObjPoint);
  model.AddObjectNode(point, 0, 7, 8, 9);
  io.SetDXFOptions(kDxfDefaultOptions | kDxfWriteFaces);
  const std::string text = Write();
  // The search covers the whole text, so neither a layer name nor any entity of the hidden zone
  // may appear.
  EXPECT_EQ(text.find("Hidden"), std::string::npos);
  // The triangle: a 3DFACE whose fourth point repeats the third.
  EXPECT_NE(text.find("  0\n3DFACE\n  8\nShown\n 62\n2\n 10\n0.000000\n 20\n0.000000\n 30\n0.000000\n"
                      " 11\n1.000000\n 21\n0.000000\n 31\n0.000000\n 12\n1.000000\n 22\n1.000000\n 32\n0.000000\n"
                      " 13\n1.000000\n 23\n1.000000\n 33\n0.000000\n"),
            std::string::npos);
  // The pentagon: a polyface of its 5 nodes and 3 triangles from the
  // tessellator, none with a fourth corner.
  EXPECT_NE(text.find(" 70\n   64\n 71\n    5\n 72\n    3\n"), std::string::npos);
  // A pentagon splits into 5 - 2 = 3 triangles, so there are three face records. They sit at the
  // origin with flag 128, which tells them apart from the vertices that carry positions.
  EXPECT_EQ(Occurrences(text, "  0\nVERTEX\n  8\nShown\n 10\n0.000000\n 20\n0.000000\n 30\n0.000000\n 70\n  128\n"), 3u);
  // Group 74 would hold a face record's fourth corner; its absence from the whole file shows that
  // each record is a triangle.
  EXPECT_EQ(text.find(" 74\n"), std::string::npos);
  // Two nodes make a line, not a face naming vertices that do not exist.
  EXPECT_NE(text.find("  0\nLINE\n  8\nShown\n 62\n2\n 10\n0.000000\n 20\n0.000000\n 30\n0.000000\n 11\n5.000000\n"),
            std::string::npos);
  EXPECT_NE(text.find("  0\nPOINT\n  8\nShown\n 62\n2\n 10\n7.000000\n 20\n8.000000\n 30\n9.000000\n"),
            std::string::npos);
}

// The faces option covers a concave floor exactly: the L of 10 x 4 and
// 4 x 4 (56 m2), started at a corner from which a fan over the first node
// covered 80 m2. ezdxf's reading of the faces adds up to the floor, and our
// reader joins them back into the floor.
TEST_F(DxfWriterTest, RealReaderEzdxfFindsTheFacesOfAConcaveFloorCoverItExactly) {
  const std::string python = EzdxfPython();
  if (python.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
  // In millimetres: 10000 x 4000 plus 4000 x 4000 is 56,000,000 mm2, or 56 m2. The second corner
  // is the reflex one, so a fan from the first node leaves the outline.
  const int floor = Surface({{10000, 4000, 0}, {4000, 4000, 0}, {4000, 8000, 0}, {0, 8000, 0}, {0, 0, 0}, {10000, 0, 0}});
  // Surface makes walls, so the type is changed afterwards.
  model.objects[floor].type = kFloor;
  // Settles the model's own area first, so that a mismatch further down can only come from the
  // file or from reading it.
  ASSERT_NEAR(model.objects[floor].area, 56.0f, 1e-4f);  // m2
  io.SetDXFOptions(kDxfDefaultOptions | kDxfWriteFaces);
  const std::string path = olx::testing::TestFolder() + "/floor.dxf";
  ASSERT_EQ(io.WriteDXFFile(model, path, nullptr, feedback), 1);
  // Adds the triangles' areas without sign, so that overlaps show. A fan from the first node gives
  // 12 + 8 + 40 + 20 = 80 m2, whereas signed areas would give -12 + 8 + 40 + 20 = 56 and hide the
  // error. Vertex numbers count from 1 and are negative where an edge is invisible, hence abs(...)
  // - 1.
  const char* script =
      "import sys, math, ezdxf\n"
      "from ezdxf import recover\n"
      "doc, auditor = recover.readfile(sys.argv[1])\n"
      "for e in doc.modelspace().query('POLYLINE'):\n"
      "    pts = [v.dxf.location for v in e.vertices if not v.is_face_record]\n"
      "    total = 0.0\n"
      "    for v in e.vertices:\n"
      "        if not v.is_face_record: continue\n"
      "        a, b, c = [pts[abs(v.dxf.get(k)) - 1] for k in ('vtx0', 'vtx1', 'vtx2')]\n"
      "        total += abs((b - a).cross(c - a).magnitude) / 2\n"
      "    print('%s %.3f' % (e.get_mode(), total / 1e6))\n";
  std::string out;
  ASSERT_EQ(RunProgram(python, {"-c", script, path}, out), 0) << out;
  // The script prints a line per polyline, so an exact match also demands that the floor is a
  // single polyface.
  EXPECT_EQ(out, "AcDbPolyFaceMesh 56.000\n");
  // Empties the model so that the counts below see only what the import brings.
  model.NewModel();
  ASSERT_EQ(Import(ForeignFormat::kDxf, path), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 1);
  // Six nodes again means that the edges between the triangles were dissolved and no corner was
  // lost or doubled.
  EXPECT_EQ(model.GetObjectNodeCount(0), 6);
  EXPECT_NEAR(model.objects[0].area, 56.0f, 1e-4f);
}

// Every surface goes out wound so that a reader finds its face where the
// model's normal points, the Reversed flag included, as 3DFACE, polyface or
// closed polyline; ezdxf finds it so, and our reader brings it back so.
TEST_F(DxfWriterTest, SurfacesFaceInTheFileWhereTheirNormalsPointReversedOrNot) {
  // The normals are unit vectors along an axis, so a dot product with another unit vector is 1
  // only when both point the same way, and -1 when the surface faces backwards.
  struct Case {
    const char* name;
    std::vector<Vector3D> corners;
    bool reversed;
    Vector3D normal;  // by hand: the way the whole outline turns, turned when reversed
  };
  // An L (anticlockwise from above) whose second corner is its reflex one,
  // where the first three nodes turn against the outline: it faces the way
  // the whole outline turns, as the same L started from its reflex corner.
  const std::vector<Vector3D> l = {{10000, 4000, 0}, {4000, 4000, 0}, {4000, 8000, 0},
                                   {0, 8000, 0},     {0, 0, 0},       {10000, 0, 0}};
  // The same outline started one corner later, so the two must end up with the same normal.
  const std::vector<Vector3D> fromReflex = {{4000, 4000, 0}, {4000, 8000, 0}, {0, 8000, 0},
                                            {0, 0, 0},       {10000, 0, 0},   {10000, 4000, 0}};
  // The order matters: objects are added, entities read and surfaces brought back in this order,
  // and each check pairs them by position. For the wall, (4000, 0, 0) x (0, 0, 3000) points along
  // -y, so the plain wall expects (0, -1, 0) and the reversed one (0, 1, 0).
  const Case cases[] = {
      {"triangle", {{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}}, false, {0, 0, 1}},
      {"reversed triangle", {{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}}, true, {0, 0, -1}},
      {"reversed wall", {{0, 0, 0}, {4000, 0, 0}, {4000, 0, 3000}, {0, 0, 3000}}, true, {0, 1, 0}},
      {"wall", {{0, 0, 0}, {4000, 0, 0}, {4000, 0, 3000}, {0, 0, 3000}}, false, {0, -1, 0}},
      {"reversed L from its reflex corner", fromReflex, true, {0, 0, -1}},
      {"L from its reflex corner", fromReflex, false, {0, 0, 1}},
      {"L with its reflex corner second", l, false, {0, 0, 1}},
      {"reversed L with its reflex corner second", l, true, {0, 0, -1}},
  };
  std::string zone = "Block";
  model.AddZone(zone);
  for (const Case& c : cases) {
    // The Reversed flag leaves the corners in their given order and turns only the normal; the
    // writer has to turn the winding to match.
    const int o = model.AddObject(kWall, kObjSurface | kObjClosed | (c.reversed ? kObjReversed : 0));
    for (size_t k = 0; k < c.corners.size(); ++k)
      model.AddObjectNode(o, int(k), c.corners[k].x, c.corners[k].y, c.corners[k].z);
    model.UpdateObjectGeometry(o);
    const Vector3D n = model.objects[o].normal;
    // Checks the model before any file is written, so a wrong normal here is not mistaken for a
    // fault of the writer.
    EXPECT_NEAR(n.x * c.normal.x + n.y * c.normal.y + n.z * c.normal.z, 1.0f, 1e-5f) << c.name;
  }
  // Each entity's normal by the right-hand rule on its corners, summed over
  // a polyface's triangles.
  const char* script =
      "import sys, ezdxf\n"
      "from ezdxf import recover\n"
      "from ezdxf.math import Vec3\n"
      "doc, auditor = recover.readfile(sys.argv[1])\n"
      "def newell(p):\n"
      "    n = Vec3()\n"
      "    for i in range(len(p)): n += p[i].cross(p[(i + 1) % len(p)])\n"
      "    return n\n"
      "for e in doc.modelspace():\n"
      "    t = e.dxftype()\n"
      "    if t == '3DFACE':\n"
      "        p = [Vec3(e.dxf.vtx0), Vec3(e.dxf.vtx1), Vec3(e.dxf.vtx2), Vec3(e.dxf.vtx3)]\n"
      "        if p[3].isclose(p[2]): p = p[:3]\n"
      "        n = newell(p)\n"
      "    elif e.is_poly_face_mesh:\n"
      "        pts = [Vec3(v.dxf.location) for v in e.vertices if not v.is_face_record]\n"
      "        n = Vec3()\n"
      "        for v in e.vertices:\n"
      "            if v.is_face_record: n += newell([pts[abs(v.dxf.get(k)) - 1] for k in ('vtx0', 'vtx1', 'vtx2')])\n"
      "    else:\n"
      "        n = newell([Vec3(v.dxf.location) for v in e.vertices])\n"
      "    n = n.normalize()\n"
      "    print('%s %.3f %.3f %.3f' % (t, n.x, n.y, n.z))\n";
  // An empty result does not end the test here, because the read back through our own reader needs
  // no Python.
  const std::string python = EzdxfPython();
  // The first pass writes closed polylines; the second writes 3DFACEs for the triangles and walls
  // and polyfaces for the six-cornered L shapes.
  for (int options : {kDxfDefaultOptions, kDxfDefaultOptions | kDxfWriteFaces}) {
    SCOPED_TRACE(options);
    io.SetDXFOptions(options);
    const std::string path = olx::testing::TestFolder() + "/faces.dxf";
    ASSERT_EQ(io.WriteDXFFile(model, path, nullptr, feedback), 1);
    if (!python.empty()) {
      std::string out;
      ASSERT_EQ(RunProgram(python, {"-c", script, path}, out), 0) << out;
      std::istringstream lines(out);
      for (const Case& c : cases) {
        std::string type;
        Vector3D n;
        // Stops when there are fewer entities than cases; otherwise the remaining comparisons
        // would use a stale normal.
        ASSERT_TRUE(lines >> type >> n.x >> n.y >> n.z) << out;
        // The tolerance is wider than for the model because the script prints three decimals.
        EXPECT_NEAR(n.x * c.normal.x + n.y * c.normal.y + n.z * c.normal.z, 1.0f, 1e-3f) << c.name << ": " << type;
      }
    }
    // Read back: every surface faces as it did.
    Model3DClass copy;
    copy.SetElementCatalog(&catalog);
    copy.NewModel();
    ImportExportClass reader;
    reader.SetDXFOptions(kDxfDefaultOptions);
    ASSERT_EQ(ImportForeignFile(reader, copy, &library, ForeignFormat::kDxf, path, 0, feedback), 1);
    // One object per case is needed before comparing by index: an L left as several triangles
    // would shift every case after it.
    ASSERT_EQ(copy.GetObjectCount(), int(std::size(cases)));
    for (int i = 0; i < copy.GetObjectCount(); ++i) {
      const Vector3D n = copy.objects[i].normal, e = cases[i].normal;
      EXPECT_NEAR(n.x * e.x + n.y * e.y + n.z * e.z, 1.0f, 1e-4f) << cases[i].name;
    }
  }
  // Placed last so that the checks above have already run; the test is then shown as skipped
  // instead of passing as if ezdxf had agreed.
  if (python.empty()) GTEST_SKIP() << "python3-ezdxf is not installed: read back by our reader only";
}

TEST_F(DxfWriterTest, TheSunpathLayerHasTheAxesTheHorizonAndTheDaysPath) {
  Surface({{0, 0, 0}, {10000, 0, 0}, {10000, 10000, 0}});
  SunPositionClass sun;
  sun.SetLocation(-0.5585f, 2.0246f, 2.0944f);
  sun.SetDayAndHour(172, 12.0f);
  // The struct holds a pointer to the sun, so the sun must outlive the write. The two points after
  // it span the box that the drawing is given for its sun path.
  DxfSunPath path{&sun, {0, 0, 0}, {10000, 10000, 3000}};
  const std::string text = Write("sun.dxf", &path);
  // Each search resumes one character after the last hit. The needles include the entity's name
  // and its layer, so the triangle on its own layer is not counted.
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // Polylines and points are counted exactly, while lines and vertices have only a lower bound: at
  // least 2 + 3 = 5 lines and 49 + 2 * 4 = 57 vertices.
  EXPECT_EQ(count("  0\nPOLYLINE\n  8\nSunpath\n"), 3u);  // horizon, path, its plan
  EXPECT_EQ(count("  0\nPOINT\n  8\nSunpath\n"), 1u);
  EXPECT_GE(count("  0\nLINE\n  8\nSunpath\n"), 2u + 3u);  // the axes, the hour lines, the sun now
  EXPECT_GE(count("  0\nVERTEX\n  8\nSunpath\n"), 49u + 2u * 4u);
}

TEST_F(DxfWriterTest, AWriteThatFailsIsReportedAndTheOldFileIsKept) {
  // Two hundred triangles pass 4096 bytes easily, since about 21 bytes each would be enough, so
  // the write is certain to meet the limit.
  for (int i = 0; i < 200; ++i) Surface({{0, 0, float(i)}, {1, 0, 0}, {1, 1, 0}});
  const std::string path = olx::testing::TestFolder() + "/kept.dxf";
  olx::testing::WriteText(path, "the old drawing");
  // Files may not grow past 4 KiB for a while: the writes fail.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write return an error that the writer can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered; the hard one stays, so the process may raise it again without
  // special rights.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  // The result is kept and checked later, because the limit and the signal handler must be
  // restored first, whatever the outcome.
  const int result = io.WriteDXFFile(model, path, nullptr, feedback);
  // The limit goes back before the handler; the other way round, a write in between could still
  // end the process.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(olx::testing::ReadText(path), "the old drawing");
  EXPECT_NE(LastMessage().find("Could not write"), std::string::npos) << LastMessage();
  // Looks for leftovers of the failed write beside the target. The dot at the end of "kept.dxf."
  // keeps the old file itself from matching.
  for (const auto& entry : std::filesystem::directory_iterator(olx::testing::TestFolder()))
    EXPECT_EQ(entry.path().filename().string().find("kept.dxf."), std::string::npos) << entry.path();
  // A folder that cannot be written to: "Could not create DXF file."
  EXPECT_EQ(io.WriteDXFFile(model, "/proc/no/such/folder/x.dxf", nullptr, feedback), 0);
  EXPECT_NE(LastMessage().find("Could not create DXF file."), std::string::npos);
  // /proc is there but makes no files: the cause names it so, not as missing.
  EXPECT_EQ(io.WriteDXFFile(model, "/proc/x.dxf", nullptr, feedback), 0);
  EXPECT_NE(LastMessage().find("Could not create DXF file."), std::string::npos);
  // The message must tell a folder that is missing from one that exists but takes no new files.
  EXPECT_EQ(LastMessage().find("does not exist"), std::string::npos) << LastMessage();
  EXPECT_NE(LastMessage().find("no new file can be made in the folder /proc"), std::string::npos) << LastMessage();
}

// What ezdxf reads back, per layer: entity kinds and every vertex.
// The sun path's layer read by ezdxf: as many lines, points, polylines and
// vertices on "Sunpath" as the file holds.
TEST_F(DxfWriterTest, RealReaderEzdxfReadsTheSunpathLayerWhole) {
  const std::string python = EzdxfPython();
  if (python.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
  Surface({{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  SunPositionClass sun;
  sun.SetLocation(0.9f, 0.0f, 0.0f);
  sun.SetDayAndHour(172, 12.0f);
  DxfSunPath path{&sun, {0, 0, 0}, {10000, 10000, 3000}};
  // The text gives the expected counts, and the file left on disk under the same name is what
  // ezdxf reads below.
  const std::string text = Write("sun.dxf", &path);
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // Vertices are counted through their polylines, because ezdxf keeps them inside the polyline and
  // does not list them in the modelspace. Entities on other layers, such as the floor's, are
  // passed over.
  const char* script =
      "import sys, ezdxf\n"
      "from ezdxf import recover\n"
      "doc, auditor = recover.readfile(sys.argv[1])\n"
      "n = {'LINE': 0, 'POINT': 0, 'POLYLINE': 0, 'VERTEX': 0}\n"
      "for e in doc.modelspace():\n"
      "    if e.dxf.layer != 'Sunpath': continue\n"
      "    n[e.dxftype()] = n.get(e.dxftype(), 0) + 1\n"
      "    if e.dxftype() == 'POLYLINE': n['VERTEX'] += len(e.vertices)\n"
      "print(n['LINE'], n['POINT'], n['POLYLINE'], n['VERTEX'])\n";
  std::string out;
  ASSERT_EQ(RunProgram(python, {"-c", script, olx::testing::TestFolder() + "/sun.dxf"}, out), 0) << out;
  // Taken from the written text instead of fixed numbers, so the test holds whatever number of
  // hour lines the chosen day and place give.
  const std::string expected = std::to_string(count("  0\nLINE\n  8\nSunpath\n")) + " " +
                               std::to_string(count("  0\nPOINT\n  8\nSunpath\n")) + " " +
                               std::to_string(count("  0\nPOLYLINE\n  8\nSunpath\n")) + " " +
                               std::to_string(count("  0\nVERTEX\n  8\nSunpath\n")) + "\n";
  EXPECT_EQ(out, expected);
  // Searching backwards from position 0 can match only at the start, so this asks whether the line
  // begins with "0 0 0". Without it, an empty layer would agree with itself and pass.
  EXPECT_NE(expected.rfind("0 0 0", 0), 0u) << "the layer holds something";
}

TEST_F(DxfWriterTest, RealReaderEzdxfReadsBackEveryEntityAndVertexPerLayerAndSoDoesOurReader) {
  const std::string python = EzdxfPython();
  if (python.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
  std::string a = "Ground Floor", b = "Roof";
  model.AddZone(a);
  Surface({{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  Surface({{0, 0, 0}, {4000, 0, 0}, {2000, 1500, 500}});
  model.AddZone(b);
  // The raised third corner keeps the five nodes out of one plane, so the polyface has to carry
  // each node's own height.
  Surface({{0, 0, 3000}, {4000, 0, 3000}, {5000, 1500, 3200}, {4000, 3000, 3000}, {0, 3000, 3000}});
  // A line object without surface flags goes out as a POLYLINE under both option sets, unlike the
  // two-node surface of the faces test, which becomes a LINE.
  const int line = model.AddObject(kLineType, 0);
  model.AddObjectNode(line, 0, 1, 2, 3);
  model.AddObjectNode(line, 1, 4, 5, 6);
  // Prints one line per entity with its layer, kind and points. For a polyface it counts the
  // corners that are set and, of those, the positive ones, since a negative number marks an edge
  // as invisible.
  const char* script =
      "import sys, ezdxf\n"
      "from ezdxf import recover\n"
      "doc, auditor = recover.readfile(sys.argv[1])\n"
      "for e in doc.modelspace():\n"
      "    t = e.dxftype()\n"
      "    if t == 'POLYLINE':\n"
      "        kind = 'POLYFACE' if e.is_poly_face_mesh else 'POLYLINE'\n"
      "        pts = [v.dxf.location for v in e.vertices if not v.is_face_record]\n"
      "        faces = [[v.dxf.get(k, 0) for k in ('vtx0','vtx1','vtx2','vtx3')] for v in e.vertices if v.is_face_record]\n"
      "        if faces: faces = 'faces=%d corners=%d visible=%d' % (len(faces), sum(1 for f in faces for c in f if c),\n"
      "                                                                sum(1 for f in faces for c in f if c > 0))\n"
      "    elif t == '3DFACE':\n"
      "        kind = t; pts = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3]; faces = []\n"
      "    elif t == 'LINE':\n"
      "        kind = t; pts = [e.dxf.start, e.dxf.end]; faces = []\n"
      "    else:\n"
      "        kind = t; pts = [e.dxf.location]; faces = []\n"
      "    print(e.dxf.layer, kind, ' '.join('%g,%g,%g' % (p[0], p[1], p[2]) for p in pts), faces)\n";
  for (int options : {kDxfDefaultOptions, kDxfDefaultOptions | kDxfWriteFaces}) {
    SCOPED_TRACE(options);
    io.SetDXFOptions(options);
    const std::string path = olx::testing::TestFolder() + "/back.dxf";
    ASSERT_EQ(io.WriteDXFFile(model, path, nullptr, feedback), 1);
    std::string out;
    ASSERT_EQ(RunProgram(python, {"-c", script, path}, out), 0) << out;
    std::string expected;
    if (options & kDxfWriteFaces) {
      // The polyface's numbers: 3 triangles have 9 corners, and the 2 diagonals inside the
      // pentagon are each hidden in both triangles they join, so 9 - 4 = 5 edges stay visible, the
      // pentagon's own outline.
      expected =
          "Ground_Floor 3DFACE 0,0,0 4000,0,0 4000,3000,0 0,3000,0 []\n"
          "Ground_Floor 3DFACE 0,0,0 4000,0,0 2000,1500,500 2000,1500,500 []\n"
          "Roof POLYFACE 0,0,3000 4000,0,3000 5000,1500,3200 4000,3000,3000 0,3000,3000 faces=3 corners=9 visible=5\n"
          "Roof POLYLINE 1,2,3 4,5,6 []\n";
    } else {
      expected =
          "Ground_Floor POLYLINE 0,0,0 4000,0,0 4000,3000,0 0,3000,0 []\n"
          "Ground_Floor POLYLINE 0,0,0 4000,0,0 2000,1500,500 []\n"
          "Roof POLYLINE 0,0,3000 4000,0,3000 5000,1500,3200 4000,3000,3000 0,3000,3000 []\n"
          "Roof POLYLINE 1,2,3 4,5,6 []\n";
    }
    EXPECT_EQ(out, expected);

    // Our reader gives the same nodes back, object for object.
    Model3DClass& original = model;
    // Nodes reads the fixture's model, so the originals are gathered here, and the copy's nodes
    // are walked by hand below.
    std::vector<std::vector<Vector3D>> before;
    for (int i = 0; i < original.GetObjectCount(); ++i) before.push_back(Nodes(i));
    Model3DClass copy;
    copy.SetElementCatalog(&catalog);
    copy.NewModel();
    ImportExportClass reader;
    reader.SetDXFOptions(kDxfDefaultOptions);
    ASSERT_EQ(ImportForeignFile(reader, copy, &library, ForeignFormat::kDxf, path, 0, feedback), 1);
    // Equal counts under both option sets mean that the polyface's three triangles come back as
    // one surface.
    ASSERT_EQ(copy.GetObjectCount(), original.GetObjectCount());
    for (int i = 0; i < copy.GetObjectCount(); ++i) {
      std::vector<Vector3D> nodes;
      // lastNode is one past the object's last node, so the loop stops before it.
      for (int n = copy.objects[i].firstNode; n < copy.objects[i].lastNode; ++n) nodes.push_back(copy.nodes[n].position);
      // Exact equality is fair because every coordinate is a whole number, which the text carries
      // without rounding. The triangle must also come back with three nodes, although its 3DFACE
      // repeats the third.
      EXPECT_EQ(nodes, before[size_t(i)]) << "object " << i;
    }
  }
}

}  // namespace
}  // namespace olx::exchange::testing
