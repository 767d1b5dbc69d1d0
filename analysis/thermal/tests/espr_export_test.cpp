// The ESP-r export: the sets of the reference models byte for byte (also
// under a decimal-comma locale) and read back into zones, surfaces,
// vertices and constructions; the shipped template with every token used;
// zone file names, merged vertices, floor and ceiling positions, air-gap
// resistances, one zone numbering in the configuration and connections,
// and no files left after a failed run.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <atomic>
#include <map>
#include <sstream>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/thermal/espr_export.h"
#include "analysis/thermal/tests/support/export_scene.h"
#include "analysis/thermal/thermal_records.h"
#include "common/atomic_file.h"
#include "common/file_dialog.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "common/thermal_export_settings_keys.h"
#include "common/work_feedback.h"
#include "libraries/element_library.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/decimal_comma_locale.h"
#include "testing/file_contents.h"

using namespace thermaltest;
namespace fs = std::filesystem;

namespace {

std::string EsprShippedTemplate() { return std::string(ORIELUX_SOURCE_DATA_DIR) + "/ESP-r-Template.cfg"; }

// Exports into a fresh folder; the configuration path written.
std::string ExportEspr(ExportScene& scene, const std::string& name, const std::string& tag = "",
                       const std::string& templatePath = EsprShippedTemplate(), int* result = nullptr) {
  const std::string folder = TempPath("espr-" + name + tag);
  fs::remove_all(folder);
  fs::create_directories(folder);
  ThermalExportRun run = scene.Run();
  ESPrInput input;
  input.templatePath = templatePath;
  input.jobNumber = "J-42";
  input.client = "Client & Co";
  input.run = "Base case";
  input.notes = "Exported for checking";
  std::string path = folder + "/" + name + ".CFG";
  const int r = WriteESPrFiles(run, input, path);
  if (result) *result = r;
  else EXPECT_EQ(r, 1) << run.error;
  return path;
}

std::vector<std::string> EsprFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// --- A reader of the written set by its grammar.
struct EsprSurface {
  std::string name, kind, position, construction, otherSide;
  std::vector<int> polygon;
};
struct EsprZone {
  int number = 0;
  std::string base;
  std::vector<Vector3D> vertices;  // metres
  std::vector<EsprSurface> surfaces;
  std::vector<std::string> constructions;  // per surface, whole names from the .con
  std::vector<int> layers;                 // per surface
};
struct EsprSet {
  std::vector<EsprZone> zones;
  std::vector<std::vector<int>> connections;  // zone, surface, kind, other zone, other surface
  std::vector<std::string> faults;
};

std::vector<std::string> EsprDataLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') out.push_back(line);
  return out;
}

std::vector<int> EsprInts(const std::string& line) {
  std::vector<int> v;
  std::string s = line.substr(0, line.find('#'));
  for (char& c : s)
    if (c == ',') c = ' ';
  std::istringstream in(s);
  for (int x; in >> x;) v.push_back(x);
  return v;
}

EsprSet ReadEspr(const std::string& cfgPath) {
  EsprSet set;
  const std::string folder = fs::path(cfgPath).parent_path().string() + "/";
  const std::string cfg = olx::testing::ReadText(cfgPath);
  std::istringstream in(cfg);
  std::string cnn;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("*zon ", 0) == 0) {
      EsprZone z;
      z.number = std::atoi(line.c_str() + 5);
      z.base = line.substr(line.find("for ") + 4);
      set.zones.push_back(z);
    } else if (line.rfind("*cnn  ", 0) == 0) {
      cnn = line.substr(6, line.find(".cnn") - 6);
    }
  }
  for (EsprZone& z : set.zones) {
    const std::vector<std::string> geo = EsprDataLines(olx::testing::ReadText(folder + z.base + ".geo"));
    if (geo.size() < 2 || geo[0].rfind("GEN  " + z.base, 0) != 0) {
      set.faults.push_back(z.base + ".geo: no GEN head");
      continue;
    }
    const std::vector<int> head = EsprInts(geo[1]);
    const int nv = head.at(0), ns = head.at(1);
    std::size_t i = 2;
    for (int v = 0; v < nv; ++v, ++i) {
      std::istringstream l(geo.at(i));
      double x, y, zz;
      l >> x >> y >> zz;
      z.vertices.push_back(Vector3D(float(x), float(y), float(zz)));
    }
    std::vector<std::vector<int>> polygons;
    for (int s = 0; s < ns; ++s, ++i) {
      std::vector<int> p = EsprInts(geo.at(i));
      if (p.empty() || int(p.size()) != p[0] + 1) set.faults.push_back(z.base + ": vertex count does not match");
      for (std::size_t k = 1; k < p.size(); ++k)
        if (p[k] < 1 || p[k] > nv) set.faults.push_back(z.base + ": vertex out of range");
      if (!p.empty()) p.erase(p.begin());
      polygons.push_back(p);
    }
    i += 3;  // windows, doors, insolation
    for (int s = 0; s < ns; ++s, ++i) {
      std::istringstream l(geo.at(i));
      EsprSurface f;
      std::string id;
      l >> id >> f.name >> f.kind >> f.position >> f.construction >> f.otherSide;
      f.polygon = polygons[std::size_t(s)];
      z.surfaces.push_back(f);
    }
    const std::vector<std::string> con = EsprDataLines(olx::testing::ReadText(folder + z.base + ".con"));
    for (int s = 0; s < ns && std::size_t(s) < con.size(); ++s) {
      const std::string& l = con[std::size_t(s)];
      z.layers.push_back(EsprInts(l).at(0));
      const std::size_t hash = l.find('#');
      std::istringstream rest(l.substr(hash + 1));
      std::string k, name;
      rest >> k >> name;
      std::string whole;
      std::getline(rest, whole);
      z.constructions.push_back(whole.substr(whole.find_first_not_of(' ')));
    }
  }
  const std::vector<std::string> links = EsprDataLines(olx::testing::ReadText(folder + cnn + ".cnn"));
  int count = -1;
  for (const std::string& l : links) {
    if (l[0] == '*') continue;
    if (count < 0) count = EsprInts(l).at(0);
    else set.connections.push_back(EsprInts(l));
  }
  if (count != int(set.connections.size())) set.faults.push_back("connection count does not match its lines");
  return set;
}

