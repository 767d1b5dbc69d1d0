// Block references, object coordinate systems, bulges and splines in
// hand-written drawings, where every node's place is worked out by hand;
// references to blocks the file does not have, left out and named; and the
// drawings that must be refused whole (a block that places itself,
// references that multiply without end or past what an import may make),
// with the model left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "exchange/dxf_reader.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "model/model_records.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

std::string Pair(int code, const std::string& value) { return std::to_string(code) + "\n" + value + "\n"; }
std::string Pair(int code, double value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.10g", value);
  return Pair(code, std::string(text));
}
std::string At(int k, double x, double y, double z) { return Pair(10 + k, x) + Pair(20 + k, y) + Pair(30 + k, z); }

std::string Block(const std::string& name, double bx, double by, const std::string& entities) {
  return Pair(0, "BLOCK") + Pair(8, "0") + Pair(2, name) + Pair(70, 0) + At(0, bx, by, 0) + Pair(3, name) + entities +
         Pair(0, "ENDBLK") + Pair(8, "0");
}

std::string Insert(const std::string& name, const std::string& layer, double x, double y, const std::string& extra = "") {
  return Pair(0, "INSERT") + Pair(8, layer) + Pair(2, name) + At(0, x, y, 0) + extra;
}

std::string Line(const std::string& layer, double x0, double y0, double x1, double y1) {
  return Pair(0, "LINE") + Pair(8, layer) + At(0, x0, y0, 0) + At(1, x1, y1, 0);
}

std::string Face(const std::string& layer, double x, double y) {
  return Pair(0, "3DFACE") + Pair(8, layer) + At(0, x, y, 0) + At(1, x + 1, y, 0) + At(2, x + 1, y + 1, 0) +
         At(3, x, y + 1, 0);
}

std::string Drawing(const std::string& blocks, const std::string& entities) {
  std::string text;
  if (!blocks.empty()) text += Pair(0, "SECTION") + Pair(2, "BLOCKS") + blocks + Pair(0, "ENDSEC");
  return text + Pair(0, "SECTION") + Pair(2, "ENTITIES") + entities + Pair(0, "ENDSEC") + Pair(0, "EOF");
}

void ExpectAt(const Vector3D& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-3);
  EXPECT_NEAR(p.y, y, 1e-3);
  EXPECT_NEAR(p.z, z, 1e-3);
}

class DxfBlocksTest : public ExchangeTest {};

TEST_F(DxfBlocksTest, AReferencePlacesItsBlockScaledTurnedAndMovedAndNestedOnesWithin) {
  // DOOR: a line from its base point (100, 0) to (200, 0). FRAME holds a
  // DOOR at (0, 500) and a line of its own.
  const std::string blocks = Block("DOOR", 100, 0, Line("0", 100, 0, 200, 0)) +
                             Block("FRAME", 0, 0, Insert("DOOR", "0", 0, 500) + Line("FRAMES", 0, 0, 0, 10));
  // DOOR at (1000, 1000) turned 90 degrees at scale 2; FRAME at
  // (5000, 0) mirrored in x.
  const std::string entities =
      Insert("DOOR", "DOORS", 1000, 1000, Pair(41, 2.0) + Pair(42, 2.0) + Pair(43, 2.0) + Pair(50, 90.0)) +
      Insert("FRAME", "FRAMES", 5000, 0, Pair(41, -1.0));
  io.SetDXFOptions(kDxfLayerZones);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "doors.dxf", Drawing(blocks, entities)), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 3);
  auto n = Nodes(0);
  ExpectAt(n[0], 1000, 1000, 0);
  ExpectAt(n[1], 1000, 1200, 0);
  // The nested door: (100, 0) from DOOR's base at FRAME's (0, 500), then
  // mirrored about FRAME's insertion point.
  n = Nodes(1);
  ExpectAt(n[0], 5000, 500, 0);
  ExpectAt(n[1], 4900, 500, 0);
  n = Nodes(2);
  ExpectAt(n[1], 5000, 10, 0);
  // Layer "0" inside a block takes the reference's layer; others keep
  // their own.
  EXPECT_STREQ(model.GetZoneName(model.objects[0].zone, 0), "DOORS");
  EXPECT_STREQ(model.GetZoneName(model.objects[1].zone, 0), "FRAMES");
  EXPECT_STREQ(model.GetZoneName(model.objects[2].zone, 0), "FRAMES");
  EXPECT_LT(ZoneNamed("0"), 0);
}

