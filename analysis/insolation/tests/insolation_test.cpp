// Insolation on the grid and on surfaces: physics a solar engineer can check
// against the weather file (an open node receives the global horizontal
// radiation, a surface facing away from the sun no direct, an
// enclosed node nothing), the period rules, Esc, the refusals, and identical
// numbers serial or parallel, indexed or brute force.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <memory>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/insolation/insolation.h"
#include "analysis/insolation/tests/support/insolation_scene.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sun_path_diagram.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "common/weather_file.h"
#include "common/work_feedback.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

using namespace raytest;

namespace {


// The sample weather file: an EnergyPlus year for 45 N, 8 E saved as WEA.
const LocationData& SampleClimate() {
  static const std::unique_ptr<LocationData> climate = [] {
    auto c = std::make_unique<LocationData>();
    const WeatherFileResult r = ReadWeatherFile(std::string(ORIELUX_SOURCE_DATA_DIR) + "/samples/tmy_45_8.wea", *c);
    EXPECT_TRUE(r.Ok()) << r.reason;
    return c;
  }();
  return *climate;
}

// A column of the EnergyPlus file the sample was made from, by hour of the
// year (13 global horizontal, 14 direct normal, 15 diffuse horizontal
// radiation).
std::vector<float> EpwColumn(int column) {
  std::ifstream in(std::string(ORIELUX_SOURCE_DATA_DIR) + "/../tools/weather/tests/data/tmy_45.000_8.000_2005_2023.epw");
  std::vector<float> out;
  std::string line;
  for (int i = 0; i < 8 && std::getline(in, line); ++i) {
  }
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string f;
    for (int k = 0; k <= column && std::getline(fields, f, ','); ++k)
      if (k == column) out.push_back(std::stof(f));
  }
  return out;
}

struct Scene : InsolationScene {
  Scene() : InsolationScene(2, 2, 2) {
    zone = AddZone(model, "Room", kZoneThermal);
    const LocationData& cl = SampleClimate();
    site.SetLocation(cl.latitude * kRadiansPerDegreeF, cl.longitude * kRadiansPerDegreeF, cl.timeZoneMeridian * kRadiansPerDegreeF);
    t.grid.header.shownInViews = 1;
    t.grid.SetExtents(-1000, -1000, 0, 1000, 1000, 3000);
    t.grid.Resize(2, 2, 2);
    t.grid.SetPlanePosition(850);
    Wire(c);
    c.climate = &cl;  // the sample year, not the scene's empty one
    c.tables = &tables;
  }
  // A period of days of the year 1..365 (the settings hold them less one).
  void Days(int first, int last) {
    engine.settings.startDay = first - 1;
    engine.settings.stopDay = last - 1;
  }
  ShadingTableSet tables;
  InsolationContext c;
  int zone = 0;
};

// What an open grid node receives over a day of the weather file on its
// horizontal plane: the direct normal radiation of every hour times the sine
// of the sun's altitude at the hour's middle (when above the horizon), plus
// the diffuse horizontal.
double OpenPointOfDay(const SunPositionClass& site, const LocationData& cl, int dayOfYear) {
  SunPositionClass sun;
  sun.CopyFrom(site, dayOfYear);
  double sum = 0.0;
  for (int h = 0; h < 24; ++h) {
    sun.SetHour(float(h) + 0.5f);
    if (sun.altitude > 0.0f) sum += cl.GetDirectRadiation(dayOfYear - 1, h) * std::sin(double(sun.altitude));
    sum += cl.GetDiffuseRadiation(dayOfYear - 1, h);
  }
  return sum;
}

}  // namespace

TEST(InsolationPhysics, AnOpenNodeReceivesTheHorizontalDirectAndDiffuseOfEachDay) {
  Scene r;
  for (int day : {15, 100, 172, 290, 350}) {
    r.Days(day, day);
    ASSERT_EQ(CalcInsolation(r.c, kPeriodCustom), 1) << r.c.lastMessage;
    const double expected = OpenPointOfDay(r.site, SampleClimate(), day);
    EXPECT_GT(expected, 100.0) << day;
    for (const GridNode& n : r.t.grid.nodes) {
      EXPECT_NEAR(n.value[0], expected, expected * 1e-4) << day;
      EXPECT_NEAR(n.value[0], n.value[1] + n.value[2], 1e-2f);
      EXPECT_FLOAT_EQ(n.value[4], 100.0f);  // the whole sky seen
    }
  }
}

