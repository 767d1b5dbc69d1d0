// Thermal comfort on the grid and its mean radiant side file: nodes inside a
// heated room take the room's temperatures, nodes outdoors the weather's;
// the side file is built once, reused, rebuilt when the grid changes or the
// file is damaged, and never left half-written by Esc.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "analysis/insolation/grid_comfort.h"
#include "analysis/insolation/tests/support/insolation_scene.h"
#include "analysis/solar/comfort.h"
#include "analysis/solar/object_shading.h"

using namespace raytest;
namespace fs = std::filesystem;

namespace {

struct ComfortScene : InsolationScene {
  explicit ComfortScene(bool room) : InsolationScene(3, 3, 2) {
    zone = AddZone(model, "Room", kZoneThermal);
    if (room) AddBox(model, zone, Vector3D(-3000, -3000, 0), Vector3D(3000, 3000, 2700));
    for (float& v : model.GetZone(zone)->temperature) v = 22.0f;
    for (int d = 0; d < kClimateDays; ++d)
      for (int h = 0; h < 24; ++h) {
        climate->Hour(d, h)->slot[kSlotTemperature] = 80;  // 8 degC
        climate->Hour(d, h)->slot[kSlotHumidity] = 50;
        if (h >= 8 && h <= 16) {
          climate->Hour(d, h)->slot[kSlotDirect] = 600;
          climate->Hour(d, h)->slot[kSlotDiffuse] = 100;
        }
      }
    site.SetDayAndHour(172, 12.0f);
    t.grid.header.shownInViews = 1;
    t.grid.SetExtents(-2000, -2000, 0, 2000, 2000, 2000);
    t.grid.Resize(3, 3, 2);
    t.grid.SetPlanePosition(1000);
    Wire(c);
    c.sidePath = TempPath("model.mrt");
    // Not one left by another test of this process.
    std::filesystem::remove(c.sidePath);
    c.views = &views;
    c.keptStamp = &stamp;
    c.clock = [this] { return ++builds + 1000; };
  }
  RadiantViews views;
  std::int32_t stamp = 0;
  int builds = 0;
  GridComfortContext c;
  int zone = 0;
};

}  // namespace

TEST(RequiredAirVelocity, NeutralStaysHotClimbsToTheLimitColdFallsToNothing) {
  // Find an air temperature that is neutral at 0.5 m/s.
  ComfortInputs neutral;
  for (float ta = 15.0f; ta < 35.0f; ta += 0.01f) {
    neutral = ComfortInputs();
    neutral.ta = neutral.tr = ta;
    neutral.vel = 0.5f;
    CalcPMV(&neutral);
    if (std::fabs(neutral.pmv) < 0.05f) break;
  }
  ASSERT_LT(std::fabs(neutral.pmv), 0.05f);
  EXPECT_FLOAT_EQ(RequiredAirVelocity(neutral), 0.5f);
  ComfortInputs hot;
  hot.ta = hot.tr = 34.0f;
  EXPECT_FLOAT_EQ(RequiredAirVelocity(hot), 2.0f);
  EXPECT_GT(hot.pmv, 0.1f);
  ComfortInputs cold;
  cold.ta = cold.tr = 12.0f;
  EXPECT_LE(RequiredAirVelocity(cold), 0.0f);
}

TEST(GridComfort, NodesInAHeatedRoomTakeItsTemperaturesAndNoSun) {
  ComfortScene s(true);
  ASSERT_EQ(CalcGridComfort(s.c, false), 1) << s.c.lastMessage;
  EXPECT_EQ(s.t.grid.Title(), "Thermal Comfort");
  EXPECT_EQ(s.t.grid.ChannelName(3), "Required Air Velocity");
  EXPECT_EQ(s.t.grid.resultsPresent, 1);
  ComfortInputs io;
  GetZoneComfortInputs(s.model, s.zone, &io.rh, &io.clo, &io.met);
  io.ta = io.tr = 22.0f;
  io.vel = 0.5f;
  CalcPMV(&io);
  for (const GridNode& n : s.t.grid.nodes) {
    EXPECT_NEAR(n.value[0], 22.0f, 1e-4f);
    EXPECT_NEAR(n.value[1], io.pmv, 1e-4f);
    EXPECT_NEAR(n.value[2], io.ppd, 1e-3f);
    EXPECT_EQ(n.value[4], 0.0f);  // enclosed: no sun
  }
}