TEST_F(DxfBlocksTest, ColumnsAndRowsOfAReferenceAndBlocksDefinedAfterTheEntities) {
  const std::string blocks = Block("TILE", 0, 0, Face("0", 0, 0));
  // 3 columns 1000 apart and 2 rows 2000 apart, turned 90 degrees: the
  // columns run along y.
  const std::string entities = Insert("TILE", "T", 0, 0, Pair(50, 90.0) + Pair(70, 3) + Pair(71, 2) +
                                                          Pair(44, 1000.0) + Pair(45, 2000.0));
  // The blocks after the entities, as some writers put them.
  const std::string text = Pair(0, "SECTION") + Pair(2, "ENTITIES") + entities + Pair(0, "ENDSEC") + Pair(0, "SECTION") +
                           Pair(2, "BLOCKS") + blocks + Pair(0, "ENDSEC") + Pair(0, "EOF");
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "tiles.dxf", text), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 6);
  std::vector<std::pair<int, int>> corners;
  for (int i = 0; i < 6; ++i) {
    const Vector3D p = Nodes(i)[0];
    corners.push_back({int(std::lround(p.x)), int(std::lround(p.y))});
  }
  std::sort(corners.begin(), corners.end());
  const std::vector<std::pair<int, int>> expected = {{-2000, 0}, {-2000, 1000}, {-2000, 2000},
                                                     {0, 0},     {0, 1000},     {0, 2000}};
  EXPECT_EQ(corners, expected);
}

TEST_F(DxfBlocksTest, ObjectCoordinateSystemsAndBulgesPlaceWhatTheDrawingSays) {
  // A square upside down (extrusion -Z) at elevation 500, and a closed
  // outline 10 x 5 whose end is a semicircle (bulge 1 on its second vertex).
  const std::string flipped = Pair(0, "LWPOLYLINE") + Pair(8, "F") + Pair(90, 4) + Pair(70, 1) + Pair(38, 500.0) +
                              Pair(10, 1000.0) + Pair(20, 0.0) + Pair(10, 2000.0) + Pair(20, 0.0) + Pair(10, 2000.0) +
                              Pair(20, 1000.0) + Pair(10, 1000.0) + Pair(20, 1000.0) + Pair(210, 0.0) + Pair(220, 0.0) +
                              Pair(230, -1.0);
  const std::string bulged = Pair(0, "LWPOLYLINE") + Pair(8, "B") + Pair(90, 4) + Pair(70, 1) + Pair(10, 0.0) +
                             Pair(20, 0.0) + Pair(10, 10000.0) + Pair(20, 0.0) + Pair(42, 1.0) + Pair(10, 10000.0) +
                             Pair(20, 5000.0) + Pair(10, 0.0) + Pair(20, 5000.0);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "ocs.dxf", Drawing("", flipped + bulged)), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 2);
  for (const Vector3D& p : Nodes(0)) {
    EXPECT_FLOAT_EQ(p.z, -500.0f);
    EXPECT_TRUE(p.x <= -1000.0f && p.x >= -2000.0f) << p.x;
  }
  // 50 m2 and half a circle of radius 2.5 m (its 18-gon's share; the
  // model's areas are in m2).
  const double half = 0.5 * 2.5 * 2.5 * 18 * std::sin(M_PI / 18);
  EXPECT_NEAR(model.objects[1].area, 50.0 + half, 1e-4);
  EXPECT_EQ(Nodes(1).size(), 4u + 17u);
}

TEST_F(DxfBlocksTest, WhatIsSkippedIsCountedAndNamedAndPaperSpaceIsLeftOut) {
  const std::string entities = Line("A", 0, 0, 1, 0) + Pair(0, "TEXT") + Pair(8, "A") + At(0, 0, 0, 0) +
                               Pair(1, "Hello") + Pair(0, "TEXT") + Pair(8, "A") + Pair(1, "Again") +
                               Pair(0, "HATCH") + Pair(8, "A") + Pair(0, "LINE") + Pair(8, "SHEET") + Pair(67, 1) +
                               At(0, 0, 0, 0) + At(1, 9, 9, 0) + Pair(0, "SPLINE") + Pair(8, "A") + Pair(70, 8);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "notes.dxf", Drawing("", entities)), 1) << LastMessage();
  EXPECT_EQ(model.GetObjectCount(), 1);
  EXPECT_EQ(LastMessage(),
            "Note: 1 DXF objects loaded.\nNot imported: 1 HATCH, 1 SPLINE that defines no curve, 2 TEXT, 1 entities "
            "in paper space.");
}