TEST(InsolationPhysics, TheYearOnAnOpenNodeMatchesTheMeasuredGlobalHorizontalColumn) {
  // The EnergyPlus file's own global horizontal column, summed over the
  // year, agrees with what an open node receives.
  const std::vector<float> ghi = EpwColumn(13);
  ASSERT_EQ(ghi.size(), 8760u);
  double measured = 0.0;
  for (size_t i = 0; i < ghi.size(); ++i) measured += ghi[i];
  Scene r;
  r.Days(1, 365);
  ASSERT_EQ(CalcInsolation(r.c, kPeriodFullYear), 1);
  const double computed = double(r.t.grid.nodes[0].value[0]) * 365.0;
  EXPECT_NEAR(computed / measured, 1.0, 0.03) << computed << " vs " << measured;
}

// A grid node receives on a horizontal plane, on a horizontal grid and on an
// upright one alike (as its diffuse and the grid's lighting do): 800 W/m2
// of direct normal radiation in the one hour whose middle has the sun
// nearest 30 degrees up gives a daily mean of 800 x sin(altitude) Wh/m2.
TEST(InsolationPhysics, AGridNodeTakesTheDirectRadiationOnAHorizontalPlaneOnEveryPlane) {
  for (int axis : {int(kPlaneXY), int(kPlaneXZ), int(kPlaneYZ)}) {
    Scene r;
    r.c.climate = r.climate.get();
    SunPositionClass sun;
    sun.CopyFrom(r.site, 172);
    int hour = 0;
    float nearest = 90.0f;
    for (int h = 0; h < 24; ++h) {
      sun.SetHour(float(h) + 0.5f);
      const float altitude = sun.altitude / kRadiansPerDegreeF;
      if (std::fabs(altitude - 30.0f) < nearest) nearest = std::fabs(altitude - 30.0f), hour = h;
    }
    ASSERT_LT(nearest, 6.0f);
    sun.SetHour(float(hour) + 0.5f);
    const float horizontal = 800.0f * std::sin(sun.altitude);
    r.climate->Hour(171, hour)->slot[kSlotDirect] = 800;
    r.t.grid.header.planeAxis = axis;
    ASSERT_EQ(r.t.grid.Resize(2, 2, 2), 1);
    r.t.grid.SetPlanePosition(500);
    r.Days(172, 172);
    ASSERT_EQ(CalcInsolation(r.c, kPeriodCustom), 1) << r.c.lastMessage;
    ASSERT_EQ(r.t.grid.nodes.size(), 4u);
    for (const GridNode& n : r.t.grid.nodes) {
      EXPECT_NEAR(n.value[1], horizontal, 0.01f) << "plane " << axis;  // direct
      EXPECT_NEAR(n.value[0], horizontal, 0.01f) << "plane " << axis;  // total: no diffuse this day
    }
  }
}

