// What the simulator files and the SAP figures carry of the zones, read back
// on their own terms: an 18-zone block whose EnergyPlus file, read by a
// small Python reader that shares no code with the program, holds each
// surface once with the area of its part (the areas add up to the model's),
// closes every zone in a shell of its ZONE volume and pairs every inter-zone
// surface with its target; a roof space closed by the rooms' ceilings, and
// the sample house's, whose volume reaches the EnergyPlus and HTB2 files;
// a zone left open and a surface without area, said in the error log.
#include <gtest/gtest.h>

#include <QProcess>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/thermal/energyplus_export.h"
#include "analysis/thermal/htb2_export.h"
#include "analysis/thermal/sap_worksheet.h"
#include "analysis/thermal/tests/support/export_scene.h"
#include "analysis/thermal/thermal_records.h"
#include "model/model_file.h"
#include "model/tests/support/polygon_area.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace thermaltest;

namespace {

// What the Python reader found in a file.
struct IdfFacts {
  bool read = false;
  double surfaces = 0.0, subsurfaces = 0.0;
  std::map<std::string, std::pair<double, double>> zones;  // declared, enclosed
  std::vector<std::string> targetProblems;
  std::string output;
};

IdfFacts ReadWithPython(const std::string& idf) {
  IdfFacts f;
  const std::string script = olx::testing::SourceDir() + "/analysis/thermal/tests/tools/idf_shells.py";
  QProcess python;
  python.start(std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
               {QString::fromStdString(script), QString::fromStdString(idf)});
  if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit) return f;
  f.output = python.readAllStandardOutput().toStdString() + python.readAllStandardError().toStdString();
  if (python.exitCode() != 0) return f;
  std::istringstream in(f.output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "surfaces") words >> f.surfaces;
    if (kind == "subsurfaces") words >> f.subsurfaces;
    if (kind == "zone") {
      std::string name;
      double declared = 0, enclosed = 0;
      words >> name >> declared >> enclosed;
      f.zones[name] = {declared, enclosed};
    }
    if (kind == "target") f.targetProblems.push_back(line);
  }
  f.read = true;
  return f;
}

std::string Export(ExportScene& scene, const std::string& name) {
  ThermalExportRun run = scene.Run();
  const std::string path = TempPath(name + ".idf");
  EXPECT_EQ(WriteEnergyPlusFile(run, {}, path), 1) << run.error;
  return path;
}

// Three storeys of two rows of three rooms of 6 x 5 x 3.5 m, each with its
// own six surfaces; the rooms at the ends of each row have a 2 x 1.5 m window
// in their outside wall: 18 zones, 120 surfaces. Between storeys the lower
// room's top is a ceiling, the top storey's a roof.
struct Block {
  static constexpr float kW = 6000, kD = 5000, kH = 3500;
  explicit Block(ExportScene& s) {
    raytest::ResetModel(s.model);
    for (int storey = 0; storey < 3; ++storey)
      for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
          const int zone = s.AddThermalZone(("Room_" + std::to_string(storey) + std::to_string(row) + std::to_string(col)).c_str());
          ZoneData& z = s.model.zones[zone];
          z.values[kValueInfiltration] = 0.5f;
          const float x = kW * float(col), y = kD * float(row), h = kH * float(storey);
          const int first = s.AddBoxRoom(zone, x, y, h, kW, kD, kH);
          if (storey < 2) s.model.objects[first + 1].type = kCeiling;
          if (col != 1) {
            // The end wall: x = 0 for the first column, the far one for the last.
            const float wx = col == 0 ? x : x + kW;
            const int wall = first + (col == 0 ? 4 : 5);
            const float y0 = y + 1500, y1 = y + 3500, z0 = h + 900, z1 = h + 2400;
            const int window = col == 0 ? raytest::AddSurface(s.model, zone, kElementWindow,
                                                              {{wx, y1, z0}, {wx, y0, z0}, {wx, y0, z1}, {wx, y1, z1}}, kGlazing)
                                        : raytest::AddSurface(s.model, zone, kElementWindow,
                                                              {{wx, y0, z0}, {wx, y1, z0}, {wx, y1, z1}, {wx, y0, z1}}, kGlazing);
            raytest::LinkOpening(s.model, wall, window);
          }
        }
    for (int k = 0; k < s.model.GetObjectCount(); ++k)
      s.model.objects[k].alternate = s.model.objects[k].type == kElementWindow ? kGlazing : kAltFabric;
    s.model.options2 &= ~kOpt2Overshadowing;
  }
};

