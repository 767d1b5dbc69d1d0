// Zone volumes from parallel rays, with surface and floor areas.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <algorithm>
#include <cmath>

#include "model/analysis.h"
#include "model/model3d.h"
#include "model/zone_shell.h"
#include "model/zone_volume.h"
#include "support/ray_test_models.h"

using namespace raytest;

namespace {

class ZoneVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetModel(m); }
  Model3DClass m;
  ScopedTestElements elements;
  AnalysisClass analysis{&m};
};

TEST_F(ZoneVolumeTest, BoxOfSixSurfaces) {
  const int zone = AddZone(m, "Room", kZoneThermal);
  AddBox(m, zone, {0, 0, 0}, {5000, 4000, 3000});
  for (int axis : {0, 1, 2}) {
    EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 0, axis), 1);
    EXPECT_NEAR(m.zones[zone].values[0], 60.0f, 1e-3f) << "axis " << axis;
    EXPECT_NEAR(m.zones[zone].values[1], 94.0f, 1e-4f);
    EXPECT_NEAR(m.zones[zone].values[2], 20.0f, 1e-5f);
    EXPECT_EQ(m.zones[zone].flags & (kZoneVolumeDone | 2048), kZoneVolumeDone | 2048);
  }
}

// A U-shaped plan seen along the rays: the gap between the arms is outside.
TEST_F(ZoneVolumeTest, UShapedZoneCountsOnlyWhatIsInside) {
  const int zone = AddZone(m, "U", kZoneThermal);
  // Plan: 6000 x 4000 with a 2000 x 3000 notch from the north side; rays
  // along y (axis 2) cross the arms, enter, leave, enter and leave again.
  const float h = 3000.0f;
  const std::vector<Vector3D> plan = {{0, 0, 0},       {6000, 0, 0},    {6000, 4000, 0}, {4000, 4000, 0},
                                      {4000, 1000, 0}, {2000, 1000, 0}, {2000, 4000, 0}, {0, 4000, 0}};
  std::vector<Vector3D> floor(plan.rbegin(), plan.rend());
  AddSurface(m, zone, kFloor, floor);
  std::vector<Vector3D> roof;
  for (const Vector3D& p : plan) roof.push_back({p.x, p.y, h});
  AddSurface(m, zone, kRoof, roof);
  for (size_t i = 0; i < plan.size(); ++i) {
    const Vector3D a = plan[i], b = plan[(i + 1) % plan.size()];
    AddSurface(m, zone, kWall, {a, b, {b.x, b.y, h}, {a.x, a.y, h}});
  }
  const double expected = (6000.0 * 4000.0 - 2000.0 * 3000.0) * h * 1e-9;  // 54 m3
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 3, 1), 1);  // rays along x cross the notch
  EXPECT_NEAR(m.zones[zone].values[0], expected, 0.01 * expected);
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 3, 0), 1);  // vertical rays: floor and roof only
  EXPECT_NEAR(m.zones[zone].values[0], expected, 0.01 * expected);
  EXPECT_NEAR(m.zones[zone].values[2], 18.0f, 1e-4f);
}

TEST_F(ZoneVolumeTest, PrecisionAboveThreeAndRepeatability) {
  const int zone = AddZone(m, "Room", kZoneThermal);
  // A sloped roof so that the jitter matters.
  AddSurface(m, zone, kFloor, {{0, 0, 0}, {0, 4000, 0}, {5000, 4000, 0}, {5000, 0, 0}});
  AddSurface(m, zone, kRoof, {{0, 0, 2000}, {5000, 0, 2000}, {5000, 4000, 4000}, {0, 4000, 4000}});
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 3, 0), 1);
  const float v3 = m.zones[zone].values[0];
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 7, 0), 1);
  EXPECT_EQ(m.zones[zone].values[0], v3);  // 90 divisions both, same jitter (seed 4)
  EXPECT_NEAR(v3, 60.0f, 0.1f);
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 0, 0), 1);
  EXPECT_NE(m.zones[zone].values[0], v3);
}