struct EsprReference {
  const char* name;
  void (ExportScene::*build)();
};
const EsprReference kEsprReferences[] = {{"house", &ExportScene::BuildHouseModel},
                                         {"room", &ExportScene::BuildRoomModel}};

TEST(EsprExport, ReferenceSetsMatchTheirGoldenFilesAlsoUnderADecimalComma) {
  for (const EsprReference& r : kEsprReferences) {
    SCOPED_TRACE(r.name);
    ExportScene scene;
    (scene.*r.build)();
    const std::string cfg = ExportEspr(scene, r.name);
    const std::string folder = fs::path(cfg).parent_path().string();
    const std::vector<std::string> names = EsprFilesIn(folder);
    ASSERT_FALSE(names.empty());
    std::string all;
    for (const std::string& n : names) all += "=== " + n + "\n" + olx::testing::ReadText(folder + "/" + n);
    const std::string golden = GoldenDir() + "/" + r.name + "-espr.txt";
    if (std::getenv("ORIELUX_UPDATE_REFERENCES")) olx::testing::WriteText(golden, all);
    EXPECT_EQ(all, olx::testing::ReadText(golden)) << golden;
    if (olx::testing::SetDecimalCommaLocale()) {
      const std::string comma = ExportEspr(scene, r.name, "-comma");
      const std::string commaFolder = fs::path(comma).parent_path().string();
      EXPECT_EQ(EsprFilesIn(commaFolder), names);
      for (const std::string& n : names)
        EXPECT_EQ(olx::testing::ReadText(commaFolder + "/" + n), olx::testing::ReadText(folder + "/" + n)) << n;
      setlocale(LC_NUMERIC, "C");
    }
  }
}