// A room whose temperatures were never calculated (every hour 0) is not a
// room at 0 degrees: it takes the comfort defaults of the air and surfaces.
TEST(GridComfort, ARoomWithoutCalculatedTemperaturesTakesTheDefaults) {
  ComfortScene s(true);
  for (float& v : s.model.GetZone(s.zone)->temperature) v = 0.0f;
  ASSERT_EQ(CalcGridComfort(s.c, false), 1) << s.c.lastMessage;
  EXPECT_EQ(s.c.fallbackZones, 1);
  ComfortInputs io;
  GetZoneComfortInputs(s.model, s.zone, &io.rh, &io.clo, &io.met);
  io.ta = kFallbackAirTemperature;
  io.tr = kFallbackRadiantTemperature;
  io.vel = 0.5f;
  CalcPMV(&io);
  for (const GridNode& n : s.t.grid.nodes) {
    EXPECT_NEAR(n.value[0], 26.0f, 1e-4f);
    EXPECT_NEAR(n.value[1], io.pmv, 1e-4f);
    EXPECT_GT(n.value[1], -1.0f);
  }
  // Once the day is calculated the room's own temperatures count.
  for (float& v : s.model.GetZone(s.zone)->temperature) v = 22.0f;
  ASSERT_EQ(GridComfortPass(s.c), 1);
  EXPECT_EQ(s.c.fallbackZones, 0);
  EXPECT_NEAR(s.t.grid.nodes[0].value[0], 22.0f, 1e-4f);
}

// The day's zone temperatures come from the thermal engine: the command
// lets its checks ask, each redraw asks it for the shown day silently, and a
// refused check leaves the grid as it was.
TEST(GridComfort, TheEngineGivesTheDaysZoneTemperaturesAndARefusedCheckChangesNothing) {
  ComfortScene s(true);
  std::vector<std::pair<int, bool>> calls;
  int answer = 1;
  s.c.zoneDay = [&](int day, bool ask) {
    calls.emplace_back(day, ask);
    if (answer)
      for (int h = 0; h < 24; ++h) s.model.GetZone(s.zone)->temperature[h] = float(day % 10) + 20.0f;
    return answer;
  };
  s.site.SetDayAndHour(172, 12.0f);
  ASSERT_EQ(CalcGridComfort(s.c, false), 1) << s.c.lastMessage;
  ASSERT_EQ(calls.size(), 2u);  // the command, then its comfort pass
  EXPECT_EQ(calls[0], std::make_pair(171, true));
  EXPECT_EQ(calls[1], std::make_pair(171, false));
  EXPECT_NEAR(s.t.grid.nodes[0].value[0], 21.0f, 1e-4f);  // day 171: 21 degC
  // A redraw on another day follows the engine's temperatures of that day.
  s.site.SetDayAndHour(174, 12.0f);
  ASSERT_EQ(GridComfortPass(s.c), 1);
  EXPECT_EQ(calls.back(), std::make_pair(173, false));
  EXPECT_NEAR(s.t.grid.nodes[0].value[0], 23.0f, 1e-4f);
  // The user declines the check: nothing is calculated or changed.
  answer = 0;
  const float kept = s.t.grid.nodes[0].value[0];
  calls.clear();
  EXPECT_EQ(CalcGridComfort(s.c, true), 0);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(s.builds, 1) << "no rebuild after a refused check";
  EXPECT_EQ(s.t.grid.nodes[0].value[0], kept);
}

TEST(GridComfort, NodesOutdoorsTakeTheWeatherAndTheSunFollowsTheClock) {
  ComfortScene s(false);
  ASSERT_EQ(CalcGridComfort(s.c, false), 1);
  const GridNode noon = s.t.grid.nodes[0];
  EXPECT_NEAR(noon.value[4], 700.0f, 1.0f);  // direct through an open sky + diffuse
  EXPECT_NEAR(noon.value[0], 8.0f + 700.0f * 0.75f * 0.05f, 0.1f);
  // At night the same views give the dry-bulb alone; no rebuild is needed.
  s.site.SetDayAndHour(172, 23.5f);
  ASSERT_EQ(GridComfortPass(s.c), 1);
  EXPECT_EQ(s.builds, 1);
  EXPECT_NEAR(s.t.grid.nodes[0].value[0], 8.0f, 0.1f);
  EXPECT_EQ(s.t.grid.nodes[0].value[4], 0.0f);
}