TEST(InsolationPhysics, ASurfaceFacingAwayFromTheSunGetsNoDirectRadiationAndNeverANegativeOne) {
  // Winter at 45 N: the sun never stands north of east-west, so a wall facing
  // north gets no direct radiation, and a wall facing south does.
  Scene r;
  r.t.grid.header.shownInViews = 0;
  r.engine.settings.flags = kInsolationDetailedShading;
  r.c.density = -1.0f;  // one sample point
  const int north = AddRectangle(r.model, r.zone, kWall, 2, 5000.0f, 0, 0, 3000, 3000);  // y = 5000 ...
  const int south = AddRectangle(r.model, r.zone, kWall, 2, -5000.0f, 0, 0, 3000, 3000);
  // Face the first one north (+y) and the second south (-y).
  auto faceAlong = [&](int o, float y) {
    if (r.model.objects[o].plane.Normal().y * y < 0) r.model.objects[o].flags ^= kObjReversed;
  };
  faceAlong(north, 1.0f);
  faceAlong(south, -1.0f);
  r.Days(335, 31);  // December and January: the period wraps the year
  ASSERT_EQ(CalcInsolation(r.c, kPeriodCustom), 1) << r.c.lastMessage;
  EXPECT_EQ(r.model.GetObjectValue(north, 5), 0.0f);
  EXPECT_GT(r.model.GetObjectValue(north, 6), 0.0f);  // sky diffuse still arrives
  EXPECT_GT(r.model.GetObjectValue(south, 5), 500.0f);
  EXPECT_EQ(r.model.valueChannelCodes[0], 10);
  // The instant: whatever the hour, a surface turned away from the sun gets no
  // direct radiation; the hour's values are never negative.
  SunHour h = CurrentHour(r.site, SampleClimate());
  h.direct = 800.0f;
  h.altitude = 30.0f;
  h.toSun = Vector3D(0.0f, std::cos(30.0f * kRadiansPerDegreeF), std::sin(30.0f * kRadiansPerDegreeF));
  const RadiationResult away = RadiationOfHour(SkyMask(), Vector3D(0, -1, 0), 0.5f, h);
  EXPECT_EQ(away.direct, 0.0f);
  const RadiationResult facing = RadiationOfHour(SkyMask(), Vector3D(0, 1, 0), 0.5f, h);
  EXPECT_NEAR(facing.direct, 800.0f * std::cos(30.0f * kRadiansPerDegreeF), 1e-2f);
}

TEST(InsolationPhysics, ACellBehindTheSurfaceLetsNoDirectRadiationThrough) {
  SkyMask mask = SkyMask::FromTable(std::vector<std::int8_t>(kShadingCells, -40).data());
  EXPECT_EQ(mask.Unshaded(0), 0.0f);
  SkyMask shaded = SkyMask::FromTable(std::vector<std::int8_t>(kShadingCells, 40).data());
  EXPECT_FLOAT_EQ(shaded.Unshaded(5), 0.6f);
  EXPECT_EQ(shaded.Unshaded(-1), 1.0f);
}

TEST(InsolationPhysics, AFullyEnclosedNodeReceivesNothing) {
  Scene r;
  AddBox(r.model, r.zone, Vector3D(-3000, -3000, 0), Vector3D(3000, 3000, 2700));
  r.Days(1, 365);
  ASSERT_EQ(CalcInsolation(r.c, kPeriodFullYear), 1);
  for (const GridNode& n : r.t.grid.nodes)
    for (int ch = 0; ch < 5; ++ch) EXPECT_EQ(n.value[ch], 0.0f) << ch;
}

TEST(InsolationPhysics, GlazingLetsItsShareThrough) {
  // A glazed roof of transparency 0.8 over the node: direct and diffuse are
  // both cut to that share (the sample windows are clean glass here).
  Scene r;
  r.engine.settings.windowCleanliness = 0;
  AddRectangle(r.model, r.zone, kRoof, 0, 2000.0f, -500000, -500000, 500000, 500000, kGlass);
  Scene open;
  r.Days(172, 172);
  open.Days(172, 172);
  ASSERT_EQ(CalcInsolation(r.c, kPeriodCustom), 1);
  ASSERT_EQ(CalcInsolation(open.c, kPeriodCustom), 1);
  const float share = r.t.grid.nodes[0].value[0] / open.t.grid.nodes[0].value[0];
  EXPECT_GT(share, 0.5f);
  EXPECT_LT(share, 0.95f);
}