TEST(EsprExport, RoomReadsBackWithZoneFilesNamedAfterTheZone) {
  ExportScene scene;
  scene.BuildRoomModel();
  const std::string cfg = ExportEspr(scene, "Room");
  EXPECT_EQ(fs::path(cfg).filename().string(), "room.cfg");
  const std::string folder = fs::path(cfg).parent_path().string();
  for (const char* e : {".geo", ".con", ".opr", ".tmc"})
    EXPECT_TRUE(fs::exists(folder + "/living_room_1" + e)) << e;
  EXPECT_TRUE(fs::exists(folder + "/room.cnn"));
  const EsprSet set = ReadEspr(cfg);
  for (const std::string& f : set.faults) ADD_FAILURE() << f;
  ASSERT_EQ(set.zones.size(), 1u);
  const EsprZone& z = set.zones[0];
  EXPECT_EQ(z.base, "living_room_1");
  // A box: eight corners, the window's four inside the wall.
  EXPECT_EQ(z.vertices.size(), 12u);
  bool floor = false, ceiling = false;
  for (std::size_t s = 0; s < z.surfaces.size(); ++s) {
    const EsprSurface& f = z.surfaces[s];
    if (f.name.rfind("floo_", 0) == 0) {
      EXPECT_EQ(f.position, "FLOR");
      floor = true;
    }
    if (f.name.rfind("ceil_", 0) == 0 || f.name.rfind("roof_", 0) == 0) {
      EXPECT_EQ(f.position, "CEIL");
      ceiling = true;
    }
    if (f.name.rfind("wind_", 0) == 0) {
      EXPECT_EQ(f.kind, "TRAN");
    }
    if (f.name.rfind("wall_", 0) == 0) {
      EXPECT_EQ(f.position, "VERT");
    }
    // Every construction is an element of the library, whole in the .con.
    bool known = false;
    for (int e = 0; e < scene.elements->GetCount(); ++e)
      if (scene.elements->GetElement(e) && z.constructions[s] == scene.elements->GetElement(e)->name) known = true;
    EXPECT_TRUE(known) << z.constructions[s];
  }
  EXPECT_TRUE(floor);
  EXPECT_TRUE(ceiling);
  // The wall with the window: its own nodes, back to its start, the window
  // round the other way and back to the window's first entry.
  bool holed = false;
  for (const EsprSurface& f : z.surfaces)
    if (f.polygon.size() == 4 + 4 + 2) {
      holed = true;
      EXPECT_EQ(f.polygon[4], f.polygon[0]);
      EXPECT_EQ(f.polygon[9], f.polygon[5]);
    }
  EXPECT_TRUE(holed);
  EXPECT_EQ(set.connections.size(), z.surfaces.size());
}

TEST(EsprExport, HouseConnectionsAgreeWithTheZoneNumbersOfTheConfiguration) {
  ExportScene scene;
  scene.BuildHouseModel();
  const EsprSet set = ReadEspr(ExportEspr(scene, "house"));
  for (const std::string& f : set.faults) ADD_FAILURE() << f;
  ASSERT_GE(set.zones.size(), 2u);
  for (std::size_t z = 0; z < set.zones.size(); ++z) EXPECT_EQ(set.zones[z].number, int(z) + 1);
  int shared = 0;
  for (const std::vector<int>& c : set.connections) {
    ASSERT_EQ(c.size(), 5u);
    ASSERT_GE(c[0], 1);
    ASSERT_LE(c[0], int(set.zones.size()));
    EXPECT_LE(c[1], int(set.zones[std::size_t(c[0] - 1)].surfaces.size()));
    if (c[2] != 3) continue;
    ++shared;
    // The other side names a listed zone and one of its surfaces.
    ASSERT_GE(c[3], 1);
    ASSERT_LE(c[3], int(set.zones.size()));
    EXPECT_GE(c[4], 1);
    EXPECT_LE(c[4], int(set.zones[std::size_t(c[3] - 1)].surfaces.size()));
  }
  EXPECT_GE(shared, 2);  // the shared wall from both sides
}

TEST(EsprExport, ZonesWithoutSurfacesAreLeftOutAndTheNumberingStaysSequential) {
  ExportScene scene;
  scene.BuildHouseModel();
  // A thermal zone with nothing but a daylight point, ahead of the rooms.
  const int empty = scene.AddThermalZone("Store");
  raytest::AddObjectWithNodes(scene.model, empty, kElementPoint, kObjPoint, {{100, 100, 100}}, kFabric);
  const std::string cfg = ExportEspr(scene, "house", "-store");
  const std::string text = olx::testing::ReadText(cfg);
  EXPECT_EQ(text.find("store"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(cfg).parent_path() / "store.geo"));
  const EsprSet set = ReadEspr(cfg);
  for (const std::string& f : set.faults) ADD_FAILURE() << f;
  EXPECT_NE(text.find(" " + std::string(std::to_string(set.zones.size()).size() == 1 ? "  " : " ") +
                      std::to_string(set.zones.size()) + "  # no of zones"),
            std::string::npos);
}

TEST(EsprExport, AZoneSwitchedOffLeavesOneNumberingInConfigurationAndConnections) {
  ExportScene scene;
  scene.BuildHouseModel();
  // Living and loft thermal, the kitchen between them switched off.
  scene.model.zones[2].flags |= kZoneOff;
  scene.model.zones[3].flags |= kZoneThermal;
  scene.Adjacencies();
  const std::string cfg = ExportEspr(scene, "house", "-off");
  const std::string text = olx::testing::ReadText(cfg);
  EXPECT_NE(text.find("   2  # no of zones\n*zon   1  # reference for living\n"), std::string::npos);
  EXPECT_NE(text.find("*zon   2  # reference for loft\n"), std::string::npos);
  EXPECT_EQ(text.find("kitchen"), std::string::npos);
  const EsprSet set = ReadEspr(cfg);
  for (const std::string& f : set.faults) ADD_FAILURE() << f;
  ASSERT_EQ(set.zones.size(), 2u);
  for (const std::vector<int>& c : set.connections) {
    EXPECT_TRUE(c[0] == 1 || c[0] == 2);
    if (c[2] == 3) {
      EXPECT_TRUE(c[3] == 1 || c[3] == 2);
    }
  }
}

