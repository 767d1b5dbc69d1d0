// Shading potential: the cellular shading method on the grid, its script
// steps, plume shadowing and the ray nodes on objects; the period rules on
// local copies, a single date, Esc, and surfaces that never face the sun.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <cmath>
#include <memory>

#include "analysis/insolation/shading_potential.h"
#include "analysis/insolation/tests/support/insolation_scene.h"
#include "testing/published_sun.h"

using namespace raytest;

namespace {


struct PotentialScene : InsolationScene {
  PotentialScene() : InsolationScene(8, 8, 2) {
    outside = model.GetZoneCount() > 0 ? 0 : AddZone(model, "Site", 0);
    zone = AddZone(model, "Room", kZoneThermal);
    for (int d = 0; d < kClimateDays; ++d)
      for (int h = 5; h < 20; ++h) climate->Hour(d, h)->slot[kSlotDirect] = 500;
    site.SetLocation(45.0f * kRadiansPerDegreeF, 0.0f, 0.0f);
    site.SetDayAndHour(172, 12.0f);
    AnalysisSettings& s = engine.settings;
    s.startDay = 170;
    s.stopDay = 176;
    s.dateStep = 3;
    s.startHour = 8.0f;
    s.stopHour = 16.0f;
    s.timeStep = 0.5f;
    Wire(c);
  }
  // A south-facing window (normal -y) in the plane y = 0, 2 m wide and
  // high, and the grid 1 m in front of it standing in a vertical plane.
  int SouthWindow() {
    const int w = AddRectangle(model, zone, kWindow, 2, 0.0f, 0, 0, 2000, 2000, kGlass);
    if (model.objects[w].plane.Normal().y > 0) model.objects[w].flags ^= kObjReversed;
    model.SetObjectSelection(w, kSelected);
    t.grid.header.shownInViews = 1;
    t.grid.SetExtents(-3000, -3000, -1000, 5000, -500, 5000);
    t.grid.header.planeAxis = 0;
    t.grid.Resize(8, 8, 2);
    t.grid.SetPlanePosition(1500);
    return w;
  }
  ShadingPotentialContext c;
  int outside = 0, zone = 0;
};

float Sum(const BaseGridClass& g, int channel) {
  float s = 0;
  for (const GridNode& n : g.nodes) s += n.value[channel];
  return s;
}

}  // namespace

TEST(ShadingPeriod, WrappingTimesAndDatesStayLocalAndAreDeterministic) {
  AnalysisSettings s;
  s.startHour = 20.0f;
  s.stopHour = 4.0f;
  s.startDay = 360;
  s.stopDay = 5;
  s.dateStep = 2;
  s.timeStep = 0.0f;  // the default step
  const AnalysisSettings before = s;
  SunPositionClass site;
  site.SetLocation(-70.0f * kRadiansPerDegreeF, 0.0f, 0.0f);  // midnight sun in early January
  LocationData climate;
  const ShadingPeriod a = PrepareShadingPeriod(s, site, &climate);
  EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
  EXPECT_EQ(a.dates, (std::vector<int>{360, 362, 364, 1, 3, 5}));
  const ShadingPeriod b = PrepareShadingPeriod(s, site, &climate);
  ASSERT_EQ(a.suns.size(), b.suns.size());
  for (std::size_t d = 0; d < a.suns.size(); ++d) {
    ASSERT_EQ(a.suns[d].size(), b.suns[d].size());
    for (std::size_t k = 0; k < a.suns[d].size(); ++k) EXPECT_EQ(a.suns[d][k].hour, b.suns[d][k].hour);
  }
}