namespace {

// The share of the sky's diffuse light a horizontal receiver gets behind a
// continuous horizon at elevation t: cos^2 t of the uniform sky,
// (28 - 12 sin^2 t - 16 sin^3 t) / 28 of the CIE overcast sky.
double HorizonShare(int skyModel, double t) {
  const double s = std::sin(t);
  return skyModel == 1 ? std::cos(t) * std::cos(t) : (28.0 - 12.0 * s * s - 16.0 * s * s * s) / 28.0;
}

// A ring of 72 walls far round the origin whose tops stand t above the
// plane z = 850 seen from its middle.
void AddHorizonRing(Model3DClass& m, int zone, double t) {
  const double radius = 200000.0, top = 850.0 + radius * std::tan(t);
  for (int k = 0; k < 72; ++k) {
    const double a0 = k * 5.0 * kRadiansPerDegreeF, a1 = (k + 1) * 5.0 * kRadiansPerDegreeF;
    const Vector3D p0(float(radius * std::cos(a0)), float(radius * std::sin(a0)), 0.0f);
    const Vector3D p1(float(radius * std::cos(a1)), float(radius * std::sin(a1)), 0.0f);
    AddSurface(m, zone, kWall, {p0, p1, {p1.x, p1.y, float(top)}, {p0.x, p0.y, float(top)}});
  }
}

}  // namespace

// The diffuse radiation on a grid node (a horizontal receiver) behind a
// continuous horizon: the sky cells weighted by solid angle, luminance and
// the sine of their elevation give the closed-form share, under both skies.
TEST(InsolationPhysics, ANodeBehindAContinuousHorizonGetsTheClosedFormShareOfTheDiffuse) {
  Scene open;
  open.Days(172, 172);
  ASSERT_EQ(CalcInsolation(open.c, kPeriodCustom), 1);
  const float openDiffuse = open.t.grid.nodes[0].value[2];
  ASSERT_GT(openDiffuse, 100.0f);
  for (int degrees : {10, 20, 40, 60})
    for (int sky : {0, 1}) {
      Scene r;
      AddHorizonRing(r.model, r.zone, degrees * kRadiansPerDegreeF);
      r.engine.settings.skyModel = sky;
      r.Days(172, 172);
      ASSERT_EQ(CalcInsolation(r.c, kPeriodCustom), 1);
      const double share = HorizonShare(sky, degrees * kRadiansPerDegreeF);
      for (const GridNode& n : r.t.grid.nodes) {
        EXPECT_NEAR(n.value[4], 100.0 * share, 0.01) << degrees << " degrees, sky " << sky;
        EXPECT_NEAR(n.value[2], openDiffuse * share, openDiffuse * 1e-4) << degrees << " degrees, sky " << sky;
      }
    }
}

// A lone vertical wall gets the sky's diffuse light by the cosine to its
// normal: half of the uniform sky's, 39.6 % of the overcast sky's (its
// vertical sky component), whether from a detailed sky grid or unshaded.
TEST(InsolationPhysics, AnOpenVerticalWallGetsItsVerticalShareOfTheDiffuse) {
  Scene open;
  open.Days(172, 172);
  ASSERT_EQ(CalcInsolation(open.c, kPeriodCustom), 1);
  const float openDiffuse = open.t.grid.nodes[0].value[2];
  for (int sky : {0, 1}) {
    Scene r;
    r.t.grid.header.shownInViews = 0;
    r.engine.settings.flags = kInsolationDetailedShading;
    r.engine.settings.skyModel = sky;
    r.c.density = -1.0f;  // one sample point
    const int wall = AddRectangle(r.model, r.zone, kWall, 2, 0.0f, 0, 0, 3000, 3000);
    r.Days(172, 172);
    ASSERT_EQ(CalcInsolation(r.c, kPeriodCustom), 1) << r.c.lastMessage;
    const double share = sky == 1 ? 0.5 : (3.14159265358979 / 6 + 4.0 / 9) / (7 * 3.14159265358979 / 9);
    EXPECT_NEAR(r.model.GetObjectValue(wall, 6), openDiffuse * share, openDiffuse * 2e-4) << "sky " << sky;
  }
}

