// The thermal paths of the shipped sample models, each read from a copy.
//
// The ceilings under a roof space face the roof space, not the outside air:
// the sample house (data/samples/small_house.olx), read from a copy, its
// three rooms heated to 20 degC all day under a gable roof space that runs
// free, -5 degC outside all year, no air change and no gains.
//
// The roof space has no floor of its own: the rooms' ceilings (6 x 5, 4 x 5
// and 10 x 4 m, 90 m2 at 2.7 m) close it, so nothing of it lies in their
// plane and the adjacency data gives them no contact. Its own fabric: two
// slopes of 10.6 m by the hypotenuse of 4.8 and 1.8 m (5.126 m) and two
// gable triangles of 9.6 x 1.8 / 2 m. By hand, with the library's U-values
// of the sample's elements:
//   roof space  G = U_roof x 108.68 + U_gable x 17.28
//               T = (G x (-5) + U_ceiling x 90 x 20) / (G + U_ceiling x 90)
//   living room its ceiling U_ceiling x 30 x (20 - T) to the roof space,
//               its floor U_floor x 30 x 25 to the ground, nothing through
//               the walls to the other rooms (all at 20 degC).
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <cstring>
#include <string>

#include "analysis/thermal/sap_worksheet.h"
#include "analysis/thermal/tests/support/thermal_scene.h"
#include "analysis/thermal/zone_solution.h"
#include "model/model_file.h"
#include "testing/test_folder.h"

using namespace thermaltest;

namespace {

constexpr float kCeilings[3] = {30.0f, 20.0f, 40.0f};  // living, kitchen, bedroom (m2)
constexpr float kSlopes = 2.0f * 10.6f * 5.1264022f;  // 108.68 m2
constexpr float kGables = 2.0f * 0.5f * 9.6f * 1.8f;  // 17.28 m2

// Reads a copy of the sample into the scene; the engine's side files go
// beside the copy.
::testing::AssertionResult ReadSample(ThermalScene& s, SunPositionClass& sun, const std::string& name) {
  const std::string copy = olx::testing::TestFolder() + "/" + name;
  QFile::remove(QString::fromStdString(copy));
  if (!QFile::copy(QString::fromStdString(olx::testing::SourceDir() + "/data/samples/" + name),
                   QString::fromStdString(copy)))
    return ::testing::AssertionFailure() << "cannot copy " << name;
  ModelProject project;
  project.model = &s.model;
  project.elements = s.elements.get();
  project.schedules = &s.schedules;
  project.sun = &sun;
  if (ReadModelFile(project, copy) != 1) return ::testing::AssertionFailure() << "cannot read " << copy;
  s.engine.links.modelPath = copy;
  return ::testing::AssertionSuccess();
}

// The zone heated to 20 degC all day (heating only), no air change, no gains.
void HeatAllDay(ZoneData& zone) {
  zone.flags |= kZoneThermal;
  zone.values[kValueInfiltration] = 0.0f;
  zone.values[7] = 0.0f;
  zone.values[kValueSensibleGains] = 0.0f;
  zone.occupants = 0;
  zone.systemType = kSystemHeatingOnly;
  zone.systemWeekdayStart = zone.systemWeekendStart = 0;
  zone.systemWeekdayStop = zone.systemWeekendStop = 24;
  zone.values[kValueComfortLower] = 20.0f;
  zone.values[kValueComfortUpper] = 26.0f;
}

class RoofSpaceHouse : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadSample(s, sun, "small_house.olx"));
    ASSERT_EQ(s.model.GetZoneCount(), 6);
    ASSERT_STREQ(s.model.zones[4].name, "Roof space");
    for (int z = 1; z <= 4; ++z) HeatAllDay(s.model.zones[z]);
    s.model.zones[4].systemType = kSystemNone;  // the roof space runs free
    s.SetConstantClimate(-5.0f);
    s.model.options2 |= kOpt2InterZonalGains;
    s.model.options2 &= ~(kOpt2SolarRadiation | kOpt2Overshadowing);
    ASSERT_EQ(s.Adjacencies(), 1);
    s.climate->SetGraphDay(20);
  }
  // The U-value of the element of the zone's objects of the type.
  float U(int zone, int type) const {
    for (int k = 0; k < s.model.GetObjectCount(); ++k)
      if (s.model.objects[k].zone == zone && s.model.objects[k].type == type)
        return s.elements->GetElementProperty(s.model.objects[k].material, ElementProp::kUValue);
    return -1.0f;
  }
  ThermalScene s;
  SunPositionClass sun;
};

