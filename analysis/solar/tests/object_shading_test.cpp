#include "analysis/solar/object_shading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstring>
#include <map>
#include <memory>

#include "analysis/solar/sun_path_diagram.h"
#include "common/angles.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_geometry.h"
#include "model/tests/support/ray_test_models.h"

namespace {

using raytest::AddRectangle;
using raytest::AddZone;

// Materials by element: transparency (3), shading coefficient (2) and
// refractive index (4).
class Elements : public ElementProperties {
 public:
  Elements() {
    values[0] = {0.0f, 0.0f, 1.5f};  // opaque
    values[1] = {0.8f, 0.5f, 1.5f};  // glazing: 0.8 x 0.5 on a window
    values[2] = {0.5f, 1.0f, 1.5f};  // half glass
    SetElementProperties(this);
  }
  ~Elements() override { SetElementProperties(nullptr); }
  float GetElementProperty(int element, int property) const override {
    auto it = values.find(element);
    if (it == values.end()) return 0.0f;
    if (property == 3) return it->second[0];
    if (property == 2) return it->second[1];
    if (property == 4) return it->second[2];
    return 0.0f;
  }
  int32_t GetElementColour(int, int) const override { return 0x808080; }
  float ColourToReflectance(int32_t, float) const override { return 0.5f; }
  std::map<int, std::array<float, 3>> values;
};

class ObjectShadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    raytest::ResetModel(model);
    zone = AddZone(model, "Site");
    engine = std::make_unique<AnalysisClass>(&model);
    shading = std::make_unique<ObjectShading>(model, *engine);
    shading->SetAbortPoll([] { return 0; });
    shading->SetProgress({});
  }
  // A 2 m square floor at z = 0 (normal up).
  int Floor() { return AddRectangle(model, zone, kFloor, 0, 0.0f, 0, 0, 2000, 2000); }

  Elements elements;
  Model3DClass model;
  int zone = -1;
  std::unique_ptr<AnalysisClass> engine;
  std::unique_ptr<ObjectShading> shading;
};

TEST_F(ObjectShadingTest, UnobstructedRoofHasAnEmptyTable) {
  const int floor = Floor();
  ShadingTableSet tables;
  ASSERT_EQ(shading->CalcObjectShadingTable(floor, tables, kAccuracyMedium), 1);
  const int index = model.GetObjectShadingMask(floor);
  ASSERT_EQ(index, 0);
  const ShadingTable* t = tables.Table(index);
  for (int c = 0; c < kShadingCells; ++c) ASSERT_EQ(t->cells[c], 0) << c;
  EXPECT_EQ(t->summary, 100);
  EXPECT_EQ(t->owner, floor);
}

TEST_F(ObjectShadingTest, GlazingTransmitsItsShareAndStackedPanesMultiply) {
  const int floor = Floor();
  const int window = AddRectangle(model, zone, kWindow, 0, 1000.0f, -5000, -5000, 5000, 5000, 1);
  shading->MarkRayTargets(floor);
  const Vector3D up(0, 0, 100);
  EXPECT_EQ(shading->CalcSunShading(floor, up, kAccuracyMedium, 0), 60);  // 1 - 0.8 x 0.5
  model.objects[window].material = 2;
  AddRectangle(model, zone, kPanel, 0, 1500.0f, -5000, -5000, 5000, 5000, 2);
  shading->MarkRayTargets(floor);
  EXPECT_EQ(shading->CalcSunShading(floor, up, kAccuracyMedium, 0), 75);  // 1 - 0.5 x 0.5
}

TEST_F(ObjectShadingTest, ObstructionsBelowTheSamplesNeverShade) {
  const int floor = Floor();
  AddRectangle(model, zone, kWall, 0, -500.0f, -50000, -50000, 50000, 50000);
  shading->MarkRayTargets(floor);
  for (const Vector3D& v : {Vector3D(0, 0, 100), Vector3D(90, 0, 10), Vector3D(0, -99, 1)})
    EXPECT_EQ(shading->CalcSunShading(floor, v, kAccuracyHigh, 3), 0);
}