TEST(GridShadingPotential, NodesInFrontOfASunlitWindowCollectAndTheSettingsStay) {
  PotentialScene s;
  s.SouthWindow();
  const AnalysisSettings before = s.engine.settings;
  ASSERT_EQ(CalcGridShadingPotential(s.c), 1) << s.c.lastMessage;
  EXPECT_EQ(std::memcmp(&s.engine.settings, &before, sizeof before), 0);
  EXPECT_EQ(s.t.grid.ChannelName(0), "Total Incident");
  EXPECT_EQ(s.t.grid.resultsPresent, 1);
  EXPECT_GT(Sum(s.t.grid, 0), 0.0f);
  for (const GridNode& n : s.t.grid.nodes) {
    EXPECT_LE(n.value[1], 500.0f + 1e-3f);  // a mean per contribution never exceeds the sun's radiation
    EXPECT_LE(n.value[4], 500.0f + 1e-3f);
    EXPECT_GE(n.value[0], 0.0f);
  }
}

TEST(GridShadingPotential, ASurfaceNeverFacingTheSunGetsNothing) {
  PotentialScene s;
  const int w = s.SouthWindow();
  s.model.objects[w].flags ^= kObjReversed;  // now facing north, away from the summer noon sun
  s.engine.settings.startHour = 11.0f;
  s.engine.settings.stopHour = 13.0f;
  ASSERT_EQ(CalcGridShadingPotential(s.c), 1);
  EXPECT_EQ(Sum(s.t.grid, 0), 0.0f);
  EXPECT_EQ(Sum(s.t.grid, 2), 0.0f);
}

TEST(GridShadingPotential, ASingleDateRunsAndEscMarksThePartialResult) {
  PotentialScene s;
  s.SouthWindow();
  s.engine.settings.stopDay = s.engine.settings.startDay;
  std::vector<float> shown;
  s.feedback.progress = [&shown](float f) { shown.push_back(f); };
  ASSERT_EQ(CalcGridShadingPotential(s.c), 1);
  ASSERT_FALSE(shown.empty());
  for (float f : shown) EXPECT_TRUE(std::isfinite(f));
  s.feedback.escape = [] { return true; };
  EXPECT_EQ(CalcGridShadingPotential(s.c), 0);
  EXPECT_TRUE(s.c.partial);
  EXPECT_EQ(s.t.grid.resultsPresent, 0);
  EXPECT_NE(s.t.grid.Title().find("(partial)"), std::string::npos);
  EXPECT_EQ(s.flag.load(), 0);
}

TEST(GridShadingPotential, RefusesWithoutClimateOrSelection) {
  PotentialScene s;
  s.SouthWindow();
  s.c.climate = nullptr;
  EXPECT_EQ(CalcGridShadingPotential(s.c), 0);
  EXPECT_NE(s.c.lastMessage.find("No climate data"), std::string::npos);
  PotentialScene n;
  n.SouthWindow();
  for (int k = 0; k < n.model.GetObjectCount(); ++k) n.model.SetObjectSelection(k, kNotSelected);
  EXPECT_EQ(CalcGridShadingPotential(n.c), 0);
}

TEST(CellularShadingSteps, NegligibleWeightsAddNothingAndTheMeanIsInWattsPerSquareMetre) {
  PotentialScene s;
  s.SouthWindow();
  ASSERT_EQ(SetupCellularShading(s.c, 1), 1);
  EXPECT_EQ(s.t.grid.Title(), "Cellular Shading Method");
  EXPECT_EQ(s.t.grid.ChannelName(0), "Cumulative Importance");
  EXPECT_EQ(RunCellularShading(s.c, s.site, 1e-7f), 0);
  EXPECT_EQ(Sum(s.t.grid, 1), 0.0f);
  ASSERT_EQ(RunCellularShading(s.c, s.site, 1.0f), 1);
  ASSERT_EQ(FinishCellularShading(s.c), 1);
  float most = 0;
  for (const GridNode& n : s.t.grid.nodes) most = std::max(most, n.value[1]);
  EXPECT_GT(most, 0.0f);
  EXPECT_LE(most, 500.0f + 1e-3f);
  EXPECT_EQ(s.t.grid.resultsPresent, 1);
}

