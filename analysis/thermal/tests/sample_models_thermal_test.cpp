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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// The hall's year as the results window gives it ("Monthly Loads/Discomfort",
// the hall's PER M2 row: the twelve months' loads over its 96 m2 of floor),
// against an hourly steady-state estimate worked here from the weather
// file's bytes and the hall's stored data, sharing nothing of the engine.
//
// The estimate, for every hour the hall's plant runs (hour h, from h:00 to
// h+1:00, is on when start < h <= stop as the zone keeps its hours:
// weekdays 18-23, weekends 9-23; 1 January is a Monday):
//   inputs   from the file's bytes: the signature (16 bytes), the two names
//            (2 x 32), then 365 x 24 hour records of eight little-endian
//            int16 (dry bulb 0.1 degC, -, wind 0.1 km/h, -, diffuse
//            horizontal W/m2, direct normal W/m2, -, -); latitude at byte
//            16 + 141576, longitude at 16 + 141568, time-zone meridian at
//            16 + 141572 (floats).
//   fabric   to the hour's outdoor air, by hand from the 12 x 8 x 4.5 m box:
//            roof 12 x 8 = 96 m2; walls south 12 x 4.5 - 2 x 3 x 1.8 =
//            43.2, north 12 x 4.5 - 3 x 1.6 = 49.2, west 8 x 4.5 = 36, east
//            above the 3 m foyer 8 x 1.5 = 12, 140.4 m2; glazing 15.6 m2:
//            UA = 0.46 x 96 + 1.5 x 140.4 + 3.2 x 15.6 = 304.68 W/K (the
//            library's U-values of the tiled roof, the cavity wall and the
//            double glazing).
//   air      0.33 x N x V, V = 432 m3, N = the stored 0.5 air changes of
//            infiltration plus the stored wind-driven 0.25 per sqrt(m/s) of
//            the hour's wind (m/s itself below 1 m/s), doubled for the
//            hall's two-sided exposure and times 0.58 for its city terrain.
//   ground   the 12 x 8 m slab, 0.88 x 96 W/K, to the year's mean outdoor
//            temperature.
//   gains    70 W a seated person: 30 people Monday to Thursday 19-21, 96
//            on Friday 19-23, 48 on Saturday 14-17 and 120 19-23, 60 on
//            Sunday 10-13 (the stored occupancy schedule, checked below);
//            5 W/m2 x 96 m2 of lights and equipment while in use.
//   sun      crudely: the hour's beam on each face from a textbook sun
//            position (Cooper's declination, the equation of time, the
//            middle of the hour); on a vertical face also half the diffuse
//            sky and half of 0.2 of the global reflected by the ground.
//            Through the glass at the hour, times its shading coefficient
//            0.81; on the opaque fabric (sol-air: absorption x 0.06 m2K/W
//            for walls, 0.04 for the roof, x U x A) as the day's mean, as
//            heavy fabric (the walls' decrement 0.44, lag 7 h) gives the
//            day's sun back evened out.
//   balance  the hall floats between its set points, 18 and 26 degC; with t
//            the hour's outdoor temperature, tg the year's mean and G the
//            slab's 0.88 x 96 = 84.48 W/K:
//              heating (UA + air) x (18 - t) + G x (18 - tg) - gains,
//              when positive; else
//              cooling gains - (UA + air) x (26 - t) - G x (26 - tg),
//              when positive; summed in Wh over the year.
//   left out the foyer wall (24 m2; both zones at 18 degC in the heating
//            hours), and the warmth of the day held in the fabric into the
//            evening-only plant hours, which an hourly steady state cannot
//            see.
// The estimate gives 36.8 kWh/m2 of heating and 38.0 of cooling. Other
// crude treatments of the heavy fabric move it from 32.9 / 34.6 (the walls
// answering to the outdoor temperature seven hours earlier, damped by 0.44
// about the mean) to 44.8 / 43.0 (the sun on the opaque fabric at the hour),
// and the day's warmth left out lowers the heating a dynamic method finds,
// so the program is held within a quarter of the estimate: heating 27.6 to
// 46.0, cooling 28.5 to 47.5. That rejects the 63 kWh/m2 of cooling (two
// thirds over the estimate) plainly, and the 24.7 of heating (a third under)
// only narrowly: the program's 28.15 lies near the band's lower edge, and an
// estimate this crude cannot tell 28 from 25 with confidence.
TEST(SampleHall, ItsYearPerSquareMetreAgreesWithAnHourlySteadyStateEstimate) {
  ThermalScene s;
  ASSERT_TRUE(ReadSample(s, s.sun, "community_hall.olx"));
  ASSERT_TRUE(s.LoadSampleWeather());
  ASSERT_EQ(s.Adjacencies(), 1);
  const int hall = 1;
  ZoneData& zone = s.model.zones[hall];
  ASSERT_STREQ(zone.name, "Hall");
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  double heating = 0.0, cooling = 0.0;
  for (int month = 0; month < 12; ++month) heating += zone.heating[month], cooling += zone.cooling[month];
  const double floor = zone.values[kValueFloorArea];
  ASSERT_NEAR(floor, 96.0, 0.01);
  const double programHeating = heating * 0.001 / floor, programCooling = cooling * 0.001 / floor;

  // The stored inputs the estimate takes.
  const auto property = [&](const char* element, int index) {
    const int e = s.elements->FindElement(element);
    EXPECT_TRUE(s.elements->IsValidIndex(e)) << element;
    return double(s.elements->GetElementProperty(e, index));
  };
  const double uRoof = property("TiledRoof_Insulated", ElementProp::kUValue);
  const double uWall = property("BrickCavity_Plastered", ElementProp::kUValue);
  const double uGlass = property("DoubleGlazed_AluminiumFrame", ElementProp::kUValue);
  const double uSlab = property("ConcreteSlab_OnGround", ElementProp::kUValue);
  const double aRoof = property("TiledRoof_Insulated", ElementProp::kSolarAbsorption);
  const double aWall = property("BrickCavity_Plastered", ElementProp::kSolarAbsorption);
  const double shading = property("DoubleGlazed_AluminiumFrame", ElementProp::kShadingCoefficient);
  const double south = 12.0 * 4.5 - 2.0 * 3.0 * 1.8, north = 12.0 * 4.5 - 3.0 * 1.6, west = 8.0 * 4.5, east = 8.0 * 1.5,
               roof = 12.0 * 8.0, glassSouth = 2.0 * 3.0 * 1.8, glassNorth = 3.0 * 1.6;
  const double ua = uRoof * roof + uWall * (south + north + west + east) + uGlass * (glassSouth + glassNorth);
  EXPECT_NEAR(ua, 304.68, 0.01);
  EXPECT_NEAR(zone.values[kValueUATotal], ua, 0.05);
  const double volume = zone.values[kValueVolume];
  ASSERT_NEAR(volume, 432.0, 0.01);
  const double infiltration = zone.values[kValueInfiltration], windChanges = zone.values[kZoneVentilation];
  ASSERT_NEAR(infiltration, 0.5, 1e-6);
  ASSERT_NEAR(windChanges, 0.25, 1e-6);
  ASSERT_TRUE(zone.flags & kZoneDoubleWind);
  ASSERT_EQ(s.model.terrainClass, 3);  // city
  const double lower = zone.values[kValueComfortLower], upper = zone.values[kValueComfortUpper];
  ASSERT_EQ(lower, 18.0);
  ASSERT_EQ(upper, 26.0);
  ASSERT_EQ(zone.systemType, kSystemFullAirConditioning);
  ASSERT_EQ(zone.occupantActivity, 0);  // seated
  const double lights = zone.values[kValueSensibleGains] * floor;
  ASSERT_NEAR(lights, 480.0, 0.01);
  // The people in the hall by day of the week (from Monday) and hour.
  const auto booked = [](int weekday, int hour) {
    if (weekday <= 3) return hour >= 19 && hour < 21 ? 30.0 : 0.0;
    if (weekday == 4) return hour >= 19 && hour < 23 ? 96.0 : 0.0;
    if (weekday == 5) return hour >= 14 && hour < 17 ? 48.0 : (hour >= 19 && hour < 23 ? 120.0 : 0.0);
    return hour >= 10 && hour < 13 ? 60.0 : 0.0;
  };
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) {
      ASSERT_NEAR(zone.occupants * s.schedules.GetValue(zone.occupantSchedule, d, h, 0.0f), booked(d % 7, h), 0.01)
          << d << " " << h;
      ASSERT_EQ(s.schedules.GetValue(zone.sensibleSchedule, d, h, 0.0f), booked(d % 7, h) > 0.0 ? 1.0f : 0.0f);
    }
  const auto plant = [&](int weekday, int hour) {
    const int start = weekday <= 4 ? zone.systemWeekdayStart : zone.systemWeekendStart;
    const int stop = weekday <= 4 ? zone.systemWeekdayStop : zone.systemWeekendStop;
    return hour > start && hour <= stop;
  };
  ASSERT_EQ(zone.systemWeekdayStart, 18);
  ASSERT_EQ(zone.systemWeekendStart, 9);

  // The weather file, from its bytes.
  QFile file(QString::fromStdString(olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_EQ(bytes.size(), 141608);
  ASSERT_EQ(std::memcmp(bytes.constData(), "tev_WEA_ver1.10", 16), 0);
  const auto int16At = [&](int at) {
    return double(
        std::int16_t(std::uint16_t(std::uint8_t(bytes[at])) | std::uint16_t(std::uint8_t(bytes[at + 1])) << 8));
  };
  const auto floatAt = [&](int at) {
    float v;
    std::memcpy(&v, bytes.constData() + at, 4);
    return double(v);
  };
  const double longitude = floatAt(16 + 141568), meridian = floatAt(16 + 141572), latitude = floatAt(16 + 141576);
  struct Hour {
    double t, wind, diffuse, direct;
  };
  std::vector<Hour> year(365 * 24);
  double annual = 0.0;
  for (int i = 0; i < 365 * 24; ++i) {
    const int at = 80 + i * 16;
    year[std::size_t(i)] = {int16At(at) * 0.1, int16At(at + 4) * 0.1 / 3.6, int16At(at + 8), int16At(at + 10)};
    annual += year[std::size_t(i)].t / (365 * 24);
  }

  // The hour's sun on the four vertical faces and on the roof, W/m2.
  const double pi = 3.14159265358979, rad = pi / 180.0, phi = latitude * rad;
  struct Sun {
    double face[4], roof;  // south, north, east, west
  };
  const auto sunOn = [&](int d, int h) {
    Sun out{};
    const Hour& r = year[std::size_t(d * 24 + h)];
    const double n = d + 1, declination = 23.45 * rad * std::sin(2.0 * pi * (284.0 + n) / 365.0);
    const double B = 2.0 * pi * (n - 81.0) / 364.0;
    const double equation = 9.87 * std::sin(2.0 * B) - 7.53 * std::cos(B) - 1.5 * std::sin(B);  // minutes
    const double solarTime = h + 0.5 + (4.0 * (longitude - meridian) + equation) / 60.0;
    const double w = (solarTime - 12.0) * 15.0 * rad;
    const double sinAltitude =
        std::sin(phi) * std::sin(declination) + std::cos(phi) * std::cos(declination) * std::cos(w);
    if (sinAltitude <= 0.0) return out;
    const double global = r.direct * sinAltitude + r.diffuse;
    const double towardsSouth =
        std::cos(declination) * std::sin(phi) * std::cos(w) - std::sin(declination) * std::cos(phi);
    const double towardsWest = std::cos(declination) * std::sin(w);
    const double cosines[4] = {towardsSouth, -towardsSouth, -towardsWest, towardsWest};
    for (int f = 0; f < 4; ++f)
      out.face[f] = r.direct * std::max(0.0, cosines[f]) + 0.5 * r.diffuse + 0.5 * 0.2 * global;
    out.roof = global;
    return out;
  };

  double estimateHeating = 0.0, estimateCooling = 0.0;  // Wh
  for (int d = 0; d < 365; ++d) {
    // The day's mean sun on the opaque fabric, W.
    double opaqueSun = 0.0;
    for (int h = 0; h < 24; ++h) {
      const Sun sun = sunOn(d, h);
      opaqueSun += (aWall * 0.06 * uWall *
                        (south * sun.face[0] + north * sun.face[1] + east * sun.face[2] + west * sun.face[3]) +
                    aRoof * 0.04 * uRoof * roof * sun.roof) /
                   24.0;
    }
    const int weekday = d % 7;
    for (int h = 0; h < 24; ++h) {
      if (!plant(weekday, h)) continue;
      const Hour& r = year[std::size_t(d * 24 + h)];
      const double v = r.wind > 1.0 ? std::sqrt(r.wind) : r.wind;
      const double air = 0.33 * (infiltration + 2.0 * 0.58 * windChanges * v) * volume;
      const Sun sun = sunOn(d, h);
      const double people = booked(weekday, h);
      const double gains = 70.0 * people + (people > 0.0 ? lights : 0.0) +
                           shading * (glassSouth * sun.face[0] + glassNorth * sun.face[1]) + opaqueSun;
      const double ground = uSlab * roof;
      const double toHeat = (ua + air) * (lower - r.t) + ground * (lower - annual) - gains;
      const double toCool = gains - (ua + air) * (upper - r.t) - ground * (upper - annual);
      if (toHeat > 0.0)
        estimateHeating += toHeat;
      else if (toCool > 0.0)
        estimateCooling += toCool;
    }
  }
  estimateHeating *= 0.001 / floor;
  estimateCooling *= 0.001 / floor;
  EXPECT_NEAR(programHeating, estimateHeating, 0.25 * estimateHeating)
      << "program " << programHeating << " kWh/m2, estimate " << estimateHeating;
  EXPECT_NEAR(programCooling, estimateCooling, 0.25 * estimateCooling)
      << "program " << programCooling << " kWh/m2, estimate " << estimateCooling;
}

}  // namespace