TEST_F(ZoneVolumeTest, InactiveHiddenAbortedAndSkippedZones) {
  const int passive = AddZone(m, "Passive");  // shown but not a thermal zone
  AddBox(m, passive, {0, 0, 0}, {1000, 1000, 1000});
  m.zones[passive].values[0] = 5.0f;
  EXPECT_EQ(analysis.CalcZoneVolume(0, passive, 0, 0), 1);
  EXPECT_EQ(m.zones[passive].values[0], 0.0f);
  EXPECT_NEAR(m.zones[passive].values[1], 6.0f, 1e-5f);

  const int hidden = AddZone(m, "Hidden", kZoneThermal | kZoneHidden);
  AddBox(m, hidden, {0, 0, 0}, {1000, 1000, 1000});
  m.zones[hidden].values[0] = 5.0f;
  EXPECT_EQ(analysis.CalcZoneVolume(0, hidden, 0, 0), 1);
  EXPECT_EQ(m.zones[hidden].values[0], 5.0f);

  EXPECT_EQ(analysis.CalcZoneVolume(0, passive, -1, 0), 1);  // skipped

  analysis.AbortFlag() = 1;  // still set from before: nothing happens
  m.zones[passive].values[1] = 0.0f;
  EXPECT_EQ(analysis.CalcZoneVolume(0, passive, 0, 0), 0);
  EXPECT_EQ(m.zones[passive].values[1], 0.0f);
  analysis.AbortFlag() = 0;
}

// One zone of 400 boxes (2,400 faces): its shell search asks about Esc as it
// goes, so an Esc pressed then stops the run before any ray is cast; the
// zone keeps the volume it had. Left alone, the same zone holds the 400
// boxes' 400 x 1 m3.
TEST_F(ZoneVolumeTest, EscIsHeardWhileAZoneOfManyFacesIsSearched) {
  const int zone = AddZone(m, "Hall", kZoneThermal);
  for (int i = 0; i < 400; ++i) {
    const float x = 2000.0f * float(i % 20), y = 2000.0f * float(i / 20);
    AddBox(m, zone, {x, y, 0}, {x + 1000, y + 1000, 1000});
  }
  m.zones[zone].values[0] = 5.0f;
  int asked = 0;
  analysis.Feedback().escape = [&asked] { return ++asked >= 10; };
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 0, 0), 0);
  EXPECT_EQ(asked, 10) << "no question after the stop";
  EXPECT_EQ(m.zones[zone].values[0], 5.0f);
  analysis.Feedback().escape = nullptr;
  analysis.AbortFlag() = 0;
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 0, 0), 1);
  EXPECT_NEAR(m.zones[zone].values[0], 400.0f, 0.01f);
}

TEST_F(ZoneVolumeTest, AllZones) {
  const int a = AddZone(m, "A", kZoneThermal);
  const int b = AddZone(m, "B", kZoneThermal);
  AddBox(m, a, {0, 0, 0}, {2000, 2000, 2000});
  AddBox(m, b, {2000, 0, 0}, {3000, 2000, 2000});
  m.zones[b].volumeAxis = 1;
  m.zones[b].volumePrecision = 1;
  EXPECT_EQ(analysis.CalcZoneVolumes(0), 1);
  EXPECT_NEAR(m.zones[a].values[0], 8.0f, 1e-4f);
  EXPECT_NEAR(m.zones[b].values[0], 4.0f, 1e-4f);
  // The zone calculated last keeps its objects marked as ray targets.
  EXPECT_NE(m.objects[6].tags & kTagRayTarget, 0);
  EXPECT_EQ(m.objects[0].tags & kTagRayTarget, 0);
}

