// The DXF reader: group pairs, entities, options, zones, the faults it mends
// and the real drawings of other programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "exchange/tests/support/exchange_fixture.h"
#include "model/model_records.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

// An ENTITIES-only drawing around the given groups.
std::string DxfFile(const std::string& entities) {
  return "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

std::string Point(int k, float x, float y, float z) {
  char text[160];
  std::snprintf(text, sizeof(text), " %d\n%g\n %d\n%g\n %d\n%g\n", 10 + k, double(x), 20 + k, double(y), 30 + k,
                double(z));
  return text;
}

std::string Line(const std::string& layer, const std::string& extra = "") {
  return "  0\nLINE\n  8\n" + layer + "\n" + extra + Point(0, 0, 0, 0) + Point(1, 1000, 0, 0);
}

std::string DataFile(const std::string& name) {
  return olx::testing::SourceDir() + "/exchange/tests/data/" + name;
}

class DxfReaderTest : public ExchangeTest {};

TEST_F(DxfReaderTest, ALineGoesIntoTheZoneOfTheFileOrOfItsLayerOrPenByTheOptions) {
  struct Case {
    int options;
    std::string groups;
    std::string zone;  // "" the zone the object ends in is not a new one
    int type;
  };
  const Case cases[] = {
      {kDxfDefaultOptions, Line("WALLS"), "plan.dxf", kLineType},
      {kDxfLayerTypes, Line("WALLS"), "plan.dxf", kWall},
      {kDxfLayerZones, Line("Walls"), "Walls", kLineType},
      {kDxfLayerZones | kDxfLayerTypes, Line("roof-level2"), "", kRoof},
      {kDxfPenZones, Line("A", " 62\n3\n"), "DXF_PEN3", kLineType},
      {kDxfPenZones, Line("A"), "DXF_PEN0", kLineType},
      {kDxfConstruction | kDxfLayerZones, "  0\n3DFACE\n  8\nF\n" + Point(0, 0, 0, 0) + Point(1, 1, 0, 0) +
                                              Point(2, 1, 1, 0) + Point(3, 1, 1, 0),
       "F", kLineType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    model.NewModel();
    io.SetDXFOptions(c.options);
    const int zonesBefore = model.GetZoneCount();
    ASSERT_EQ(ImportText(ForeignFormat::kDxf, "plan.dxf", DxfFile(c.groups)), 1) << LastMessage();
    ASSERT_EQ(model.GetObjectCount(), 1);
    EXPECT_EQ(model.GetObjectType(0), c.type);
    if (c.zone.empty()) {
      EXPECT_EQ(model.GetZoneCount(), zonesBefore);  // a type from the layer makes no zone
    } else {
      EXPECT_STREQ(model.GetZoneName(model.objects[0].zone, 0), c.zone.c_str());
    }
    if (c.options & kDxfConstruction) {
      EXPECT_FALSE(model.IsObjectFlagSet(0, kObjSurface));
    }
  }
}

TEST_F(DxfReaderTest, AnEmptyValueIsAValueAndShiftsNoPairAfterIt) {
  // The layer's value line is empty: the pairs after it keep their places.
  const std::string groups = "  0\nLINE\n  8\n\n" + Point(0, 10, 20, 30) + Point(1, 40, 50, 60);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "empty.dxf", DxfFile(groups)), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 1);
  const auto n = Nodes(0);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0], Vector3D(10, 20, 30));
  EXPECT_EQ(n[1], Vector3D(40, 50, 60));
}

TEST_F(DxfReaderTest, CarriageReturnsAreStrippedAndEntitiesIsFoundAsThePairOfItsSection) {
  // "ENTITIES" appears first as a comment and a layer name; only the pair
  // (0 SECTION)(2 ENTITIES) starts the entities.
  std::string text = "999\nENTITIES\n  0\nSECTION\n  2\nTABLES\n  0\nLAYER\n  2\nENTITIES\n  0\nENDSEC\n" +
                     DxfFile(Line("A") + Line("B"));
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "crlf.dxf", crlf), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 2);
  EXPECT_EQ(Nodes(1)[1], Vector3D(1000, 0, 0));
}