TEST_F(DxfBlocksTest, AFitPointSplineIsACurveThroughItsPointsAndTheRoundTripKeepsIt) {
  std::string spline = Pair(0, "SPLINE") + Pair(8, "S") + Pair(70, 8) + Pair(71, 3) + Pair(74, 4);
  const double fit[4][3] = {{0, 0, 0}, {1000, 2000, 0}, {3000, 2500, 0}, {4000, 0, 0}};
  for (const auto& f : fit) spline += At(1, f[0], f[1], f[2]);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "fit.dxf", Drawing("", spline)), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 1);
  const auto n = Nodes(0);
  ASSERT_GT(n.size(), 4u);
  for (const auto& f : fit) {
    double nearest = 1e30;
    for (const Vector3D& p : n) nearest = std::min(nearest, std::hypot(p.x - f[0], p.y - f[1]));
    EXPECT_LT(nearest, 0.01);
  }
  // Written and read back: the same curve.
  const std::string back = olx::testing::TestFolder() + "/back.dxf";
  ASSERT_EQ(io.WriteDXFFile(model, back, nullptr, feedback), 1);
  model.NewModel();
  ASSERT_EQ(Import(ForeignFormat::kDxf, back), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 1);
  EXPECT_EQ(Nodes(0), n);
}

TEST_F(DxfBlocksTest, BadDrawingsAreRefusedWholeWithTheirReasonAndTheModelKept) {
  // 10^6 references by nesting: six levels of ten.
  std::string million;
  for (int level = 0; level < 6; ++level) {
    std::string inner;
    for (int k = 0; k < 10; ++k) inner += Insert("L" + std::to_string(level + 1), "0", k * 10.0, 0);
    million += Block("L" + std::to_string(level), 0, 0, inner);
  }
  million += Block("L6", 0, 0, Face("0", 0, 0));
  // A chain nested 150 deep.
  std::string chain;
  for (int k = 0; k < 150; ++k) chain += Block("C" + std::to_string(k), 0, 0, Insert("C" + std::to_string(k + 1), "0", 1, 0));
  chain += Block("C150", 0, 0, Face("0", 0, 0));
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"block placing itself", Drawing(Block("SELF", 0, 0, Face("0", 0, 0) + Insert("SELF", "0", 5, 0)),
                                       Face("0", 0, 0) + Insert("SELF", "0", 0, 0)),
       "\"SELF\" of the DXF file places itself"},
      {"blocks placing each other", Drawing(Block("P", 0, 0, Insert("Q", "0", 1, 0)) + Block("Q", 0, 0, Insert("p", "0", 1, 0)),
                                            Insert("P", "0", 0, 0)),
       "places itself"},
      {"a million references", Drawing(million, Insert("L0", "0", 0, 0)), "more than 500,000 blocks"},
      {"a huge array", Drawing(Block("A", 0, 0, Face("0", 0, 0)), Insert("A", "0", 0, 0, Pair(70, 32767) + Pair(71, 32767))),
       "more than 500,000 blocks"},
      {"nested too deep", Drawing(chain, Insert("C0", "0", 0, 0)), "nested more than 100 levels deep"},
  };
  std::string kept = "Kept";
  model.AddZone(kept);
  const int o = model.AddObject(kWall, kObjSurface | kObjClosed);
  model.AddObjectNode(o, 0, 0, 0, 0);
  model.AddObjectNode(o, 1, 1, 0, 0);
  model.AddObjectNode(o, 2, 1, 1, 0);
  const int objects = model.GetObjectCount(), zones = model.GetZoneCount(), nodes = model.GetNodeCount();
  for (const Case& c : cases) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (mode ? " (open)" : " (import)"));
      messages.shown.clear();
      EXPECT_EQ(ImportText(ForeignFormat::kDxf, "bad.dxf", c.text, mode), 0);
      EXPECT_EQ(model.GetObjectCount(), objects);
      EXPECT_EQ(model.GetZoneCount(), zones);
      EXPECT_EQ(model.GetNodeCount(), nodes);
      EXPECT_GE(ZoneNamed("Kept"), 0);
      EXPECT_NE(LastMessage().find(c.says), std::string::npos) << LastMessage();
      EXPECT_NE(LastMessage().find("Nothing was imported"), std::string::npos) << LastMessage();
    }
  }
}