// The divergence theorem over faces given with their corners anticlockwise
// seen from outside: a sum of tetrahedra from the origin (m3). The test's own
// reference, sharing nothing with the model's code.
double DivergenceVolume(const std::vector<std::vector<Vector3D>>& faces) {
  double sum = 0.0;
  for (const auto& f : faces)
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
      const double ax = f[0].x, ay = f[0].y, az = f[0].z;
      const double bx = f[i].x, by = f[i].y, bz = f[i].z;
      const double cx = f[i + 1].x, cy = f[i + 1].y, cz = f[i + 1].z;
      sum += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
    }
  return sum / 6.0 * 1e-9;
}

// A prism over a plan (anticlockwise from above) from z0 to z1; every
// other face added with its corners reversed, so the normals point every
// way and the calculation must find the inside itself.
std::vector<std::vector<Vector3D>> Prism(const std::vector<Vector3D>& plan, float z0, float z1) {
  std::vector<std::vector<Vector3D>> faces;
  std::vector<Vector3D> floor, roof;
  for (auto it = plan.rbegin(); it != plan.rend(); ++it) floor.push_back({it->x, it->y, z0});
  for (const Vector3D& p : plan) roof.push_back({p.x, p.y, z1});
  faces.push_back(floor);
  faces.push_back(roof);
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const Vector3D a = plan[i], b = plan[(i + 1) % plan.size()];
    faces.push_back({{a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1}});
  }
  return faces;
}

void AddFaces(Model3DClass& m, int zone, const std::vector<std::vector<Vector3D>>& faces, bool mixNormals) {
  for (std::size_t i = 0; i < faces.size(); ++i) {
    std::vector<Vector3D> f = faces[i];
    if (mixNormals && i % 2 == 1) std::reverse(f.begin(), f.end());
    const Vector3D n = Cross(f[1] - f[0], f[2] - f[0]);
    const int type = std::fabs(n.z) > 0.5f * std::sqrt(float(Dot(n, n))) ? (i == 0 ? kFloor : kRoof) : kWall;
    AddSurface(m, zone, type, f);
  }
}

struct ShellCase {
  const char* name;
  std::vector<std::vector<Vector3D>> faces;
};

// Closed zones of every shape: the stored volume is the divergence-theorem
// volume of their surfaces within 0.5 % at the coarsest precision, whichever
// way their normals point and along whichever axis the rays run.
TEST_F(ZoneVolumeTest, ClosedZonesHoldTheDivergenceVolumeOfTheirSurfaces) {
  std::vector<ShellCase> cases = {
      {"L-shaped plan", Prism({{0, 0, 0}, {7000, 0, 0}, {7000, 3000, 0}, {2500, 3000, 0}, {2500, 8000, 0}, {0, 8000, 0}},
                              0, 2700)},
      {"hexagon", Prism({{2000, 0, 0}, {6000, 0, 0}, {8000, 3464, 0}, {6000, 6928, 0}, {2000, 6928, 0}, {0, 3464, 0}},
                        500, 3500)},
  };
  // A room with a lean-to roof: walls of two heights.
  ShellCase leanTo{"lean-to", {}};
  leanTo.faces = {{{0, 0, 0}, {0, 4000, 0}, {6000, 4000, 0}, {6000, 0, 0}},
                  {{0, 0, 2400}, {6000, 0, 2400}, {6000, 4000, 3600}, {0, 4000, 3600}},
                  {{0, 0, 0}, {6000, 0, 0}, {6000, 0, 2400}, {0, 0, 2400}},
                  {{6000, 4000, 0}, {0, 4000, 0}, {0, 4000, 3600}, {6000, 4000, 3600}},
                  {{0, 4000, 0}, {0, 0, 0}, {0, 0, 2400}, {0, 4000, 3600}},
                  {{6000, 0, 0}, {6000, 4000, 0}, {6000, 4000, 3600}, {6000, 0, 2400}}};
  cases.push_back(leanTo);
  for (const ShellCase& c : cases) {
    for (int axis : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.name) + " axis " + std::to_string(axis));
      ResetModel(m);
      const int zone = AddZone(m, "Zone", kZoneThermal);
      AddFaces(m, zone, c.faces, true);
      const double expected = DivergenceVolume(c.faces);
      ASSERT_GT(expected, 1.0);
      ZoneShellFinder finder(m);
      const ZoneShell shell = finder.Find(zone);
      EXPECT_TRUE(shell.closed);
      EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 0, axis), 1);
      EXPECT_NEAR(m.zones[zone].values[0], expected, 0.005 * expected);
      // Each face's outward side agrees with the hand-built one.
      for (std::size_t i = 0; i < shell.faces.size(); ++i) {
        const Vector3D n = m.objects[shell.faces[i].object].plane.Normal();
        const auto& f = c.faces[i];
        const Vector3D out = Cross(f[1] - f[0], f[2] - f[0]);
        EXPECT_GT(Dot(n, out) * shell.faces[i].outward, 0.0) << "face " << i;
      }
    }
  }
}

