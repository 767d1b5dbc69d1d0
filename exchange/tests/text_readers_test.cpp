// The geometry readers: STL (text and binary), Radiance scenes, segment files and
// HP-GL plots, and the text model reader handing its foreign files on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/exchange_entry.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "exchange/text_geometry_readers.h"
#include "testing/file_contents.h"

namespace olx::exchange::testing {
namespace {

std::string Facet(float x) {
  char t[300];
  std::snprintf(t, sizeof(t),
                "  facet normal 0 0 1\n    outer loop\n      vertex %g 0 0\n      vertex %g 1 0\n      vertex %g 1 1\n"
                "    endloop\n  endfacet\n",
                double(x), double(x), double(x));
  return t;
}

class StlReaderTest : public ExchangeTest {};

TEST_F(StlReaderTest, FacetsBecomeTrianglesGroupedPerSolidAndAFacetWithoutVerticesGoes) {
  const std::string text = "solid a\n" + Facet(0) + Facet(1) +
                           "  facet normal 0 0 1\n    outer loop\n    endloop\n  endfacet\nendsolid a\nsolid b\n" +
                           Facet(2) + "endsolid b\n";
  io.SetImportScale(10.0f);
  ASSERT_EQ(ImportText(ForeignFormat::kStl, "two.stl", text), 1) << LastMessage();
  ASSERT_EQ(CountObjects("two.stl"), 3);
  EXPECT_EQ(model.GetObjectGroup(0), 0);
  EXPECT_EQ(model.GetObjectGroup(1), 0);
  EXPECT_EQ(model.GetObjectGroup(2), 2);
  EXPECT_EQ(Nodes(2)[2], Vector3D(20, 10, 10));
  EXPECT_EQ(model.GetObjectType(0), kWall);
}

TEST_F(StlReaderTest, BinaryFilesEvenBeginningWithSolidAndDamagedFilesAreRefused) {
  // A binary file whose header promises two triangles and holds one.
  std::string binary = "solid made by a program that writes binary" + std::string(80 - 42, ' ');
  const uint32_t count = 2;
  binary.append(reinterpret_cast<const char*>(&count), 4);
  binary += std::string(50, '\0');
  const std::string good = "solid a\n" + Facet(0) + "endsolid a\n";
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"binary", binary, "binary STL file is cut short"},
      {"cut short", good.substr(0, good.size() - 30), "cut short"},
      {"vertex without numbers", "solid a\n facet\n  vertex 1 2\n endfacet\nendsolid\n", "three coordinates"},
      {"empty solid", "solid a\nendsolid a\n", "No objects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImportText(ForeignFormat::kStl, "bad.stl", c.text), 0);
    EXPECT_EQ(model.GetObjectCount(), 0);
    EXPECT_EQ(model.GetZoneCount(), 1);
    EXPECT_NE(LastMessage().find(c.says), std::string::npos) << LastMessage();
  }
}

// A binary STL file: 80 bytes of header, the count, 50 bytes a triangle.
std::string BinaryStl(const std::string& header, uint32_t count, const std::vector<std::array<float, 12>>& triangles) {
  std::string out = header;
  out.resize(80, ' ');
  for (int k = 0; k < 4; ++k) out += char((count >> (8 * k)) & 0xff);
  for (const auto& t : triangles) {
    for (float v : t) {
      uint32_t bits;
      std::memcpy(&bits, &v, 4);
      for (int k = 0; k < 4; ++k) out += char((bits >> (8 * k)) & 0xff);
    }
    out += std::string("\x07\x00", 2);  // attributes
  }
  return out;
}

TEST_F(StlReaderTest, BinaryFilesAreReadTriangleByTriangleAndDamagedOnesRefusedWithTheirReason) {
  // Two triangles of a unit square at z = 2 and a third standing on x = 0;
  // the stored normals are wrong on purpose: the corners' order decides.
  const std::vector<std::array<float, 12>> square = {
      {0, 0, -1, 0, 0, 2, 1, 0, 2, 1, 1, 2}, {0, 0, -1, 0, 0, 2, 1, 1, 2, 0, 1, 2}, {9, 9, 9, 0, 0, 0, 0, 0, 1, 0, 1, 0}};
  io.SetImportScale(1000.0f);
  ASSERT_EQ(ImportText(ForeignFormat::kStl, "square.stl", BinaryStl("solid square", 3, square)), 1) << LastMessage();
  ASSERT_EQ(CountObjects("square.stl"), 3);
  EXPECT_EQ(Nodes(0), (std::vector<Vector3D>{{0, 0, 2000}, {1000, 0, 2000}, {1000, 1000, 2000}}));
  EXPECT_EQ(Nodes(2), (std::vector<Vector3D>{{0, 0, 0}, {0, 0, 1000}, {0, 1000, 0}}));
  for (int o = 0; o < 3; ++o) {
    EXPECT_EQ(model.GetObjectGroup(o), 0);
    EXPECT_EQ(model.GetObjectType(o), kWall);
  }
  // Counter-clockwise from above: facing up; (0,0,0) (0,0,1) (0,1,0): -x.
  EXPECT_NEAR(model.objects[0].normal.z, 1.0f, 1e-6f);
  EXPECT_NEAR(model.objects[2].normal.x, -1.0f, 1e-6f);
  EXPECT_NEAR(model.objects[0].area + model.objects[1].area, 1.0f, 1e-5f);  // m2

  // A triangle at no number is left out and counted; bytes past the
  // triangles the header gives are named.
  model.NewModel();
  std::vector<std::array<float, 12>> odd = square;
  odd[1][4] = std::nanf("");
  ASSERT_EQ(ImportText(ForeignFormat::kStl, "odd.stl", BinaryStl("", 3, odd) + std::string(7, '\x01')), 1);
  EXPECT_EQ(model.GetObjectCount(), 2);
  bool noted = false;
  for (const auto& m : messages.shown) noted |= m.text.find("the 7 bytes after them") != std::string::npos;
  EXPECT_TRUE(noted);
  EXPECT_NE(LastMessage().find("1 object was left out of the STL import"), std::string::npos) << LastMessage();

  // A text file whose solid has a UTF-8 name is still text.
  model.NewModel();
  ASSERT_EQ(ImportText(ForeignFormat::kStl, "named.stl", "solid W\xc3\xbcrfel\n" + Facet(0) + "endsolid\n"), 1)
      << LastMessage();
  EXPECT_EQ(model.GetObjectCount(), 1);

  const std::string whole = BinaryStl("solid square", 3, square);
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"one triangle short", whole.substr(0, whole.size() - 50), "its header gives 3 triangles, but it holds only 2"},
      {"cut inside a triangle", whole.substr(0, whole.size() - 20), "its header gives 3 triangles, but it holds only 2"},
      {"a count past the file", BinaryStl("", 0xffffffffu, square), "its header gives 4294967295 triangles"},
      {"header cut short", std::string("\0\1\2binary", 9), "fewer than the 84 of its header"},
      {"no triangles", BinaryStl("", 0, {}), "No objects were found in the STL file"},
  };
  model.NewModel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImportText(ForeignFormat::kStl, "bad.stl", c.bytes), 0);
    EXPECT_EQ(model.GetObjectCount(), 0);
    EXPECT_EQ(model.GetNodeCount(), 0);
    EXPECT_EQ(model.GetZoneCount(), 1);
    EXPECT_NE(LastMessage().find(c.says), std::string::npos) << LastMessage();
  }

  // A real binary sample: as many triangles as assimp reads, and as its
  // text twin holds; 56 of its 1368 faces have no area and are left out
  // (assimp's own import makes them points and lines).
  const std::string spider = AssimpSample("STL/Spider_binary.stl");
  if (spider.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
  model.NewModel();
  ASSERT_EQ(Import(ForeignFormat::kStl, spider), 1) << LastMessage();
  EXPECT_EQ(model.GetObjectCount(), 1312);
  EXPECT_NE(LastMessage().find("56 objects were left out of the STL import: they have no area"), std::string::npos)
      << LastMessage();
  const long faces = AssimpInfoCount(spider, "Faces");
  if (faces >= 0) {
    EXPECT_EQ(model.GetObjectCount() + 56, faces);
    EXPECT_EQ(model.GetObjectCount(), AssimpTriangleCount(spider));
  }
}