TEST_F(RoofSpaceHouse, TheCeilingsFaceTheRoofSpaceInTheHourlyCalculation) {
  const int living = 1, roofSpace = 4;
  const float uCeiling = U(living, kCeiling), uFloor = U(living, kFloor);
  const float uRoof = U(roofSpace, kRoof), uGable = U(roofSpace, kWall);
  ASSERT_GT(uCeiling, 0.0f);
  ASSERT_GT(uRoof, 0.0f);
  for (int z = 2; z <= 3; ++z) ASSERT_EQ(U(z, kCeiling), uCeiling);
  const float ceilings = kCeilings[0] + kCeilings[1] + kCeilings[2];
  const float G = uRoof * kSlopes + uGable * kGables;
  const float roof = (G * -5.0f + uCeiling * ceilings * 20.0f) / (G + uCeiling * ceilings);

  // The daily temperatures: the roof space warmed by the rooms below it.
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  for (int h : {0, 12, 23}) EXPECT_NEAR(s.model.zones[roofSpace].temperature[h], roof, 0.2f) << "hour " << h;
  const float intoRoof = uCeiling * ceilings * (20.0f - roof);
  EXPECT_NEAR(s.engine.results[std::size_t(roofSpace)].interZonal[12], intoRoof, intoRoof * 0.02f);

  // The living room's gains: the ceiling is no longer fabric to the outside
  // air; it loses to the roof space, and the floor to the ground.
  s.engine.selectedZone = living;
  ASSERT_EQ(s.engine.CalcDailyGains(kGraphHourlyGains), 1);
  const float outsideUA = s.model.zones[living].values[kValueUATotal] - uCeiling * kCeilings[0];
  const float interZonal = -uCeiling * kCeilings[0] * (20.0f - roof) - uFloor * 30.0f * 25.0f;
  EXPECT_NEAR(s.engine.graph->rows[1][12], -outsideUA * 25.0f, outsideUA * 25.0f * 0.02f);
  EXPECT_NEAR(s.engine.graph->rows[6][12], interZonal, -interZonal * 0.02f);
  const float load = -outsideUA * 25.0f + interZonal;
  EXPECT_NEAR(s.engine.graph->rows[0][12], load, -load * 0.02f);
  // The monthly run takes the same hours.
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  EXPECT_NEAR(s.model.zones[living].heating[0], -744.0f * load, -744.0f * load * 0.02f);
}

// The SAP figures of the house as shipped: its floors (6 x 5, 4 x 5 and
// 10 x 4 m) lie on the ground and name no inside element of their own, so
// the buried part is of the floor's one element, the concrete slab on the
// ground the sample's library gives 0.88 W/m2K.
TEST_F(RoofSpaceHouse, SapGroundFloorsOfASingleElementTakeItsUValue) {
  int floors = 0;
  for (int k = 0; k < s.model.GetObjectCount(); ++k) {
    const ObjectData& d = s.model.objects[k];
    if (d.type != kFloor || d.zone < 1 || d.zone > 3) continue;
    ++floors;
    ASSERT_FALSE(s.elements->IsValidIndex(d.alternate)) << k;
    EXPECT_STREQ(s.elements->GetName(d.material), "ConcreteSlab_OnGround") << k;
  }
  ASSERT_EQ(floors, 3);
  const SapFigures f = ComputeSapFigures(s.model, *s.elements, s.schedules, sun);
  EXPECT_NEAR(f.groupArea[2], 30.0f + 20.0f + 40.0f, 0.05f);
  EXPECT_NEAR(f.groupU[2], 0.88f, 0.001f);
}