// A roof space over two rooms has no floor of its own: the rooms' ceilings
// close it. Its volume is the prism's, and so is that of a room stacked on
// another that has no floor of its own.
TEST_F(ZoneVolumeTest, AZoneClosedByOtherZonesCeilingsGetsItsVolume) {
  const int a = AddZone(m, "West", kZoneThermal), b = AddZone(m, "East", kZoneThermal);
  const int loft = AddZone(m, "Roof space", kZoneThermal);
  AddBox(m, a, {0, 0, 0}, {6000, 5000, 2700});
  AddBox(m, b, {6000, 0, 0}, {10000, 5000, 2700});
  AddSurface(m, loft, kRoof, {{0, 0, 2700}, {10000, 0, 2700}, {10000, 2500, 4500}, {0, 2500, 4500}});
  AddSurface(m, loft, kRoof, {{10000, 5000, 2700}, {0, 5000, 2700}, {0, 2500, 4500}, {10000, 2500, 4500}});
  AddSurface(m, loft, kWall, {{0, 5000, 2700}, {0, 0, 2700}, {0, 2500, 4500}});
  AddSurface(m, loft, kWall, {{10000, 0, 2700}, {10000, 5000, 2700}, {10000, 2500, 4500}});
  const double prism = 10.0 * 5.0 * 1.8 / 2.0;  // 45 m3
  ZoneShellFinder finder(m);
  const ZoneShell shell = finder.Find(loft);
  EXPECT_TRUE(shell.closed);
  ASSERT_EQ(shell.faces.size(), 6u);
  EXPECT_TRUE(shell.faces[4].lid && shell.faces[5].lid);
  EXPECT_EQ(shell.faces[4].object, 1);  // West's ceiling
  EXPECT_EQ(shell.faces[5].object, 7);  // East's ceiling
  EXPECT_EQ(analysis.CalcZoneVolumes(0), 1);
  EXPECT_NEAR(m.zones[loft].values[0], prism, 0.005 * prism);
  EXPECT_NEAR(m.zones[a].values[0], 81.0f, 0.01f);
  EXPECT_NEAR(m.zones[b].values[0], 54.0f, 0.01f);
}