TEST_F(DxfReaderTest, LongValuesAreCutTo127CharactersAndTheNextPairsStillRead) {
  const std::string longLayer(300, 'L');
  io.SetDXFOptions(kDxfLayerZones);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "long.dxf", DxfFile(Line(longLayer) + Line(longLayer))), 1);
  ASSERT_EQ(model.GetObjectCount(), 2);
  // Both lines in one zone, named by the first 39 characters.
  EXPECT_EQ(model.objects[0].zone, model.objects[1].zone);
  EXPECT_EQ(std::string(model.GetZoneName(model.objects[0].zone, 0)), std::string(39, 'L'));
  EXPECT_EQ(Nodes(1)[1], Vector3D(1000, 0, 0));
}

TEST_F(DxfReaderTest, AClosedPolylineWithHeightBecomesTheFloorOfANewZoneWithWalls) {
  const std::string header = "  0\nPOLYLINE\n  8\nROOM\n 66\n1\n 70\n1\n 39\n3000\n";
  std::string vertices;
  const float corners[4][2] = {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}};
  for (const auto& c : corners) vertices += "  0\nVERTEX\n  8\nROOM\n" + Point(0, c[0], c[1], 0);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "room.dxf", DxfFile(header + vertices + "  0\nSEQEND\n")), 1)
      << LastMessage();
  // The floor, four sides and the top (the model caps extrusions), in a
  // zone of their own.
  ASSERT_EQ(model.GetObjectCount(), 6);
  EXPECT_EQ(model.GetObjectType(5), kCeiling);
  EXPECT_EQ(model.GetObjectType(0), kFloor);
  EXPECT_TRUE(model.IsObjectFlagSet(0, kObjOwnZone));
  EXPECT_NE(model.objects[0].zone, ZoneNamed("room.dxf"));
  for (int i = 1; i < 6; ++i) {
    EXPECT_EQ(model.objects[i].zone, model.objects[0].zone);
    float zmax = 0;
    for (const Vector3D& p : Nodes(i)) zmax = std::max(zmax, p.z);
    EXPECT_FLOAT_EQ(zmax, 3000.0f);
  }
}

// A drawing of many rooms: every room whole in a zone of its own, and the
// zone, node and object tables (grown by a share of their size while the
// drawing is read) left at the size the model's own steps give them.
TEST_F(DxfReaderTest, ManyRoomsLeaveTheTablesSizedAsTheModelsOwnStepsWould) {
  std::string entities;
  const int rooms = 300;
  for (int r = 0; r < rooms; ++r) {
    const float x = float(r % 20) * 5000.0f, y = float(r / 20) * 4000.0f;
    entities += "  0\nPOLYLINE\n  8\nROOM\n 66\n1\n 70\n1\n 39\n2700\n";
    const float corners[4][2] = {{x, y}, {x + 4000, y}, {x + 4000, y + 3000}, {x, y + 3000}};
    for (const auto& c : corners) entities += "  0\nVERTEX\n  8\nROOM\n" + Point(0, c[0], c[1], 0);
    entities += "  0\nSEQEND\n";
  }
  const int zonesBefore = model.zones.Capacity(), nodesBefore = model.nodes.Capacity();
  // The object table as the model's own steps grow it, one object at a time.
  Model3DClass byHand;
  byHand.NewModel();
  for (int o = model.GetObjectCount(); o > 0; --o) byHand.AddObject(kWall, 0);
  for (int o = 0; o < 6 * rooms; ++o) ASSERT_GE(byHand.AddObject(kWall, 0), 0);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "rooms.dxf", DxfFile(entities)), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 6 * rooms);
  std::vector<int> perZone(std::size_t(model.zones.Count()), 0);
  for (int o = 0; o < model.GetObjectCount(); ++o) ++perZone[std::size_t(model.objects[o].zone)];
  EXPECT_EQ(std::count(perZone.begin(), perZone.end(), 6), rooms);
  EXPECT_EQ(model.nodes.Count(), 6 * 4 * rooms);
  auto stepped = [](int capacity, int count) {
    while (capacity - 1 < count) capacity += 16;
    return capacity;
  };
  EXPECT_EQ(model.zones.Capacity(), stepped(zonesBefore, model.zones.Count()));
  EXPECT_EQ(model.nodes.Capacity(), stepped(nodesBefore, model.nodes.Count()));
  EXPECT_EQ(model.objects.Capacity(), byHand.objects.Capacity());
}