// The SAP internal gains are the zones' mean internal gains as the hourly
// calculation counts them, people included: three sedentary people (70 W
// each) in the living room all day, no other gain, over the four thermal
// zones: 3 x 70 / 4 = 52.5 W.
TEST_F(RoofSpaceHouse, SapInternalGainsCountThePeople) {
  s.model.zones[1].occupants = 3;
  s.model.zones[1].occupantActivity = 0;  // sedentary
  const SapFigures f = ComputeSapFigures(s.model, *s.elements, s.schedules, sun);
  EXPECT_NEAR(f.internalGain, 3.0f * 70.0f / 4.0f, 0.01f);
}

// The adjacency file keeps its records as before: the ceilings have no
// contact in it (the roof space is found by the hourly calculation), so
// what reads the file today reads the same.
TEST_F(RoofSpaceHouse, TheAdjacencyFileGivesTheCeilingsNoContact) {
  std::vector<AdjacencyRecord> records;
  ASSERT_TRUE(s.engine.ReadAdjacencyRecords(records));
  int surface = -1, ceilings = 0;
  for (const AdjacencyRecord& r : records) {
    if (r.kind == kAdjacencySurface) {
      surface = s.model.objects[r.object].type == kCeiling ? r.object : -1;
      ceilings += surface >= 0;
    } else {
      EXPECT_LT(surface, 0) << "a contact of ceiling " << surface;
    }
  }
  EXPECT_EQ(ceilings, 3);
  DaySolver solver(s.engine);
  ASSERT_EQ(solver.RoofSpaceLids().size(), 3u);
  float area = 0.0f;
  for (const auto& [object, zone] : solver.RoofSpaceLids()) {
    EXPECT_EQ(zone, 4);
    EXPECT_EQ(s.model.objects[object].type, kCeiling);
    EXPECT_EQ(solver.FacingOutside(object), 0.0f);
    area += s.model.objects[object].exposed;
  }
  EXPECT_NEAR(area, 90.0f, 0.05f);
}

// The community hall's floors have no alternate material: they meet the
// ground with their primary slab. Both zones heated to
// 20 degC all day at -5 degC outside (the ground at the year's mean, -5):
// the hall's 12 x 8 m slab loses U x 96 x 25, the foyer's 4 x 8 m
// U x 32 x 25; the wall between them carries nothing (both at 20 degC).
TEST(SampleHall, ItsFloorsLoseToTheGroundThroughTheirPrimarySlab) {
  ThermalScene s;
  SunPositionClass sun;
  ASSERT_TRUE(ReadSample(s, sun, "community_hall.olx"));
  ASSERT_GE(s.model.GetZoneCount(), 3);
  const int hall = 1, foyer = 2;
  for (int z : {hall, foyer}) HeatAllDay(s.model.zones[z]);
  float uSlab = -1.0f;
  for (int k = 0; k < s.model.GetObjectCount(); ++k) {
    const ObjectData& o = s.model.objects[k];
    if (o.zone == hall && o.type == kFloor) uSlab = s.elements->GetElementProperty(o.material, ElementProp::kUValue);
    if ((o.flags & kObjSurface) && o.type == kFloor) {
      EXPECT_LT(o.alternate, 0) << "floor " << k << " has an alternate";
    }
  }
  ASSERT_GT(uSlab, 0.0f);
  s.SetConstantClimate(-5.0f);
  s.model.options2 |= kOpt2InterZonalGains;
  s.model.options2 &= ~(kOpt2SolarRadiation | kOpt2Overshadowing);
  ASSERT_EQ(s.Adjacencies(), 1);
  s.climate->SetGraphDay(20);
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  const float hallGround = uSlab * 96.0f * 25.0f, foyerGround = uSlab * 32.0f * 25.0f;
  EXPECT_NEAR(s.engine.results[std::size_t(hall)].interZonal[12], -hallGround, hallGround * 0.02f);
  EXPECT_NEAR(s.engine.results[std::size_t(foyer)].interZonal[12], -foyerGround, foyerGround * 0.02f);
  // A year of it: every hour of January.
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  s.engine.selectedZone = hall;
  ASSERT_EQ(s.engine.CalcDailyGains(kGraphHourlyGains), 1);
  EXPECT_NEAR(s.engine.graph->rows[6][12], -hallGround, hallGround * 0.02f);
}

}  // namespace