// The sample house's roof runs 300 mm past its walls: the roof space is the
// space between the roof and the ceilings below it. Worked out by hand over
// the ceilings' 10 m x 9 m: a slope of 1800 / 4800 from 2812.5 mm at the
// walls to the ridge at 4500 mm gives 2 x 4.5 m x (0.1125 + 1.8) / 2 x 10 m.
TEST_F(ZoneVolumeTest, ARoofRunningPastItsWallsHoldsTheSpaceAboveTheCeilings) {
  const int rooms[3] = {AddZone(m, "Living", kZoneThermal), AddZone(m, "Kitchen", kZoneThermal),
                        AddZone(m, "Bedroom", kZoneThermal)};
  const int loft = AddZone(m, "Roof space", kZoneThermal);
  AddBox(m, rooms[0], {0, 0, 0}, {6000, 5000, 2700});
  AddBox(m, rooms[1], {6000, 0, 0}, {10000, 5000, 2700});
  AddBox(m, rooms[2], {0, 5000, 0}, {10000, 9000, 2700});
  AddSurface(m, loft, kRoof, {{-300, -300, 2700}, {10300, -300, 2700}, {10300, 4500, 4500}, {-300, 4500, 4500}});
  AddSurface(m, loft, kRoof, {{10300, 9300, 2700}, {-300, 9300, 2700}, {-300, 4500, 4500}, {10300, 4500, 4500}});
  AddSurface(m, loft, kWall, {{-300, -300, 2700}, {-300, 4500, 4500}, {-300, 9300, 2700}});
  AddSurface(m, loft, kWall, {{10300, -300, 2700}, {10300, 9300, 2700}, {10300, 4500, 4500}});
  const double expected = 2.0 * 4.5 * (0.1125 + 1.8) / 2.0 * 10.0;  // 86.06 m3
  ZoneShellFinder finder(m);
  const ZoneShell shell = finder.Find(loft);
  EXPECT_FALSE(shell.closed);
  EXPECT_TRUE(shell.overhanging);
  for (int precision : {0, 3}) {
    EXPECT_EQ(analysis.CalcZoneVolume(0, loft, precision, 0), 1);
    EXPECT_NEAR(m.zones[loft].values[0], expected, 0.01 * expected) << precision;
  }
}

// A zone left open (a room without its roof) keeps the rays' estimate and is
// named in the error log; a closed one is not.
TEST_F(ZoneVolumeTest, AnOpenZoneIsNamedInTheErrorLog) {
  struct Log : MessageSink {
    int ShowMessageDialog(const std::string&, int, int) override { return kResultOk; }
    void LogMessage(const std::string& text) override { lines.push_back(text); }
    bool InputText(const std::string&, const std::string&, std::string&) override { return false; }
    std::vector<std::string> lines;
  } log;
  m.SetMessageSink(&log);
  const int closed = AddZone(m, "Closed", kZoneThermal), open = AddZone(m, "Roofless", kZoneThermal);
  AddBox(m, closed, {0, 0, 0}, {4000, 4000, 3000});
  const int first = AddBox(m, open, {10000, 0, 0}, {14000, 4000, 3000});
  m.DeleteObject(first + 1);
  EXPECT_EQ(analysis.CalcZoneVolumes(0), 1);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0],
            "1052: WARNING: Thermal zone 3 [Roofless] is not closed by its surfaces, so its volume is only estimated.");
  EXPECT_NEAR(m.zones[closed].values[0], 48.0f, 1e-3f);
  m.SetMessageSink(nullptr);
}