TEST_F(DxfBlocksTest, AReferenceToABlockTheFileDoesNotHaveIsLeftOutCountedAndNamed) {
  // NOPE is placed twice in the entities (once before the blocks, once
  // after) and once inside A, which is placed twice; GONE once.
  const std::string blocks = Block("A", 0, 0, Face("0", 0, 0) + Insert("NOPE", "0", 5, 0));
  const std::string text = Pair(0, "SECTION") + Pair(2, "ENTITIES") + Insert("NOPE", "W", 0, 0) +
                           Line("W", 0, 0, 1, 0) + Insert("A", "W", 10, 0) + Insert("A", "W", 20, 0) +
                           Insert("GONE", "W", 0, 0) + Insert("NOPE", "W", 3, 0) + Pair(0, "ENDSEC") +
                           Pair(0, "SECTION") + Pair(2, "BLOCKS") + blocks + Pair(0, "ENDSEC") + Pair(0, "EOF");
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode ? "open" : "import");
    model.NewModel();
    messages.shown.clear();
    ASSERT_EQ(ImportText(ForeignFormat::kDxf, "partly.dxf", text, mode), 1) << LastMessage();
    // The line and the two faces of A.
    ASSERT_EQ(model.GetObjectCount(), 3);
    EXPECT_EQ(model.GetObjectNodeCount(0), 2);
    ExpectAt(Nodes(1)[0], 10, 0, 0);
    ExpectAt(Nodes(2)[0], 20, 0, 0);
    EXPECT_EQ(LastMessage(),
              "Note: 3 DXF objects loaded.\nNot imported: 1 INSERT of the missing block \"GONE\", 4 INSERT of the "
              "missing block \"NOPE\".");
  }
  // A drawing of nothing but such references imports nothing and says why.
  model.NewModel();
  EXPECT_EQ(ImportText(ForeignFormat::kDxf, "none.dxf", Drawing("", Insert("NOPE", "W", 0, 0))), 0);
  EXPECT_NE(LastMessage().find("1 INSERT of the missing block \"NOPE\""), std::string::npos) << LastMessage();
  EXPECT_EQ(model.GetObjectCount(), 0);
}

