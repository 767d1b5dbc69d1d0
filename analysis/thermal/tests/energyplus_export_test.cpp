// The EnergyPlus export: the files of the reference models byte for byte
// (also under a decimal-comma locale), read back through our own reader and
// checked against the input file's grammar; the field lines, the ground
// temperatures, the schedules and the safe names; and what the export does
// with an element without layers, a stale adjacency file, no climate and a
// folder it cannot write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/thermal/energyplus_export.h"
#include "analysis/thermal/export_geometry.h"
#include "analysis/thermal/tests/support/export_readers.h"
#include "analysis/thermal/tests/support/export_scene.h"
#include "analysis/thermal/thermal_records.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/decimal_comma_locale.h"
#include "testing/file_contents.h"

using namespace thermaltest;

namespace {

// Exports the scene to a temporary file and hands back its text. The check is an EXPECT because
// gtest's ASSERT needs a function returning void, so after a failed export the read still takes
// place and the caller's checks fail on what it finds.
std::string ExportIdf(ExportScene& scene, const std::string& name, EnergyPlusOptions options = {}) {
  ThermalExportRun run = scene.Run();
  const std::string path = TempPath(name + ".idf");
  EXPECT_EQ(WriteEnergyPlusFile(run, options, path), 1) << run.error;
  return olx::testing::ReadText(path);
}

// With ORIELUX_UPDATE_REFERENCES set, the golden file is rewritten from the new text before the
// comparison, which then compares the text with itself. A run meant to check the export needs the
// variable unset.
void CompareGolden(const std::string& text, const std::string& name) {
  const std::string golden = GoldenDir() + "/" + name;
  if (std::getenv("ORIELUX_UPDATE_REFERENCES")) olx::testing::WriteText(golden, text);
  EXPECT_EQ(text, olx::testing::ReadText(golden)) << "differs from " << golden;
}

TEST(EnergyPlusExport, ReferenceModelsMatchTheirGoldenFilesAlsoUnderADecimalComma) {
  for (const ExportReference& r : kExportReferences) {
    SCOPED_TRACE(r.name);
    ExportScene scene;
    (scene.*r.build)();
    const std::string text = ExportIdf(scene, r.name);
    CompareGolden(text, std::string(r.name) + ".idf");
    // Where no comma locale can be set, this half is skipped without failing. The second export
    // uses the same scene, so it also shows that the first one left nothing behind that changes
    // the text.
    if (olx::testing::SetDecimalCommaLocale()) {
      EXPECT_EQ(ExportIdf(scene, std::string(r.name) + "-comma"), text);
      // Reset within the loop, or the next model's first export would already run under the comma
      // locale.
      setlocale(LC_NUMERIC, "C");
    }
  }
}

TEST(EnergyPlusExport, ReferenceFilesFollowTheGrammarAndReadBackTheModel) {
  for (const ExportReference& r : kExportReferences) {
    SCOPED_TRACE(r.name);
    ExportScene scene;
    (scene.*r.build)();
    const IdfFile idf = ReadIdf(ExportIdf(scene, r.name));
    for (const std::string& fault : CheckIdf(idf)) ADD_FAILURE() << fault;
    // Every active thermal zone that has surfaces comes back, by its safe name.
    std::vector<std::string> zones;
    for (const IdfObject* z : idf.All("ZONE")) zones.push_back(z->fields[0]);
    std::vector<std::string> expected;
    // Zone 0 is left out of the expected list. The vectors are compared whole, so the zones must
    // also come in the model's order, without duplicates.
    for (int z = 1; z < scene.model.GetZoneCount(); ++z)
      if (scene.model.IsActiveThermalZone(z)) expected.push_back(SafeExportName(scene.model.zones[z].name));
    EXPECT_EQ(zones, expected);
    // Surfaces: every part of an object (portions of a split one together)
    // covers the object's polygon and names its zone; shared walls target
    // each other.
    const std::vector<IdfSurface> surfaces = IdfSurfaces(idf);
    std::map<std::string, double> areaByPart;
    std::map<std::string, std::string> targets;
    for (const IdfSurface& s : surfaces) {
      // The object's index follows the first colon, and atoi stops at the first character that is
      // no digit: both "Obj:0003" and "Obj:0003:G" give 3.
      const int o = std::atoi(s.name.c_str() + s.name.find(':') + 1);
      // Portions of a split polygon differ after the '.', so cutting the name there adds their
      // areas under one key. Without a '.', find returns npos and the whole name is the key.
      areaByPart[s.name.substr(0, s.name.find('.'))] += s.Area();
      if (s.outside == "OtherZoneSurface") targets[s.name] = s.target;
      if (!s.zone.empty()) {
        EXPECT_EQ(s.zone, SafeExportName(scene.model.zones[scene.model.objects[o].zone].name));
      }
    }
    EXPECT_FALSE(areaByPart.empty());
    for (const auto& [part, area] : areaByPart) {
      const int o = std::atoi(part.c_str() + part.find(':') + 1);
      // The model's polygon is in mm2 and the file's areas in m2, hence 1e-6. The tolerance is a
      // thousandth of the area plus 1 cm2, which keeps it above zero for tiny faces.
      const double gross = PolygonArea(ObjectPolygon(scene.model, o)) * 1e-6;
      EXPECT_NEAR(area, gross, 1e-3 * gross + 1e-4) << part;
    }
    for (const auto& [name, target] : targets) {
      // The count comes before the lookup because operator[] would insert a missing target as an
      // empty entry. The pairing must hold both ways: if A names B, B must name A.
      ASSERT_TRUE(targets.count(target)) << name << " -> " << target;
      EXPECT_EQ(targets[target], name);
    }
  }
}

TEST(EnergyPlusExport, HouseWallsWindowsAndSharedWallReadBack) {
  ExportScene scene;
  scene.BuildHouseModel();
  const std::vector<IdfSurface> surfaces = IdfSurfaces(ReadIdf(ExportIdf(scene, "house-parts")));
  int windows = 0, doors = 0, shared = 0, ground = 0;
  for (const IdfSurface& s : surfaces) {
    windows += s.type == "WINDOW";
    doors += s.type == "DOOR";
    shared += s.outside == "OtherZoneSurface";
    ground += s.outside == "Ground";
    // A face towards another zone or the ground takes the object's alternate material, an exterior
    // one its primary, here under its safe name. Swapping the two would leave the counts below
    // unchanged, so it is caught only here.
    if (s.outside == "OtherZoneSurface" || s.outside == "Ground") {
      EXPECT_EQ(s.construction, "AltFabric");
    }
    if (s.outside == "ExteriorEnvironment") {
      EXPECT_EQ(s.construction, "Brick_Wall__new_");
    }
  }
  EXPECT_EQ(windows, 3);
  EXPECT_EQ(doors, 1);
  EXPECT_EQ(shared, 2);  // the wall between living room and kitchen, from both sides
  EXPECT_EQ(ground, 2);  // the two floors
}

TEST(EnergyPlusExport, FieldLinesPutTheCommentInColumn42) {
  struct Case {
    std::size_t length;
    std::string expected;
  };
  const Case cases[] = {
      {1, "   x," + std::string(36, ' ') + " !- C.\n"},
      {36, "   " + std::string(36, 'x') + ",  !- C.\n"},
      {37, "   " + std::string(37, 'x') + ", !- C.\n"},
      {40, "   " + std::string(40, 'x') + ", !- C.\n"},
  };
  // Counting columns from 0, a text of 37 still fits: 3 blanks, 37 characters, the comma and one
  // blank put "!-" at 42. A text of 40 keeps that one blank and pushes the comment to 45 instead
  // of being cut.
  for (const Case& c : cases) {
    ExportText out;
    WriteIdfField(out, std::string(c.length, 'x'), "C", false);
    EXPECT_EQ(out.Text(), c.expected) << c.length;
    if (c.length <= 37) {
      EXPECT_EQ(out.Text().find("!-"), 42u);
    }
  }
  ExportText last;
  // The last field of an object ends in a semicolon, and an empty comment leaves out the padding
  // and the "!-" altogether.
  WriteIdfField(last, "1.1.1", "", true);
  EXPECT_EQ(last.Text(), "   1.1.1;\n");
}

TEST(EnergyPlusExport, JanuaryGroundTemperatureAveragesDays290To104) {
  ExportScene scene;
  scene.BuildRoomModel();
  // Day d at d/10 degrees: January averages days 290..364 and 0..104.
  scene.FillClimate([](int day, int) { return float(day) * 0.1f; });
  // The span wraps round the end of the year: 75 days from 290 to 364 and 105 from 0 to 104,
  // together the 180 of the divisor. The mean is 2998.5 / 180 = 16.658 degrees, whereas an average
  // over January's own days would give about 1.5.
  double sum = 0;
  for (int d = 290; d <= 364; ++d) sum += std::lround(d) * 0.1;
  for (int d = 0; d <= 104; ++d) sum += d * 0.1;
  const IdfFile idf = ReadIdf(ExportIdf(scene, "ground"));
  const auto ground = idf.All("GROUNDTEMPERATURES");
  ASSERT_EQ(ground.size(), 1u);
  ASSERT_EQ(ground[0]->fields.size(), 12u);
  EXPECT_NEAR(std::atof(ground[0]->fields[0].c_str()), sum / 180.0, 1e-4);
}

TEST(EnergyPlusExport, ScheduleProfilesWriteFractionsByHour) {
  ExportScene scene;
  scene.BuildRoomModel();
  const std::string text = ExportIdf(scene, "schedules");
  // 10000 is 1.00000 and 2500 is 0.25000, the hours commented 0:00 to 23:00.
  EXPECT_NE(text.find("   0.25000," + std::string(30, ' ') + " !- 0:00.\n"), std::string::npos);
  EXPECT_NE(text.find("   1.00000," + std::string(30, ' ') + " !- 8:00.\n"), std::string::npos);
  // Hour 23 closes the day's object, so its value is followed by a semicolon where the earlier
  // hours have a comma.
  EXPECT_NE(text.find("   0.25000;" + std::string(30, ' ') + " !- 23:00.\n"), std::string::npos);
  const IdfFile idf = ReadIdf(text);
  const auto week = idf.All("WEEKSCHEDULE");
  ASSERT_FALSE(week.empty());
  // The schedule's name keeps its blank here, unlike the element and zone names that go through
  // the safe form. The week refers to its day profiles by name, so the suffixes -Week and -Day0
  // are part of what links the objects.
  EXPECT_EQ(week[0]->fields[0], "Office Hours-Week");
  EXPECT_EQ(week[0]->fields[1], "Office Hours-Day0");
}

TEST(EnergyPlusExport, NamesAreMadeSafeInTheFileAndTheModelAndLibraryStayAsTheyWere) {
  ExportScene scene;
  scene.BuildHouseModel();
  // Copies taken before the export, compared byte for byte afterwards. This catches a change in
  // any field, including one to a name made safe in place instead of in the output.
  const std::vector<ElementRecord> library(scene.elements->GetElement(0), scene.elements->GetElement(0) + scene.elements->GetCount());
  const std::string zones(reinterpret_cast<const char*>(&scene.model.zones[0]),
                          sizeof(ZoneData) * std::size_t(scene.model.GetZoneCount()));
  const std::string objects(reinterpret_cast<const char*>(&scene.model.objects[0]),
                            sizeof(ObjectData) * std::size_t(scene.model.GetObjectCount()));
  // Cleared so that an export which marks the model as changed shows up in the last check.
  scene.model.modified = 0;
  const IdfFile idf = ReadIdf(ExportIdf(scene, "safe"));
  std::vector<std::string> layers;
  for (const IdfObject* c : idf.All("CONSTRUCTION"))
    if (c->fields[0] == "Brick_Wall__new_") layers = c->fields;
  // The first field is the construction's own name, the rest its layers from the outset of the
  // list, numbered from 0. Blank and brackets each become one underscore, which is why two stand
  // before "new".
  EXPECT_EQ(layers, (std::vector<std::string>{"Brick_Wall__new_", "Brick_Wall__new_-0", "Brick_Wall__new_-1",
                                              "Brick_Wall__new_-2"}));
  EXPECT_STREQ(scene.elements->GetElement(kFabric)->name, "Brick Wall (new)");
  for (int e = 0; e < scene.elements->GetCount(); ++e)
    EXPECT_EQ(std::memcmp(&library[std::size_t(e)], scene.elements->GetElement(e), sizeof(ElementRecord)), 0) << e;
  EXPECT_EQ(zones, std::string(reinterpret_cast<const char*>(&scene.model.zones[0]), zones.size()));
  EXPECT_EQ(objects, std::string(reinterpret_cast<const char*>(&scene.model.objects[0]), objects.size()));
  EXPECT_EQ(scene.model.modified, 0);
}

TEST(EnergyPlusExport, GlazingAndGasLayersTakeTheirMaterialKinds) {
  ExportScene scene;
  scene.BuildRoomModel();
  const IdfFile idf = ReadIdf(ExportIdf(scene, "glazing"));
  std::map<std::string, std::string> kinds;
  // rfind with position 0 tests for a prefix, so plain MATERIAL objects are passed over. A layer
  // that is missing from the map reads as an empty kind below and fails its check.
  for (const IdfObject& o : idf.objects)
    if (o.keyword.rfind("MATERIAL:", 0) == 0) kinds[o.fields[0]] = o.keyword;
  EXPECT_EQ(kinds["Glazing-0"], "MATERIAL:WINDOWGLASS");
  EXPECT_EQ(kinds["Glazing-1"], "MATERIAL:WINDOWGAS");
  EXPECT_EQ(kinds["Glazing-2"], "MATERIAL:WINDOWGLASS");
  // No gas layer on a face: no warning 2080 for the glazing.
  for (const auto& w : scene.warnings) EXPECT_NE(w[0], 2080);
}

TEST(EnergyPlusExport, AnElementInUseWithoutLayersWritesNothingAndSaysSo) {
  ExportScene scene;
  scene.BuildRoomModel();
  const std::string path = TempPath("nolayers.idf");
  // An older file stands at the path so that the test can tell a refusal before the file is opened
  // from one after it: opening it for writing would already have emptied it.
  olx::testing::WriteText(path, "old file\n");
  scene.elements->GetElement(kFabric)->layerCount = 0;
  ThermalExportRun run = scene.Run();
  EXPECT_EQ(WriteEnergyPlusFile(run, {}, path), 0);
  EXPECT_EQ(olx::testing::ReadText(path), "old file\n");
  ASSERT_FALSE(scene.messages.empty());
  EXPECT_NE(scene.messages.back().find("has undefined layer information"), std::string::npos);
  // The default options ask for the launcher, so an empty list shows that a failed export does not
  // start it.
  EXPECT_TRUE(scene.launches.empty());
}

// The room sunk 300 mm into the ground: each 3 m wall has a tenth of its
// area below the ground. The file cuts it there into two parts of their own
// names and areas (no warning: nothing is left for the user to split), and
// its floor is ground whole. Ignoring small overlaps (20 %) takes the buried
// tenth into the exterior part, which then is the whole wall.
TEST(EnergyPlusExport, APartlyBuriedWallIsCutIntoItsParts) {
  for (const bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "ignoring small overlaps" : "as modelled");
    ExportScene scene;
    scene.BuildRoomModel();
    // The nodes are moved directly, so the objects' geometry must be updated by hand, and the
    // zones lose their calculation-done flag so that nothing worked out for the unsunk room still
    // counts as done.
    for (int k = 0; k < scene.model.nodes.Count(); ++k) scene.model.nodes[k].position.z -= 300.0f;
    for (int o = 0; o < scene.model.GetObjectCount(); ++o) scene.model.UpdateObjectGeometry(o);
    for (int z = 0; z < scene.model.GetZoneCount(); ++z) scene.model.zones[z].flags &= ~kZoneCalcDone;
    const int wall = 3;  // a wall of the box, 3 m high
    const double area = scene.model.objects[wall].area;
    EnergyPlusOptions options;
    if (ignore) options.flags |= kIdfIgnoreOverlaps;
    const IdfFile idf = ReadIdf(ExportIdf(scene, ignore ? "buried-ignored" : "buried", options));
    EXPECT_TRUE(CheckIdf(idf).empty());
    std::map<std::string, IdfSurface> parts;
    // The prefix gathers both the exterior part "Obj:0003" and the ground part "Obj:0003:G"; the
    // digits must match the wall's index above.
    for (const IdfSurface& s : IdfSurfaces(idf))
      if (s.name.rfind("Obj:0003", 0) == 0) parts[s.name] = s;
    if (ignore) {
      ASSERT_EQ(parts.size(), 1u);
      EXPECT_EQ(parts.begin()->second.outside, "ExteriorEnvironment");
      EXPECT_NEAR(parts.begin()->second.Area(), area, 1e-4 * area);
    } else {
      ASSERT_EQ(parts.size(), 2u);
      EXPECT_EQ(parts["Obj:0003:G"].outside, "Ground");
      EXPECT_NEAR(parts["Obj:0003:G"].Area(), 0.1 * area, 1e-4 * area);
      EXPECT_EQ(parts["Obj:0003"].outside, "ExteriorEnvironment");
      EXPECT_NEAR(parts["Obj:0003"].Area(), 0.9 * area, 1e-4 * area);
      // This looks at the exterior walls of the whole room: none may reach below z = 0, with 0.01
      // mm allowed for rounding. Right areas alone would not show that the cut lies at ground
      // level.
      for (const IdfSurface& s : IdfSurfaces(idf)) {
        if (s.outside != "ExteriorEnvironment" || s.type != "WALL") continue;
        for (const Vector3D& v : s.vertices) EXPECT_GE(v.z, -1e-5f) << s.name;
      }
    }
    for (const auto& w : scene.warnings) EXPECT_NE(w[0], 2030);
  }
}