TEST(InsolationPeriods, PresetsFollowTheHemisphere) {
  struct Case {
    int period;
    float latitude;
    int start, stop;  // 0..364
  } cases[] = {
      {kPeriodSummer, 51.0f, 151, 242},   // 1 June .. 31 August
      {kPeriodSummer, -33.0f, 334, 58},   // 1 December .. 28 February
      {kPeriodWinter, 51.0f, 334, 58},    // wraps over the new year
      {kPeriodWinter, 0.0f, 151, 242},    // the equator counts as south
      {kPeriodFullYear, 51.0f, 0, 364},
      {1, 51.0f, 31, 58},                 // February
      {11, -10.0f, 334, 364},
  };
  for (const Case& k : cases) {
    int a = -1, b = -1;
    ASSERT_TRUE(PeriodPresetDays(k.period, k.latitude, &a, &b)) << k.period;
    EXPECT_EQ(a, k.start) << k.period << " " << k.latitude;
    EXPECT_EQ(b, k.stop) << k.period << " " << k.latitude;
  }
  int a = 7, b = 9;
  EXPECT_FALSE(PeriodPresetDays(kPeriodCustom, 51.0f, &a, &b));
  EXPECT_FALSE(PeriodPresetDays(kPeriodAnimation, 51.0f, &a, &b));
  EXPECT_EQ(a, 7);
}

TEST(InsolationPeriods, WrappedAndSingleDayPeriodsCountTheirDays) {
  EXPECT_EQ(PeriodDayCount(350, 10), 26);
  EXPECT_EQ(PeriodDayCount(40, 40), 1);
  EXPECT_EQ(PeriodDayCount(366, 3), 3);
  const PeriodSun p = PreparePeriod(SunPositionClass(), SampleClimate(), 350, 10);
  EXPECT_EQ(p.days, 26);
  for (const SunHour& h : p.hours) EXPECT_TRUE(h.day >= 349 || h.day <= 9) << h.day;
}

TEST(InsolationGrid, ChannelsTitleAndSettingsAfterARun) {
  Scene r;
  r.Days(100, 110);
  const AnalysisSettings before = r.engine.settings;
  r.t.grid.header.displayFlags = 0;
  ASSERT_EQ(CalcInsolation(r.c, 3), 1);
  EXPECT_EQ(r.t.grid.Title(), "Insolation Analysis");
  const char* names[5] = {"Average Daily Total", "Average Daily Direct", "Average Daily Diffuse", "Average Daily PAR",
                          "Diffuse Fraction"};
  for (int ch = 0; ch < 5; ++ch) EXPECT_EQ(r.t.grid.ChannelName(ch), names[ch]);
  EXPECT_EQ(r.t.grid.ChannelUnits(0), "Wh/m\xB2");  // per square metre of the node's plane
  EXPECT_EQ(r.t.grid.resultsPresent, 1);
  EXPECT_EQ(r.t.grid.header.displayFlags, 0u);  // the run's display changes are put back
  // Only the period chosen is kept; the days and everything else stay.
  EXPECT_EQ(r.engine.settings.insolationPeriod, 3);
  EXPECT_EQ(r.engine.settings.startDay, before.startDay);
  EXPECT_EQ(r.engine.settings.stopDay, before.stopDay);
  EXPECT_EQ(r.engine.settings.flags, before.flags);
  // PAR from its definition.
  const GridNode& n = r.t.grid.nodes[0];
  EXPECT_NEAR(n.value[3], (n.value[1] * 0.4f + n.value[2] * 0.47f) * 0.0036f, 1e-3f);
}

TEST(InsolationGrid, AnAbortedRunIsMarkedPartialAndCanBeRunAgain) {
  Scene r;
  r.t.grid.Resize(12, 12, 2);
  r.Days(1, 365);
  int polls = 0;
  r.feedback.escape = [&polls] { return ++polls >= 1; };
  EXPECT_EQ(CalcInsolation(r.c, kPeriodFullYear), 0);
  EXPECT_TRUE(r.c.partial);
  EXPECT_EQ(r.c.lastMessage, "Calculation aborted!");
  EXPECT_EQ(r.t.grid.Title(), "Insolation Analysis (partial)");
  EXPECT_EQ(r.t.grid.resultsPresent, 0);
  EXPECT_EQ(r.flag.load(), 0);
  r.feedback.escape = nullptr;
  EXPECT_EQ(CalcInsolation(r.c, kPeriodFullYear), 1);
  EXPECT_EQ(r.t.grid.Title(), "Insolation Analysis");
  EXPECT_EQ(r.t.grid.resultsPresent, 1);
}

