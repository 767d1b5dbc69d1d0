// The cellular shading steps a script drives one sun position at a time
// ("grid.shade.set", "grid.shade.run <weight>", "grid.shade.end") and plume
// shadowing ("calc.plume"): the run step's argument is the weight of the
// program's sun as it stands, a missing or negligible weight adds nothing,
// and without weather data nothing is read.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "common/angles.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "scripting/tests/support/script_fixture.h"

namespace olx::scripting::testing {
namespace {

class CellularShadingWords : public ScriptFixture {
 protected:
  CellularShadingWords() {
    TheGrid = BaseGridClass();
    climate = std::make_unique<LocationData>();
    for (int d = 0; d < kClimateDays; ++d)
      for (int h = 5; h < 20; ++h) climate->Hour(d, h)->slot[kSlotDirect] = 500;
    p.climate = climate.get();
    // A 1 m square wall facing south, selected; the sun at midsummer noon
    // at 45 degrees north.
    wall = AddSquare(zoneA, 20000.0f);
    if (model.objects[wall].plane.Normal().y > 0) model.objects[wall].flags ^= kObjReversed;
    model.SetObjectSelection(wall, kSelected);
    SunPosition.SetLocation(45.0f * kRadiansPerDegreeF, 0.0f, 0.0f);
    SunPosition.SetDayAndHour(172, 12.0f);
    // A flat grid just in front of the wall, at its top: every ray from the
    // sun through a node goes on to the wall.
    TheGrid.header.planeAxis = kPlaneXY;
    TheGrid.SetExtents(20100, -380, 0, 20900, -20, 2000);
    TheGrid.Resize(5, 5, 2);
    TheGrid.SetPlanePosition(1000);
    window.gridChanged = [this] { ++gridChanges; };
    language.SetWindow(window);
  }
  ~CellularShadingWords() override {
    TheGrid = BaseGridClass();
    SunPosition = SunPositionClass();
  }
  std::vector<float> Channel(int channel) {
    std::vector<float> v;
    for (const GridNode& n : TheGrid.nodes) v.push_back(n.value[channel]);
    return v;
  }
  float Sum(int channel) {
    float s = 0;
    for (float v : Channel(channel)) s += v;
    return s;
  }
  std::unique_ptr<LocationData> climate;
  int wall = -1;
  int gridChanges = 0;
};

TEST_F(CellularShadingWords, TheRunStepsArgumentWeighsTheProgramsSun) {
  ASSERT_EQ(Run("grid.shade.set"), 1);
  EXPECT_EQ(TheGrid.Title(), "Cellular Shading Method");
  EXPECT_EQ(TheGrid.ChannelName(0), "Cumulative Importance");
  EXPECT_EQ(Run("grid.shade.run 1"), 1);
  const std::vector<float> one = Channel(0);
  const float total = Sum(0);
  ASSERT_GT(total, 0.0f) << "the sun must reach the wall through the grid";

  struct Case {
    const char* text;
    float factor;
  };
  const Case cases[] = {{"grid.shade.run 2.5", 2.5f},
                        {"grid.shade.run", 0.0f},
                        {"grid.shade.run 0.0000001", 0.0f},
                        {"grid.shade.run -1", -1.0f},
                        {"grid.shade.run nothing", 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(Run("grid.shade.set"), 1);
    EXPECT_EQ(Run(c.text), 1);
    const std::vector<float> got = Channel(0);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], one[i] * c.factor, 1e-4f) << i;
  }