// The light reflectors send along the sun's direction to the samples is
// summed when asked and left as their mean: a grey mirror (reflectance 0.5,
// not specular: 0.5 x 0.6) facing a floor that it reflects the low sun onto
// gives 0.3 at every sample; the percentage shaded stays as it was.
TEST_F(ObjectShadingTest, ReflectedLightIsTheMeanOverTheSamples) {
  const int floor = Floor();
  const int mirror = AddRectangle(model, zone, kWall, 1, -1000.0f, -5000, -5000, 5000, 5000);  // facing +x
  const Vector3D sun(-100, 0, 100);
  shading->MarkRayTargets(floor);
  const int plain = shading->CalcSunShading(floor, sun, kAccuracyMedium, 0);
  float reflected = -1.0f;
  EXPECT_EQ(shading->CalcSunShading(floor, sun, kAccuracyMedium, 0, &reflected), plain);
  EXPECT_EQ(reflected, 0.0f);  // not a reflector yet
  model.objects[mirror].tags |= 256;  // state bit 256: a reflector
  EXPECT_EQ(shading->CalcSunShading(floor, sun, kAccuracyMedium, 0, &reflected), plain);
  EXPECT_NEAR(reflected, 0.3f, 1e-5f);
  EXPECT_NEAR(engine->reflectedSum, 0.3f, 1e-5f);
  // A sun behind the floor (one side tested): 100, and nothing reflected.
  model.options2 &= ~kOption2BothSides;
  EXPECT_EQ(shading->CalcSunShading(floor, Vector3D(0, 0, -100), kAccuracyMedium, 0, &reflected), 100);
  EXPECT_EQ(reflected, 0.0f);
}

TEST_F(ObjectShadingTest, SunBehindTheSurface) {
  // A wall at y = 0 facing -y (seen from +y it runs clockwise).
  const int wall = AddRectangle(model, zone, kWall, 2, 0.0f, 0, 0, 2000, 2000);
  const ObjectData& o = model.objects[wall];
  Vector3D n = o.plane.Normal();
  if (o.flags & kObjReversed) n = n * -1.0f;
  const Vector3D behind = n * -100.0f + Vector3D(0, 0, 20);
  model.options2 &= ~kOption2BothSides;
  shading->MarkRayTargets(wall);
  EXPECT_EQ(shading->CalcSunShading(wall, behind, kAccuracyMedium, 0), 100);
  model.options2 |= kOption2BothSides;
  // A screen on the back side shades it all: the magnitude, negative.
  AddRectangle(model, zone, kWall, 0, 5000.0f, -50000, -50000, 50000, 50000);
  shading->MarkRayTargets(wall);
  EXPECT_EQ(shading->CalcSunShading(wall, behind, kAccuracyMedium, 0), -100);
}

TEST_F(ObjectShadingTest, LowAccuracyTestsTheCentreOnly) {
  const int floor = Floor();
  // A small opaque square above part of the floor, off its centre.
  AddRectangle(model, zone, kWall, 0, 3000.0f, 1200, 1200, 1900, 1900);
  ShadingTableSet tables;
  ASSERT_EQ(shading->CalcObjectShadingTable(floor, tables, kAccuracyLow), 1);
  const ShadingTable* t = tables.Table(model.GetObjectShadingMask(floor));
  for (int c = 0; c < kShadingCells; ++c) ASSERT_TRUE(t->cells[c] == 0 || t->cells[c] == 100) << c;
  ASSERT_EQ(shading->CalcObjectShadingTable(floor, tables, kAccuracyMedium), 1);
  const ShadingTable* fine = tables.Table(model.GetObjectShadingMask(floor));
  bool partial = false;
  for (int c = 0; c < kShadingCells; ++c) partial |= fine->cells[c] > 0 && fine->cells[c] < 100;
  EXPECT_TRUE(partial);
}

TEST_F(ObjectShadingTest, OpenLinesGetNoTable) {
  const int line = raytest::AddObjectWithNodes(model, zone, kLineType, 0, {{0, 0, 0}, {1000, 0, 0}});
  model.objects[line].shadingMask = 3;
  ShadingTableSet tables;
  EXPECT_EQ(shading->CalcObjectShadingTable(line, tables, kAccuracyMedium), 1);
  EXPECT_EQ(model.GetObjectShadingMask(line), -1);
  EXPECT_EQ(tables.Count(), 0);
  EXPECT_EQ(shading->CalcObjectShadingTable(99, tables, kAccuracyMedium), 0);
}