// A zone per layer: a layer finds the first zone of its name in any case,
// among the model's zones before the import and those the import makes
// (a room's own zone from a closed polyline with height, named after its
// layer, too), and makes a zone when there is none; a pen's zone is found by
// its name exactly.
class DxfLayerZones : public ExchangeTest {};

TEST_F(DxfLayerZones, LayersFindTheFirstZoneOfTheirNameInAnyCaseAndMakeTheOthers) {
  std::string walls = "Walls", wallsAgain = "WALLS", pen = "dxf_pen3";
  const int firstWalls = model.AddZone(walls);
  model.AddZone(wallsAgain);
  model.AddZone(pen);
  const int zonesBefore = model.GetZoneCount();
  std::string room = "  0\nPOLYLINE\n  8\nROOM\n 66\n1\n 70\n1\n 39\n3000\n";
  const float corners[4][2] = {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}};
  for (const auto& c : corners) room += "  0\nVERTEX\n  8\nROOM\n" + Point(0, c[0], c[1], 0);
  room += "  0\nSEQEND\n";
  // "Roof" makes a zone, then the room its own, named after its layer.
  const int roomZone = zonesBefore + 1;
  io.SetDXFOptions(kDxfDefaultOptions | kDxfLayerZones);
  const std::string drawing = DxfFile(Line("walls") + Line("Roof") + room + Line("roof") + Line("WALLS") +
                                      Line("room") + Line("New"));
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "layers.dxf", drawing), 1) << LastMessage();
  // Two lines, the room's six surfaces, four lines.
  ASSERT_EQ(model.GetObjectCount(), 12);
  EXPECT_EQ(model.objects[0].zone, firstWalls);
  EXPECT_STREQ(model.GetZoneName(model.objects[1].zone, 0), "Roof");
  EXPECT_EQ(model.objects[1].zone, zonesBefore);
  EXPECT_EQ(model.objects[2].zone, roomZone);
  EXPECT_STREQ(model.GetZoneName(roomZone, 0), "ROOM");
  EXPECT_EQ(model.objects[8].zone, zonesBefore);
  EXPECT_EQ(model.objects[9].zone, firstWalls);
  EXPECT_EQ(model.objects[10].zone, roomZone);
  EXPECT_STREQ(model.GetZoneName(model.objects[11].zone, 0), "New");
  EXPECT_EQ(model.GetZoneCount(), zonesBefore + 3);  // Roof, the room's ROOM, New

  // A pen's zone by its name exactly: "dxf_pen3" is not "DXF_PEN3".
  model.NewModel();
  const int lower = model.AddZone(pen);
  io.SetDXFOptions(kDxfPenZones);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "pens.dxf", DxfFile(Line("A", " 62\n3\n") + Line("B", " 62\n3\n"))), 1)
      << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 2);
  EXPECT_NE(model.objects[0].zone, lower);
  EXPECT_EQ(model.objects[1].zone, model.objects[0].zone);
  EXPECT_STREQ(model.GetZoneName(model.objects[0].zone, 0), "DXF_PEN3");
}

// A drawing of one face on each of 100,000 layers (15 MB): every layer
// makes its zone, and a layer named again in another case finds its own.
// Each new layer once looked through every zone before it.
class DxfManyLayers : public ExchangeTest {};