TEST(EsprExport, LongConstructionNamesAreCutInTheAttributeLineOnly) {
  ExportScene scene;
  scene.BuildRoomModel();
  ElementRecord* fabric = scene.elements->GetElement(kFabric);
  ASSERT_NE(fabric, nullptr);
  std::strcpy(fabric->name, "Twenty Character Nam");
  const std::string cfg = ExportEspr(scene, "room", "-long");
  const std::string folder = fs::path(cfg).parent_path().string();
  EXPECT_NE(olx::testing::ReadText(folder + "/living_room_1.geo").find("  Twenty_Chara EXTERIOR\n"), std::string::npos);
  EXPECT_NE(olx::testing::ReadText(folder + "/living_room_1.con").find("Twenty Character Nam\n"), std::string::npos);
  EXPECT_STREQ(fabric->name, "Twenty Character Nam");
}

TEST(EsprExport, VerticesWithinAMillimetreAreOne) {
  struct Case {
    Vector3D a, b;
    bool same;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0.9f, 0.9f, 0.9f}, true},
      {{0, 0, 0}, {1.0f, -1.0f, 1.0f}, true},  // bounds included
      {{0, 0, 0}, {1.2f, 0, 0}, false},
      {{0, 0, 0}, {0, 0, -1.5f}, false},
      {{1000, 2000, 3000}, {1000.5f, 1999.5f, 3000.f}, true},
  };
  for (const Case& c : cases) {
    ESPrExporter v;
    EXPECT_EQ(v.AddVertex(c.a.x, c.a.y, c.a.z), 1);
    EXPECT_EQ(v.AddVertex(c.b.x, c.b.y, c.b.z), c.same ? 1 : 2);
    EXPECT_EQ(v.FindVertex(c.b.x, c.b.y, c.b.z), c.same ? 1 : 2);
    EXPECT_EQ(v.FindVertex(50, 50, 50), 0);
  }
}

