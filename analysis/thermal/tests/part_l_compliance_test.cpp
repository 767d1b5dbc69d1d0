// The Part L compliance report: the worked checks of the target U-value and
// its modifiers, compass sectors, the envelope tally of the reference
// models by category (element areas and heat losses), floor shares that
// never exceed the floor, and the report pages of the reference models byte
// for byte, parsed by a real HTML reader, with the project's texts escaped,
// template words of any length, a missing template reported with nothing
// left behind, and the model left as it was.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/thermal/part_l_report.h"
#include "analysis/thermal/tests/support/export_scene.h"
#include "analysis/thermal/thermal_records.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/decimal_comma_locale.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace thermaltest;
namespace fs = std::filesystem;

namespace {

std::string TemplatePath() { return olx::testing::SourceDir() + "/data/Part-L-Header.htm"; }

PartLInput Input() {
  PartLInput in;
  in.options = kPartLDefaultOptions | kReportADL2 | kReportNotional | kReportSolarGains | kReportSchedule;
  in.fuel = 0;
  in.sedbuk = 78.0f;
  in.buildingType = 2;
  in.projectTitle = "Reference <House> & Co";
  in.jobNumber = "J-42";
  in.client = "A \"Client\"";
  in.run = "Run 1";
  in.notes = "Notes with <b>tags</b>";
  in.templatePath = TemplatePath();
  return in;
}

void Heat(ExportScene& s) {
  for (int z = 1; z < s.model.GetZoneCount(); ++z)
    if (s.model.IsActiveThermalZone(z)) s.model.zones[z].systemType = kSystemFullAirConditioning;
}

TEST(PartLCompliance, TargetUValueAndItsModifiersFollowTheWorkedExample) {
  EXPECT_NEAR(TargetUValue(50, 250, 50, 100), 0.457f, 0.0005f);
  EXPECT_EQ(TargetUValue(50, 0, 50, 100), 0.0f);
  struct Fuel {
    int fuel;
    float efficiency, modifier;
  };
  for (const Fuel f : {Fuel{0, 78, 1.0f}, Fuel{1, 80, 1.0f}, Fuel{2, 85, 1.0f}, Fuel{3, 82, 1.0f}, Fuel{4, 50, 0.870f},
                       Fuel{4, 95, 0.870f}, Fuel{0, 0, 0.0f}})
    EXPECT_NEAR(SedbukModifier(f.fuel, f.efficiency), f.modifier, 0.0005f) << f.fuel << " " << f.efficiency;
  EXPECT_NEAR(TargetUValue(50, 250, 50, 100) * SedbukModifier(0, 78) + SolarModifier(10, 5, 20), 0.467f, 0.0005f);
  EXPECT_EQ(SolarModifier(10, 5, 0), 0.0f);
}

TEST(PartLCompliance, AzimuthsFallIntoTheirCompassSectors) {
  struct Case {
    float azimuth;
    int sector;
  };
  for (const Case c : {Case{0, 0}, Case{22.4f, 0}, Case{22.5f, 1}, Case{90, 2}, Case{180, 4}, Case{-90, 6},
                       Case{-22, 0}, Case{337.6f, 0}, Case{315, 7}, Case{-180, 4}})
    EXPECT_EQ(CompassSector(c.azimuth), c.sector) << c.azimuth;
  EXPECT_STREQ(GetSectorName(8), "Internal");
  EXPECT_STREQ(GetSectorName(9), "[Oops]");
}

PartLModel ModelOf(ExportScene& s) {
  PartLModel m;
  m.model = &s.model;
  m.elements = s.elements.get();
  m.sun = &s.sun;
  m.warn = [&s](int code, int a, int b) { s.warnings.push_back({code, a, b}); };
  return m;
}

TEST(ElementAreas, TheHouseSortsIntoCategoriesWithItsHeatLosses) {
  ExportScene s;
  s.BuildHouseModel();
  Heat(s);
  s.elements->GetElement(kFabric)->properties[ElementProp::kUValue] = 0.3f;
  s.elements->GetElement(kGlazing)->properties[ElementProp::kUValue] = 2.0f;
  const PartLModel m = ModelOf(s);
  EnvelopeTally t;
  int heated = 0;
  for (int z = 1; z < s.model.GetZoneCount(); ++z) heated += CollectZoneElements(m, z, 6000, t, nullptr);
  EXPECT_EQ(heated, 2);
  // Roofs: 30 + 20 m2 flat (normals vertical).
  EXPECT_NEAR(t.categoryArea[2], 50.0f, 0.01f);
  EXPECT_NEAR(t.categoryLoss[2], 50.0f * 0.3f, 0.01f);
  // Windows: 2.4 + 1.8 + 2.0 m2 at U 2.0; the door of 1.8 m2 is small.
  EXPECT_NEAR(t.categoryArea[5], 6.2f, 0.01f);
  EXPECT_NEAR(t.categoryLoss[5], 12.4f, 0.01f);
  EXPECT_NEAR(t.categoryArea[7], 1.8f, 0.01f);
  EXPECT_EQ(t.categoryArea[9], 0.0f);
  // Every south-facing window in sector 4.
  EXPECT_NEAR(t.glazingBySector[4], 6.2f, 0.01f);
  EXPECT_NEAR(t.openingArea, 8.0f, 0.01f);
  EXPECT_NEAR(t.floorArea, 50.0f, 0.01f);
  // The ground floors come from the adjacency file, at the alternate's U.
  std::vector<AdjacencyRecord> records;
  ASSERT_TRUE(s.engine.ReadAdjacencyRecords(records));
  AddAdjacentElements(m, records, t);
  EXPECT_NEAR(t.groundFloorArea, 50.0f, 0.01f);
  EXPECT_NEAR(t.categoryArea[4], 50.0f, 0.01f);
}

TEST(ElementAreas, DoorsAboveTwoAndAHalfSquareMetresAreLargeAndGlazedWallsAreWindows) {
  ExportScene s;
  s.BuildRoomModel();
  Heat(s);
  const int wall = 4;
  const int small = raytest::AddSurface(s.model, 1, kElementDoor, {{0, 3000, 0}, {0, 2000, 0}, {0, 2000, 2500}, {0, 3000, 2500}});
  const int large = raytest::AddSurface(s.model, 1, kElementDoor, {{0, 1000, 0}, {0, 0, 0}, {0, 0, 2510}, {0, 1000, 2510}});
  for (int d : {small, large}) s.model.objects[d].exposed = s.model.objects[d].area;
  s.model.objects[wall].material = kGlazing;  // a glazed wall
  const PartLModel m = ModelOf(s);
  EnvelopeTally t;
  CollectZoneElements(m, 1, 6000, t, nullptr);
  EXPECT_NEAR(t.categoryArea[7], 2.5f, 0.001f);
  EXPECT_NEAR(t.categoryArea[9], 2.51f, 0.001f);
  bool warned = false;
  for (const auto& w : s.warnings) warned |= w[0] == 4010 && w[1] == wall;
  EXPECT_TRUE(warned);
}

// The 5 x 4 m room with windows in its south and east walls: both walls lie
// within 6 m of every point of its floor, so each window's strip is the
// whole 20 m2 floor (a point counts once for each facade serving it) and no
// floor is left "Internal".
TEST(ElementAreas, AFloorPointServedByWindowsOnTwoSidesCountsInBoth) {
  ExportScene s;
  s.BuildRoomModel();
  Heat(s);
  const int east = 5;
  const int w = raytest::AddSurface(s.model, 1, kElementWindow,
                                    {{5000, 1000, 900}, {5000, 3000, 900}, {5000, 3000, 2100}, {5000, 1000, 2100}}, kGlazing);
  raytest::LinkOpening(s.model, east, w);
  s.model.objects[w].exposed = s.model.objects[w].area;
  const PartLModel m = ModelOf(s);
  EnvelopeTally t;
  SolarTally solar;
  ASSERT_EQ(CollectZoneElements(m, 1, 6000, t, &solar), 1);
  ASSERT_NEAR(t.floorArea, 20.0f, 0.01f);
  EXPECT_NEAR(solar.floorShare[4], 20.0f, 0.01f);
  EXPECT_NEAR(solar.floorShare[2], 20.0f, 0.01f);
  EXPECT_EQ(solar.floorShare[8], 0.0f);
  for (int sector : {0, 1, 3, 5, 6, 7}) EXPECT_EQ(solar.floorShare[std::size_t(sector)], 0.0f) << sector;
}

// The solar zones drawn while worked out: each window in its sector's
// colour, a dot per serving sector at each floor point (side by side), the
// view repainted after the windows and every 101 dots; the tallies are the
// same as without drawing.
TEST(ElementAreas, SolarZonesAreDrawnInTheirSectorColoursWithoutChangingTheTally) {
  ExportScene s;
  s.BuildRoomModel();
  Heat(s);
  const int w = raytest::AddSurface(s.model, 1, kElementWindow,
                                    {{5000, 1000, 900}, {5000, 3000, 900}, {5000, 3000, 2100}, {5000, 1000, 2100}}, kGlazing);
  raytest::LinkOpening(s.model, 5, w);
  s.model.objects[w].exposed = s.model.objects[w].area;
  std::map<int, std::int32_t> windows;
  std::map<std::int32_t, int> dots;
  std::vector<int> shifts;
  int repaints = 0, drawn = 0;
  PartLDrawing drawing;
  drawing.window = [&](std::int32_t colour, int object) { windows[object] = colour; };
  drawing.point = [&](std::int32_t colour, const Vector3D& p, int shift) {
    ++dots[colour];
    ++drawn;
    shifts.push_back(shift);
    EXPECT_TRUE(p.x > 0 && p.x < 5000 && p.y > 0 && p.y < 4000) << p.x << " " << p.y;
  };
  drawing.repaint = [&] { ++repaints; };
  PartLModel m = ModelOf(s);
  EnvelopeTally plain;
  SolarTally plainSolar;
  ASSERT_EQ(CollectZoneElements(m, 1, 6000, plain, &plainSolar), 1);
  m.drawing = &drawing;
  EnvelopeTally t;
  SolarTally solar;
  ASSERT_EQ(CollectZoneElements(m, 1, 6000, t, &solar), 1);
  EXPECT_EQ(solar.floorShare, plainSolar.floorShare);
  EXPECT_EQ(solar.windowGain, plainSolar.windowGain);
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[w], SectorPenColour(2));  // east: green
  EXPECT_EQ(SectorPenColour(2), 0x00FF00);
  EXPECT_EQ(SectorPenColour(4), 0x00FFFF);  // south: yellow (0xBBGGRR)
  for (const auto& [object, colour] : windows)
    if (object != w) {
      EXPECT_EQ(colour, SectorPenColour(4));
    }
  // Every point within reach of both windows: a south dot at -1 and an east one at 0.
  EXPECT_GT(drawn, 101);
  EXPECT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[SectorPenColour(2)], dots[SectorPenColour(4)]);
  for (std::size_t i = 0; i < shifts.size(); ++i) EXPECT_EQ(shifts[i], int(i % 2) - 1);
  EXPECT_EQ(repaints, 1 + drawn / 101 + (drawn % 101 ? 1 : 0));
  // Without the solar pass nothing is drawn.
  EnvelopeTally again;
  windows.clear();
  CollectZoneElements(m, 1, 6000, again, nullptr);
  EXPECT_TRUE(windows.empty());
}