TEST(InsolationGrid, RefusesWithoutClimateOrNodesAndChangesNothing) {
  Scene r;
  r.c.climate = nullptr;
  std::string told;
  r.c.inform = [&told](const std::string& t) { told = t; };
  const std::string title = r.t.grid.Title();
  EXPECT_EQ(CalcInsolation(r.c, kPeriodFullYear), 0);
  EXPECT_NE(told.find("No climate data"), std::string::npos);
  EXPECT_EQ(r.t.grid.Title(), title);
  EXPECT_EQ(r.engine.settings.insolationPeriod, AnalysisSettings().insolationPeriod);
  Scene e;
  e.t.grid.Free(1);
  e.t.grid.header.shownInViews = 1;
  EXPECT_EQ(CalcInsolation(e.c, kPeriodFullYear), 0);
  EXPECT_EQ(e.c.lastMessage, "The analysis grid has no nodes.");
}

TEST(InsolationGrid, TheAnimationItemFillsOneVolumeSliceAMonth) {
  Scene r;
  ASSERT_EQ(CalcInsolation(r.c, kPeriodAnimation), 1);
  EXPECT_FALSE(r.t.grid.cells.empty());
}

TEST(InsolationSurfaces, WithoutTablesOrDetailedShadingTheRunIsRefused) {
  Scene r;
  r.t.grid.header.shownInViews = 0;
  AddRectangle(r.model, r.zone, kWall, 2, 0.0f, 0, 0, 3000, 3000);
  std::string told;
  r.c.inform = [&told](const std::string& t) { told = t; };
  EXPECT_EQ(CalcInsolation(r.c, kPeriodFullYear), 0);
  EXPECT_EQ(told.rfind("ERROR: No shading masks have been generated.", 0), 0u);
}

TEST(InsolationSurfaces, DetailedShadingLeavesTheStoredTablesAlone) {
  Scene r;
  r.t.grid.header.shownInViews = 0;
  r.engine.settings.flags = kInsolationDetailedShading;
  r.c.density = -1.0f;
  const int wall = AddRectangle(r.model, r.zone, kWall, 2, 0.0f, 0, 0, 3000, 3000);
  AddRectangle(r.model, r.zone, kWall, 2, -2000.0f, -5000, 0, 5000, 6000);  // an obstruction
  r.tables.CreateTables();
  const int t = r.tables.AddTable(wall);
  r.model.objects[wall].shadingMask = t;
  const std::vector<std::int8_t> before(r.tables.Table(t)->cells, r.tables.Table(t)->cells + kShadingCells);
  ASSERT_EQ(CalcInsolation(r.c, kPeriodFullYear), 1);
  EXPECT_EQ(std::vector<std::int8_t>(r.tables.Table(t)->cells, r.tables.Table(t)->cells + kShadingCells), before);
}

TEST(InsolationSurfaces, TheAnimationItemGivesTheCurrentHour) {
  Scene r;
  r.t.grid.header.shownInViews = 0;
  r.engine.settings.flags = kInsolationDetailedShading;
  r.c.density = -1.0f;
  const int roof = AddRectangle(r.model, r.zone, kRoof, 0, 3000.0f, 0, 0, 3000, 3000);
  r.site.SetDayAndHour(172, 12.5f);
  ASSERT_EQ(CalcInsolation(r.c, kPeriodAnimation), 1);
  const LocationData& cl = SampleClimate();
  const float expected = cl.GetDirectRadiation(171, 12) * std::sin(r.site.altitude) + cl.GetDiffuseRadiation(171, 12);
  EXPECT_NEAR(r.model.GetObjectValue(roof, 4), expected, 2.0f);
}