TEST_F(DxfManyLayers, AHundredThousandLayersEachMakeTheirZone) {
  constexpr int kLayers = 100000;
  std::string entities;
  entities.reserve(size_t(kLayers) * 160);
  char face[400];
  for (int i = 0; i <= kLayers; ++i) {
    const int layer = i < kLayers ? i : 77777;
    std::snprintf(face, sizeof face,
                  "  0\n3DFACE\n  8\n%s%d\n 10\n%d\n 20\n0\n 30\n0\n 11\n%d\n 21\n0\n 31\n0\n 12\n%d\n 22\n"
                  "1000\n 32\n0\n 13\n%d\n 23\n1000\n 33\n0\n",
                  i < kLayers ? "L" : "l", layer, i * 2000, i * 2000 + 1000, i * 2000 + 1000, i * 2000);
    entities += face;
  }
  const int zonesBefore = model.GetZoneCount();
  io.SetDXFOptions(kDxfDefaultOptions | kDxfLayerZones);
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "layers.dxf", DxfFile(entities)), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), kLayers + 1);
  EXPECT_EQ(model.GetZoneCount(), zonesBefore + kLayers);
  for (int i : {0, 1, 4999, 77777, kLayers - 1}) {
    EXPECT_EQ(model.objects[i].zone, zonesBefore + i);
    EXPECT_EQ(std::string(model.GetZoneName(model.objects[i].zone, 0)), "L" + std::to_string(i));
  }
  EXPECT_EQ(model.objects[kLayers].zone, zonesBefore + 77777);
}

TEST_F(DxfReaderTest, CirclesAndArcsBecomePolygonsAtTheirElevation) {
  const std::string circle = "  0\nCIRCLE\n  8\nC\n" + Point(0, 0, 0, 0) + " 38\n500\n 40\n1000\n";
  const std::string arc = "  0\nARC\n  8\nA\n" + Point(0, 0, 0, 0) + " 40\n1000\n 50\n350\n 51\n10\n";
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "round.dxf", DxfFile(circle + arc)), 1);
  ASSERT_EQ(model.GetObjectCount(), 2);
  const auto c = Nodes(0);
  ASSERT_EQ(c.size(), 36u);
  for (const Vector3D& p : c) {
    EXPECT_NEAR(p.z, 500.0f, 1e-3);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1000.0f, 0.1);
  }
  EXPECT_EQ(model.GetObjectType(0), kWall);
  EXPECT_TRUE(model.IsObjectFlagSet(0, kObjSurface | kObjClosed));
  EXPECT_EQ(Nodes(1).size(), 4u);  // the 20-degree arc: the least three segments
}

TEST_F(DxfReaderTest, EzdxfLwpolylineWithThicknessIsFinishedAndExtrudedLikeAPolyline) {
  ASSERT_EQ(Import(ForeignFormat::kDxf, DataFile("lwpolyline_thickness.dxf")), 1) << LastMessage();
  // The closed one: the floor of its zone at its elevation, four walls of
  // 2,700 and a top; the open one: a line with a side per segment.
  int floors = 0, risingTo3200 = 0;
  for (int i = 0; i < model.GetObjectCount(); ++i) {
    if (model.GetObjectType(i) == kFloor && model.IsObjectFlagSet(i, kObjOwnZone)) {
      ++floors;
      for (const Vector3D& p : Nodes(i)) EXPECT_FLOAT_EQ(p.z, 500.0f);
    }
    float top = -1;
    for (const Vector3D& p : Nodes(i)) top = std::max(top, p.z);
    if (std::fabs(top - 3200.0f) < 0.01f) ++risingTo3200;
  }
  EXPECT_EQ(floors, 1);
  EXPECT_EQ(risingTo3200, 4 + 1);
  EXPECT_EQ(model.GetObjectCount(), 1 + 4 + 1 + 1 + 2);
}