TEST(PartLCompliance, ReferencePagesMatchTheirGoldenFilesAndParseAsHtml) {
  for (const ExportReference& r : kExportReferences) {
    SCOPED_TRACE(r.name);
    ExportScene s;
    (s.*r.build)();
    Heat(s);
    ThermalExportRun run = s.Run();
    std::string path = TempPath(std::string("partl-") + r.name);
    ASSERT_EQ(WritePartLReport(run, Input(), path), 1) << run.error;
    EXPECT_EQ(path, TempPath(std::string("partl-") + r.name) + ".htm");
    const std::string page = olx::testing::ReadText(path);
    const std::string golden = GoldenDir() + "/" + r.name + "-partl.htm";
    if (std::getenv("ORIELUX_UPDATE_REFERENCES")) olx::testing::WriteText(golden, page);
    EXPECT_EQ(page, olx::testing::ReadText(golden));
    if (olx::testing::SetDecimalCommaLocale()) {
      std::string comma = path;
      ASSERT_EQ(WritePartLReport(run, Input(), comma), 1);
      setlocale(LC_NUMERIC, "C");
      EXPECT_EQ(olx::testing::ReadText(comma), page);
    }
    // Project texts are escaped; every token went.
    EXPECT_NE(page.find("Reference &lt;House&gt; &amp; Co"), std::string::npos);
    EXPECT_NE(page.find("Notes with &lt;b&gt;tags&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(page.find("[%"), std::string::npos);
    QProcess lint;
    lint.start("xmllint", {"--html", "--noout", QString::fromStdString(golden)});
    if (!lint.waitForStarted()) GTEST_SKIP() << "xmllint is not installed";
    ASSERT_TRUE(lint.waitForFinished(20000));
    EXPECT_EQ(lint.exitCode(), 0);
    EXPECT_EQ(lint.readAllStandardError().toStdString(), "");
  }
}

TEST(PartLCompliance, TemplateWordsOfAnyLengthAndTokensInsideWords) {
  ExportScene s;
  s.BuildRoomModel();
  Heat(s);
  ThermalExportRun run = s.Run();
  const std::string longWord(600, 'x');
  const std::string text = PartLReportText(run, Input(), "a\n  " + longWord + " [%MODEL%], x[%MODEL%] [%UNKNOWN%] [%ORIELUX%]");
  EXPECT_EQ(text, "a " + longWord + " /models/reference.olxx[%MODEL%] [%UNKNOWN%] ORIELUX v5.20");
}

TEST(PartLCompliance, AMissingTemplateLeavesNoPageAndSaysSo) {
  ExportScene s;
  s.BuildRoomModel();
  Heat(s);
  ThermalExportRun run = s.Run();
  PartLInput in = Input();
  in.templatePath = TempPath("no-such-template.htm");
  std::string path = TempPath("partl-missing.htm");
  EXPECT_EQ(WritePartLReport(run, in, path), 0);
  EXPECT_FALSE(fs::exists(path));
  ASSERT_FALSE(s.messages.empty());
  EXPECT_NE(s.messages.back().find("Could not open file 'Part-L-Header.htm'."), std::string::npos);
}

TEST(PartLCompliance, NothingHeatedAsksAndTheModelStaysAsItWas) {
  ExportScene s;
  s.BuildHouseModel();  // mixed-mode and heating only: one heated zone
  for (int z = 1; z < s.model.GetZoneCount(); ++z) s.model.zones[z].systemType = kSystemNone;
  const std::string objects(reinterpret_cast<const char*>(&s.model.objects[0]),
                            sizeof(ObjectData) * std::size_t(s.model.GetObjectCount()));
  const std::vector<ElementRecord> library(s.elements->GetElement(0), s.elements->GetElement(0) + s.elements->GetCount());
  s.answers = {ThermalAnswer::kCancel};
  ThermalExportRun run = s.Run();
  std::string path = TempPath("partl-unheated.htm");
  EXPECT_EQ(WritePartLReport(run, Input(), path), 0);
  ASSERT_EQ(s.questions.size(), 1u);
  EXPECT_NE(s.questions[0].text.find("Part-L is not applicable"), std::string::npos);
  EXPECT_FALSE(fs::exists(path));
  // Yes goes on; the page is written and the model and library are unchanged.
  ASSERT_EQ(WritePartLReport(run, Input(), path), 1);
  EXPECT_EQ(objects, std::string(reinterpret_cast<const char*>(&s.model.objects[0]), objects.size()));
  for (int e = 0; e < s.elements->GetCount(); ++e)
    EXPECT_EQ(std::memcmp(&library[std::size_t(e)], s.elements->GetElement(e), sizeof(ElementRecord)), 0) << e;
}

TEST(PartLCompliance, ACategoryWithoutAreaShowsDashesAndAFailedValueIsRed) {
  ExportScene s;
  s.BuildRoomModel();
  Heat(s);
  s.elements->GetElement(kFabric)->properties[ElementProp::kUValue] = 1.5f;  // walls above 0.35
  ThermalExportRun run = s.Run();
  const std::string page = PartLReportText(run, Input(), "[%RESULTS%]");
  // Rooflights: no area, "--" in the area, U and loss columns.
  const std::size_t roof = page.find("Rooflights:");
  ASSERT_NE(roof, std::string::npos);
  const std::string row = page.substr(roof, page.find("</tr>", roof) - roof);
  int dashes = 0;
  for (std::size_t at = row.find(">--<"); at != std::string::npos; at = row.find(">--<", at + 1)) ++dashes;
  EXPECT_EQ(dashes, 3);
  EXPECT_NE(page.find("<b><font color=\"#FF0000\">( 1.50 )</font></b>"), std::string::npos);
  EXPECT_NE(page.find("FF0000\">FAILED"), std::string::npos);
}

}  // namespace