TEST(EsprExport, BaseNamesAreLowerCaseLettersDigitsAndUnderscores) {
  const std::pair<const char*, const char*> cases[] = {
      {"Living Room 1", "living_room_1"}, {"Kitchen/Diner", "kitchen_diner"}, {"ABC", "abc"}, {"a\xe9z", "a_z"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(ESPrBaseName(in), out);
}

TEST(EsprExport, TemplateTokensOfAnyLengthAndLineContinuations) {
  ExportScene scene;
  scene.BuildRoomModel();
  ThermalExportRun run = scene.Run();
  ESPrInput input;
  input.run = "Run one";
  struct Case {
    std::string in, out;
  };
  const std::string date = ExportDateText(run.Now());
  const Case cases[] = {
      {"a [%DATE%] b", "a " + date + " b"},
      {"[x [y]", "[x [y]"},
      {"<[%UNKNOWN%]>", "<>"},
      {"<[%RUNNING_A_VERY_LONG_KEYWORD_WELL_PAST_TWO_HUNDRED_AND_FIFTY_SIX_CHARACTERS" + std::string(300, 'X') + "%]>",
       "<Run one>"},
      {"one \\\ntwo", "one two"},
      {"a\\b", "a\\b"},
      {"[%ORIELUX%] [%CFGFILE%]", "ORIELUX z520 t"},
  };
  for (const Case& c : cases) {
    std::deque<ExportFile> files;
    std::string out, error;
    ASSERT_TRUE(ESPrConfigText(run, input, c.in, "/tmp/x/t.cfg", out, files, error)) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
  std::deque<ExportFile> files;
  std::string out, error;
  EXPECT_FALSE(ESPrConfigText(run, input, "head [%ZONES", "/tmp/x/t.cfg", out, files, error));
  EXPECT_NE(error.find("malformed"), std::string::npos);
}

// A project text of several lines keeps to the line of its token: on a
// comment line each further line is a comment of its own, elsewhere the
// breaks become blanks.
TEST(EsprExport, MultiLineProjectTextsStayOnTheirLines) {
  ExportScene scene;
  scene.BuildRoomModel();
  ThermalExportRun run = scene.Run();
  run.projectTitle = "Title\nsecond";
  ESPrInput input;
  input.notes = "first\nsecond\r\nthird\rfourth";
  input.run = "a\tb";
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"# Notes: [%NOTES%]\n*end", "# Notes: first\n# second\n# third\n# fourth\n*end"},
      {"  # [%NOTES%]", "  # first\n  # second\n  # third\n  # fourth"},
      {"*title [%PROJECT%]\n", "*title Title second\n"},
      {"# Run: [%RUN%]", "# Run: a b"},
  };
  for (const auto& c : cases) {
    std::deque<ExportFile> files;
    std::string out, error;
    ASSERT_TRUE(ESPrConfigText(run, input, c.in, "/tmp/x/t.cfg", out, files, error)) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
  // Through the shipped template: every line of the notes is a comment.
  ExportScene again;
  again.BuildRoomModel();
  const std::string folder = TempPath("espr-notes");
  fs::remove_all(folder);
  fs::create_directories(folder);
  ThermalExportRun run2 = again.Run();
  input.templatePath = EsprShippedTemplate();
  std::string path = folder + "/notes.cfg";
  ASSERT_EQ(WriteESPrFiles(run2, input, path), 1) << run2.error;
  std::istringstream cfg(olx::testing::ReadText(path));
  int seen = 0;
  for (std::string line; std::getline(cfg, line);)
    for (const char* word : {"first", "second", "third", "fourth"})
      if (line.find(word) != std::string::npos && line.find("Title") == std::string::npos) {
        ++seen;
        EXPECT_EQ(line.rfind("#", 0), 0u) << line;
      }
  EXPECT_EQ(seen, 4);
}

// Layers as libraries mark them: plasterboard with hatch 12, glass and
// carpet with hatch 0, the air gap with hatch 0 and the density of air.
// Only the air is an air gap; a window of one pane has none.
TEST(EsprExport, OnlyLayersOfGasAreAirGaps) {
  ExportScene scene;
  auto layer = [](const char* name, float width, float density, float conductivity, int hatch) {
    LayerMaterialRecord l{};
    l.width = width;
    l.density = density;
    l.specificHeat = 1000.0f;
    l.conductivity = conductivity;
    std::strncpy(l.name, name, sizeof l.name - 1);
    l.hatch = hatch;
    return l;
  };
  ElementRecord* wall = scene.elements->GetElement(kFabric);
  wall->layerCount = 4;
  wall->layers[0] = layer("Brick", 110, 1940, 1.15f, 25);
  wall->layers[1] = layer("Air Gap", 50, 1.2f, 0.0f, 0);
  wall->layers[2] = layer("Carpet", 10, 200, 0.06f, 0);
  wall->layers[3] = layer("Plasterboard", 10, 950, 0.16f, 12);
  ElementRecord* glass = scene.elements->GetElement(kGlazing);
  glass->layerCount = 1;
  glass->layers[0] = layer("Glass", 4, 2500, 1.05f, 0);
  scene.BuildRoomModel();
  const std::string cfg = ExportEspr(scene, "gaps");
  const std::string con = olx::testing::ReadText(fs::path(cfg).parent_path().string() + "/living_room_1.con");
  std::istringstream in(con);
  int walls = 0, windows = 0, gapLines = 0, declared = 0;
  bool inGaps = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# air gap position", 0) == 0) {
      inGaps = true;
      continue;
    }
    if (inGaps && line.rfind("#", 0) == 0) inGaps = false;
    if (inGaps) {
      ++gapLines;
      const std::vector<int> v = EsprInts(line);
      EXPECT_EQ(v.at(0), 2) << "the air gap is the second layer: " << line;
      continue;
    }
    const std::size_t hash = line.find("  # ");
    if (hash == std::string::npos || line[0] == '#') continue;
    const std::vector<int> v = EsprInts(line);
    if (v.size() != 2) continue;
    declared += v[1];
    if (line.find("wall_") != std::string::npos) {
      ++walls;
      EXPECT_EQ(v[0], 4) << line;
      EXPECT_EQ(v[1], 1) << "one air gap: " << line;
    } else if (line.find("wind_") != std::string::npos) {
      ++windows;
      EXPECT_EQ(v[0], 1) << line;
      EXPECT_EQ(v[1], 0) << "a pane is no air gap: " << line;
    }
  }
  EXPECT_EQ(walls, 4);
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(gapLines, declared) << "a position line for every gap declared";
  EXPECT_GE(declared, walls);
}