// One run over every zone indexes the model once; zone by zone, each
// calculation indexes it afresh. Both give the same volumes and areas, and
// the index finds the neighbours a walk over every object finds.
TEST_F(ZoneVolumeTest, TheIndexedRunGivesWhatZoneByZoneCalculationsGive) {
  for (int i = 0; i < 12; ++i) {
    const int zone = AddZone(m, ("Room " + std::to_string(i)).c_str(), kZoneThermal);
    const float x = 4000.0f * float(i % 4), y = 5000.0f * float((i / 4) % 2), z = 3000.0f * float(i / 8);
    AddBox(m, zone, {x, y, z}, {x + 4000, y + 5000, z + 3000});
    m.zones[zone].volumeAxis = i % 3;
    m.zones[zone].volumePrecision = i % 4;
  }
  // A roof over the first row, closed by its rooms' ceilings.
  const int loft = AddZone(m, "Loft", kZoneThermal);
  AddSurface(m, loft, kRoof, {{0, 0, 3000}, {16000, 0, 3000}, {16000, 2500, 5000}, {0, 2500, 5000}});
  AddSurface(m, loft, kRoof, {{16000, 5000, 3000}, {0, 5000, 3000}, {0, 2500, 5000}, {16000, 2500, 5000}});
  AddSurface(m, loft, kWall, {{0, 5000, 3000}, {0, 0, 3000}, {0, 2500, 5000}});
  AddSurface(m, loft, kWall, {{16000, 0, 3000}, {16000, 5000, 3000}, {16000, 2500, 5000}});
  ASSERT_EQ(analysis.CalcZoneVolumes(0), 1);
  std::vector<std::array<float, 3>> batch;
  for (int z = 1; z < m.GetZoneCount(); ++z) batch.push_back({m.zones[z].values[0], m.zones[z].values[1], m.zones[z].values[2]});
  for (int z = 1; z < m.GetZoneCount(); ++z) {
    m.zones[z].values[0] = 0.0f;
    ASSERT_EQ(analysis.CalcZoneVolume(0, z, m.zones[z].volumePrecision, m.zones[z].volumeAxis), 1);
    EXPECT_EQ(m.zones[z].values[0], batch[std::size_t(z - 1)][0]) << z;
    EXPECT_EQ(m.zones[z].values[1], batch[std::size_t(z - 1)][1]) << z;
    EXPECT_EQ(m.zones[z].values[2], batch[std::size_t(z - 1)][2]) << z;
  }
  EXPECT_NEAR(m.zones[loft].values[0], 16.0f * 5.0f * 2.0f / 2.0f, 0.4f);
  ZoneShellFinder finder(m);
  for (int z = 1; z < m.GetZoneCount(); ++z) {
    float lo[3], hi[3];
    bool any = false;
    for (int k = 0; k < m.GetObjectCount(); ++k)
      if (m.objects[k].zone == z) m.GetObjectExtents(k, lo, hi, any ? 1 : 0), any = true;
    std::vector<int> walked;
    for (int k = 0; k < m.GetObjectCount(); ++k) {
      if (m.objects[k].zone == z) continue;
      float a[3], b[3];
      m.GetObjectExtents(k, a, b, 0);
      bool overlap = true;
      for (int i = 0; i < 3; ++i) overlap = overlap && a[i] <= hi[i] + kShellTolerance && b[i] >= lo[i] - kShellTolerance;
      if (overlap) walked.push_back(k);
    }
    EXPECT_EQ(finder.Neighbours(z), walked) << z;
  }
}

// The rays of a zone are cast on all cores: the volumes they give are those
// of one core to the bit (a zone left open, so that the rays decide).
TEST_F(ZoneVolumeTest, RaysOnAllCoresGiveTheVolumesOfOne) {
  std::vector<int> zones;
  for (int i = 0; i < 6; ++i) {
    const int zone = AddZone(m, ("Shed " + std::to_string(i)).c_str(), kZoneThermal);
    const float x = 7000.0f * float(i);
    // A floor and a sloping roof only: open at the sides.
    AddSurface(m, zone, kFloor, {{x, 0, 0}, {x, 4000, 0}, {x + 5000, 4000, 0}, {x + 5000, 0, 0}});
    const float eaves = 1000.0f + 300.0f * float(i);
    AddSurface(m, zone, kRoof, {{x, 0, eaves}, {x + 5000, 0, eaves}, {x + 5000, 4000, 4000}, {x, 4000, 4000}});
    m.zones[zone].volumePrecision = i % 4;
    zones.push_back(zone);
  }
  ASSERT_EQ(analysis.CalcZoneVolumes(0), 1);
  std::vector<float> parallel;
  for (int z : zones) parallel.push_back(m.zones[z].values[0]);
  {
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    ASSERT_EQ(analysis.CalcZoneVolumes(0), 1);
  }
  for (std::size_t i = 0; i < zones.size(); ++i) {
    EXPECT_EQ(m.zones[zones[i]].values[0], parallel[i]) << i;
    const double hand = 5.0 * 4.0 * (1.0 + 0.3 * double(i) + 4.0) / 2.0;  // under the sloping roof
    EXPECT_NEAR(parallel[i], hand, 0.01 * hand);
  }
}

}  // namespace