  // The sun the step weighs is the program's: at night nothing is added.
  SunPosition.SetHour(0.5f);
  ASSERT_EQ(Run("grid.shade.set"), 1);
  EXPECT_EQ(Run("grid.shade.run 1"), 1);
  EXPECT_EQ(Sum(0), 0.0f);
  EXPECT_EQ(Sum(1), 0.0f);
}

// Two equal steps and the end: each node's mean (channel 1) is what one
// step delivered, in W/m2.
TEST_F(CellularShadingWords, TheEndStepTurnsTheCountIntoTheMeanOfTheSteps) {
  ASSERT_EQ(Run("grid.shade.set"), 1);
  ASSERT_EQ(Run("grid.shade.run 1"), 1);
  const std::vector<float> one = Channel(0);
  ASSERT_EQ(Run("grid.shade.run 1"), 1);
  ASSERT_EQ(Run("grid.shade.end"), 1);
  EXPECT_EQ(TheGrid.resultsPresent, 1);
  EXPECT_GT(gridChanges, 0);
  const std::vector<float> mean = Channel(1);
  int reached = 0;
  for (std::size_t i = 0; i < mean.size(); ++i) {
    if (one[i] == 0.0f) continue;
    ++reached;
    EXPECT_NEAR(mean[i], one[i] * 1000.0f, 1e-2f) << i;
    EXPECT_LE(mean[i], 500.0f + 1e-2f);
  }
  EXPECT_GT(reached, 0);
}

TEST_F(CellularShadingWords, WithoutWeatherDataTheRunStepAddsNothing) {
  p.climate = nullptr;
  ASSERT_EQ(Run("grid.shade.set"), 1);
  EXPECT_EQ(Run("grid.shade.run 1"), 1);
  EXPECT_EQ(Sum(0), 0.0f);
  EXPECT_EQ(Sum(2), 0.0f);
}

// Plume shadowing leaves the grid on the ground plane, titled, and tells
// the window (whose grid edits show the plane's position).
TEST_F(CellularShadingWords, PlumeShadowingEndsWithThePlaneAtZero) {
  EXPECT_EQ(Run("calc.plume"), 1);
  EXPECT_EQ(TheGrid.planePosition, 0.0f);
  EXPECT_EQ(TheGrid.Title(), "Plume Shadowing");
  EXPECT_EQ(TheGrid.ChannelName(0), "Shadow Value");
  EXPECT_EQ(TheGrid.resultsPresent, 1);
  EXPECT_GT(gridChanges, 0);
}

// Plume shadowing casts the sun's ray against every surface of the zones
// that are on, closed or open: a level surface 2 m above the grid (the
// nodes lie 1 m up, the noon sun due south 68.4 degrees up, so each ray
// crosses the surface's plane about 0.8 m south of its node, inside the
// surface) marks every node 2 in the outside zone and 1 in a building zone,
// whichever way it was drawn; in a zone switched off it is not there.
TEST_F(CellularShadingWords, PlumeShadowingCastsAgainstOpenSurfacesToo) {
  struct Case {
    int32_t flags;
    int zone;
    bool zoneOff;
    float mark;
  };
  const Case cases[] = {{kObjSurface | kObjClosed, 0, false, 2.0f},
                        {kObjSurface, 0, false, 2.0f},
                        {kObjSurface, zoneB, false, 1.0f},
                        {kObjSurface | kObjClosed, zoneB, true, 0.0f}};
  for (const Case& c : cases) {
    model.currentZone = c.zone;
    const int canopy = model.AddObject(kRoof, c.flags);
    const float pts[4][2] = {{19000, -3000}, {22000, -3000}, {22000, 3000}, {19000, 3000}};
    for (int k = 0; k < 4; ++k) model.AddObjectNode(canopy, k, pts[k][0], pts[k][1], 3000.0f);
    model.objects[canopy].zone = c.zone;
    model.objects[canopy].tags &= ~kTagNeedsUpdate;
    model.UpdateObjectGeometry(canopy);
    if (c.zoneOff) model.zones[c.zone].flags |= kZoneOff;
    TheGrid.SetPlanePosition(1000);
    ASSERT_EQ(Run("calc.plume"), 1);
    EXPECT_EQ(Channel(0), std::vector<float>(TheGrid.nodes.size(), c.mark))
        << "surface flags " << c.flags << ", zone " << c.zone << (c.zoneOff ? " (off)" : "");
    model.zones[c.zone].flags &= ~kZoneOff;
    ASSERT_EQ(model.DeleteObject(canopy), 1);
  }
}

}  // namespace
}  // namespace olx::scripting::testing
