// The HTB2 export: the file sets of the reference models byte for byte
// (also under a decimal-comma locale), read back and checked for closed
// blocks, "!EOF" ends and every file they name; orientations, masks, run
// dates, clock lines and weather lines; and a model and library left as
// they were, numbering worked out in every run, no partial set when the
// adjacencies are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/thermal/htb2_export.h"
#include "analysis/thermal/tests/support/export_readers.h"
#include "analysis/thermal/tests/support/export_scene.h"
#include "analysis/thermal/thermal_records.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/decimal_comma_locale.h"
#include "testing/file_contents.h"

using namespace thermaltest;
namespace fs = std::filesystem;

namespace {

const char* const kEndings[] = {".bld", ".lby", ".con", ".lay", ".top", ".srv", ".htr", ".lgt",
                                ".spw", ".occ", ".vnt", ".dyl", "-pre.dry", ".dry", ".met"};

// Exports into a fresh folder; the base path.
std::string ExportSet(ExportScene& scene, const std::string& name, HTB2ExportSettings settings = {},
                      const std::string& tag = "") {
  const std::string folder = TempPath("htb2-" + name + tag);
  fs::remove_all(folder);
  fs::create_directories(folder);
  ThermalExportRun run = scene.Run();
  EXPECT_EQ(WriteHTB2Files(run, settings, folder + "/" + name + ".bld"), 1) << run.error;
  return folder + "/" + name;
}

std::string SetText(const std::string& base) {
  std::string all;
  for (const char* e : kEndings) all += std::string("=== ") + e + "\n" + olx::testing::ReadText(base + e);
  return all;
}

TEST(Htb2Export, ReferenceSetsMatchTheirGoldenFilesAlsoUnderADecimalComma) {
  for (const ExportReference& r : kExportReferences) {
    SCOPED_TRACE(r.name);
    ExportScene scene;
    (scene.*r.build)();
    const std::string base = ExportSet(scene, r.name);
    for (const char* e : kEndings) {
      const std::string golden = GoldenDir() + "/" + r.name + e;
      const std::string text = olx::testing::ReadText(base + e);
      if (std::getenv("ORIELUX_UPDATE_REFERENCES")) olx::testing::WriteText(golden, text);
      EXPECT_EQ(text, olx::testing::ReadText(golden)) << golden;
    }
    if (olx::testing::SetDecimalCommaLocale()) {
      const std::string comma = ExportSet(scene, r.name, {}, "-comma");
      for (const char* e : kEndings)
        EXPECT_EQ(olx::testing::ReadText(comma + e), olx::testing::ReadText(base + e)) << e;
      setlocale(LC_NUMERIC, "C");
    }
  }
}

TEST(Htb2Export, ReferenceSetsCloseTheirBlocksAndNameOnlyFilesOfTheSet) {
  for (const ExportReference& r : kExportReferences) {
    SCOPED_TRACE(r.name);
    ExportScene scene;
    (scene.*r.build)();
    const std::string base = ExportSet(scene, r.name);
    for (const std::string& fault : CheckHtb2Set(base)) ADD_FAILURE() << fault;
    // Back from the set: a space per active thermal zone, the exposed area
    // of every exposed surface, the shared and ground areas of "adj".
    const Htb2Set set = ReadHtb2Set(base);
    std::vector<std::string> spaces;
    for (int z = 1; z < scene.model.GetZoneCount(); ++z)
      if (scene.model.IsActiveThermalZone(z)) spaces.push_back(SafeExportName(scene.model.zones[z].name));
    EXPECT_EQ(set.spaces, spaces);
    double exposed = 0, written = 0;
    for (int o = 0; o < scene.model.GetObjectCount(); ++o) {
      const ObjectData& d = scene.model.objects[o];
      if (scene.model.IsActiveThermalZone(d.zone) && d.type != kElementPartition && d.type <= kElementDoor &&
          d.exposed >= 0.1f)
        exposed += std::round(d.exposed * 100.0) / 100.0;
    }
    std::vector<AdjacencyRecord> records;
    ASSERT_TRUE(scene.engine.ReadAdjacencyRecords(records));
    int zone = -1;
    double contacts = 0;
    for (const AdjacencyRecord& a : records) {
      if (a.kind == 1) zone = a.zone;
      else if ((a.zone > zone || a.zone == -1) && a.area >= 0.1f) contacts += std::round(a.area * 100.0) / 100.0;
    }
    for (const Htb2Element& e : set.elements)
      if (e.name.rfind("Part", 0) != 0) written += e.area;
    EXPECT_NEAR(written, exposed + contacts, 0.02);
    // Every element block has a number of its own, from 1.
    for (std::size_t i = 0; i < set.elements.size(); ++i) EXPECT_EQ(set.elements[i].number, int(i) + 1);
  }
}

TEST(Htb2Export, WallsFacingTheFourPointsTakeHtb2Orientations) {
  ExportScene scene;
  scene.BuildRoomModel();
  const Htb2Set set = ReadHtb2Set(ExportSet(scene, "orient"));
  // The box's walls: south (y = 0), north, east... by their own normals.
  std::map<std::string, double> byName;
  for (const Htb2Element& e : set.elements) byName[e.name] = e.orientation;
  struct Case {
    const char* element;
    double orientation;
  };
  // Objects 2..5 of the box: south, north, west and east walls.
  for (const Case& c : {Case{"Wall002", 0.0}, Case{"Wall003", 180.0}, Case{"Wall004", 270.0}, Case{"Wall005", 90.0}}) {
    ASSERT_TRUE(byName.count(c.element)) << c.element;
    EXPECT_NEAR(byName[c.element], c.orientation, 0.05) << c.element;
  }
}

TEST(Htb2Export, MasksAreUnshadedOneAndShadedZero) {
  ExportScene scene;
  scene.BuildRoomModel();
  const Htb2Set set = ReadHtb2Set(ExportSet(scene, "masks"));
  ASSERT_EQ(set.masks.size(), 1u);
  const std::vector<double>& mask = set.masks.begin()->second;
  ASSERT_EQ(mask.size(), 324u);
  // Each azimuth line: altitudes 5..45 unshaded, 55..85 shaded.
  for (int a = 0; a < 36; ++a)
    for (int h = 0; h < 9; ++h) EXPECT_EQ(mask[std::size_t(a * 9 + h)], h < 5 ? 1.0 : 0.0) << a << " " << h;
}

TEST(Htb2Export, TheTopFileRunsFromTheStartDayLessThePreRun) {
  struct Case {
    int start, stop, preRun;
    const char* length;
    const char* date;
    int diaryLines;
  };
  const Case cases[] = {{0, 364, 7, "372,00", "25/12/2000", 372},
                        {6, 364, 7, "366,00", "31/12/2000", 366},
                        {10, 20, 0, "11,00", "11/01/2001", 11}};
  ExportScene scene;
  scene.BuildRoomModel();
  for (const Case& c : cases) {
    HTB2ExportSettings s;
    s.startDay = c.start;
    s.stopDay = c.stop;
    s.preRunDays = c.preRun;
    const std::string base = ExportSet(scene, "top" + std::to_string(c.start), s);
    const std::string top = olx::testing::ReadText(base + ".top");
    EXPECT_NE(top.find(std::string("!SET RUNLENGTH = ") + c.length + "\n"), std::string::npos) << top;
    EXPECT_NE(top.find(std::string("!SET DATE = ") + c.date + "\n"), std::string::npos) << top;
    const std::string dyl = olx::testing::ReadText(base + ".dyl");
    int lines = 0;
    for (std::size_t at = dyl.find(".dry\n"); at != std::string::npos; at = dyl.find(".dry\n", at + 1)) ++lines;
    EXPECT_EQ(lines, c.diaryLines);
    EXPECT_EQ(fs::exists(base + "-pre.dry"), c.preRun > 0);
  }
}

TEST(Htb2Export, ClockLinesSplitAPeriodOverMidnight) {
  ExportText day;
  WriteHTB2Clock(day, 8, 18, 8, 18);
  EXPECT_EQ(day.Text(),
            "!CLOCK START TIME #1 = 08:00:00 | mtwtf--\n!CLOCK STOP TIME  #1 = 18:00:00 | mtwtf--\n"
            "!CLOCK START TIME #1 = 08:00:00 | -----ss\n!CLOCK STOP TIME  #1 = 18:00:00 | -----ss\n");
  ExportText night;
  WriteHTB2Clock(night, 22, 6, 22, 6);
  EXPECT_EQ(night.Text(),
            "!CLOCK START TIME #1 = 00:00:00 | mtwtf--\n!CLOCK STOP TIME  #1 = 06:00:00 | mtwtf--\n"
            "!CLOCK START TIME  #2 = 22:00:00 | mtwtf--\n!CLOCK STOP TIME #2 = 24:00:00 | mtwtf--\n"
            "!CLOCK START TIME #1 = 00:00:00 | -----ss\n!CLOCK STOP TIME  #1 = 06:00:00 | -----ss\n"
            "!CLOCK START TIME #2 = 22:00:00 | -----ss\n!CLOCK STOP TIME  #2 = 24:00:00 | -----ss\n");
}

// 1 January, hour 0: the stamp 000100 (hour, day of the month, month from 0).
TEST(Htb2Export, WeatherLinesCountMonthsFromZeroAndProjectTheBeamOnTheHorizontal) {
  ExportScene scene;
  scene.BuildRoomModel();
  for (int d = 0; d < kDaysInYear; ++d)
    for (int h = 0; h < kHoursInDay; ++h) {
      HourRecord& r = scene.climate->data.hourly[d][h];
      std::memset(&r, 0, sizeof r);
      r.slot[kSlotTemperature] = 52;
      r.slot[kSlotHumidity] = 80;
      r.slot[kSlotWindSpeed] = 360;  // 36 km/h
      r.slot[kSlotWindDirection] = 4;
      r.slot[kSlotCloud] = 50;
      if (h == 12) {
        r.slot[kSlotDiffuse] = 100;
        r.slot[kSlotDirect] = 500;
      }
    }
  HTB2ExportSettings s;
  s.stopDay = 0;
  const std::string met = olx::testing::ReadText(ExportSet(scene, "met", s) + ".met");
  EXPECT_EQ(met.substr(0, met.find('\n')), "000100,   5.2, , ,  80.0, 10.0,  90,    0,    0,    0, 0.50");
  // At noon on 1 January at 45 degrees north the sun stands near 22 degrees:
  // the global value is the diffuse plus the beam times sin(altitude).
  SunPositionClass sun = scene.sun;
  sun.SetDay(1);
  sun.SetHour(12.0f);
  const std::size_t noon = met.find("120100,");
  ASSERT_NE(noon, std::string::npos);
  std::vector<std::string> fields;
  std::string line = met.substr(noon, met.find('\n', noon) - noon), f;
  for (char c : line + ",") {
    if (c == ',') {
      fields.push_back(f);
      f.clear();
    } else {
      f += c;
    }
  }
  ASSERT_GE(fields.size(), 11u);
  EXPECT_NEAR(std::atof(fields[7].c_str()), 100.0 + 500.0 * std::sin(sun.altitude), 1.0);
  EXPECT_LT(std::atof(fields[7].c_str()), 100.0 + 500.0 * std::cos(sun.altitude) - 50.0);
}

TEST(Htb2Export, TheModelAndLibraryStayAsTheyWereAndNumbersRepeat) {
  ExportScene scene;
  scene.BuildHouseModel();
  const std::vector<ElementRecord> library(scene.elements->GetElement(0), scene.elements->GetElement(0) + scene.elements->GetCount());
  const std::string zones(reinterpret_cast<const char*>(&scene.model.zones[0]),
                          sizeof(ZoneData) * std::size_t(scene.model.GetZoneCount()));
  const std::string objects(reinterpret_cast<const char*>(&scene.model.objects[0]),
                            sizeof(ObjectData) * std::size_t(scene.model.GetObjectCount()));
  scene.model.modified = 0;
  const std::string first = SetText(ExportSet(scene, "untouched"));
  for (int e = 0; e < scene.elements->GetCount(); ++e)
    EXPECT_EQ(std::memcmp(&library[std::size_t(e)], scene.elements->GetElement(e), sizeof(ElementRecord)), 0) << e;
  EXPECT_EQ(zones, std::string(reinterpret_cast<const char*>(&scene.model.zones[0]), zones.size()));
  EXPECT_EQ(objects, std::string(reinterpret_cast<const char*>(&scene.model.objects[0]), objects.size()));
  EXPECT_EQ(scene.model.modified, 0);
  // A second run writes the same set; one without the building and library
  // files still numbers its constructions and elements afresh.
  EXPECT_EQ(SetText(ExportSet(scene, "untouched")), first);
  HTB2ExportSettings partial;
  partial.fileFlags &= ~(kHtb2Building | kHtb2Materials);
  const std::string base = ExportSet(scene, "partial", partial);
  EXPECT_EQ(olx::testing::ReadText(base + ".con"), olx::testing::ReadText(TempPath("htb2-untouched") + "/untouched.con"));
  EXPECT_EQ(olx::testing::ReadText(base + ".lay"), olx::testing::ReadText(TempPath("htb2-untouched") + "/untouched.lay"));
}

// Surfaces whose alternate element is not set face the other zone and the
// ground with their primary one (as the EnergyPlus file does): every block
// names a construction of the set, none "<<No_Material>>".
TEST(Htb2Export, SurfacesWithoutAnAlternateFaceOtherZonesWithTheirPrimary) {
  ExportScene scene;
  scene.BuildHouseModel();
  for (int o = 0; o < scene.model.GetObjectCount(); ++o) scene.model.objects[o].alternate = -1;
  const std::string base = ExportSet(scene, "noalternate");
  for (const std::string& fault : CheckHtb2Set(base)) ADD_FAILURE() << fault;
  const Htb2Set set = ReadHtb2Set(base);
  // The shared and ground parts (written from "adj", positioned past the
  // exposed ones) carry the construction of their surface's primary
  // element, named in the block's comment.
  std::istringstream lay(olx::testing::ReadText(base + ".lay"));
  std::string line;
  bool interZonal = false;
  int shared = 0;
  while (std::getline(lay, line)) {
    if (line.rfind("* InterZonal/Underground Surfaces.", 0) == 0) interZonal = true;
    if (line.rfind("* Window definitions.", 0) == 0) interZonal = false;
    if (interZonal && line.rfind(" !CONSTRUCTION = ", 0) == 0) {
      ++shared;
      const int number = std::atoi(line.c_str() + 17);
      ASSERT_GE(number, 1) << line;
      ASSERT_LE(number, int(set.constructions.size())) << line;
      EXPECT_EQ(line.substr(line.find("* ") + 2), set.constructions[std::size_t(number - 1)]) << line;
    }
  }
  EXPECT_GT(shared, 2);
}

// A surface without a material stops the export before any file: the
// error log names it, the message says why; a surface without area is
// left out and named.
TEST(Htb2Export, ASurfaceWithoutAMaterialStopsTheExportAndIsNamedInTheErrorLog) {
  ExportScene scene;
  scene.BuildRoomModel();
  int wall = -1;
  for (int o = 0; o < scene.model.GetObjectCount() && wall < 0; ++o)
    if (scene.model.objects[o].type == kElementWall) wall = o;
  ASSERT_GE(wall, 0);
  scene.model.objects[wall].material = -1;
  const std::string folder = TempPath("htb2-nomaterial");
  fs::remove_all(folder);
  fs::create_directories(folder);
  ThermalExportRun run = scene.Run();
  EXPECT_EQ(WriteHTB2Files(run, TheHTB2ExportSettings(), folder + "/set.bld"), 0);
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_NE(run.error.find("1 surface has no material"), std::string::npos) << run.error;
  EXPECT_TRUE(std::find(scene.warnings.begin(), scene.warnings.end(), std::vector<int>{2015, wall, 0}) !=
              scene.warnings.end());
  EXPECT_TRUE(scene.launches.empty());
}

TEST(Htb2Export, TheMaskWarningComesOnlyPastTheMaximum) {
  struct Case {
    int maximum;
    bool warned;
  };
  for (const Case c : {Case{1, false}, Case{0, true}}) {
    ExportScene scene;
    scene.BuildRoomModel();  // one window with a table
    HTB2ExportSettings s;
    s.maximumMasks = c.maximum;
    ExportSet(scene, "limit" + std::to_string(c.maximum), s);
    bool warned = false;
    for (const auto& w : scene.warnings) warned |= w[0] == 2050;
    EXPECT_EQ(warned, c.warned) << c.maximum;
  }
}

TEST(Htb2Export, MissingAdjacenciesWriteNoPartOfTheSet) {
  ExportScene scene;
  scene.BuildRoomModel();
  fs::remove(scene.engine.SidePath("adj"));
  const std::string folder = TempPath("htb2-noadj");
  fs::remove_all(folder);
  fs::create_directories(folder);
  ThermalExportRun run = scene.Run();
  run.checked = true;  // the check passed earlier; the file went since
  HTB2ExportSettings s;
  EXPECT_EQ(WriteHTB2Files(run, s, folder + "/noadj.bld"), 0);
  EXPECT_TRUE(fs::is_empty(folder));
  ASSERT_FALSE(scene.messages.empty());
  EXPECT_NE(scene.messages.back().find("adjacency"), std::string::npos);
  EXPECT_TRUE(scene.launches.empty());
}

TEST(Htb2Export, TheViewerStartsOnTheTopFileOnlyWhenItWasWritten) {
  ExportScene scene;
  scene.BuildRoomModel();
  const std::string base = ExportSet(scene, "viewer");
  EXPECT_EQ(scene.launches, std::vector<std::string>{"Heatlens|" + base + ".top"});
  scene.launches.clear();
  HTB2ExportSettings noTop;
  noTop.fileFlags &= ~kHtb2Top;
  ExportSet(scene, "viewer2", noTop);
  EXPECT_TRUE(scene.launches.empty());
}

TEST(Htb2Export, AnUnwritableFolderSaysWhichFile) {
  ExportScene scene;
  scene.BuildRoomModel();
  ThermalExportRun run = scene.Run();
  HTB2ExportSettings s;
  EXPECT_EQ(WriteHTB2Files(run, s, "/nonexistent-folder/set.bld"), 0);
  ASSERT_FALSE(scene.messages.empty());
  EXPECT_NE(scene.messages.back().find("Could not create file: /nonexistent-folder/set.bld"), std::string::npos);
  EXPECT_TRUE(scene.launches.empty());
}

TEST(Htb2Export, StoredSettingsReadBackInAnyLocaleAndBadTextsChangeNothing) {
  HTB2ExportSettings s;
  s.fileFlags = 0x4000 | 16;
  s.preRunDays = 3;
  s.startDay = 31;
  s.stopDay = 364;
  s.maskFlags = 1;
  HTB2ExportSettings back;
  ASSERT_TRUE(back.Apply(s.Format()));
  EXPECT_EQ(back.Format(), s.Format());
  HTB2ExportSettings old;
  ASSERT_TRUE(old.Apply("255 10"));  // an older value of two numbers
  EXPECT_EQ(old.fileFlags, 255);
  EXPECT_EQ(old.preRunDays, 10);
  EXPECT_EQ(old.stopDay, 364);
  for (const char* bad : {"", "12", "x 7", "32767 7 400 364 0", "99999 7", "255 7 01/01/2001 31/12/2001 0"}) {
    HTB2ExportSettings kept;
    EXPECT_FALSE(kept.Apply(bad)) << bad;
    EXPECT_EQ(kept.Format(), HTB2ExportSettings().Format());
  }
}

}  // namespace