TEST(ZoneExports, TheBlocksEnergyPlusFileHoldsEachSurfaceOnceAndClosesEveryZone) {
  ExportScene s;
  Block block(s);
  ASSERT_EQ(s.model.GetObjectCount(), 120);
  ASSERT_EQ(s.Adjacencies(), 1);
  double model = 0.0, windows = 0.0;
  for (int k = 0; k < s.model.GetObjectCount(); ++k) {
    if (s.model.objects[k].type == kElementWindow) windows += s.model.objects[k].area;
    else model += testref::PolygonArea(s.model, k);
  }
  // By hand: 18 rooms of 2 x 30 + 2 x 21 + 2 x 17.5 m2.
  EXPECT_NEAR(model, 18 * (60.0 + 42.0 + 35.0), 1e-3);
  EXPECT_NEAR(windows, 12 * 3.0, 1e-4);
  const std::string path = Export(s, "block");
  const IdfFacts f = ReadWithPython(path);
  if (!f.read && f.output.empty()) GTEST_SKIP() << "python3 is not available";
  ASSERT_TRUE(f.read) << f.output;
  EXPECT_NEAR(f.surfaces, model, 1e-4 * model) << "each surface once, with its part's area";
  EXPECT_NEAR(f.subsurfaces, windows, 1e-4 * windows);
  ASSERT_EQ(f.zones.size(), 18u);
  for (const auto& [zone, v] : f.zones) {
    SCOPED_TRACE(zone);
    EXPECT_NEAR(v.first, 6.0 * 5.0 * 3.5, 0.005 * 105.0);
    EXPECT_NEAR(v.second, v.first, 0.005 * v.first) << "the surfaces close a shell of the ZONE volume, facing out";
  }
  EXPECT_TRUE(f.targetProblems.empty()) << f.targetProblems.front();
  for (const auto& w : s.warnings) EXPECT_TRUE(w[0] <= 0) << w[0];
}

// The SAP figures of the block: walls are its outside walls less their
// windows, the ground floors are ground floors whole, no floor is exposed and
// no ceiling either (each has a room above), the roofs are the top storey's.
TEST(ZoneExports, TheBlocksSapAreasAreTheModels) {
  ExportScene s;
  Block block(s);
  ASSERT_EQ(s.Adjacencies(), 1);
  const SapFigures f = ComputeSapFigures(s.model, *s.elements, s.schedules, s.sun);
  const double perimeter = 2.0 * (3 * 6.0 + 2 * 5.0);  // m
  EXPECT_NEAR(f.groupArea[4], perimeter * 3.5 * 3 - 12 * 3.0, 0.01);  // walls
  EXPECT_NEAR(f.groupArea[6], 12 * 3.0, 0.01);                        // windows
  EXPECT_NEAR(f.groupArea[2], 6 * 30.0, 0.01);                        // ground floors
  EXPECT_NEAR(f.groupArea[5], 0.0, 0.01);                             // exposed floors
  EXPECT_NEAR(f.groupArea[3], 0.0, 0.01);                             // ceilings
  EXPECT_NEAR(f.groupArea[1], 6 * 30.0, 0.01);                        // roofs
  EXPECT_NEAR(f.storeyHeight, 3.5, 0.01);
}

