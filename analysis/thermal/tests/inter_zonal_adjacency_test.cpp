// The inter-zonal adjacency calculation: which surfaces touch other zones or
// the ground, the "adj" side file it writes, the areas, flags and warnings it
// leaves, the question after warnings, and what stays as it was when the
// file cannot be written or the user presses Esc.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/thermal/adjacency.h"
#include "analysis/thermal/tests/support/thermal_scene.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/file_contents.h"

using namespace thermaltest;

namespace {

std::vector<AdjacencyRecord> RecordsOf(const std::vector<std::uint8_t>& bytes, std::int32_t& stamp) {
  std::vector<AdjacencyRecord> records;
  EXPECT_TRUE(DecodeAdjacencyFile(bytes, stamp, records).Ok());
  return records;
}

bool operator==(const AdjacencyRecord& a, const AdjacencyRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(InterZonalAdjacency, AFloorOnTheGroundTouchesItWithItsWholeArea) {
  ThermalScene s;
  const int zone = s.AddThermalZone("Room");
  const int first = s.AddBoxRoom(zone, 0, 0, 0);
  ASSERT_EQ(s.Adjacencies(), 1);
  const ObjectData& floor = s.model.objects[first];
  EXPECT_FLOAT_EQ(floor.underground, floor.area);
  EXPECT_FLOAT_EQ(floor.exposed, 0.0f);
  EXPECT_EQ(s.engine.adjacentObjects[std::size_t(first)], -1);
  // Walls stand on z = 0 but nothing of them lies below it.
  EXPECT_FLOAT_EQ(s.model.objects[first + 2].underground, 0.0f);
  EXPECT_FLOAT_EQ(s.model.objects[first + 2].exposed, s.model.objects[first + 2].area);
  std::int32_t stamp = 0;
  const std::vector<AdjacencyRecord> records = RecordsOf(olx::testing::ReadBytes(s.engine.SidePath("adj")), stamp);
  EXPECT_EQ(stamp, s.clock);
  EXPECT_EQ(s.model.adjacencyStamp, s.clock);
  ASSERT_EQ(records.size(), 7u);  // six surfaces and the floor's ground contact
  EXPECT_TRUE((records[0] == AdjacencyRecord{kAdjacencySurface, first, zone, 20.0f}));
  EXPECT_TRUE((records[1] == AdjacencyRecord{kAdjacencyContact, -1, -1, 20.0f}));
  EXPECT_TRUE((records[2] == AdjacencyRecord{kAdjacencySurface, first + 1, zone, 20.0f}));
  EXPECT_TRUE(s.model.zones[zone].flags & kZoneCalcDone);
  EXPECT_TRUE(s.model.zones[0].flags & kZoneCalcDone);
}

// Two rooms sharing the wall x = 5000 (objects first + 5 of A and
// second + 4 of B), lifted off the ground.
class InterZonalAdjacencyTwoRooms : public ::testing::Test {
 protected:
  void SetUp() override {
    a = s.AddThermalZone("A");
    b = s.AddThermalZone("B");
    firstA = s.AddBoxRoom(a, 0, 0, 1000);
    firstB = s.AddBoxRoom(b, 5000, 0, 1000);
    s.engine.links.modelPath = TempPath("rooms.olx");
  }
  ThermalScene s;
  int a = 0, b = 0, firstA = 0, firstB = 0;
};

TEST_F(InterZonalAdjacencyTwoRooms, ASharedWallIsListedFromBothSides) {
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_EQ(s.engine.SidePath("adj"), TempPath("rooms.adj"));
  std::int32_t stamp = 0;
  const std::vector<AdjacencyRecord> records = RecordsOf(olx::testing::ReadBytes(TempPath("rooms.adj")), stamp);
  ASSERT_EQ(records.size(), 14u);
  // Zone A's section first, its east wall followed by the wall it touches.
  const int wallA = firstA + 5, wallB = firstB + 4;
  EXPECT_EQ(records[5].object, wallA);
  EXPECT_EQ(records[6].kind, kAdjacencyContact);
  EXPECT_EQ(records[6].object, wallB);
  EXPECT_EQ(records[6].zone, b);
  EXPECT_EQ(records[11].object, wallB);
  EXPECT_EQ(records[12].object, wallA);
  EXPECT_EQ(records[12].zone, a);
  // The wall is shared whole: nothing of it is exposed.
  EXPECT_FLOAT_EQ(s.model.objects[wallA].exposed, 0.0f);
  EXPECT_NEAR(records[6].area, 12.0f, 1e-4f);
  EXPECT_TRUE(s.model.objects[wallA].tags & 8);
  EXPECT_FALSE(s.model.objects[firstA].tags & 8);
  EXPECT_EQ(s.engine.adjacentObjects[std::size_t(wallA)], wallB);
  EXPECT_EQ(s.engine.adjacentObjects[std::size_t(firstA)], kNoAdjacentObject);
}

TEST_F(InterZonalAdjacencyTwoRooms, TheIndexGivesTheSameFileAsEveryPair) {
  ASSERT_EQ(s.Adjacencies(), 1);
  const std::vector<std::uint8_t> indexed = olx::testing::ReadBytes(TempPath("rooms.adj"));
  s.engine.links.adjacencySearch = CandidateSearch::kBruteForce;
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_EQ(olx::testing::ReadBytes(TempPath("rooms.adj")), indexed);
}

TEST_F(InterZonalAdjacencyTwoRooms, WallsWithinATightToleranceFindEachOther) {
  // B's box 1.2 mm away: coplanar within the tolerance 1.5 but not within
  // 1, so tested along the normal; the far end of that segment is always set.
  raytest::ResetModel(s.model);
  a = s.AddThermalZone("A");
  b = s.AddThermalZone("B");
  firstA = s.AddBoxRoom(a, 0, 0, 1000);
  firstB = s.AddBoxRoom(b, 5001.2f, 0, 1000);
  s.model.adjacencyTolerance = 1.5f;
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_FLOAT_EQ(s.model.objects[firstA + 5].exposed, 0.0f);
  EXPECT_EQ(s.engine.adjacentObjects[std::size_t(firstA + 5)], firstB + 4);
}

TEST_F(InterZonalAdjacencyTwoRooms, EscLeavesEverythingAsItWasAndReturnsZero) {
  ASSERT_EQ(s.Adjacencies(), 1);
  const std::vector<std::uint8_t> before = olx::testing::ReadBytes(TempPath("rooms.adj"));
  const std::int32_t stamp = s.model.adjacencyStamp;
  const float exposed = s.model.objects[firstA + 5].exposed;
  s.model.objects[firstA + 5].exposed = 99.0f;
  s.clock += 10;
  s.warnings.clear();
  s.feedback.escape = [] { return true; };
  EXPECT_EQ(s.Adjacencies(), 0);
  EXPECT_EQ(olx::testing::ReadBytes(TempPath("rooms.adj")), before);
  EXPECT_EQ(s.model.adjacencyStamp, stamp);
  EXPECT_EQ(s.model.objects[firstA + 5].exposed, 99.0f);
  EXPECT_TRUE(s.warnings.empty());
  EXPECT_EQ(s.statuses.back(), "Calculation aborted!");
  (void)exposed;
}

TEST_F(InterZonalAdjacencyTwoRooms, AReadOnlyFileIsReportedAndLeftReadOnly) {
  olx::testing::WriteText(TempPath("rooms.adj"), "old");
  ASSERT_EQ(::chmod(TempPath("rooms.adj").c_str(), 0444), 0);
  EXPECT_EQ(s.Adjacencies(), 0);
  ASSERT_EQ(s.messages.size(), 1u);
  EXPECT_NE(s.messages[0].find("Could not create inter-zonal adjacency file."), std::string::npos);
  EXPECT_NE(s.messages[0].find("read-only"), std::string::npos);
  EXPECT_EQ(olx::testing::ReadText(TempPath("rooms.adj")), "old");
  struct stat st {};
  ASSERT_EQ(::stat(TempPath("rooms.adj").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(s.model.adjacencyStamp, -1);
  ::chmod(TempPath("rooms.adj").c_str(), 0644);
  std::filesystem::remove(TempPath("rooms.adj"));
}

TEST_F(InterZonalAdjacencyTwoRooms, AnUnwritableFolderIsReported) {
  s.engine.links.modelPath = TempPath("no-such-folder/rooms.olx");
  EXPECT_EQ(s.Adjacencies(), 0);
  ASSERT_EQ(s.messages.size(), 1u);
  EXPECT_EQ(s.messages[0], "Could not create inter-zonal adjacency file.");
}

TEST_F(InterZonalAdjacencyTwoRooms, TheUpToDateTestAsksOnlyWhenTheDataIsStale) {
  // Never calculated: asked as the first calculation it is (nothing has
  // changed); Cancel leaves it.
  s.answers.push_back(ThermalAnswer::kCancel);
  EXPECT_EQ(s.engine.CheckAdjacencies(0), 0);
  ASSERT_EQ(s.questions.size(), 1u);
  EXPECT_EQ(s.questions[0].buttons, ThermalButtons::kOkCancelSettings);
  EXPECT_EQ(s.questions[0].text,
            "Inter-zonal adjacencies and overshadowing have not\nyet been calculated for this model.\n\n"
            "Calculate them now?");
  // OK calculates; afterwards the data is current and nothing is asked.
  EXPECT_EQ(s.engine.CheckAdjacencies(0), 1);
  EXPECT_EQ(s.questions.size(), 2u);
  EXPECT_EQ(s.engine.CheckAdjacencies(0), 1);
  EXPECT_EQ(s.questions.size(), 2u);
  // A geometry change clears a zone's flag 2: stale again. Settings runs
  // the adjacency command with its settings.
  s.model.zones[b].flags &= ~kZoneCalcDone;
  int settings = 0;
  s.engine.host.adjacencySettings = [&] {
    ++settings;
    return 0;
  };
  s.answers.push_back(ThermalAnswer::kSettings);
  EXPECT_EQ(s.engine.CheckAdjacencies(0), 0);
  EXPECT_EQ(settings, 1);
  EXPECT_EQ(s.questions.back().buttons, ThermalButtons::kOkCancelSettings);
  EXPECT_EQ(s.questions.back().text,
            "Inter-zonal adjacencies and overshadowing should\nnow be updated as some of the geometry in the model "
            "has changed.\n\nRecalculate now?");
  // A file of another stamp is stale; silent recalculates without asking.
  s.model.zones[b].flags |= kZoneCalcDone;
  s.model.adjacencyStamp += 1;
  const std::size_t asked = s.questions.size();
  EXPECT_EQ(s.engine.CheckAdjacencies(1), 1);
  EXPECT_EQ(s.questions.size(), asked);
}

TEST(InterZonalAdjacency, AnUnsavedModelKeepsItsSideFileInTheRunsFolder) {
  ThermalScene s;
  s.AddBoxRoom(s.AddThermalZone("Room"), 0, 0, 1000);
  ASSERT_EQ(s.Adjacencies(), 1);
  const std::string path = s.engine.SidePath("adj");
  EXPECT_EQ(std::filesystem::path(path).filename(), "Orielux.adj");
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(InterZonalAdjacency, WarningsAreLoggedInOrderAndTheUserMayStop) {
  ThermalScene s;
  const int zone = s.AddThermalZone("Room");
  const int first = s.AddBoxRoom(zone, 0, 0, 1000);
  // A second floor over the first, a window material on a wall and a light
  // material on a door.
  const int floor2 = raytest::AddRectangle(s.model, zone, kFloor, 0, 1000.0f, 0, 0, 2000, 2000);
  s.model.objects[first + 2].material = kGlazing;
  const int door = raytest::AddRectangle(s.model, zone, kDoor, 2, 0.0f, 3000, 1000, 4000, 3000, kLamp);
  raytest::LinkOpening(s.model, first + 2, door);
  s.model.zones[zone].values[kValueVolume] = 60.0f;
  s.model.zones[zone].values[kValueSurfaceArea] = 94.0f;
  s.model.zones[zone].flags |= kZoneVolumeDone;
  s.answers.push_back(ThermalAnswer::kCancel);
  EXPECT_EQ(s.Adjacencies(), 0);
  ASSERT_EQ(s.questions.size(), 1u);
  EXPECT_EQ(s.questions[0].text,
            "Possible modelling discrepancies were detected which may affect thermal and cost analysis "
            "functions.\nContinue anyway?");
  const std::vector<std::vector<int>> expected = {
      {-1, 0, 0},
      {1012, first, floor2},     // the two floors overlap, once
      {1103, first + 2, 0},      // a wall with a window material
      {1100, door, 0},           // a door with a light material
  };
  ASSERT_GE(s.warnings.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s.warnings[i], expected[i]) << i;
  // No record between the two floors.
  std::int32_t stamp = 0;
  for (const AdjacencyRecord& r : RecordsOf(olx::testing::ReadBytes(s.engine.SidePath("adj")), stamp))
    EXPECT_FALSE(r.kind == kAdjacencyContact && (r.object == floor2 || r.object == first));
  // The user goes on: 1.
  s.answers.push_back(ThermalAnswer::kOk);
  EXPECT_EQ(s.Adjacencies(), 1);
}

// Materials of the wrong kind on a window and a wall, and a zone whose
// surfaces could not enclose its volume, each get their numbered warning.
TEST(InterZonalAdjacency, MaterialsOfTheWrongKindAndAZoneTooSmallForItsVolumeAreWarned) {
  ThermalScene s;
  const int zone = s.AddThermalZone("Room");
  const int first = s.AddBoxRoom(zone, 0, 0, 1000);
  // A window with a wall's element as its primary and alternate material.
  const int window = raytest::AddRectangle(s.model, zone, kWindow, 2, 0.0f, 1000, 1000, 2000, 2000, kFabric);
  raytest::LinkOpening(s.model, first + 2, window);
  s.model.objects[window].alternate = kFabric;
  // A wall whose alternate material is a light.
  s.model.objects[first + 3].alternate = kLamp;
  // 60 m3 needs at least a sphere's 74 m2 of surface.
  s.model.zones[zone].values[kValueVolume] = 60.0f;
  s.model.zones[zone].values[kValueSurfaceArea] = 50.0f;
  s.model.zones[zone].flags |= kZoneVolumeDone;
  ASSERT_EQ(s.Adjacencies(), 1);  // the default answer: go on
  auto warned = [&](int code, int a) {
    for (const auto& w : s.warnings)
      if (w[0] == code && w[1] == a) return true;
    return false;
  };
  EXPECT_TRUE(warned(1050, zone));
  EXPECT_TRUE(warned(1102, window));
  EXPECT_TRUE(warned(1104, window));
  EXPECT_TRUE(warned(1101, first + 3));
  EXPECT_FALSE(warned(1101, first + 2)) << "a wall with a wall's alternate is not warned about";
}

// Overlaps the calculation cannot take as contacts: a window put on the
// shared wall without being linked into it overlaps its own zone's wall
// (1040); one of its zone put on the next zone's far wall overlaps that
// opaque wall (1030); the two halves of the shared wall name different
// alternate materials (1045).
TEST(InterZonalAdjacency, UnlinkedAndMismatchedOverlapsAreWarned) {
  ThermalScene s;
  const int a = s.AddThermalZone("A"), b = s.AddThermalZone("B");
  const int firstA = s.AddBoxRoom(a, 0, 0, 1000);
  const int window = raytest::AddRectangle(s.model, a, kWindow, 1, 5000.0f, 1000, 1500, 2000, 2500, kGlazing);
  const int stray = raytest::AddRectangle(s.model, a, kWindow, 1, 10000.0f, 1000, 1500, 2000, 2500, kGlazing);
  const int firstB = s.AddBoxRoom(b, 5000, 0, 1000);
  auto wallAt = [&](float x, int first, int last) {
    for (int k = first; k < last; ++k) {
      const ObjectData& o = s.model.objects[k];
      bool onPlane = o.lastNode > o.firstNode;
      for (int n = o.firstNode; n < o.lastNode; ++n) onPlane = onPlane && s.model.nodes[n].position.x == x;
      if (onPlane) return k;
    }
    return -1;
  };
  const int count = s.model.GetObjectCount();
  const int wallA = wallAt(5000.0f, firstA, window), wallB = wallAt(5000.0f, firstB, count);
  const int farB = wallAt(10000.0f, firstB, count);
  ASSERT_GE(wallA, 0);
  ASSERT_GE(wallB, 0);
  ASSERT_GE(farB, 0);
  for (int k = firstA; k < window; ++k) s.model.objects[k].alternate = kAltFabric;
  for (int k = firstB; k < count; ++k) s.model.objects[k].alternate = kFabric;
  s.model.objects[window].alternate = s.model.objects[stray].alternate = kGlazing;
  ASSERT_EQ(s.Adjacencies(), 1);  // the default answer: go on
  auto warned = [&](int code, int first, int second) {
    for (const auto& w : s.warnings)
      if (w[0] == code && w[1] == first && w[2] == second) return true;
    return false;
  };
  EXPECT_TRUE(warned(1040, wallA, window));
  EXPECT_TRUE(warned(1030, stray, farB));
  EXPECT_TRUE(warned(1045, wallA, wallB));
}

// The part of a surface that faces an opening of the next zone is its
// panel area; the rest of it touches the opaque wall.
TEST(InterZonalAdjacency, TheShareFacingTheNextZonesWindowIsThePanelArea) {
  ThermalScene s;
  const int a = s.AddThermalZone("A"), b = s.AddThermalZone("B");
  const int firstA = s.AddBoxRoom(a, 0, 0, 1000);
  const int firstB = s.AddBoxRoom(b, 5000, 0, 1000);
  int wallA = -1, wallB = -1;
  for (int k = 0; k < s.model.GetObjectCount(); ++k) {
    const ObjectData& o = s.model.objects[k];
    bool onPlane = true;
    for (int n = o.firstNode; n < o.lastNode; ++n) onPlane = onPlane && s.model.nodes[n].position.x == 5000.0f;
    if (onPlane) (k < firstB ? wallA : wallB) = k;
  }
  ASSERT_GE(wallA, firstA);
  ASSERT_GE(wallB, firstB);
  // A 2 m x 1 m window in A's half of the shared wall.
  const int window = raytest::AddRectangle(s.model, a, kWindow, 1, 5000.0f, 1000, 1500, 3000, 2500, kGlazing);
  raytest::LinkOpening(s.model, wallA, window);
  ASSERT_EQ(s.Adjacencies(), 1);
  // The part facing the window is the window's whole area; the rest of the
  // wall faces A's wall around it.
  EXPECT_NEAR(s.model.objects[wallB].panelArea, 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(s.model.objects[wallB].exposed, 0.0f);
}

TEST(InterZonalAdjacency, AZeroVolumeZoneIsWarnedAboutAndStillCalculated) {
  ThermalScene s;
  const int zone = s.AddThermalZone("Flat");
  const int roof = raytest::AddRectangle(s.model, zone, kRoof, 0, 3000.0f, 0, 0, 5000, 4000);
  s.model.zones[zone].volumePrecision = -1;  // no volume calculated
  s.model.zones[zone].flags |= kZoneVolumeDone;
  ASSERT_EQ(s.Adjacencies(), 1);  // the default answer: go on
  bool warned = false;
  for (const auto& w : s.warnings) warned = warned || (w[0] == 1051 && w[1] == zone);
  EXPECT_TRUE(warned);
  EXPECT_FLOAT_EQ(s.model.objects[roof].exposed, 20.0f);
  EXPECT_TRUE(s.model.zones[zone].flags & kZoneCalcDone);
}

TEST(InterZonalAdjacency, WindowsFacingApartMarkCrossVentilation) {
  ThermalScene s;
  const int zone = s.AddThermalZone("Room");
  const int first = s.AddBoxRoom(zone, 0, 0, 1000);
  const int south = raytest::AddRectangle(s.model, zone, kWindow, 2, 0.0f, 1000, 1500, 3000, 2500, kGlazing);
  raytest::LinkOpening(s.model, first + 2, south);
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_FALSE(s.model.zones[zone].flags & kZoneDoubleWind);
  // An east window, 90 degrees from the south one.
  const int east = raytest::AddRectangle(s.model, zone, kWindow, 1, 5000.0f, 1000, 1500, 3000, 2500, kGlazing);
  raytest::LinkOpening(s.model, first + 5, east);
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_TRUE(s.model.zones[zone].flags & kZoneDoubleWind);
}

TEST(InterZonalAdjacency, LightAndAppliancePowersAreCountedAfreshEachRun) {
  ThermalScene s;
  const int zone = s.AddThermalZone("Room");
  s.AddBoxRoom(zone, 0, 0, 1000);
  raytest::AddObjectWithNodes(s.model, zone, kLight, kObjPoint, {{1000, 1000, 3500}}, kLamp);
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_FLOAT_EQ(s.model.zones[zone].values[kValueLightingPower], 100.0f);
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_FLOAT_EQ(s.model.zones[zone].values[kValueLightingPower], 100.0f);
}

TEST(InterZonalAdjacency, TheViewsHearOfTheChange) {
  ThermalScene s;
  struct Events : ModelInterface {
    int QuerySave() override { return 1; }
    int UpdateInterface(int code) override {
      codes.push_back(code);
      return 1;
    }
    int ShowStatus(const char*, const char*) override { return 1; }
    void StepProgress(int) override {}
    int SetProgress(float) override { return 1; }
    std::vector<int> codes;
  } events;
  s.model.SetInterface(&events);
  s.AddBoxRoom(s.AddThermalZone("Room"), 0, 0, 1000);
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_NE(std::find(events.codes.begin(), events.codes.end(), 286), events.codes.end());
  EXPECT_EQ(s.warnings.back(), (std::vector<int>{0, 0, 0}));  // the log closes
  s.model.SetInterface(nullptr);
}

TEST(InterZonalAdjacency, OvershadowingTablesForExposedSurfacesOnly) {
  ThermalScene s;
  s.model.options2 |= kOpt2Overshadowing;
  s.engine.OvershadowingPrecision() = -1.0f;  // one point per direction keeps it quick
  const int first = s.AddBoxRoom(s.AddThermalZone("A"), 0, 0, 0);
  // A shading block on a zone that is not thermal: all its faces are tables.
  const int block = s.AddBoxRoom(raytest::AddZone(s.model, "Shading"), 0, -6000, 0, 5000, 1000, 6000);
  s.engine.links.modelPath = TempPath("shaded.olx");
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_EQ(s.model.objects[first].shadingMask, -1);  // the floor on the ground
  for (int k = first + 1; k < first + 6; ++k) EXPECT_EQ(s.tables.Table(s.model.objects[k].shadingMask)->owner, k);
  for (int k = block; k < block + 6; ++k) EXPECT_EQ(s.tables.Table(s.model.objects[k].shadingMask)->owner, k);
  EXPECT_EQ(s.tables.Count(), 11);
  std::int32_t stamp = 0;
  std::memcpy(&stamp, olx::testing::ReadBytes(TempPath("shaded.shd")).data(), 4);
  EXPECT_EQ(stamp, s.model.adjacencyStamp);
  // Without overshadowing every table goes.
  s.model.options2 &= ~kOpt2Overshadowing;
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_EQ(s.tables.Count(), 0);
  for (int k = first; k < block + 6; ++k) EXPECT_EQ(s.model.objects[k].shadingMask, -1);
  s.engine.OvershadowingPrecision() = 0.25f;
}

// Sites of buildings and a house: the index finds the candidates the walk
// over every pair finds, so the files are the same bytes.
TEST(InterZonalAdjacency, TheIndexAgreesWithTheWalkOnSites) {
  for (int scene = 0; scene < 3; ++scene) {
    SCOPED_TRACE(scene);
    ThermalScene s;
    if (scene == 0) raytest::BuildHouse(s.model);
    if (scene == 1) raytest::BuildSite(s.model, 12, 99);
    if (scene == 2) {
      // Terraced rooms with stacked floors.
      raytest::ResetModel(s.model);
      for (int i = 0; i < 6; ++i) {
        const int z = s.AddThermalZone(("T" + std::to_string(i)).c_str());
        s.AddBoxRoom(z, 4000.0f * float(i % 3), 0, 3000.0f * float(i / 3), 4000, 5000, 3000);
      }
    }
    s.model.sampleSpacing = 250.0f;
    for (int z = 1; z < s.model.GetZoneCount(); ++z) s.model.zones[z].flags |= kZoneVolumeDone;
    ASSERT_GE(s.Adjacencies(), 0);
    const std::vector<std::uint8_t> indexed = olx::testing::ReadBytes(s.engine.SidePath("adj"));
    std::vector<ObjectData> objects(s.model.objects.Data(), s.model.objects.Data() + s.model.GetObjectCount());
    s.engine.links.adjacencySearch = CandidateSearch::kBruteForce;
    s.engine.links.parallel = false;
    ASSERT_GE(s.Adjacencies(), 0);
    EXPECT_EQ(olx::testing::ReadBytes(s.engine.SidePath("adj")), indexed);
    for (int k = 0; k < s.model.GetObjectCount(); ++k) {
      EXPECT_EQ(objects[std::size_t(k)].exposed, s.model.objects[k].exposed) << k;
      EXPECT_EQ(objects[std::size_t(k)].underground, s.model.objects[k].underground) << k;
    }
    EXPECT_GT(indexed.size(), 4u + 16u * std::size_t(s.model.GetObjectCount()) / 2);
  }
}

}  // namespace