// A surface without a material stops the export before any file, named in
// the error log; a surface folded onto a line (no area) is left out of the
// zone's files and named, and the counts of the files hold what they list.
TEST(EsprExport, SurfacesWithoutMaterialOrAreaAreNamedInTheErrorLog) {
  {
    ExportScene scene;
    scene.BuildRoomModel();
    int wall = -1;
    for (int o = 0; o < scene.model.GetObjectCount() && wall < 0; ++o)
      if (scene.model.objects[o].type == kElementWall) wall = o;
    scene.model.objects[wall].material = -1;
    int result = -1;
    const std::string cfg = ExportEspr(scene, "nomaterial", "", EsprShippedTemplate(), &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(EsprFilesIn(fs::path(cfg).parent_path().string()).empty());
    ASSERT_FALSE(scene.messages.empty());
    EXPECT_NE(scene.messages.back().find("1 surface has no material"), std::string::npos) << scene.messages.back();
    EXPECT_TRUE(std::find(scene.warnings.begin(), scene.warnings.end(), std::vector<int>{2015, wall, 0}) !=
                scene.warnings.end());
  }
  ExportScene scene;
  scene.BuildRoomModel();
  const int flat = raytest::AddSurface(scene.model, 1, kElementWall,
                                       {{0, 0, 3000}, {2500, 0, 3000}, {5000, 0, 3000}, {1000, 0, 3000}}, kFabric);
  ASSERT_LT(scene.model.GetObjectArea(flat), 1e-6f);
  scene.Adjacencies();
  const EsprSet set = ReadEspr(ExportEspr(scene, "noarea"));
  for (const std::string& f : set.faults) ADD_FAILURE() << f;
  ASSERT_EQ(set.zones.size(), 1u);
  char name[16];
  std::snprintf(name, sizeof name, "wall_%04d", flat);
  for (const EsprSurface& f : set.zones[0].surfaces) EXPECT_NE(f.name, name);
  EXPECT_TRUE(std::find(scene.warnings.begin(), scene.warnings.end(), std::vector<int>{2016, flat, 0}) !=
              scene.warnings.end());
}

TEST(EsprExport, ShippedTemplateUsesEveryToken) {
  const std::string text = olx::testing::ReadText(EsprShippedTemplate());
  for (const char* token : {"[%DATE%]", "[%MODEL%]", "[%CFGFILE%]", "[%ORIELUX%]", "[%PROJECT%]", "[%LATITUDE%]",
                            "[%LNGDIFF%]", "[%EXPOSURE%]", "[%JOBNO%]", "[%CLIENT%]", "[%RUN%]", "[%NOTES%]",
                            "[%ZONES%]", "[%CONNNECT%]"})
    EXPECT_NE(text.find(token), std::string::npos) << token;
}

TEST(EsprExport, AFailedRunLeavesNoFilesAndTheModelUnchanged) {
  ExportScene scene;
  scene.BuildHouseModel();
  std::vector<ObjectData> before;
  for (int o = 0; o < scene.model.GetObjectCount(); ++o) before.push_back(scene.model.objects[o]);
  struct Case {
    std::string name, templateText;
  };
  const Case cases[] = {{"missing", ""}, {"malformed", "[%ZONES%] [%CONN"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string templatePath = TempPath("espr-template-" + c.name + ".cfg");
    if (c.templateText.empty()) fs::remove(templatePath);
    else olx::testing::WriteText(templatePath, c.templateText);
    int result = -1;
    const std::string cfg = ExportEspr(scene, "house", "-" + c.name, templatePath, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(EsprFilesIn(fs::path(cfg).parent_path().string()).empty());
  }
  ASSERT_EQ(scene.model.GetObjectCount(), int(before.size()));
  for (std::size_t o = 0; o < before.size(); ++o) {
    EXPECT_EQ(scene.model.objects[int(o)].material, before[o].material);
    EXPECT_EQ(scene.model.objects[int(o)].alternate, before[o].alternate);
  }
}

// With default windows a window opening is written as a window of its
// parent wall (offset and size in the wall's plane, seen from outside), no
// longer as a surface and a hole; the optical set is the element's name or
// the fixed one.
TEST(EsprExport, DefaultWindowsSitInTheirParentWallsPlane) {
  const struct {
    int flags;
    bool fixedOptics;
  } cases[] = {{kESPrDefaultWindows, false}, {kESPrDefaultWindows | kESPrWindowOptics, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    ExportScene scene;
    scene.BuildRoomModel();
    int window = -1;
    for (int o = 0; o < scene.model.GetObjectCount(); ++o)
      if (scene.model.objects[o].type == kElementWindow) window = o;
    ASSERT_GE(window, 0);
    const std::string folder = TempPath("espr-windows-" + std::to_string(c.flags));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ThermalExportRun run = scene.Run();
    ESPrInput input;
    input.templatePath = EsprShippedTemplate();
    input.flags = c.flags;
    std::string path = folder + "/room.cfg";
    ASSERT_EQ(WriteESPrFiles(run, input, path), 1) << run.error;
    const std::string geo = olx::testing::ReadText(folder + "/living_room_1.geo");
    EXPECT_EQ(geo.find("wind_"), std::string::npos) << geo;
    const std::vector<std::string> lines = EsprDataLines(geo);
    const std::vector<int> head = EsprInts(lines.at(1));
    ASSERT_EQ(head.size(), 3u);
    EXPECT_EQ(head[0], 8);  // the box's corners only
    const int surfaces = head[1];
    EXPECT_EQ(surfaces, 6);
    // No holes: every polygon is its own four corners.
    for (int s = 0; s < surfaces; ++s) EXPECT_EQ(EsprInts(lines.at(std::size_t(2 + 8 + s))).at(0), 4);
    const std::vector<int> counts = EsprInts(lines.at(std::size_t(2 + 8 + surfaces)));
    ASSERT_EQ(int(counts.size()), surfaces);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 1), 1);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), surfaces - 1);
    // The window: 1.5 m from the wall's west end, 0.9 m up, 2.0 by 1.2 m.
    std::istringstream line(lines.at(std::size_t(2 + 8 + surfaces + 1)));
    double x, z, width, height;
    std::string optics, hash, word, number;
    line >> x >> z >> width >> height >> optics >> hash >> word >> number;
    EXPECT_NEAR(x, 1.5, 1e-4);
    EXPECT_NEAR(z, 0.9, 1e-4);
    EXPECT_NEAR(width, 2.0, 1e-4);
    EXPECT_NEAR(height, 1.2, 1e-4);
    const std::string element = SafeExportName(scene.elements->GetElement(scene.model.objects[window].material)->name);
    EXPECT_EQ(optics, c.fixedOptics ? std::string("DCF7671_06nb") : element.substr(0, 12));
    char expected[16];
    std::snprintf(expected, sizeof expected, "%04d", window);
    EXPECT_EQ(number, expected);
    // The rest of the set still reads: connections for the six surfaces.
    const std::string cnn = olx::testing::ReadText(folder + "/room.cnn");
    EXPECT_NE(cnn.find("   6  # number of connections"), std::string::npos) << cnn;
  }
}