TEST_F(ObjectShadingTest, EscStoresNoTable) {
  const int floor = Floor();
  AddRectangle(model, zone, kWall, 0, 3000.0f, 1200, 1200, 1900, 1900);
  ShadingTableSet tables;
  tables.AddTable(-1);
  model.objects[floor].shadingMask = -1;
  int polls = 0;
  shading->SetAbortPoll([&] { return ++polls == 3 ? 1 : 0; });
  EXPECT_EQ(shading->CalcObjectShadingTable(floor, tables, kAccuracyMedium), 0);
  EXPECT_EQ(tables.Count(), 1);
  EXPECT_EQ(model.GetObjectShadingMask(floor), -1);
  polls = 0;
  EXPECT_EQ(shading->CalcShadingTables({floor}, tables, kAccuracyMedium), 1);  // one batch, then the poll
  polls = 0;
  shading->SetAbortPoll([] { return 1; });
  const int before = tables.Count();
  EXPECT_EQ(shading->CalcShadingTables({floor, floor}, tables, kAccuracyMedium), 0);
  EXPECT_EQ(tables.Count(), before);
}

// The index and the walk, and a parallel and a serial run, give the same
// tables on seeded random scenes.
TEST_F(ObjectShadingTest, IndexedAndBruteForceSerialAndParallelAgree) {
  for (std::uint32_t seed : {11u, 29u}) {
    raytest::BuildRandomModel(model, 100, seed, 20000.0f);
    for (int k = 0; k < model.GetObjectCount(); k += 5) model.objects[k].material = (k % 3 == 0) ? 1 : 0;
    model.options2 |= kOption2BothSides;
    std::vector<int> objects;
    for (int k = 0; k < model.GetObjectCount() && objects.size() < 4; k += 7) objects.push_back(k);
    auto run = [&](CandidateSearch search, bool parallel) {
      shading->SetCandidateSearch(search);
      shading->SetParallel(parallel);
      ShadingTableSet tables;
      EXPECT_EQ(shading->CalcShadingTables(objects, tables, kAccuracyMedium), 1);
      std::vector<std::uint8_t> bytes(std::size_t(tables.Count()) * sizeof(ShadingTable));
      for (int i = 0; i < tables.Count(); ++i) std::memcpy(&bytes[std::size_t(i) * 332], tables.Table(i), 332);
      return bytes;
    };
    const auto reference = run(CandidateSearch::kBruteForce, false);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(run(CandidateSearch::kIndexed, true), reference) << seed;
    EXPECT_EQ(run(CandidateSearch::kIndexed, false), reference) << seed;
    // Something is shaded, so the comparison means something.
    int shaded = 0;
    for (std::size_t i = 0; i < reference.size(); i += 332)
      for (int c = 0; c < 324; ++c) shaded += reference[i + std::size_t(c)] != 0;
    EXPECT_GT(shaded, 20) << seed;
    // One table at a time gives the same cells as the batch.
    shading->SetCandidateSearch(CandidateSearch::kIndexed);
    shading->SetParallel(true);
    ShadingTableSet single;
    ASSERT_EQ(shading->CalcObjectShadingTable(objects[0], single, kAccuracyMedium), 1);
    EXPECT_EQ(std::memcmp(single.Table(0), reference.data(), 332), 0);
  }
}

TEST_F(ObjectShadingTest, PointSkyGridUnderACanopy) {
  // A canopy 3 m above the point, 20 m wide: high sky cells are shaded,
  // those near the horizon are not.
  const int canopy = AddRectangle(model, zone, kRoof, 0, 3000.0f, -10000, -10000, 10000, 10000);
  model.objects[canopy].tags |= kTagRayTarget;
  SunPathDiagram diagram;
  diagram.rows = 18;
  diagram.columns = 72;
  diagram.gridObject = 4;
  ASSERT_EQ(shading->CalcPointSkyShading(Vector3D(0, 0, 0), diagram, 0), 1);
  EXPECT_EQ(diagram.gridObject, -1);
  for (int j = 0; j < 72; ++j) {
    EXPECT_EQ(diagram.skyGrid[17][j], 100);
    EXPECT_EQ(diagram.skyGrid[0][j], 0);
  }
  // Glass lets its share through, less for dirty windows.
  model.objects[canopy].type = kWindow;
  model.objects[canopy].material = 1;
  ASSERT_EQ(shading->CalcPointSkyShading(Vector3D(0, 0, 0), diagram, 0), 1);
  EXPECT_EQ(diagram.skyGrid[17][0], 60);
  ASSERT_EQ(shading->CalcPointSkyShading(Vector3D(0, 0, 0), diagram, 2), 1);
  EXPECT_EQ(diagram.skyGrid[17][0], 70);  // 1 - 0.4 x 0.75
  shading->SetAbortPoll([] { return 1; });
  EXPECT_EQ(shading->CalcPointSkyShading(Vector3D(0, 0, 0), diagram, 0), 0);
  EXPECT_FALSE(diagram.flags & kSunPathCalculated);
}