// Two rooms under a pitched roof space with no floor of its own: the
// ceilings close it. The file gives the roof space their faces as its floor,
// each paired with its ceiling, and its surfaces close its 45 m3 prism.
TEST(ZoneExports, ARoofSpaceClosedByCeilingsGetsTheirFacesAndItsVolume) {
  ExportScene s;
  raytest::ResetModel(s.model);
  const int west = s.AddThermalZone("West"), east = s.AddThermalZone("East"), loft = s.AddThermalZone("Loft");
  const int w = s.AddBoxRoom(west, 0, 0, 0, 6000, 5000, 2700);
  const int e = s.AddBoxRoom(east, 6000, 0, 0, 4000, 5000, 2700);
  s.model.objects[w + 1].type = s.model.objects[e + 1].type = kCeiling;
  raytest::AddSurface(s.model, loft, kRoof, {{0, 0, 2700}, {10000, 0, 2700}, {10000, 2500, 4500}, {0, 2500, 4500}});
  raytest::AddSurface(s.model, loft, kRoof, {{10000, 5000, 2700}, {0, 5000, 2700}, {0, 2500, 4500}, {10000, 2500, 4500}});
  raytest::AddSurface(s.model, loft, kWall, {{0, 5000, 2700}, {0, 0, 2700}, {0, 2500, 4500}});
  raytest::AddSurface(s.model, loft, kWall, {{10000, 0, 2700}, {10000, 5000, 2700}, {10000, 2500, 4500}});
  for (int k = 0; k < s.model.GetObjectCount(); ++k) s.model.objects[k].alternate = kAltFabric;
  s.model.options2 &= ~kOpt2Overshadowing;
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_NEAR(s.model.zones[loft].values[kValueVolume], 45.0f, 0.01f);
  const std::string path = Export(s, "loft");
  const IdfFacts f = ReadWithPython(path);
  if (!f.read && f.output.empty()) GTEST_SKIP() << "python3 is not available";
  ASSERT_TRUE(f.read) << f.output;
  for (const auto& [zone, v] : f.zones) {
    SCOPED_TRACE(zone);
    EXPECT_NEAR(v.second, v.first, 0.005 * v.first);
  }
  ASSERT_TRUE(f.zones.count("Loft"));
  EXPECT_NEAR(f.zones.at("Loft").first, 45.0, 0.01);
  EXPECT_TRUE(f.targetProblems.empty()) << f.targetProblems.front();
  const std::string text = olx::testing::ReadText(path);
  char ceiling[32];
  std::snprintf(ceiling, sizeof ceiling, "Obj:%04d:M", w + 1);
  EXPECT_NE(text.find(ceiling), std::string::npos) << "the roof space's face of the west room's ceiling";
}