// The set is saved together: a failed save or an export stopped with Esc
// leaves an older set of the same name byte for byte, and no new file.
TEST(EsprExport, AStoppedOrFailedSaveKeepsTheOlderSet) {
  ExportScene scene;
  scene.BuildHouseModel();
  const std::string cfg = ExportEspr(scene, "house", "-kept");
  const std::string folder = fs::path(cfg).parent_path().string();
  const std::vector<std::string> names = EsprFilesIn(folder);
  std::map<std::string, std::string> before;
  for (const std::string& n : names) before[n] = olx::testing::ReadText(folder + "/" + n);
  // The older set differs from what the next run would write.
  scene.model.zones[1].values[kValueInfiltration] += 1.0f;
  for (const char* how : {"sync", "stop"}) {
    SCOPED_TRACE(how);
    ThermalExportRun run = scene.Run();
    run.checked = true;  // nothing else saved on the way
    std::atomic<int> flag{0};
    WorkFeedback feedback(flag);
    run.feedback = &feedback;
    if (std::string(how) == "stop") feedback.RequestStop();
    else InjectSaveFault(SaveFault::kSync);
    ESPrInput input;
    input.templatePath = EsprShippedTemplate();
    std::string path = cfg;
    EXPECT_EQ(WriteESPrFiles(run, input, path), 0);
    EXPECT_FALSE(run.error.empty());
    InjectSaveFault(SaveFault::kNone);
    EXPECT_EQ(EsprFilesIn(folder), names);
    for (const std::string& n : names) EXPECT_EQ(olx::testing::ReadText(folder + "/" + n), before[n]) << n;
  }
}