TEST(InsolationGrid, SerialParallelIndexedAndBruteForceAgreeExactly) {
  Scene r;
  BuildSite(r.model, 6, 4242u);
  r.t.grid.SetExtents(-20000, -20000, 0, 20000, 20000, 3000);
  r.t.grid.Resize(9, 7, 2);
  r.Days(150, 160);
  auto run = [&r](bool parallel, CandidateSearch search) {
    r.c.parallel = parallel;
    r.c.search = search;
    EXPECT_EQ(CalcInsolation(r.c, kPeriodCustom), 1);
    return r.t.grid.nodes;
  };
  const std::vector<GridNode> reference = run(false, CandidateSearch::kBruteForce);
  bool shaded = false;
  for (const GridNode& n : reference) shaded = shaded || n.value[4] < 99.0f;
  EXPECT_TRUE(shaded);
  for (auto [parallel, search] : {std::pair{true, CandidateSearch::kIndexed}, std::pair{false, CandidateSearch::kIndexed},
                                  std::pair{true, CandidateSearch::kBruteForce}}) {
    const std::vector<GridNode> other = run(parallel, search);
    ASSERT_EQ(other.size(), reference.size());
    for (std::size_t i = 0; i < other.size(); ++i)
      for (int ch = 0; ch < 5; ++ch) ASSERT_EQ(other[i].value[ch], reference[i].value[ch]) << i << " " << ch;
  }
}

namespace {

// A year with 100 W/m2 diffuse every hour and 500 W/m2 direct from 6 to 18.
std::unique_ptr<LocationData> EvenClimate() {
  auto c = std::make_unique<LocationData>();
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < 24; ++h) {
      c->Hour(d, h)->slot[kSlotDiffuse] = 100;
      c->Hour(d, h)->slot[kSlotDirect] = h >= 6 && h < 18 ? 500 : 0;
    }
  return c;
}

}  // namespace

TEST(SolarStress, DiffuseOnlyFillsEveryOpenPatchAndBehindPatchesGetNothing) {
  const auto climate = EvenClimate();
  auto d = std::make_unique<SunPathDiagram>();
  d->rows = 9;
  d->columns = 36;
  d->stressMode = 2;
  d->skyGrid[0][0] = 100;   // shaded
  d->skyGrid[1][1] = -20;   // behind the surface
  d->skyGrid[2][2] = 50;    // half shaded
  SunPositionClass site;
  site.SetLocation(45.0f * kRadiansPerDegreeF, 8.0f * kRadiansPerDegreeF, 15.0f * kRadiansPerDegreeF);
  ASSERT_EQ(CalcSolarStress(*d, site, *climate, 0.0f, nullptr, nullptr), 1);
  EXPECT_EQ(d->skyGrid[5][5], 50);  // mean diffuse 100 x (1 + sin 0) / 2
  EXPECT_EQ(d->skyGrid[0][0], 0);
  EXPECT_EQ(d->skyGrid[1][1], 0);
  EXPECT_EQ(d->skyGrid[2][2], 25);
  EXPECT_EQ(d->stressMaximum, 60.0f);  // 50 + 5 rounded to tens
}

TEST(SolarStress, DirectOnlyMarksTheSunsPathAndEscKeepsTheGrid) {
  const auto climate = EvenClimate();
  auto d = std::make_unique<SunPathDiagram>();
  d->rows = 9;
  d->columns = 36;
  d->stressMode = 3;
  SunPositionClass site;
  site.SetLocation(45.0f * kRadiansPerDegreeF, 8.0f * kRadiansPerDegreeF, 15.0f * kRadiansPerDegreeF);
  int polls = 0;
  ASSERT_EQ(CalcSolarStress(*d, site, *climate, 0.0f, [&polls] { return ++polls > 400; }, nullptr), 1);
  EXPECT_EQ(polls, 365);
  int lit = 0, most = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 36; ++c) {
      lit += d->skyGrid[r][c] > 0;
      most = std::max(most, d->skyGrid[r][c]);
    }
  EXPECT_GT(lit, 20);
  EXPECT_LE(most, 500);
  EXPECT_GE(d->stressMaximum, float(most));
  // The zenith row is never reached at 45 N, nor its neighbour row.
  for (int c = 0; c < 36; ++c) EXPECT_EQ(d->skyGrid[8][c], 0);
  // Esc stops the run and keeps the grid.
  auto e = std::make_unique<SunPathDiagram>();
  e->rows = 9;
  e->columns = 36;
  e->stressMode = 3;
  e->skyGrid[4][4] = 7;
  EXPECT_EQ(CalcSolarStress(*e, site, *climate, 0.0f, [] { return true; }, nullptr), 0);
  EXPECT_EQ(e->skyGrid[4][4], 7);
}