// A spline arrives as the curve it is: the planar one (four control points
// of degree 3 on clamped knots, so a cubic Bezier) through points on that
// curve from end to end, the linear one as its control polygon.
TEST_F(DxfReaderTest, EzdxfSplinesFollowTheirCurvesAndALinearOneIsNotLost) {
  io.SetDXFOptions(kDxfLayerZones);
  ASSERT_EQ(Import(ForeignFormat::kDxf, DataFile("splines.dxf")), 1) << LastMessage();
  ASSERT_EQ(CountObjects("PLANAR"), 1);
  ASSERT_EQ(CountObjects("LINEAR"), 1);
  const int linear = model.FindObject(-1, ZoneNamed("LINEAR"), -1, 0, 0);
  const auto n = Nodes(linear);
  ASSERT_EQ(n.size(), 3u);
  EXPECT_EQ(n[2], Vector3D(1000, 1000, 100));
  const auto curve = Nodes(model.FindObject(-1, ZoneNamed("PLANAR"), -1, 0, 0));
  ASSERT_GT(curve.size(), 4u);
  EXPECT_EQ(curve.front(), Vector3D(0, 0, 0));
  EXPECT_EQ(curve.back(), Vector3D(4000, 0, 0));
  const Vector3D c[4] = {{0, 0, 0}, {1000, 2000, 0}, {3000, 2000, 0}, {4000, 0, 0}};
  for (const Vector3D& p : curve) {
    double nearest = 1e30;
    for (int i = 0; i <= 4000; ++i) {
      const double t = i / 4000.0, u = 1 - t;
      const double x = c[1].x * 3 * t * u * u + c[2].x * 3 * t * t * u + c[3].x * t * t * t;
      const double y = c[1].y * 3 * t * u * u + c[2].y * 3 * t * t * u;
      nearest = std::min(nearest, std::hypot(p.x - x, p.y - y));
    }
    EXPECT_LT(nearest, 2.0) << p.x << ", " << p.y;
  }
}

TEST_F(DxfReaderTest, EzdxfCirclesSolidsLayersAndPens) {
  struct Case {
    int options;
    const char* zone;
    int objects;
  };
  const Case cases[] = {
      // The column: a circle at 500 extruded by 3,000 (36 sides and a top);
      // the triangular solid 5 faces, the quadrilateral 6, the flat one none.
      {kDxfLayerZones, "COLUMNS", 38},
      {kDxfLayerZones, "SOLIDS", 11},
      {kDxfLayerZones, "ARCS", 1},
      {kDxfLayerZones, "roof-level2", 2},
      {kDxfPenZones, "DXF_PEN1", 1},
      {kDxfPenZones, "DXF_PEN3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    model.NewModel();
    io.SetDXFOptions(c.options);
    ASSERT_EQ(Import(ForeignFormat::kDxf, DataFile("circles_solids_layers.dxf")), 1) << LastMessage();
    EXPECT_EQ(CountObjects(c.zone), c.objects);
  }
  const int column = model.NewModel() ? 0 : -1;
  io.SetDXFOptions(kDxfLayerZones);
  ASSERT_EQ(Import(ForeignFormat::kDxf, DataFile("circles_solids_layers.dxf")), 1);
  const int base = model.FindObject(column - 1, ZoneNamed("COLUMNS"), kFloor, 0, 0);
  ASSERT_GE(base, 0);
  for (const Vector3D& p : Nodes(base)) EXPECT_FLOAT_EQ(p.z, 500.0f);
}

TEST_F(DxfReaderTest, BadFilesAreRefusedWithAMessageAndLeaveTheModelAsItWas) {
  const std::string good = DxfFile(Line("A"));
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x00\x00", "binary"},
      {"empty", "", "ENTITIES"},
      {"no entities", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n", "ENTITIES"},
      {"cut short", good.substr(0, good.size() - 20), "cut short"},
      {"damaged code", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\nten\n1\n  0\nEOF\n", "line 7"},
      {"block only", DxfFile("  0\nINSERT\n  8\n0\n  2\nWUSON\n"), "INSERT"},
      {"megabyte line", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n" + std::string(1 << 20, 'x') + "\n" +
                            Point(0, 0, 0, 0) + Point(1, 1, 1, 1) + "  0\nLINE\n", "cut short"},
  };
  std::string kept = "Kept";
  model.AddZone(kept);
  const int objects = model.GetObjectCount(), zones = model.GetZoneCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.shown.clear();
    EXPECT_EQ(ImportText(ForeignFormat::kDxf, "bad.dxf", c.text), 0);
    EXPECT_EQ(model.GetObjectCount(), objects);
    EXPECT_EQ(model.GetZoneCount(), zones);
    EXPECT_NE(LastMessage().find(c.says), std::string::npos) << LastMessage();
  }
}

TEST_F(DxfReaderTest, ObjectsWithUndefinedEndlessOrFarOffCoordinatesAreDroppedAndCounted) {
  const std::string bad = "  0\nLINE\n  8\nA\n 10\nnan\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n1\n";
  const std::string endless = "  0\nPOINT\n  8\nA\n 10\n1e40\n 20\n0\n 30\n0\n";
  // Finite, but farther than any model reaches: the saver would refuse it.
  const std::string farOff = "  0\nPOINT\n  8\nA\n 10\n-1e19\n 20\n0\n 30\n0\n";
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "nan.dxf", DxfFile(Line("A") + bad + endless + farOff + Line("B"))), 1);
  EXPECT_EQ(model.GetObjectCount(), 2);
  for (int i = 0; i < 2; ++i)
    for (const Vector3D& p : Nodes(i)) EXPECT_TRUE(IsModelCoordinate(p.x) && IsModelCoordinate(p.y) && IsModelCoordinate(p.z));
  EXPECT_NE(LastMessage().find("3 objects were left out"), std::string::npos) << LastMessage();
}