// The template of an export: the settings value's file when it can be
// read ("#" the shipped one); with Ctrl held, or when it cannot be read,
// the user locates one, which the same value then remembers.
TEST(EsprExport, TheTemplateSettingIsUsedAndCtrlLocatesAnother) {
  // The program reads and remembers on its own settings key.
  const std::string runningKey = SettingsKey;
  SetSettingsKey(settings_keys::kOrielux);
  const std::string own = TempPath("espr-own-template.cfg");
  const std::string chosen = TempPath("espr-chosen-template.cfg");
  olx::testing::WriteText(own, "own");
  olx::testing::WriteText(chosen, "chosen");
  int asked = 0;
  std::string answer = chosen;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    ++asked;
    EXPECT_NE(r.title.find("ESP-r-Template"), std::string::npos) << r.title;
    FileDialogAnswer a;
    if (!answer.empty()) {
      a.filterIndex = 1;
      a.path = answer;
    }
    return a;
  });
  const struct {
    const char* stored;
    Qt::KeyboardModifiers keys;
    std::string expected;
    int asks;
  } cases[] = {
      {"#", Qt::NoModifier, EsprShippedTemplate(), 0},
      {own.c_str(), Qt::NoModifier, own, 0},
      {own.c_str(), Qt::ControlModifier, chosen, 1},
      {"/no/such/template.cfg", Qt::NoModifier, chosen, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteSettingString(orielux_settings::kEsprTemplate.name, c.stored);
    asked = 0;
    EXPECT_EQ(FindExportTemplate(orielux_settings::kEsprTemplate, EsprShippedTemplate(), "cfg", c.keys), c.expected);
    EXPECT_EQ(asked, c.asks);
    if (c.asks) {
      EXPECT_EQ(ReadSetting(orielux_settings::kEsprTemplate), chosen);  // remembered
    }
  }
  // Cancelled: no template, and the export says so without a file.
  WriteSettingString(orielux_settings::kEsprTemplate.name, "#");
  answer.clear();
  EXPECT_EQ(FindExportTemplate(orielux_settings::kEsprTemplate, EsprShippedTemplate(), "cfg", Qt::ControlModifier), "");
  EXPECT_EQ(ReadSetting(orielux_settings::kEsprTemplate), "#");
  SetFileDialogFunction(nullptr);
  SetSettingsKey(runningKey.c_str());
}

}  // namespace

namespace {

// Metres squared of a polygon of the written vertices (Newell's sum).
double EsprArea(const EsprZone& z, const std::vector<int>& polygon) {
  double x = 0, y = 0, w = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vector3D& a = z.vertices.at(std::size_t(polygon[i] - 1));
    const Vector3D& b = z.vertices.at(std::size_t(polygon[(i + 1) % polygon.size()] - 1));
    x += (double(a.y) - b.y) * (double(a.z) + b.z);
    y += (double(a.z) - b.z) * (double(a.x) + b.x);
    w += (double(a.x) - b.x) * (double(a.y) + b.y);
  }
  return 0.5 * std::sqrt(x * x + y * y + w * w);
}

// A hall 10 m long whose north wall two 4 m rooms share, the last 2 m of it
// in the open: the wall is written as three surfaces, one facing each room
// (4 x 3 = 12 m2) and the exterior rest (2 x 3 = 6 m2); each room's wall and
// the part it touches name each other, the rest faces the outside.
TEST(EsprExport, AWallSharedWithTwoRoomsIsOneSurfaceForEachAndTheRest) {
  ExportScene scene;
  const int hall = scene.AddThermalZone("Hall");
  const int west = scene.AddThermalZone("West");
  const int east = scene.AddThermalZone("East");
  scene.AddBoxRoom(hall, 0, 0, 0, 10000, 4000, 3000);
  scene.AddBoxRoom(west, 0, 4000, 0, 4000, 4000, 3000);
  scene.AddBoxRoom(east, 4000, 4000, 0, 4000, 4000, 3000);
  ASSERT_EQ(scene.Adjacencies(), 1);
  const EsprSet set = ReadEspr(ExportEspr(scene, "split"));
  for (const std::string& f : set.faults) ADD_FAILURE() << f;
  ASSERT_EQ(set.zones.size(), 3u);
  const EsprZone& h = set.zones[0];
  std::map<std::string, double> parts;  // other side -> area
  for (const EsprSurface& s : h.surfaces)
    if (s.name.size() == 10 && s.name.back() >= 'a' && s.name.back() <= 'c')
      parts[s.otherSide] += EsprArea(h, s.polygon);
  ASSERT_EQ(parts.size(), 3u) << "three parts";
  EXPECT_NEAR(parts["west"], 12.0, 1e-3);
  EXPECT_NEAR(parts["east"], 12.0, 1e-3);
  EXPECT_NEAR(parts["EXTERIOR"], 6.0, 1e-3);
  int shared = 0;
  for (const std::vector<int>& c : set.connections) {
    if (c[2] != 3) continue;
    ++shared;
    bool back = false;
    for (const std::vector<int>& d : set.connections)
      back = back || (d[0] == c[3] && d[1] == c[4] && d[2] == 3 && d[3] == c[0] && d[4] == c[1]);
    EXPECT_TRUE(back) << c[0] << " " << c[1] << " > " << c[3] << " " << c[4];
  }
  EXPECT_EQ(shared, 6);  // hall-west, hall-east, west-east, from both sides
  for (const std::vector<int>& w : scene.warnings) EXPECT_NE(w.at(0), 2035);
}

}  // namespace