// A block repeated past what an import may make is refused before the
// copies are built, whether a reference's columns and rows, a nesting of
// blocks or many references make the copies many, and whether the block's
// nodes are its vertices or a curve's arcs; the model is as it was, and its
// node table no larger than before.
TEST_F(DxfBlocksTest, RepeatedBlocksPastTheNodeLimitAreRefusedWholeBeforeTheyAreBuilt) {
  // A 5,000-vertex outline; the same with a bulge on every side; a spline
  // of 2,000 control points.
  std::string outline = Pair(0, "LWPOLYLINE") + Pair(8, "0") + Pair(70, 1);
  std::string bulged = outline;
  for (int k = 0; k < 5000; ++k) {
    const double a = 2 * M_PI * k / 5000;
    outline += Pair(10, 1000 * std::cos(a)) + Pair(20, 1000 * std::sin(a));
    bulged += Pair(10, 1000 * std::cos(a)) + Pair(20, 1000 * std::sin(a)) + Pair(42, 0.9);
  }
  std::string spline = Pair(0, "SPLINE") + Pair(8, "0") + Pair(70, 8) + Pair(71, 3);
  for (int k = 0; k < 2000; ++k) spline += At(0, k * 10.0, (k % 2) * 500.0, 0);
  struct Case {
    const char* name;
    std::string block;
  };
  const Case cases[] = {{"outline", outline}, {"bulges", bulged}, {"spline", spline}};
  std::string kept = "Kept";
  model.AddZone(kept);
  const int o = model.AddObject(kWall, kObjSurface | kObjClosed);
  for (int k = 0; k < 3; ++k) model.AddObjectNode(o, k, float(k), float(k * k), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One copy: what it makes.
    const int nodesBefore = model.GetNodeCount(), objects = model.GetObjectCount();
    ASSERT_EQ(ImportText(ForeignFormat::kDxf, "one.dxf", Drawing(Block("B", 0, 0, c.block), Insert("B", "0", 0, 0))), 1)
        << LastMessage();
    const int perCopy = model.GetNodeCount() - nodesBefore;
    ASSERT_GT(perCopy, 1000);
    model.DeleteObject(model.GetObjectCount() - 1);
    ASSERT_EQ(model.GetNodeCount(), nodesBefore);
    ASSERT_EQ(model.GetObjectCount(), objects);
    const int zones = model.GetZoneCount(), capacity = model.nodes.Capacity();
    // Copies enough to pass the limit by one: as columns of one reference,
    // and as a reference to a block of ten references of B.
    const int64_t copies = kDxfMostNodes / perCopy + 1;
    const int columns = int(copies / 10 + 1);
    std::string tens;
    for (int k = 0; k < 10; ++k) tens += Insert("B", "0", 0, k * 5000.0);
    std::vector<std::string> drawings = {
        Drawing(Block("B", 0, 0, c.block), Insert("B", "0", 0, 0, Pair(70, int(copies)) + Pair(44, 3000.0))),
        Drawing(Block("B", 0, 0, c.block) + Block("T", 0, 0, tens),
                Insert("T", "0", 0, 0, Pair(70, columns) + Pair(44, 3000.0)))};
    // And as that many references of their own, one after another (the
    // outline's vertices are its nodes, so the file tells them ahead).
    if (std::string(c.name) == "outline") {
      std::string each;
      for (int64_t k = 0; k < copies; ++k) each += Insert("B", "0", 0, double(k) * 3000.0);
      drawings.push_back(Drawing(Block("B", 0, 0, c.block), each));
    }
    for (const std::string& text : drawings) {
      messages.shown.clear();
      EXPECT_EQ(ImportText(ForeignFormat::kDxf, "many.dxf", text), 0);
      EXPECT_NE(LastMessage().find("more than 10,000,000 nodes or 2,000,000 objects"), std::string::npos)
          << LastMessage();
      EXPECT_NE(LastMessage().find("Nothing was imported"), std::string::npos) << LastMessage();
      EXPECT_EQ(model.GetObjectCount(), objects);
      EXPECT_EQ(model.GetNodeCount(), nodesBefore);
      EXPECT_EQ(model.GetZoneCount(), zones);
      EXPECT_LE(model.nodes.Capacity(), capacity + 8192);
    }
  }
}

// Esc pressed while a reference's copies are being built stops the
// expansion within the copy it is in, keeping what was built.
TEST_F(DxfBlocksTest, EscStopsTheExpansionOfAReferenceWithinACopy) {
  std::string lines;
  for (int k = 0; k < 10; ++k) lines += Line("0", 0, k * 10.0, 100, k * 10.0);
  const std::string text = Drawing(Block("B", 0, 0, lines), Insert("B", "A", 0, 0, Pair(70, 1000) + Pair(44, 500.0)));
  feedback.RequestStop();
  EXPECT_EQ(ImportText(ForeignFormat::kDxf, "esc.dxf", text), 1) << LastMessage();
  feedback.ClearStop();
  EXPECT_GE(model.GetObjectCount(), 1);
  EXPECT_LT(model.GetObjectCount(), 10);
}

// A bulge that is no number leaves its outline undefined: that object is
// left out and counted, the rest is read.
TEST_F(DxfBlocksTest, ABulgeOfNoNumberLeavesItsObjectOutAndSaysSo) {
  const std::string bad = Pair(0, "LWPOLYLINE") + Pair(8, "A") + Pair(70, 1) + Pair(10, 0.0) + Pair(20, 0.0) +
                          Pair(42, "nan") + Pair(10, 1000.0) + Pair(20, 0.0) + Pair(10, 1000.0) + Pair(20, 1000.0);
  const std::string poly = Pair(0, "POLYLINE") + Pair(8, "A") + Pair(66, 1) + Pair(70, 1) + Pair(0, "VERTEX") +
                           Pair(8, "A") + At(0, 0, 0, 0) + Pair(42, "NaN") + Pair(0, "VERTEX") + Pair(8, "A") +
                           At(0, 5, 0, 0) + Pair(0, "VERTEX") + Pair(8, "A") + At(0, 5, 5, 0) + Pair(0, "SEQEND");
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "nan.dxf", Drawing("", bad + poly + Line("A", 0, 0, 1, 1))), 1);
  EXPECT_EQ(model.GetObjectCount(), 1);
  EXPECT_NE(LastMessage().find("2 objects were left out of the DXF import"), std::string::npos) << LastMessage();
}

}  // namespace
}  // namespace olx::exchange::testing