TEST_F(ObjectShadingTest, SurfaceSkyGridResamplesIntoItsTable) {
  const int floor = Floor();
  AddRectangle(model, zone, kWall, 0, 3000.0f, -20000, -20000, 20000, 20000);
  ShadingTableSet tables;
  ASSERT_EQ(shading->CalcObjectShadingTable(floor, tables, kAccuracyMedium), 1);
  const int index = model.GetObjectShadingMask(floor);
  tables.Table(index)->summary = 55;
  SunPathDiagram diagram;
  diagram.SetGridSteps(5.0f, 5.0f);  // 72 x 18
  ASSERT_EQ(shading->CalcObjectSkyShading(floor, diagram, tables, kAccuracyMedium, true), 1);
  EXPECT_EQ(diagram.gridObject, floor);
  EXPECT_TRUE(diagram.flags & kSunPathCalculated);
  EXPECT_EQ(diagram.skyGrid[17][0], 100);
  const ShadingTable* t = tables.Table(index);
  EXPECT_EQ(t->cells[8 * 36], 100);
  EXPECT_EQ(t->summary, 55);  // kept
  // An abort leaves the table and marks the grid as holding no result.
  const ShadingTable before = *t;
  shading->SetAbortPoll([] { return 1; });
  EXPECT_EQ(shading->CalcObjectSkyShading(floor, diagram, tables, kAccuracyMedium, false), 0);
  EXPECT_EQ(diagram.gridObject, -1);
  EXPECT_FALSE(diagram.flags & kSunPathCalculated);
  EXPECT_EQ(std::memcmp(tables.Table(index), &before, sizeof before), 0);
}

class IncidentSolarTest : public ObjectShadingTest {
 protected:
  void SetUp() override {
    ObjectShadingTest::SetUp();
    climate = std::make_unique<LocationData>();
    for (int d = 0; d < 365; ++d)
      for (int h = 0; h < 24; ++h) {
        climate->hourly[d][h].slot[kSlotDiffuse] = 100;
        climate->hourly[d][h].slot[kSlotDirect] = 400;
      }
    site.SetLocation(0.9f, 0.0f, 0.0f);  // about 51.6 N
  }
  std::unique_ptr<LocationData> climate;
  SunPositionClass site;
};

TEST_F(IncidentSolarTest, HorizontalRoofGetsTheWholeSkyAndNoGround) {
  const int floor = Floor();
  float hourly[24];
  ShadingTableSet tables;
  const int total = shading->CalcDailyIncidentSolar(floor, 21, 5, site, *climate, tables, hourly);
  SunPositionClass sun;
  int dom = 21, mon = 5;
  sun.CopyFrom(site, SunPositionClass::DateToDayOfYear(&dom, &mon));
  double sum = 0;
  for (int h = 0; h < 24; ++h) {
    const bool daylit = h >= int(sun.sunrise + 0.5f) && h < int(sun.sunset + 0.5f);
    if (!daylit) {
      EXPECT_EQ(hourly[h], 0.0f) << h;
      continue;
    }
    sun.SetHour(float(h) + 0.5f);  // the middle of the climate's hour
    const float expected = 100.0f + 400.0f * std::max(0.0f, std::sin(sun.altitude));
    EXPECT_NEAR(hourly[h], expected, 1.0f) << h;
    sum += hourly[h];
  }
  EXPECT_EQ(total, int(sum));
}

TEST_F(IncidentSolarTest, SunBehindAWallAddsNoNegativeBeam) {
  // A wall facing north (normal -y... whichever way it faces, the hours when
  // the sun is behind it give sky and ground only).
  const int wall = AddRectangle(model, zone, kWall, 2, 0.0f, 0, 0, 2000, 2000);
  float hourly[24];
  ShadingTableSet tables;
  shading->CalcDailyIncidentSolar(wall, 21, 11, site, *climate, tables, hourly);
  // Half the sky and the ground's 0.2 of the global horizontal radiation
  // over half the view: at least its diffuse part, the sun on the horizon.
  const float diffuseOnly = 100.0f * 0.5f + 100.0f * 0.2f * 0.5f;
  for (int h = 0; h < 24; ++h)
    if (hourly[h] != 0.0f) {
      EXPECT_GE(hourly[h], diffuseOnly - 0.01f) << h;
    }
}