TEST(PlumeShadowing, RoofsOfTheBuildingGiveOneNeighboursTwoAndRunsAdd) {
  PotentialScene s;
  // Zone 1's roof over the left half, a neighbour (zone 0) wall far to the south.
  AddRectangle(s.model, s.zone, kRoof, 0, 3000.0f, -5000, -5000, 0, 5000);
  AddRectangle(s.model, s.outside, kWall, 2, -30000.0f, 2000, 0, 8000, 100000);
  s.t.grid.header.shownInViews = 1;
  s.t.grid.SetExtents(-4000, -4000, 0, 8000, 4000, 3000);
  s.t.grid.Resize(7, 3, 2);
  s.t.grid.SetPlanePosition(100);
  SunPositionClass sun = s.site;  // summer noon, the sun to the south
  ASSERT_EQ(CalcPlumeShadowing(s.c, sun, 0), 1);
  EXPECT_EQ(s.t.grid.Title(), "Plume Shadowing");
  EXPECT_EQ(s.t.grid.ChannelUnits(0), "[0|1|2]");
  // Column 0 (x = -4000) sits under the roof; column 4 (x = 4000) behind the
  // neighbour's wall; column 6 (x = 8000) ... depends; check the clear ones.
  EXPECT_EQ(s.t.grid.GetValue(0, 1, 0), 1.0f);
  EXPECT_EQ(s.t.grid.GetValue(4, 1, 0), 2.0f);
  ASSERT_EQ(CalcPlumeShadowing(s.c, sun, 1), 1);
  EXPECT_EQ(s.t.grid.GetValue(0, 1, 0), 2.0f);
  EXPECT_EQ(s.t.grid.GetValue(4, 1, 0), 4.0f);
}

TEST(ObjectShadingPotential, GlazingThenAWallGiveNodesAtTheLevelsThatArrive) {
  PotentialScene s;
  s.engine.settings.followRays = 0;  // until first obstructed
  s.engine.settings.sampleGrid = 100000.0f;  // one sample point
  s.engine.settings.startHour = s.engine.settings.stopHour = 12.0f;
  s.engine.settings.stopDay = s.engine.settings.startDay;
  // A small roof (the surface to shade) under a glazed canopy under an opaque one.
  const int roof = AddRectangle(s.model, s.zone, kRoof, 0, 0.0f, -100, -100, 100, 100);
  s.model.SetObjectSelection(roof, kSelected);
  const int glass = AddRectangle(s.model, s.outside, kRoof, 0, 5000.0f, -50000, -50000, 50000, 50000, kGlass);
  const int wall = AddRectangle(s.model, s.outside, kRoof, 0, 8000.0f, -50000, -50000, 50000, 50000);
  std::vector<ShadingRayNode> nodes;
  ASSERT_EQ(CalcObjectShadingPotential(s.c, nodes), 1) << s.c.lastMessage;
  ASSERT_FALSE(nodes.empty());
  for (const ShadingRayNode& n : nodes) {
    if (n.object == wall) {
      EXPECT_NEAR(n.level, 500.0f, 1.0f);
    } else if (n.object == glass) {
      EXPECT_NEAR(n.level, 0.0f, 1.0f);  // nothing passes the wall
    }
  }
  EXPECT_NE(std::find_if(nodes.begin(), nodes.end(), [wall](const ShadingRayNode& n) { return n.object == wall; }),
            nodes.end());
  // Through all objects: the glazing is marked as well, with what the wall let through (0).
  s.engine.settings.followRays = 2;
  ASSERT_EQ(CalcObjectShadingPotential(s.c, nodes), 1);
  EXPECT_NE(std::find_if(nodes.begin(), nodes.end(), [glass](const ShadingRayNode& n) { return n.object == glass; }),
            nodes.end());
}

namespace {

// The five channels of every node, in node order.
std::vector<float> ChannelValues(const BaseGridClass& g, int channel) {
  std::vector<float> v;
  for (const GridNode& n : g.nodes) v.push_back(n.value[channel]);
  return v;
}

}  // namespace