TEST(GridComfort, TheSideFileIsBuiltOnceReusedAndRebuiltWhenTheGridChanges) {
  ComfortScene s(true);
  ASSERT_EQ(CalcGridComfort(s.c, false), 1);
  EXPECT_EQ(s.builds, 1);
  ASSERT_TRUE(fs::exists(s.c.sidePath));
  EXPECT_EQ(fs::file_size(s.c.sidePath), kRadiantHeaderBytes + 9 * 2916u);
  const std::vector<uint8_t> bytes = ReadBytes(s.c.sidePath);
  std::int32_t fileStamp = 0;
  std::memcpy(&fileStamp, bytes.data(), 4);
  EXPECT_EQ(fileStamp, s.stamp);
  // After a restart (nothing in memory) the file is read, not rebuilt.
  s.views = RadiantViews();
  ASSERT_EQ(CalcGridComfort(s.c, false), 1);
  EXPECT_EQ(s.builds, 1);
  EXPECT_EQ(s.views.records.size(), 9u);
  // Asked to rebuild, or with other grid lines, it is built again.
  ASSERT_EQ(CalcGridComfort(s.c, true), 1);
  EXPECT_EQ(s.builds, 2);
  s.t.grid.Resize(4, 3, 2);
  ASSERT_EQ(CalcGridComfort(s.c, false), 1);
  EXPECT_EQ(s.builds, 3);
  EXPECT_EQ(fs::file_size(s.c.sidePath), kRadiantHeaderBytes + 12 * 2916u);
}

TEST(GridComfort, ADamagedSideFileIsRebuiltNotBelieved) {
  ComfortScene s(true);
  ASSERT_EQ(CalcGridComfort(s.c, false), 1);
  std::vector<uint8_t> bytes = ReadBytes(s.c.sidePath);
  bytes.resize(bytes.size() - 100);
  WriteBytes(s.c.sidePath, bytes);
  s.views = RadiantViews();
  ASSERT_EQ(CalcGridComfort(s.c, false), 1);
  EXPECT_EQ(s.builds, 2);
  EXPECT_EQ(fs::file_size(s.c.sidePath), kRadiantHeaderBytes + 9 * 2916u);
}

TEST(GridComfort, EscWhileBuildingKeepsNothingAndChangesNothing) {
  ComfortScene s(true);
  s.t.grid.SetTitle("Daylight Analysis");
  s.feedback.escape = [] { return true; };
  EXPECT_EQ(CalcGridComfort(s.c, false), 0);
  EXPECT_FALSE(fs::exists(s.c.sidePath));
  EXPECT_EQ(s.stamp, 0);
  EXPECT_TRUE(s.views.records.empty());
  EXPECT_EQ(s.t.grid.Title(), "Daylight Analysis");
  EXPECT_EQ(s.flag.load(), 0);
}

TEST(GridComfort, RefusesWithoutClimateAndIgnoresAHiddenGrid) {
  ComfortScene s(true);
  s.c.climate = nullptr;
  EXPECT_EQ(CalcGridComfort(s.c, false), 0);
  EXPECT_NE(s.c.lastMessage.find("No climate data"), std::string::npos);
  s.t.grid.header.shownInViews = 0;
  EXPECT_EQ(CalcGridComfort(s.c, false), 1);
  EXPECT_EQ(s.builds, 0);
}

TEST(RadiantViews, IndexedAndBruteForceRecordsAgree) {
  ScopedTestElements elements;
  Model3DClass model;
  BuildSite(model, 5, 77u);
  AnalysisClass engine(&model);
  engine.RebuildRayIndex();
  const RadiantViewCaster indexed(model, engine, 1, CandidateSearch::kIndexed);
  const RadiantViewCaster walk(model, engine, 1, CandidateSearch::kBruteForce);
  for (const Vector3D& p : {Vector3D(0, 0, 850), Vector3D(5000, -3000, 1500), Vector3D(-12000, 8000, 300)}) {
    RadiantViewRecord a, b;
    indexed.Record(p, a);
    walk.Record(p, b);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  }
}