TEST(EnergyPlusExport, APolygonOfSixNodesIsSplitWithItsWholeArea) {
  ExportScene scene;
  scene.BuildRoomModel();
  // An L-shaped shading slab beside the room (zone 0) and an L-shaped roof
  // light well in the room.
  const int slab = raytest::AddSurface(scene.model, 0, kElementFloor,
                                       {{-3000, 0, 0}, {-3000, 6000, 0}, {10000, 6000, 0}, {10000, 5500, 0},
                                        {-500, 5500, 0}, {-500, 0, 0}});
  const IdfFile idf = ReadIdf(ExportIdf(scene, "split"));
  EXPECT_TRUE(CheckIdf(idf).empty());
  double area = 0;
  int portions = 0;
  for (const char* k : {"SURFACE:Shading:Detached:Fixed"})
    for (const IdfObject* o : idf.All(k)) {
      // The names pad the index with zeros, which the plain prefix can miss, so the number is also
      // accepted anywhere in the name.
      if (o->fields[0].rfind("Obj:" + std::to_string(slab), 0) == std::string::npos &&
          o->fields[0].find(std::to_string(slab)) == std::string::npos)
        continue;
      IdfSurface s;
      // Field 2 holds the number of vertices and the coordinates follow in threes from field 3, so
      // vertex 1 is read from fields 6, 7 and 8.
      const int n = std::atoi(o->fields[2].c_str());
      for (int i = 0; i < n; ++i)
        s.vertices.push_back({float(std::atof(o->fields[3 + 3 * i].c_str())), float(std::atof(o->fields[4 + 3 * i].c_str())),
                              float(std::atof(o->fields[5 + 3 * i].c_str()))});
      area += s.Area();
      ++portions;
    }
  // The slab is a leg of 2.5 x 6 m and one of 10.5 x 0.5 m, 20.25 m2 in all. The portions must add
  // up to that, so a lost piece or an overlap between two of them shows in the sum.
  EXPECT_GE(portions, 2);
  EXPECT_NEAR(area, scene.model.objects[slab].area, 0.01);
  for (const auto& w : scene.warnings) EXPECT_NE(w[0], 2020);
}