TEST_F(DxfReaderTest, AnImportIsOneUndoStepShowsProgressEvery21ObjectsAndKeepsWhatWasReadOnEscape) {
  std::string lines;
  for (int i = 0; i < 50; ++i) lines += Line("A");
  std::vector<float> shown;
  feedback.progress = [&](float f) { shown.push_back(f); };
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "fifty.dxf", DxfFile(lines)), 1);
  ASSERT_EQ(undo.stored.size(), 1u);
  EXPECT_EQ(undo.stored[0].first, 503);
  // Objects 0, 21 and 42, then the bar hidden.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_LT(shown[0], shown[1]);
  EXPECT_LT(shown[1], shown[2]);
  EXPECT_LT(shown[3], 0.0f);

  model.NewModel();
  int polls = 0;
  feedback.escape = [&] { return ++polls > 10; };
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "fifty.dxf", DxfFile(lines)), 1);
  EXPECT_EQ(model.GetObjectCount(), 11);
}

TEST_F(DxfReaderTest, AReplacingReadTakesThePlaceOfTheModelOnlyWhenTheFileWasRead) {
  std::string old = "Old";
  model.AddZone(old);
  model.AddObject(kWall, 0);
  EXPECT_EQ(ImportText(ForeignFormat::kDxf, "bad.dxf", "  0\nSECTION\n", 1), 0);
  EXPECT_GE(ZoneNamed("Old"), 0);
  EXPECT_EQ(model.GetObjectCount(), 1);
  model.modified = 0;
  ASSERT_EQ(ImportText(ForeignFormat::kDxf, "new.dxf", DxfFile(Line("A")), 1), 1);
  EXPECT_LT(ZoneNamed("Old"), 0);
  EXPECT_GE(ZoneNamed("new.dxf"), 0);
  EXPECT_EQ(model.GetObjectCount(), 1);
}