TEST_F(StlReaderTest, RealReaderSamplesHaveAsManyFacetsAsAssimpReads) {
  for (const char* name : {"Spider_ascii.stl", "sphereWithHole.stl", "triangle_with_two_solids.stl"}) {
    SCOPED_TRACE(name);
    const std::string path = AssimpSample(std::string("STL/") + name);
    if (path.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    model.NewModel();
    messages.shown.clear();
    ASSERT_EQ(Import(ForeignFormat::kStl, path), 1) << LastMessage();
    const long faces = AssimpInfoCount(path, "Faces");
    if (faces < 0) GTEST_SKIP() << "assimp is not installed";
    // The faces with no area are left out and counted; assimp's own import
    // makes them points and lines, keeping the others as triangles.
    const int leftOut = std::string(name) == "Spider_ascii.stl" ? 56 : 0;
    EXPECT_EQ(model.GetObjectCount() + leftOut, faces);
    EXPECT_EQ(model.GetObjectCount(), AssimpTriangleCount(path));
    if (leftOut > 0) {
      EXPECT_EQ(model.GetObjectCount(), 1312);
      EXPECT_NE(LastMessage().find("56 objects were left out of the STL import: they have no area"), std::string::npos)
          << LastMessage();
    } else {
      EXPECT_EQ(LastMessage(), "");
    }
  }
}

// A text facet through three corners.
std::string Triangle(const char* a, const char* b, const char* c) {
  return std::string("  facet normal 0 0 1\n    outer loop\n      vertex ") + a + "\n      vertex " + b +
         "\n      vertex " + c + "\n    endloop\n  endfacet\n";
}

// A file whose every triangle is left out says how many went and why; a
// triangle without area (two corners at one point, or all three on a line)
// is left out and counted as one at no number is. The counts are those of
// the files as written here.
TEST_F(StlReaderTest, TrianglesLeftOutAreCountedWithWhyAndThoseWithoutAreaToo) {
  const float nan = std::nanf(""), inf = INFINITY;
  const std::string noNumber = Triangle("nan 0 0", "1 0 0", "1 1 0") + Triangle("0 0 0", "1e39 0 0", "1 1 0") +
                               Triangle("0 0 0", "1 0 0", "0 1 -inf");
  const std::string noArea =
      Triangle("1 1 1", "1 1 1", "2 3 4") + Triangle("0 0 0", "1 2 3", "2 4 6") + Triangle("5 5 5", "5 5 5", "5 5 5");
  const std::string empty = "  facet normal 0 0 1\n    outer loop\n    endloop\n  endfacet\n";
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  const Case refused[] = {
      {"text, every corner list at no number", "solid a\n" + noNumber + "endsolid a\n",
       "No objects were found in the STL file: 3 objects in it had coordinates that are undefined or endless."},
      {"binary, at no number",
       BinaryStl("", 2, {{0, 0, 1, nan, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 0, 0, 0, inf, 0, 0, 1, 1, 0}}),
       "No objects were found in the STL file: 2 objects in it had coordinates that are undefined or endless."},
      {"text, no area", "solid a\n" + noArea + "endsolid a\n",
       "No objects were found in the STL file: 3 objects in it had no area (corners at one point or on one line)."},
      {"binary, no area",
       BinaryStl("", 2, {{0, 0, 1, 0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 1, 7, 8, 9, 7, 8, 9, 0, 0, 0}}),
       "No objects were found in the STL file: 2 objects in it had no area (corners at one point or on one line)."},
      {"every reason", "solid a\n" + empty + noNumber + noArea + Triangle("0 0 0", "1 0 0", "1 0 0") + "endsolid a\n",
       "No objects were found in the STL file: 1 object in it had no nodes, 3 objects in it had coordinates that are "
       "undefined or endless and 4 objects in it had no area (corners at one point or on one line)."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    model.NewModel();
    EXPECT_EQ(ImportText(ForeignFormat::kStl, "left-out.stl", c.bytes), 0);
    EXPECT_EQ(model.GetObjectCount(), 0);
    EXPECT_EQ(model.GetNodeCount(), 0);
    EXPECT_EQ(model.GetZoneCount(), 1);
    EXPECT_NE(LastMessage().find(c.says), std::string::npos) << LastMessage();
  }

  // Beside two whole triangles of one solid (the first its group head), the
  // left-out ones are named in the import's message.
  model.NewModel();
  const std::string mixed = "solid a\n" + Triangle("0 0 0", "0 0 0", "1 1 1") + Triangle("0 0 0", "1 0 0", "1 1 0") +
                            Triangle("nan 0 0", "1 0 0", "1 1 0") + Triangle("0 0 0", "1 1 0", "0 1 0") +
                            Triangle("0 0 0", "1 0 0", "2 0 0") + "endsolid a\n";
  ASSERT_EQ(ImportText(ForeignFormat::kStl, "mixed.stl", mixed), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 2);
  EXPECT_EQ(Nodes(0), (std::vector<Vector3D>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(Nodes(1), (std::vector<Vector3D>{{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  EXPECT_EQ(model.GetObjectGroup(0), 0);
  EXPECT_EQ(model.GetObjectGroup(1), 0);
  EXPECT_NEAR(model.objects[0].area + model.objects[1].area, 1e-6f, 1e-12f);  // 1 mm2 in m2
  const std::string said = LastMessage();
  EXPECT_NE(said.find("1 object was left out of the STL import: its coordinates are undefined or endless."),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("2 objects were left out of the STL import: they have no area (their corners lie at one "
                      "point or on one line)."),
            std::string::npos)
      << said;
}

class RadianceSceneReaderTest : public ExchangeTest {};

TEST_F(RadianceSceneReaderTest, MaterialsBecomeElementsAndPolygonsWallsInMillimetres) {
  const std::string text =
      "# a comment line\nvoid plastic red_paint\n0\n0\n5 0.8 0.1 0.1 0.05 0.02\n"
      "red_paint polygon wall1\n0\n0\n12 0 0 0 1 0 0 1 0 1 0 0 1\n"
      "void glass pane\n0\n0\n3 0.9 0.9 0.9\n"
      "red_paint polygon short\n0\n0\n6 0 0 0 1 1 1\n"
      "void sphere ball\n0\n0\n4 1 2 3 0.5\n"
      "void cylinder post\n0\n0\n7 0 0 0 0 0 3 0.1\n";
  ASSERT_EQ(ImportText(ForeignFormat::kRadiance, "scene.rad", text), 1) << LastMessage();
  const int red = library.FindElement("red_paint");
  ASSERT_GE(red, 0);
  EXPECT_NEAR(library.GetElementProperty(red, 13), 0.05f, 1e-6);  // specularity
  EXPECT_NEAR(library.GetElementProperty(red, 15), 0.02f, 1e-6);  // roughness
  EXPECT_NEAR(library.GetElementProperty(library.FindElement("pane"), 3), 0.88f, 1e-6);
  ASSERT_EQ(model.GetObjectCount(), 3);  // the two-vertex polygon makes nothing
  EXPECT_EQ(Nodes(0), (std::vector<Vector3D>{{0, 0, 0}, {1000, 0, 0}, {1000, 0, 1000}, {0, 0, 1000}}));
  EXPECT_EQ(model.GetObjectMaterial(0), red);
  EXPECT_EQ(model.GetObjectType(1), kPointType);
  EXPECT_EQ(Nodes(1)[0], Vector3D(1000, 2000, 3000));
  EXPECT_EQ(Nodes(2)[1], Vector3D(0, 0, 3000));
}

class SegmentFileReaderTest : public ExchangeTest {};

TEST_F(SegmentFileReaderTest, ASegmentReadsItsCountOfLinesAsYAndX) {
  ASSERT_EQ(ImportText(ForeignFormat::kSegment, "plan.seg", "segment 1 x 3 n 3\n10 20\n30 40\nbad\n"), 1);
  ASSERT_EQ(model.GetObjectCount(), 1);
  EXPECT_EQ(Nodes(0), (std::vector<Vector3D>{{20, 10, 0}, {40, 30, 0}, {40, 30, 0}}));
  EXPECT_EQ(ImportText(ForeignFormat::kSegment, "short.seg", "segment 1 x 3 n 5\n10 20\n"), 0);
  EXPECT_EQ(model.GetObjectCount(), 1);
}

class HpglReaderTest : public ExchangeTest {};

TEST_F(HpglReaderTest, PenDownMovementsBecomeLines) {
  struct Case {
    const char* plot;
    std::vector<std::vector<Vector3D>> lines;
  };
  const Case cases[] = {
      {"IN;SP1;PU0,0;PD100,0,100,100;PU;", {{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}}},
      {"IN;PU0,0;PD100,0;PU;PR10,0;PD0,10;PU;", {{{0, 0, 0}, {100, 0, 0}}, {{110, 0, 0}, {110, 10, 0}}}},
      {"PU5,5;PD;PU;", {{{5, 5, 0}}}},
      {"PD;PU;PA;PD1,1;", {{{1, 1, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    model.NewModel();
    ASSERT_EQ(ImportText(ForeignFormat::kHpgl, "plot.plt", c.plot), 1) << LastMessage();
    ASSERT_EQ(size_t(model.GetObjectCount()), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Nodes(int(i)), c.lines[i]);
  }
}

TEST_F(HpglReaderTest, LongTokensAreCutAndNothingElseBreaks) {
  // A number of 100,000 digits is read from its first 42 characters.
  const std::string plot = "PU0,0;PD0." + std::string(100000, '1') + "," + std::string(5000, '-') + ";" +
                           std::string(100000, 'Q') + ";PA;PD3,4;PU;";
  ASSERT_EQ(ImportText(ForeignFormat::kHpgl, "long.plt", plot), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 2);
  EXPECT_NEAR(Nodes(0)[1].x, 0.1111111f, 1e-6);
  EXPECT_EQ(ClassifyTokenChar('a'), 3);
  EXPECT_EQ(ClassifyTokenChar('-'), 2);
  EXPECT_EQ(ClassifyTokenChar(';'), 1);
  EXPECT_EQ(ClassifyTokenChar('#'), 0);
  EXPECT_EQ(ImportText(ForeignFormat::kHpgl, "nothing.plt", "IN;SP1;"), 0);
}

// The window redraws its view when a zone is added and the redraw puts
// "Idle" in the status bar; each reader makes its zone first, so that
// "Reading File" stands while the objects come in (the replacing open and
// the import alike).
struct StatusBar : RecordingInterface {
  std::string shown = "Idle";
  int UpdateInterface(int code) override {
    if (code == kEventZonesChanged) shown = "Idle";
    return RecordingInterface::UpdateInterface(code);
  }
  int ShowStatus(const char* message, const char* detail) override {
    shown = message ? message : "Idle";
    return RecordingInterface::ShowStatus(message, detail);
  }
};

TEST_F(ExchangeTest, EveryTextReaderSaysReadingFileWhileItReads) {
  struct Case {
    ForeignFormat format;
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {ForeignFormat::kStl, "a.stl", "solid a\n" + Facet(0) + "endsolid a\n"},
      {ForeignFormat::kStl, "b.stl", BinaryStl("b", 1, {{0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0}})},
      {ForeignFormat::kRadiance, "c.rad", "void plastic red\n0\n0\n5 .8 .1 .1 0 0\nred polygon w\n0\n0\n"
                                          "12 0 0 0 1 0 0 1 0 1 0 0 1\n"},
      {ForeignFormat::kSegment, "d.seg", "segment 1 x 2 n 2\n10 20\n30 40\n"},
      {ForeignFormat::kHpgl, "e.plt", "IN;SP1;PU0,0;PD100,0,100,100;PU;"},
  };
  StatusBar bar;
  model.SetInterface(&bar);
  std::vector<std::string> seen;
  feedback.progress = [&](float) { seen.push_back(bar.shown); };
  for (const Case& c : cases) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (mode ? " opened" : " imported"));
      seen.clear();
      model.NewModel();
      ASSERT_EQ(ImportText(c.format, c.name, c.text, mode), 1) << LastMessage();
      ASSERT_FALSE(seen.empty());
      for (const std::string& s : seen) EXPECT_EQ(s, "Reading File");
    }
  }
  model.SetInterface(&ui);
}

// The text model reader (File > Import's route for STL) hands its foreign
// files to the importer, binary STL too.
TEST_F(StlReaderTest, TheTextModelReaderHandsStlDxfAndRadianceFilesToTheImporter) {
  ExchangeImporter importer(io, &library);
  TextTransferContext context;
  context.elements = &library;
  context.importer = &importer;
  const struct {
    const char* name;
    std::string text;
  } files[] = {
      {"a.stl", "solid a\n" + Facet(0) + "endsolid a\n"},
      {"b.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  8\n0\n 10\n1\n 20\n2\n 30\n3\n  0\nENDSEC\n  0\nEOF\n"},
      {"c.rad", "void plastic p\n0\n0\n5 1 1 1 0 0\np polygon q\n0\n0\n9 0 0 0 1 0 0 1 1 0\n"},
      {"d.seg", "segment 1 x 2 n 2\n1 2\n3 4\n"},
      // Binary STL, told by its size and by its name.
      {"e.stl", BinaryStl("made by a program", 1, {{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}})},
      {"f.STL", BinaryStl("", 1, {{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}}) + std::string(3, '\0')},
  };
  int expected = 0;
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(ReadTextModelFile(model, File(f.name, f.text), 0, context), 1) << LastMessage();
    EXPECT_EQ(model.GetObjectCount(), ++expected);
  }
}

}  // namespace
}  // namespace olx::exchange::testing