// The sample house with its rooms and roof space made thermal: the roof,
// running 300 mm past the walls, and the ceilings below hold 86.06 m3 (by
// hand: 2 x 4.5 m x (0.1125 + 1.8) m / 2 x 10 m), which both files carry;
// the rooms' surfaces close their shells in the EnergyPlus file.
TEST(ZoneExports, TheSampleHousesRoofSpaceVolumeReachesTheFiles) {
  ExportScene s;
  ModelProject project;
  project.model = &s.model;
  project.elements = s.elements.get();
  project.schedules = &s.schedules;
  project.sun = &s.sun;
  ASSERT_EQ(ReadModelFile(project, olx::testing::SourceDir() + "/data/samples/small_house.olx"), 1);
  int roofSpace = -1;
  for (int z = 1; z < s.model.GetZoneCount(); ++z) {
    const std::string name = s.model.zones[z].name;
    if (name == "Shading") continue;
    s.model.zones[z].flags = (s.model.zones[z].flags | kZoneThermal) & ~(kZoneVolumeDone | kZoneCalcDone);
    if (name == "Roof space") roofSpace = z;
  }
  ASSERT_GT(roofSpace, 0);
  s.model.options2 &= ~kOpt2Overshadowing;
  s.engine.links.modelPath = TempPath("house-zones.olx");
  ASSERT_EQ(s.Adjacencies(), 1);
  const float volume = s.model.zones[roofSpace].values[kValueVolume];
  EXPECT_NEAR(volume, 86.06f, 0.01f * 86.06f);
  for (const auto& w : s.warnings) EXPECT_FALSE(w[0] == 1051 || w[0] == 1052) << w[0] << " zone " << w[1];

  const std::string idfPath = Export(s, "house-zones");
  // The rooms close their shells in the file with their ZONE volumes. The
  // roof space does not: its roofs run on past the walls (and the gables)
  // and nothing closes the strip between the wall heads and the roof, so
  // only its ZONE volume is checked above.
  const IdfFacts f = ReadWithPython(idfPath);
  if (f.read || !f.output.empty()) {
    ASSERT_TRUE(f.read) << f.output;
    for (const char* room : {"Living", "Kitchen", "Bedroom"}) {
      SCOPED_TRACE(room);
      ASSERT_TRUE(f.zones.count(room));
      const auto [declared, enclosed] = f.zones.at(room);
      EXPECT_GT(declared, 50.0);
      EXPECT_NEAR(enclosed, declared, 0.005 * declared);
    }
    EXPECT_TRUE(f.targetProblems.empty()) << f.targetProblems.front();
  }
  const std::string idf = olx::testing::ReadText(idfPath);
  const std::size_t zone = idf.find(" ZONE,\n   Roof_space,");
  ASSERT_NE(zone, std::string::npos);
  char text[32];
  std::snprintf(text, sizeof text, "%0.5f;", double(volume));
  EXPECT_NE(idf.find(text, zone), std::string::npos) << "the ZONE object's volume";

  const std::string folder = TempPath("house-htb2");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  ThermalExportRun run = s.Run();
  HTB2ExportSettings settings;
  ASSERT_EQ(WriteHTB2Files(run, settings, folder + "/house.bld"), 1) << run.error;
  std::snprintf(text, sizeof text, "!VOLUME = %0.5f", double(volume));
  const std::string bld = olx::testing::ReadText(folder + "/house.bld");
  EXPECT_NE(bld.find("'Roof_space'\n " + std::string(text)), std::string::npos) << bld.substr(0, 600);
}

// A room without its roof cannot hold a volume its surfaces close: the
// adjacency calculation and the EnergyPlus export say so in the error log,
// and the file does not claim a volume for it. A surface without area is
// left out of the file, with a line saying so.
TEST(ZoneExports, AnOpenZoneAndASurfaceWithoutAreaAreSaidAndNotClaimed) {
  ExportScene s;
  raytest::ResetModel(s.model);
  const int room = s.AddThermalZone("Roofless");
  const int first = s.AddBoxRoom(room, 0, 0, 0);
  s.model.DeleteObject(first + 1);
  // A wall of no area: its nodes on one line.
  const int flat = raytest::AddSurface(s.model, room, kWall, {{0, 0, 0}, {2000, 0, 0}, {4000, 0, 0}, {1000, 0, 0}});
  for (int k = 0; k < s.model.GetObjectCount(); ++k) s.model.objects[k].alternate = kAltFabric;
  s.model.options2 &= ~kOpt2Overshadowing;
  s.answers.push_back(ThermalAnswer::kOk);
  ASSERT_EQ(s.Adjacencies(), 1);
  auto warned = [&](int code, int a) {
    for (const auto& w : s.warnings)
      if (w[0] == code && w[1] == a) return true;
    return false;
  };
  EXPECT_TRUE(warned(1052, room));
  EXPECT_TRUE(warned(1051, room));  // vertical rays leave through no roof: nothing enclosed
  s.warnings.clear();
  const std::string text = olx::testing::ReadText(Export(s, "roofless"));
  EXPECT_TRUE(warned(1052, room));
  EXPECT_TRUE(warned(2016, flat));
  char name[32];
  std::snprintf(name, sizeof name, "Obj:%04d,", flat);
  EXPECT_EQ(text.find(name), std::string::npos);
  EXPECT_EQ(s.model.zones[room].values[kValueVolume], 0.0f);
  EXPECT_NE(text.find("   autocalculate;                         !- Volume."), std::string::npos)
      << "no volume of 0 claimed";
}

}  // namespace