// The script step's weight scales what a sun position adds; a negative one
// takes it away again while the peak keeps its earlier maximum, and a
// negligible one changes nothing.
TEST(CellularShadingSteps, TheWeightScalesChannelZeroAndTheNegativeOneLeavesThePeak) {
  PotentialScene s;
  s.SouthWindow();
  ASSERT_EQ(SetupCellularShading(s.c, 1), 1);
  ASSERT_EQ(RunCellularShading(s.c, s.site, 1.0f), 1);
  const std::vector<float> one = ChannelValues(s.t.grid, 0), peakOne = ChannelValues(s.t.grid, 4);
  ASSERT_GT(Sum(s.t.grid, 0), 0.0f) << "the window must be in the sun for this test";

  struct Case {
    float weight;
    float factor;  // of the weight-1 values in channel 0
  };
  for (const Case& k : {Case{2.5f, 2.5f}, Case{-1.0f, -1.0f}, Case{1e-7f, 0.0f}, Case{0.0f, 0.0f}}) {
    SCOPED_TRACE(k.weight);
    ASSERT_EQ(SetupCellularShading(s.c, 1), 1);
    RunCellularShading(s.c, s.site, k.weight);
    const std::vector<float> got = ChannelValues(s.t.grid, 0);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], one[i] * k.factor, 1e-4f + std::fabs(one[i]) * 1e-5f) << i;
  }

  // One step of 1 and one of -1: channel 0 back to nothing, two counted
  // contributions, and the peak of the first step kept.
  ASSERT_EQ(SetupCellularShading(s.c, 1), 1);
  ASSERT_EQ(RunCellularShading(s.c, s.site, 1.0f), 1);
  ASSERT_EQ(RunCellularShading(s.c, s.site, -1.0f), 1);
  const std::vector<float> back = ChannelValues(s.t.grid, 0), peak = ChannelValues(s.t.grid, 4);
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_NEAR(back[i], 0.0f, 1e-4f) << i;
    EXPECT_EQ(peak[i], peakOne[i]) << i;
  }
}

// One script step by hand: at 10:00 on 21st June at 45 degrees north the sun
// stands south-east (altitude 57.3, azimuth 121.0 degrees written out), and
// a south wall with nothing in front of it receives
// w x cos(incidence) x I at the nodes whose ray to the sun passes through it.
// Channel 0 sums in kW/m2 (as its units say), channel 2 the sun's own
// radiation in kW/m2, channel 3 no overshadowing, channel 4 the peak in W/m2,
// and the end step's mean (channel 1) the same W/m2 again.
TEST(CellularShadingSteps, AStepDeliversTheWeightedRadiationOnTheWallAtItsIncidence) {
  PotentialScene s;
  const int wall = s.SouthWindow();
  s.model.objects[wall].type = kWall;
  s.model.objects[wall].material = raytest::kOpaque;
  s.t.grid.SetPlanePosition(3000);  // a metre above the wall's head, where the morning sun's rays reach it
  s.site.SetDayAndHour(172, 10.0f);
  ASSERT_EQ(s.site.dayOfYear, 172);
  const olx::testing::PublishedSun sun = olx::testing::PublishedSunPosition(45.0, 172, 10.0);
  // Sun vector (x east, y north, z up) on the wall's outward normal -y.
  const double cosIncidence = -std::cos(sun.altitude) * std::cos(sun.azimuth);
  ASSERT_NEAR(cosIncidence, 0.2785, 0.0005);  // so E = 2 x 0.2785 x 500 = 278.5 W/m2
  const double weight = 2.0, radiation = 500.0;
  const double expected = weight * cosIncidence * radiation;

  ASSERT_EQ(SetupCellularShading(s.c, 1), 1);
  ASSERT_EQ(RunCellularShading(s.c, s.site, float(weight)), 1);
  int lit = 0;
  for (const GridNode& n : s.t.grid.nodes) {
    if (n.value[1] == 0.0f) continue;
    ++lit;
    EXPECT_NEAR(n.value[0], expected * 0.001, expected * 0.001 * 0.015);
    EXPECT_NEAR(n.value[2], radiation * 0.001, 1e-5);
    EXPECT_NEAR(n.value[3], 0.0, 1e-6);
    EXPECT_NEAR(n.value[4], expected, expected * 0.015);
  }
  ASSERT_GT(lit, 0);
  ASSERT_EQ(FinishCellularShading(s.c), 1);
  for (const GridNode& n : s.t.grid.nodes) {
    if (n.value[2] > 0.0f) {
      EXPECT_NEAR(n.value[1], expected, expected * 0.015);
    }
  }
}