// ACIS solids: asked once whether to go on; OK reads the rest and says how
// many solids were left out, Cancel keeps what was read before them.
TEST_F(DxfReaderTest, AcisSolidsAreAskedAboutOnceAndCancelKeepsWhatWasRead) {
  const std::string solid = "  0\n3DSOLID\n  8\nA\n  1\nacis data\n";
  const std::string text = DxfFile(Line("A") + solid + Line("A") + solid + Line("A"));
  const struct {
    int answer;
    int objects;
    const char* note;  // the last message
  } cases[] = {
      {MessageSink::kResultOk, 3, "Note: 3 DXF objects loaded.\n2 ACIS objects ignored."},
      {MessageSink::kResultCancel, 1, "Note: 1 DXF objects loaded.\n1 ACIS objects ignored."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    model.NewModel();
    messages.shown.clear();
    messages.answers = {c.answer};
    io.SetDXFOptions(kDxfDefaultOptions);
    ImportText(ForeignFormat::kDxf, "solids.dxf", text);
    EXPECT_EQ(model.GetObjectCount(), c.objects);
    ASSERT_GE(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("ACIS solids information"), std::string::npos);
    EXPECT_EQ(messages.shown[0].buttons, MessageSink::kButtonsOkCancel);
    const auto asked = std::count_if(messages.shown.begin(), messages.shown.end(), [](const auto& s) {
      return s.text.find("Continue anyway?") != std::string::npos;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(messages.shown.back().text, c.note);
  }
}

// The drawings of other programs, counted against assimp's own reading.
TEST_F(DxfReaderTest, RealReaderPinkEggHasAsMany3dFacesAsAssimpReads) {
  const std::string egg = AssimpSample("DXF/PinkEggFromLW.dxf");
  if (egg.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
  ASSERT_EQ(Import(ForeignFormat::kDxf, egg), 1) << LastMessage();
  EXPECT_EQ(model.GetObjectCount(), 288);
  // The window's object counts follow every 21 objects (0, 21, ..., 273).
  EXPECT_EQ(std::count(ui.events.begin(), ui.events.end(), int(kEventObjectCounts)), 14);
  const long faces = AssimpInfoCount(egg, "Faces");
  if (faces < 0) GTEST_SKIP() << "assimp is not installed";
  EXPECT_EQ(model.GetObjectCount(), faces);
}

TEST_F(DxfReaderTest, RealReaderSamplesOfOtherProgramsReadWholeAndABlockOnlyDrawingIsPlaced) {
  const std::string big = AssimpSample("DXF/issue_2229.dxf");
  if (big.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
  // The AutoCAD 2000 drawing: polyfaces, one of 680 vertices and 1,174
  // faces; as triangles every valid face is an object.
  io.SetDXFOptions(0);
  ASSERT_EQ(Import(ForeignFormat::kDxf, big), 1) << LastMessage();
  EXPECT_GT(model.GetObjectCount(), 1174);
  const int triangles = model.GetObjectCount();
  model.NewModel();
  io.SetDXFOptions(kDxfDefaultOptions);
  ASSERT_EQ(Import(ForeignFormat::kDxf, big), 1);
  EXPECT_GT(model.GetObjectCount(), 0);
  EXPECT_LT(model.GetObjectCount(), triangles);  // joined across the invisible edges

  model.NewModel();
  ASSERT_EQ(Import(ForeignFormat::kDxf, AssimpSample("DXF/lineTest.dxf")), 1) << LastMessage();
  EXPECT_EQ(model.GetObjectCount(), 3);  // a LINE and two 3DFACEs

  // A model that is one INSERT of a block of 3DFACEs: the block placed
  // whole, face for face as assimp reads it.
  model.NewModel();
  messages.shown.clear();
  const std::string wuson = AssimpSample("DXF/wuson.dxf");
  ASSERT_EQ(Import(ForeignFormat::kDxf, wuson), 1) << LastMessage();
  EXPECT_TRUE(messages.shown.empty()) << LastMessage();
  const long faces = AssimpInfoCount(wuson, "Faces");
  if (faces < 0) GTEST_SKIP() << "assimp is not installed";
  EXPECT_EQ(model.GetObjectCount(), faces);
}

}  // namespace
}  // namespace olx::exchange::testing
