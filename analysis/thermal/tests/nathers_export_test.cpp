// The NatHERS export: the card files of the reference models byte for byte
// (also under a decimal-comma locale), read back card by card from their
// columns (zones, surfaces, areas, constructions), merged surface cards,
// facings taken the short way round, the exposed part of a ceiling naming
// no zone, gains in the system's hours, and fields too wide for their
// columns stopping the export with a message and the abort trailer.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/thermal/nathers_export.h"
#include "analysis/thermal/tests/support/export_scene.h"
#include "analysis/thermal/thermal_records.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/decimal_comma_locale.h"
#include "testing/file_contents.h"

using namespace thermaltest;
namespace fs = std::filesystem;

namespace {

// One surface or adjacency card read back from its columns.
struct NatSurface {
  int zone = 0, material = 0, azimuth = 0, adjacent = 0;
  double area = 0;
  bool hasAzimuth = false, hasAdjacent = false;
};

// A card file read back, with what breaks its grammar.
struct NatCards {
  std::vector<int> zones;
  std::vector<std::string> names;  // the 301 card, 6 columns each
  std::vector<NatSurface> surfaces;
  std::map<int, std::string> materials;                   // N cards
  std::map<int, std::vector<std::pair<int, int>>> layers;  // 1 cards: code, width
  std::vector<std::string> lines;
  std::vector<std::string> faults;
};

// The columns first..last (1-based) of a card as a right-aligned number;
// false when they are blank, hold a blank after a digit or more than one
// number.
bool Column(const std::string& line, int first, int last, double& value) {
  if (int(line.size()) < last) return false;
  const std::string field = line.substr(std::size_t(first - 1), std::size_t(last - first + 1));
  const std::size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos || field.back() == ' ') return false;
  const std::string text = field.substr(start);
  if (text.find(' ') != std::string::npos || text.find(',') != std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

int IntColumn(const std::string& line, int first, int last, bool& ok) {
  double v = 0;
  ok = ok && Column(line, first, last, v) && v == std::floor(v);
  return int(v);
}

NatCards ReadNatCards(const std::string& text) {
  NatCards r;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) r.lines.push_back(line);
  // The file ends with the card "9" (and one empty line).
  std::size_t last = r.lines.size();
  while (last > 0 && r.lines[last - 1].empty()) --last;
  if (last == 0 || r.lines[last - 1] != "9") r.faults.push_back("the file does not end with the card 9");
  for (std::size_t i = 0; i + 1 < last; ++i) {
    const std::string& l = r.lines[i];
    bool ok = true;
    if (l.empty()) {
      r.faults.push_back("empty card at line " + std::to_string(i + 1));
      continue;
    }
    const char kind = l[0];
    if (kind == '0' || kind == 'C' || l == "700") continue;
    if (l.rfind("16", 0) == 0 && l.size() > 3 && l[2] >= '0' && l[2] <= '3' && l[3] == ' ') {
      // 160..163 building-wide data: six-column fields from column 6 (163
      // from column 5).
      const int from = l[2] == '3' ? 5 : 6;
      ok = (int(l.size()) - from + 1) % 6 == 0;
      for (int c = from; ok && c + 5 <= int(l.size()); c += 6) {
        double v = 0;
        ok = Column(l, c, c + 5, v);
      }
    } else if (kind == 'N') {
      const int e = IntColumn(l, 2, 3, ok);
      if (ok) r.materials[e] = l.substr(3);
    } else if (kind == '1') {
      const int e = IntColumn(l, 2, 3, ok);
      std::vector<std::pair<int, int>>& ls = r.layers[e];
      if (l.size() < 5 || l.substr(3, 2) != "  " || (l.size() - 5) % 6 != 0) ok = false;
      for (std::size_t c = 6; ok && c + 5 <= l.size() + 1; c += 6) {
        const int code = IntColumn(l, int(c), int(c) + 1, ok);
        const int width = IntColumn(l, int(c) + 2, int(c) + 5, ok);
        ls.push_back({code, width});
      }
    } else if (kind == '2') {
      NatSurface s;
      s.zone = IntColumn(l, 2, 3, ok);
      s.material = IntColumn(l, 4, 5, ok);
      ok = ok && Column(l, 6, 11, s.area);
      if (l.size() > 11 && l.substr(11, 6) != "      ") {
        s.azimuth = IntColumn(l, 12, 17, ok);
        s.hasAzimuth = true;
      }
      if (l.size() > 17 && l.substr(17, 6) != "      ") {
        s.adjacent = IntColumn(l, 18, 23, ok);
        s.hasAdjacent = true;
      }
      if (!(l.size() == 11 || l.size() == 17 || l.size() == 23 || l.size() == 71 || l.size() == 61)) ok = false;
      if (ok) r.surfaces.push_back(s);
    } else if (l.rfind("300  ", 0) == 0) {
      const int n = IntColumn(l, 6, 11, ok);
      for (int k = 0; ok && k < n; ++k) r.zones.push_back(IntColumn(l, 12 + 6 * k, 17 + 6 * k, ok));
      if (int(l.size()) != 11 + 6 * n) ok = false;
    } else if (l.rfind("301  ", 0) == 0) {
      for (std::size_t c = 5; c < l.size(); c += 6) {
        std::string n = l.substr(c, 6);
        n.erase(0, n.find_first_not_of(' '));
        r.names.push_back(n);
      }
    } else if (l.size() >= 5 && l[0] == '4' && (l.rfind("40", 0) == 0 || l.rfind("41", 0) == 0)) {
      ok = (l.size() - 5) % 6 == 0;
    } else if (kind == '5' || kind == '6' || l.rfind("800", 0) == 0 || l.rfind("801", 0) == 0) {
      IntColumn(l, kind == '8' ? 4 : 2, kind == '8' ? 5 : 3, ok);
    } else {
      ok = false;
    }
    if (!ok) r.faults.push_back("card out of its columns at line " + std::to_string(i + 1) + ": " + l);
  }
  return r;
}

std::string ExportCards(ExportScene& scene, const std::string& name, NatHERSSettings settings = {},
                        const std::string& tag = "", int expect = 1) {
  const std::string folder = TempPath("nathers-" + name + tag);
  fs::remove_all(folder);
  fs::create_directories(folder);
  ThermalExportRun run = scene.Run();
  EXPECT_EQ(WriteNatHERSFile(run, settings, folder + "/" + name + ".dat"), expect) << run.error;
  return folder + "/" + name;
}

struct NatReference {
  const char* name;
  void (ExportScene::*build)();
};
const NatReference kNatReferences[] = {{"house", &ExportScene::BuildHouseModel},
                                       {"room", &ExportScene::BuildRoomModel}};

TEST(NatHersExport, ReferenceCardFilesMatchTheirGoldenFilesAlsoUnderADecimalComma) {
  for (const NatReference& r : kNatReferences) {
    SCOPED_TRACE(r.name);
    ExportScene scene;
    (scene.*r.build)();
    const std::string path = ExportCards(scene, r.name);
    EXPECT_FALSE(fs::exists(path + ".dat"));  // the card file has no extension
    const std::string golden = GoldenDir() + "/" + r.name + "-nathers";
    const std::string text = olx::testing::ReadText(path);
    if (std::getenv("ORIELUX_UPDATE_REFERENCES")) olx::testing::WriteText(golden, text);
    EXPECT_EQ(text, olx::testing::ReadText(golden)) << golden;
    if (olx::testing::SetDecimalCommaLocale()) {
      const std::string comma = ExportCards(scene, r.name, {}, "-comma");
      EXPECT_EQ(olx::testing::ReadText(comma), text);
      setlocale(LC_NUMERIC, "C");
    }
  }
}

TEST(NatHersExport, ReferenceCardsReadBackToZonesSurfacesAreasAndConstructions) {
  for (const NatReference& r : kNatReferences) {
    SCOPED_TRACE(r.name);
    ExportScene scene;
    (scene.*r.build)();
    const NatCards cards = ReadNatCards(olx::testing::ReadText(ExportCards(scene, r.name)));
    for (const std::string& f : cards.faults) ADD_FAILURE() << f;
    Model3DClass& m = scene.model;
    std::vector<int> zones;
    std::vector<std::string> names;
    for (int z = 1; z < m.GetZoneCount(); ++z)
      if (m.IsActiveThermalZone(z)) {
        zones.push_back(z);
        names.push_back(std::string(m.zones[z].name).substr(0, 6));
      }
    EXPECT_EQ(cards.zones, zones);
    EXPECT_EQ(cards.names, names);
    // Per zone: the exposed areas of its roofs, floors, ceilings, walls and
    // windows and the areas it shares with other zones.
    std::vector<AdjacencyRecord> records;
    ASSERT_TRUE(scene.engine.ReadAdjacencyRecords(records));
    for (int z : zones) {
      double expected = 0, written = 0, tolerance = 0;
      for (int o = 0; o < m.GetObjectCount(); ++o) {
        const ObjectData& d = m.objects[o];
        if (d.zone == z && m.GetObjectExposedArea(o) > 0 &&
            (d.type == kElementRoof || d.type == kElementFloor || d.type == kElementCeiling || d.type == kElementWall ||
             d.type == kElementWindow))
          expected += m.GetObjectExposedArea(o);
      }
      int section = -1, current = -1;
      for (const AdjacencyRecord& a : records) {
        if (a.kind == 1) {
          section = a.zone;
          current = a.object;
        } else if (section == z && m.IsValidObject(current) && m.IsValidObject(a.object) && a.zone > 0)
          expected += a.area;
      }
      for (const NatSurface& s : cards.surfaces)
        if (s.zone == z) {
          written += s.area;
          tolerance += s.area >= 100 ? 0.5 : 0.05;
          // Every element a card names has its material and layer cards.
          EXPECT_TRUE(cards.materials.count(s.material)) << s.material;
          EXPECT_TRUE(cards.layers.count(s.material)) << s.material;
        }
      EXPECT_NEAR(written, expected, tolerance + 1e-6) << "zone " << z;
    }
    for (const auto& [e, layers] : cards.layers) {
      const ElementRecord* rec = scene.elements->GetElement(e);
      ASSERT_NE(rec, nullptr);
      EXPECT_EQ(cards.materials.at(e), rec->name);
      ASSERT_EQ(int(layers.size()), rec->layerCount) << e;
      for (std::size_t i = 0; i < layers.size(); ++i)
        EXPECT_EQ(layers[i].second, int(std::lround(rec->layers[i].width))) << e;
    }
  }
}

// Two boxes of one zone, apart: their floors, roofs and walls of one facing
// merge into single cards with the summed areas. A line end in the zone's
// name stays on its comment card.
TEST(NatHersExport, SurfacesOfOneKindElementAndFacingMergeIntoOneCard) {
  ExportScene scene;
  raytest::ResetModel(scene.model);
  const int zone = scene.AddThermalZone("Pa\nir");
  scene.AddBoxRoom(zone, 0, 0, 1000);
  scene.AddBoxRoom(zone, 20000, 0, 1000);
  scene.Adjacencies();
  const NatCards cards = ReadNatCards(olx::testing::ReadText(ExportCards(scene, "pair")));
  for (const std::string& f : cards.faults) ADD_FAILURE() << f;
  std::map<int, int> byAzimuth;
  std::map<int, double> areaByAzimuth;
  int untagged = 0;
  for (const NatSurface& s : cards.surfaces) {
    if (!s.hasAzimuth) {
      ++untagged;
      EXPECT_NEAR(s.area, 40.0, 0.05);  // two floors of 5 x 4 m
      continue;
    }
    ++byAzimuth[s.azimuth];
    areaByAzimuth[s.azimuth] += s.area;
  }
  EXPECT_EQ(untagged, 1);
  // The roofs (40 m2) share a card with one set of walls' facing; every
  // facing keeps one card per kind: four walls and one roof.
  EXPECT_EQ(cards.surfaces.size(), 6u);
  double walls = 0;
  for (const auto& [azimuth, area] : areaByAzimuth) walls += area;
  EXPECT_NEAR(walls, 2 * (2 * 15.0 + 2 * 12.0) + 40.0, 0.2);
}

// A room between two others, through walls of one element: a card per
// neighbour, each with its own shared area, rather than one card holding
// both areas under the first neighbour's number.
TEST(NatHersExport, AdjacencyCardsKeepOneCardPerNeighbour) {
  ExportScene scene;
  raytest::ResetModel(scene.model);
  const int middle = scene.AddThermalZone("Middle");
  const int east = scene.AddThermalZone("East");
  const int west = scene.AddThermalZone("West");
  scene.AddBoxRoom(middle, 0, 0, 1000);
  scene.AddBoxRoom(east, 5000, 0, 1000);
  scene.AddBoxRoom(west, -5000, 0, 1000);
  scene.Adjacencies();
  const NatCards cards = ReadNatCards(olx::testing::ReadText(ExportCards(scene, "between")));
  for (const std::string& f : cards.faults) ADD_FAILURE() << f;
  std::map<int, double> shared;
  for (const NatSurface& s : cards.surfaces)
    if (s.zone == middle && s.hasAdjacent && !s.hasAzimuth) shared[s.adjacent] += s.area;
  // What the adjacency calculation found between them.
  std::vector<AdjacencyRecord> records;
  ASSERT_TRUE(scene.engine.ReadAdjacencyRecords(records));
  std::map<int, double> found;
  int section = -1;
  for (const AdjacencyRecord& a : records) {
    if (a.kind == 1) section = a.zone;
    else if (section == middle && a.zone > 0) found[a.zone] += a.area;
  }
  ASSERT_EQ(shared.size(), 2u);
  EXPECT_GT(shared[east], 6.0);
  EXPECT_NEAR(shared[east], found[east], 0.05);
  EXPECT_NEAR(shared[west], found[west], 0.05);
}

// With the north angle 10 degrees the orientations lie at 350, 80, 170
// and 260: each wall of a box takes the orientation it faces most, the
// north wall the one at 350 (the short way round).
TEST(NatHersExport, WallsTakeTheOrientationTheyFaceMost) {
  ExportScene scene;
  raytest::ResetModel(scene.model);
  const int zone = scene.AddThermalZone("Turned");
  scene.AddBoxRoom(zone, 0, 0, 1000);
  scene.Adjacencies();
  scene.sun.northAngle = 10.0f * 0.017453292f;
  const NatCards cards = ReadNatCards(olx::testing::ReadText(ExportCards(scene, "turned")));
  for (const std::string& f : cards.faults) ADD_FAILURE() << f;
  std::map<int, int> walls;
  for (const NatSurface& s : cards.surfaces)
    if (s.hasAzimuth && (std::abs(s.area - 15.0) < 0.05 || std::abs(s.area - 12.0) < 0.05)) ++walls[s.azimuth];
  EXPECT_EQ(walls, (std::map<int, int>{{80, 1}, {170, 1}, {260, 1}, {350, 1}}));
  // The four 161 cards carry those azimuths.
  std::vector<std::string> c161;
  for (const std::string& l : cards.lines)
    if (l.rfind("161  ", 0) == 0) c161.push_back(l.substr(17));
  EXPECT_EQ(c161, (std::vector<std::string>{"   350", "    80", "   170", "   260"}));
}

// A room half under another: the card of its ceiling holds the exposed half
// and names no zone (-333 in the AdjZ column), the shared half is an
// adjacency card naming the zone above; a conditioned zone whose system runs
// in the day gets its heating and cooling cards (the 800/801 rule counts
// any operating hour, not hour 0 alone).
TEST(NatHersExport, ACeilingsExposedPartNamesNoZoneAndItsSharedPartTheZoneAbove) {
  ExportScene scene;
  raytest::ResetModel(scene.model);
  const int low = scene.AddThermalZone("Ground");
  const int high = scene.AddThermalZone("Upper");
  const int first = scene.AddBoxRoom(low, 0, 0, 0);
  scene.model.objects[first + 1].type = kElementCeiling;
  scene.AddBoxRoom(high, 0, 0, 3000, 5000, 2000);  // over half of the ceiling
  ZoneData& z = scene.model.zones[low];
  z.systemType = kSystemFullAirConditioning;
  z.systemWeekdayStart = 8;
  z.systemWeekdayStop = 18;
  scene.Adjacencies();
  const NatCards cards = ReadNatCards(olx::testing::ReadText(ExportCards(scene, "stack")));
  for (const std::string& f : cards.faults) ADD_FAILURE() << f;
  int ceilings = 0;
  double exposed = 0;
  for (const std::string& l : cards.lines)
    if (l.rfind("2 1", 0) == 0 && l.size() == 23 && l.substr(11, 6) == "      " && l.substr(17) == "  -333") {
      ++ceilings;
      exposed = std::atof(l.substr(5, 6).c_str());
    }
  EXPECT_EQ(ceilings, 1) << "the exposed half of the ceiling";
  // The shared half, from below and from above, names the other zone; the
  // surfaces without an alternate element name their own, described in the
  // file.
  double below = 0, above = 0;
  for (const NatSurface& s : cards.surfaces) {
    EXPECT_TRUE(cards.materials.count(s.material)) << s.material;
    if (!s.hasAdjacent || s.hasAzimuth) continue;
    if (s.zone == low && s.adjacent == high) below += s.area;
    if (s.zone == high && s.adjacent == low) above += s.area;
  }
  // The halves as the adjacency calculation found them, together the
  // whole ceiling.
  std::vector<AdjacencyRecord> records;
  ASSERT_TRUE(scene.engine.ReadAdjacencyRecords(records));
  std::map<std::pair<int, int>, double> found;
  int section = -1;
  for (const AdjacencyRecord& a : records) {
    if (a.kind == 1) section = a.zone;
    else if (a.zone > 0) found[{section, a.zone}] += a.area;
  }
  EXPECT_NEAR(below, (found[{low, high}]), 0.1);
  EXPECT_NEAR(above, (found[{high, low}]), 0.1);
  EXPECT_NEAR(exposed, 10.0, 1.5);
  EXPECT_NEAR(exposed + below, 20.0, 0.2);
  std::vector<std::string> systems;
  for (const std::string& l : cards.lines)
    if (l.rfind("80", 0) == 0) systems.push_back(l);
  EXPECT_EQ(systems, (std::vector<std::string>{"800 1     3     1", "800 2", "801 1     8    18  18.0",
                                               "801 1     8    18  26.0"}));
}

// Walls of a box turned so that one faces 350 degrees and another 80: each
// card takes the orientation the wall faces most (0 for 350, taken the short
// way round; 1 for 80, not 0, the first with a positive factor), and the
// wall at 350 weighs most in the mean absorptance of orientation 0.
TEST(NatHersExport, AWallAt350DegreesFacesOrientationZero) {
  ExportScene scene;
  raytest::ResetModel(scene.model);
  const int zone = scene.AddThermalZone("Turned");
  const int first = scene.AddBoxRoom(zone, 0, 0, 1000);
  // Turn the box 10 degrees anticlockwise seen from above: the north wall
  // then faces 350 degrees, the east wall 80.
  const float a = 10.0f * 0.017453292f;
  for (int k = first; k < first + 6; ++k) {
    ObjectData& o = scene.model.objects[k];
    for (int n = o.firstNode; n < o.lastNode; ++n) {
      Vector3D& p = scene.model.nodes[n].position;
      const float x = p.x, y = p.y;
      p.x = x * std::cos(a) - y * std::sin(a);
      p.y = x * std::sin(a) + y * std::cos(a);
    }
  }
  for (int k = first; k < first + 6; ++k) scene.model.UpdateObjectGeometry(k);
  int north = -1, east = -1;
  for (int k = first + 2; k < first + 6; ++k) {
    const float azimuth = 90.0f - scene.model.GetObjectOrientation(k, 0) * 57.29578f;
    const int whole = (int(std::lround(azimuth)) + 360) % 360;
    if (whole == 350) north = k;
    if (whole == 80) east = k;
  }
  ASSERT_GE(north, 0);
  ASSERT_GE(east, 0);
  // The north wall absorbs 0.9, the other walls 0.1.
  const int light = scene.model.objects[north].material;
  scene.elements->GetElement(light)->properties[ElementProp::kSolarAbsorption] = 0.1f;
  const int dark = scene.elements->AddElement(*scene.elements->GetElement(light), 0);
  scene.elements->GetElement(dark)->properties[ElementProp::kSolarAbsorption] = 0.9f;
  scene.model.objects[north].material = dark;
  scene.Adjacencies();
  const NatCards cards = ReadNatCards(olx::testing::ReadText(ExportCards(scene, "turned350")));
  for (const std::string& f : cards.faults) ADD_FAILURE() << f;
  std::map<int, double> darkByAzimuth;
  bool eastCard = false;
  for (const NatSurface& s : cards.surfaces) {
    if (s.hasAzimuth && s.material == dark) darkByAzimuth[s.azimuth] += s.area;
    if (s.hasAzimuth && s.material == light && s.azimuth == 90 && std::fabs(s.area - 12.0) < 0.1) eastCard = true;
  }
  EXPECT_EQ(darkByAzimuth, (std::map<int, double>{{0, darkByAzimuth[0]}}));
  EXPECT_NEAR(darkByAzimuth[0], 15.0, 0.1) << "the wall at 350 degrees";
  EXPECT_TRUE(eastCard) << "the wall at 80 degrees faces orientation 1";
  // Orientation 0 weighs the north wall by cos 10 x 15 and the east wall
  // by cos 80 x 12.
  const double wn = std::cos(10.0 * 0.017453292519943295) * 15.0, we = std::cos(80.0 * 0.017453292519943295) * 12.0;
  std::vector<std::string> c161;
  for (const std::string& l : cards.lines)
    if (l.rfind("161  ", 0) == 0) c161.push_back(l);
  ASSERT_EQ(c161.size(), 4u);
  EXPECT_NEAR(std::atof(c161[0].substr(5, 6).c_str()), (0.9 * wn + 0.1 * we) / (wn + we), 0.006) << c161[0];
}

// The sensible gains of card 5 in the hours the zone's system runs: a
// system from 8 to 18 and an appliance running from 8 to 18 fill the
// columns of the hours from 08:00 to 18:00 (the 9th to the 18th value).
TEST(NatHersExport, GainsFallInTheHoursTheSystemRuns) {
  ExportScene scene;
  raytest::ResetModel(scene.model);
  const int zone = scene.AddThermalZone("Office");
  scene.AddBoxRoom(zone, 0, 0, 1000);
  ZoneData& z = scene.model.zones[zone];
  z.systemWeekdayStart = 8;
  z.systemWeekdayStop = 18;
  z.values[kValueSensibleGains] = 10.0f;  // W/m2 over 20 m2
  z.values[kValueFloorArea] = 20.0f;
  const int heater = scene.elements->AddElement(
      MakeElement(kElementAppliance, "Kettle", {{ElementProp::kHeatOutput, 50.0f}}), 0);
  const int appliance =
      raytest::AddObjectWithNodes(scene.model, zone, kAppliance, kObjPoint, {{2500, 2000, 1500}}, heater);
  scene.model.objects[appliance].alternate = -1;
  scene.model.objects[appliance].startTime = 8;
  scene.model.objects[appliance].stopTime = 18;
  scene.Adjacencies();
  const NatCards cards = ReadNatCards(olx::testing::ReadText(ExportCards(scene, "office")));
  for (const std::string& f : cards.faults) ADD_FAILURE() << f;
  std::vector<double> hours;
  for (const std::string& l : cards.lines)
    if (l.rfind("5 1 1", 0) == 0 || l.rfind("5 1 2", 0) == 0)
      for (std::size_t c = 5; c + 6 <= l.size(); c += 6) hours.push_back(std::atof(l.substr(c, 6).c_str()));
  ASSERT_EQ(hours.size(), 24u);
  for (int h = 0; h < 24; ++h) EXPECT_EQ(hours[std::size_t(h)], h >= 8 && h < 18 ? 250.0 : 0.0) << "hour " << h;
}

// Fields wider than their columns and zones beyond the card limits stop the
// export: the message says why, and the file holds the cards written up to
// the stop and ends with the abort trailer, never with the end card "9".
// Surfaces without a material stop it before any card: no file, and the
// error log names them.
TEST(NatHersExport, OverflowingFieldsAndTooManyCardsEndTheFileWithTheAbortTrailer) {
  struct Case {
    const char* name;
    std::function<void(ExportScene&)> spoil;
    const char* message;
    const char* lastCard;  // the last card before the trailer; "" none; nullptr no file at all
  };
  const Case cases[] = {
      {"site", [](ExportScene& s) { std::strcpy(s.sun.placeName, "A Very Long Site Name Town"); },
       "longer than the 16 columns", ""},
      {"area",
       [](ExportScene& s) {
         for (int o = 0; o < s.model.GetObjectCount(); ++o)
           if (s.model.objects[o].type == kElementWall) s.model.objects[o].exposed = 2.0e6f;
       },
       "greater that 1E6", "C      Area  Azim  AdjZ         HSR   HSD   VSR   VSD   Pos Curtn Blind"},
      {"volume", [](ExportScene& s) { s.model.zones[1].values[0] = 12345678.0f; }, "zone volume", "6 1  "},
      {"gain", [](ExportScene& s) { s.model.zones[1].values[11] = 1.0e5f; }, "internal heat gain", "5 1 3"},
      {"cards",
       [](ExportScene& s) {
         // Six boxes apart, each with its own element on its walls: more
         // than twenty distinct wall cards.
         for (int b = 0; b < 6; ++b) {
           const int first = s.AddBoxRoom(1, 20000.0f * float(b + 1), 0, 1000);
           for (int k = 2; k < 6; ++k) s.model.objects[first + k].material = b;
         }
         s.Adjacencies();
       },
       "exceeds NatHERS maximum of 20 output cards", "C      Area  Azim  AdjZ"},
      {"zones",
       [](ExportScene& s) {
         for (int z = s.model.GetZoneCount(); z <= 100; ++z) s.AddThermalZone("More");
         s.AddBoxRoom(100, 0, 20000, 1000);
         s.Adjacencies();
       },
       "zone numbers up to 99", ""},
      {"material",
       [](ExportScene& s) {
         for (int o = 0; o < s.model.GetObjectCount(); ++o)
           if (s.model.objects[o].type == kElementWall && s.model.objects[o].zone == 1) {
             s.model.objects[o].material = -1;
             break;
           }
       },
       "no material", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportScene scene;
    scene.BuildRoomModel();
    c.spoil(scene);
    const std::string folder = TempPath(std::string("nathers-bad-") + c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    ThermalExportRun run = scene.Run();
    EXPECT_EQ(WriteNatHERSFile(run, TheNatHERSSettings(), folder + "/bad"), 0);
    EXPECT_NE(run.error.find(c.message), std::string::npos) << run.error;
    if (!c.lastCard) {
      EXPECT_TRUE(fs::is_empty(folder));
      bool logged = false;
      for (const std::vector<int>& w : scene.warnings) logged |= w[0] == 2015;
      EXPECT_TRUE(logged) << "the error log names the surface";
      continue;
    }
    const std::string text = olx::testing::ReadText(folder + "/bad");
    const std::string trailer = "\nXXX - OUTPUT ABORTED!\n\n";
    ASSERT_GE(text.size(), trailer.size());
    EXPECT_EQ(text.substr(text.size() - trailer.size()), trailer);
    const NatCards cards = ReadNatCards(text);
    ASSERT_GE(cards.lines.size(), 3u);
    EXPECT_EQ(cards.lines[cards.lines.size() - 2], "XXX - OUTPUT ABORTED!");
    for (const std::string& l : cards.lines) EXPECT_NE(l, "9") << "no end card";
    std::string before;
    for (std::size_t i = cards.lines.size() - 2; i-- > 0 && before.empty();) before = cards.lines[i];
    EXPECT_EQ(before.rfind(c.lastCard, 0), 0u) << before;
  }
}

// The folder and header number kept in the settings reach the header cards;
// a folder of this system is named through the drive NatHERS sees it by.
TEST(NatHersExport, StoredFolderAndHeaderReachTheHeaderCards) {
  const struct {
    const char* folder;
    const char* header;
    const char* written;
    int number;
    bool accepted;
  } cases[] = {
      {"", "", "C:\\NATHERS", 0, true},
      {"D:\\Ratings\\", "12", "D:\\Ratings", 12, true},
      {"/opt/nathers/", " 7 ", "Z:\\opt\\nathers", 7, true},
      {"/", "0", "Z:", 0, true},
      {"/srv/a b\n", "12345", "Z:\\srv\\a b", 0, false},
      {"C:\\NATHERS", "x1", "C:\\NATHERS", 0, false},
  };
  ExportScene scene;
  scene.BuildRoomModel();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    NatHERSSettings settings;
    EXPECT_EQ(ApplyNatHERSStoredSettings(settings, c.folder, c.header), c.accepted);
    EXPECT_EQ(settings.header, c.number);
    EXPECT_EQ(NatHERSFolderText(settings.folder), c.written);
    const std::string text = olx::testing::ReadText(ExportCards(scene, "room", settings, "-folder"));
    std::istringstream in(text);
    std::string converter, climate, scratch;
    std::getline(in, converter);
    std::getline(in, climate);
    std::getline(in, scratch);
    char header[8];
    std::snprintf(header, sizeof header, "%4d1", c.number);
    EXPECT_EQ(converter.substr(66, 5), header) << converter;
    EXPECT_EQ(climate, std::string("0") + c.written + "\\CLIMATE\\CLIMAT13");
    EXPECT_EQ(scratch, std::string("0") + c.written + "\\SCRATCH.OUT");
  }
}

}  // namespace