// Without weather data the step adds nothing rather than reading a climate
// that is not there.
TEST(CellularShadingSteps, WithoutClimateTheStepAddsNothing) {
  PotentialScene s;
  s.SouthWindow();
  ASSERT_EQ(SetupCellularShading(s.c, 1), 1);
  s.c.climate = nullptr;
  EXPECT_EQ(RunCellularShading(s.c, s.site, 1.0f), 0);
  EXPECT_EQ(Sum(s.t.grid, 0), 0.0f);
  EXPECT_EQ(Sum(s.t.grid, 1), 0.0f);
}

// Along one row: a roof of the building alone gives 1, the neighbour's wall
// (outside zone) gives 2 also where a roof lies on the same line, and a
// clear view gives 0. Afterwards the grid plane is at 0.
TEST(PlumeShadowing, EachNodeIsMarkedByWhatLiesOnItsWayToTheSun) {
  PotentialScene s;
  AddRectangle(s.model, s.zone, kRoof, 0, 3000.0f, -5000, -5000, -1000, 5000);
  AddRectangle(s.model, s.zone, kRoof, 0, 3000.0f, 3500, -5000, 4500, 5000);
  AddRectangle(s.model, s.outside, kWall, 2, -30000.0f, 1000, 0, 7000, 100000);
  s.t.grid.header.shownInViews = 1;
  s.t.grid.SetExtents(-4000, -4000, 0, 8000, 4000, 3000);
  s.t.grid.Resize(7, 3, 2);
  s.t.grid.SetPlanePosition(100);
  ASSERT_EQ(CalcPlumeShadowing(s.c, s.site, 0), 1);
  const float expected[7] = {1, 1, 0, 2, 2, 2, 0};  // x = -4000 .. 8000 by 2000
  for (int col = 0; col < 7; ++col) EXPECT_EQ(s.t.grid.GetValue(col, 1, 0), expected[col]) << "column " << col;
  EXPECT_EQ(s.t.grid.planePosition, 0.0f);
  EXPECT_EQ(s.t.grid.resultsPresent, 1);
  EXPECT_EQ(s.t.grid.ChannelName(0), "Shadow Value");
}

// Two runs in adding mode at two sun positions: each node holds the sum of
// the marks each position gives alone.
TEST(PlumeShadowing, AddingModeSumsTheMarksOfTwoSunPositions) {
  PotentialScene s;
  AddRectangle(s.model, s.zone, kRoof, 0, 3000.0f, -5000, -5000, 0, 5000);
  AddRectangle(s.model, s.outside, kWall, 2, -30000.0f, 2000, 0, 8000, 100000);
  AddRectangle(s.model, s.outside, kWall, 1, 40000.0f, -40000, 0, 40000, 30000);  // to the east
  s.t.grid.header.shownInViews = 1;
  s.t.grid.SetExtents(-4000, -4000, 0, 8000, 4000, 3000);
  s.t.grid.Resize(7, 5, 2);
  SunPositionClass noon = s.site, morning = s.site;
  morning.SetHour(8.0f);
  auto alone = [&s](const SunPositionClass& sun) {
    s.t.grid.SetPlanePosition(100);
    EXPECT_EQ(CalcPlumeShadowing(s.c, sun, 0), 1);
    return ChannelValues(s.t.grid, 0);
  };
  const std::vector<float> a = alone(noon), b = alone(morning);
  ASSERT_NE(a, b) << "the two positions should mark the nodes differently";
  alone(noon);
  s.t.grid.SetPlanePosition(100);
  ASSERT_EQ(CalcPlumeShadowing(s.c, morning, 1), 1);
  const std::vector<float> sum = ChannelValues(s.t.grid, 0);
  for (std::size_t i = 0; i < sum.size(); ++i) {
    EXPECT_EQ(sum[i], a[i] + b[i]) << i;
    EXPECT_LE(sum[i], 4.0f);
  }
}