// A redraw after the program started again: nothing in memory, the stamp
// read back with the model file. The side file is read, never rebuilt, and
// gives the values of the run that built it; a file of another stamp is not
// believed and a redraw does not rebuild it either.
TEST(GridComfort, ARedrawAfterARestartReadsTheSideFileInsteadOfRebuilding) {
  std::vector<GridNode> before;
  std::int32_t saved = 0;
  const std::string kept = TempPath("restart.mrt");
  {
    ComfortScene s(true);
    ASSERT_EQ(CalcGridComfort(s.c, false), 1) << s.c.lastMessage;
    before = s.t.grid.nodes;
    saved = s.stamp;
    fs::copy_file(s.c.sidePath, kept, fs::copy_options::overwrite_existing);
  }
  ComfortScene s(true);
  s.c.sidePath = kept;
  const auto written = fs::last_write_time(kept);
  s.stamp = saved + 1;
  EXPECT_EQ(GridComfortPass(s.c), 0);
  EXPECT_TRUE(s.views.records.empty());
  s.stamp = saved;
  ASSERT_EQ(GridComfortPass(s.c), 1);
  EXPECT_EQ(s.builds, 0);
  EXPECT_EQ(fs::last_write_time(kept), written);
  ASSERT_EQ(s.views.records.size(), 9u);
  ASSERT_EQ(s.t.grid.nodes.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i)
    for (int ch = 0; ch < 5; ++ch) EXPECT_EQ(s.t.grid.nodes[i].value[ch], before[i].value[ch]) << i << " " << ch;
}

// The stamp the host keeps with the model file is the one compared and
// kept; the context's copy follows it.
TEST(GridComfort, TheHostsStampIsTheOneKept) {
  ComfortScene s(true);
  std::int32_t hostStamp = -1;
  TheComfortHost().keptStamp = &hostStamp;
  const int done = CalcGridComfort(s.c, false);
  TheComfortHost() = ComfortHost{};
  ASSERT_EQ(done, 1) << s.c.lastMessage;
  EXPECT_EQ(s.builds, 1);
  EXPECT_EQ(hostStamp, s.stamp);
  const std::vector<uint8_t> bytes = ReadBytes(s.c.sidePath);
  std::int32_t fileStamp = 0;
  std::memcpy(&fileStamp, bytes.data(), 4);
  EXPECT_EQ(fileStamp, hostStamp);
}

// "Display Test Points": every kept ray's end is marked once, on a surface
// of the room, and the canvas is shown; the results are those of a run
// without marks.
TEST(GridComfort, TestPointsAreMarkedDuringTheRadiantPassAndChangeNoResult) {
  ComfortScene s(true);
  std::vector<Vector3D> marks;
  int shows = 0;
  s.c.markPoint = [&](const Vector3D& p) { marks.push_back(p); };
  s.c.showCanvas = [&] { ++shows; };
  ASSERT_EQ(CalcGridComfort(s.c, true), 1) << s.c.lastMessage;
  EXPECT_TRUE(marks.empty()) << "only with the option";
  EXPECT_EQ(shows, 0);
  const std::vector<GridNode> plain = s.t.grid.nodes;
  s.model.SetOption(kOptionShowTestPoints, 1);
  ASSERT_EQ(CalcGridComfort(s.c, true), 1) << s.c.lastMessage;
  size_t kept = 0;
  for (const RadiantViewRecord& r : s.views.records)
    for (int c = 0; c < kRadiantCells; ++c) kept += (r.below[c] >= 0 ? 1 : 0) + (r.aboveOpaque[c] >= 0 ? 1 : 0);
  EXPECT_EQ(kept, 9u * 2u * kRadiantCells) << "a closed room: every ray stops";
  EXPECT_EQ(marks.size(), kept);
  EXPECT_GE(shows, 1);
  for (const Vector3D& p : marks) {
    const bool onSurface = std::fabs(p.z) < 1.0f || std::fabs(p.z - 2700.0f) < 1.0f ||
                           std::fabs(std::fabs(p.x) - 3000.0f) < 1.0f || std::fabs(std::fabs(p.y) - 3000.0f) < 1.0f;
    ASSERT_TRUE(onSurface) << p.x << " " << p.y << " " << p.z;
  }
  ASSERT_EQ(s.t.grid.nodes.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i)
    for (int ch = 0; ch < 5; ++ch) EXPECT_EQ(s.t.grid.nodes[i].value[ch], plain[i].value[ch]);
}