TEST_F(IncidentSolarTest, AnOpenWallsTableTakesNothingFromItsLight) {
  // An open wall's summary is half the sky's light (the half it faces); the
  // tilt factor already gives that half, so the day is the same as without
  // a table, not a quarter of the diffuse light.
  const int wall = AddRectangle(model, zone, kWall, 2, 0.0f, 0, 0, 2000, 2000);
  float without[24], with[24];
  ShadingTableSet none;
  const int open = shading->CalcDailyIncidentSolar(wall, 21, 11, site, *climate, none, without);
  ShadingTableSet tables;
  const int index = tables.AddTable(wall);
  ShadingTable* t = tables.Table(index);
  t->summary = std::int8_t(TableSkySummary(t->cells, FrontNormal(model.objects[wall])));
  EXPECT_EQ(t->summary, 50);
  model.objects[wall].shadingMask = index;
  EXPECT_EQ(shading->CalcDailyIncidentSolar(wall, 21, 11, site, *climate, tables, with), open);
  for (int h = 0; h < 24; ++h) EXPECT_NEAR(with[h], without[h], 1e-3f) << h;
}

TEST_F(IncidentSolarTest, DiffuseLightTakesTheSummaryWeighedBySolidAngle) {
  // Diffuse light only, and a roof whose table shades everything below 30
  // degrees as a continuous horizon would: the summary is cos^2 30 = 75 %
  // of the sky's light (a plain mean of the cells would say 66 %), and the
  // roof gets 3/4 of the diffuse light in every daylit hour.
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) climate->hourly[d][h].slot[kSlotDirect] = 0;
  const int floor = Floor();
  ShadingTableSet tables;
  const int index = tables.AddTable(floor);
  ShadingTable* t = tables.Table(index);
  for (int j = 0; j < 3 * 36; ++j) t->cells[j] = 100;
  t->summary = std::int8_t(TableSkySummary(t->cells, Vector3D(0, 0, 1)));
  EXPECT_EQ(t->summary, 75);
  model.objects[floor].shadingMask = index;
  float hourly[24];
  shading->CalcDailyIncidentSolar(floor, 21, 5, site, *climate, tables, hourly);
  int lit = 0;
  for (int h = 0; h < 24; ++h)
    if (hourly[h] != 0.0f) {
      EXPECT_NEAR(hourly[h], 75.0f, 1e-3f) << h;
      ++lit;
    }
  EXPECT_GT(lit, 12);
}

TEST_F(ObjectShadingTest, ACalculatedTableSummarisesTheSkyByItsLightOnTheSurface) {
  // A roof with a long low wall beside it: the summary is the weighted share of the
  // table's own cells, not their plain mean (the block hides low sky, which
  // sends little light onto a roof).
  const int floor = Floor();
  raytest::AddBox(model, zone, Vector3D(-20000.0f, 4000.0f, 0.0f), Vector3D(20000.0f, 5000.0f, 1000.0f));
  ShadingTableSet tables;
  ASSERT_EQ(shading->CalcObjectShadingTable(floor, tables, kAccuracyMedium), 1);
  const ShadingTable* t = tables.Table(model.GetObjectShadingMask(floor));
  ASSERT_NE(t, nullptr);
  int visible = 0;
  for (int c = 0; c < kShadingCells; ++c)
    if (t->cells[c] >= 0) visible += 100 - t->cells[c];
  const int plain = int(double(visible) / (100.0 * kShadingCells) * 100.0);
  EXPECT_EQ(t->summary, TableSkySummary(t->cells, Vector3D(0, 0, 1)));
  EXPECT_LT(t->summary, 100);
  EXPECT_GT(t->summary, plain);
}

TEST_F(IncidentSolarTest, AbsurdClimateGivesNoDailyTotal) {
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) climate->hourly[d][h].slot[kSlotDiffuse] = 30000;
  const int floor = Floor();
  float hourly[24];
  ShadingTableSet tables;
  // 30000 W/m2 of sky all day is past any surface's day total (20000): 0.
  EXPECT_EQ(shading->CalcDailyIncidentSolar(floor, 21, 5, site, *climate, tables, hourly), 0);
  EXPECT_GT(hourly[12], 20000.0f);  // the hours keep their values
}

}  // namespace