TEST(EnergyPlusExport, EquipmentIsTheGainPerSquareMetreOverTheFloor) {
  ExportScene scene;
  scene.BuildRoomModel();
  const float floor = scene.model.zones[1].values[kValueFloorArea];
  // With a floor area of 0 the expected gain would be 0 as well, and the check below would prove
  // nothing.
  ASSERT_GT(floor, 1.0f);
  const auto equipment = ReadIdf(ExportIdf(scene, "equipment")).All("ELECTRIC EQUIPMENT");
  ASSERT_EQ(equipment.size(), 1u);
  // The gain is 6 per square metre, so a floor of 20 m2 would give 120. The next field is a share
  // of that total: a sixth of it comes to 1 per square metre.
  EXPECT_NEAR(std::atof(equipment[0]->fields[2].c_str()), 6.0 * floor, 1e-3);
  EXPECT_NEAR(std::atof(equipment[0]->fields[3].c_str()), 1.0 / 6.0, 1e-4);
}

TEST(EnergyPlusExport, RefusedChecksAndAnUnwritableFolderWriteNoFile) {
  ExportScene scene;
  scene.BuildRoomModel();
  // Adjacencies out of date and the recalculation refused.
  scene.model.adjacencyStamp += 1;
  // The stale stamp makes the export ask about recalculating, and this is the answer waiting for
  // it. It is set before Run() so that it is in place when the question comes.
  scene.answers = {ThermalAnswer::kCancel};
  ThermalExportRun run = scene.Run();
  const std::string path = TempPath("refused.idf");
  EXPECT_EQ(WriteEnergyPlusFile(run, {}, path), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  // A folder that does not exist.
  ExportScene other;
  // A fresh scene, since the first still has its stale stamp and would not show that the folder is
  // the cause.
  other.BuildRoomModel();
  ThermalExportRun run2 = other.Run();
  EXPECT_EQ(WriteEnergyPlusFile(run2, {}, "/nonexistent-folder/x.idf"), 0);
  ASSERT_FALSE(other.messages.empty());
  EXPECT_NE(other.messages.back().find("Could not create file: /nonexistent-folder/x.idf"), std::string::npos);
}

TEST(EnergyPlusExport, TheLauncherStartsOnTheFileOnlyWhenAsked) {
  ExportScene scene;
  scene.BuildRoomModel();
  EnergyPlusOptions options;
  ThermalExportRun run = scene.Run();
  const std::string path = TempPath("launch.idf");
  ASSERT_EQ(WriteEnergyPlusFile(run, options, path), 1);
  // The whole list is compared, so the launcher must start exactly once, with the path of the file
  // just written after the bar.
  EXPECT_EQ(scene.launches, std::vector<std::string>{"EP-Launch|" + path});
  scene.launches.clear();
  // Clearing this one flag stops the launch while the file is still written. The list was emptied
  // first, or the launch of the first export would be counted here.
  options.flags &= ~kIdfAutoRun;
  ASSERT_EQ(WriteEnergyPlusFile(run, options, path), 1);
  EXPECT_TRUE(scene.launches.empty());
}

TEST(EnergyPlusExport, StoredOptionsReadBackAndBadTextsChangeNothing) {
  EnergyPlusOptions o;
  o.flags = 64 | 2048;
  o.startDay = 10;
  o.stopDay = 20;
  o.preRunDays = 3;
  EnergyPlusOptions back;
  ASSERT_TRUE(back.Apply(o.Format()));
  // The options are compared through their text, so a field that Format() leaves out would not be
  // noticed here.
  EXPECT_EQ(back.Format(), o.Format());
  // In turn: nothing, too few numbers, a day past 364, no numbers at all, and a negative first
  // number. The third begins with acceptable numbers, so Apply must check the whole text before it
  // stores any of it.
  for (const char* bad : {"", "12", "3416 0 400 25", "x y z w", "-1 0 364 25"}) {
    EnergyPlusOptions kept;
    EXPECT_FALSE(kept.Apply(bad)) << bad;
    EXPECT_EQ(kept.Format(), EnergyPlusOptions().Format());
  }
}

}  // namespace
