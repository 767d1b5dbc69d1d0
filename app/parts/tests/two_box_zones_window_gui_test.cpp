// Two box zones on the ground that share a wall, through the real main
// window: the adjacency run records the shared wall and the floors on the
// ground, the zone summary's exposed area and conductance lose them, and
// the HTB2 layout file lists the shared wall once between the two spaces,
// the floors against the ground and the window with its shading mask.
//
// Zone A is 6 x 5 x 3 m at x 0..6 m, zone B 4 x 5 x 3 m at x 6..10 m; the
// wall at x = 6 m (5 x 3 = 15 m2) is one wall of each. Every surface is one
// construction of U 0.5; A has a 3.0 x 1.5 m window of U 2.8 in its south
// wall. By hand, A's exposed fabric: 2 x 18 + 2 x 15 + 30 (roof) = 96 m2
// of walls and roof less nothing but the shared 15 m2 and the floor's
// 30 m2 on the ground: 126 - 15 - 30 = 81 m2, of which 4.5 m2 is window:
// U x A = 0.5 x 76.5 + 2.8 x 4.5 = 50.85 W/K.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <tuple>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/solar/ui/overshadowing_window.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/export_options_dialogs.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/thermal_export_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/file_drop.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/project_dialogs.h"
#include "app/window/side_panel_parts.h"
#include "app/parts/tests/profile_table.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "commands/command_ids.h"
#include "panels/selection_panels.h"
#include "panels/widgets/selection_page.h"
#include "commands/file_types.h"
#include "common/file_dialog.h"
#include "common/location_data.h"
#include "libraries/element_record.h"
#include "model/zone_operation.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace two_box_zones {

namespace fs = std::filesystem;

struct AdjRecord {
  std::int32_t kind, object, zone;
  float area;
};

// The ZONAL column of an hourly gains table, by hour.
std::map<int, double> ZonalColumn(const std::string& text) {
  std::map<int, double> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    int h = -1;
    double v[6];
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %lf", &h, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 7 &&
        h >= 0 && h <= 23)
      out[h] = v[5];
  }
  return out;
}

struct TwoBoxZonesTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;      // "Recalculate now?"
    boxes.answers = {kResultYes};  // the site moves to the weather file's place
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    LibraryClass& library = program.Library();
    fabric = library.AddElementSlot();
    ASSERT_GE(fabric, 0);
    library.GetElement(fabric)->type = kElementWall;
    library.SetElementProperty(fabric, ElementProp::kUValue, 0.5f);
    library.SetElementProperty(fabric, ElementProp::kAdmittance, 3.0f);
    library.SetElementProperty(fabric, ElementProp::kDecrementFactor, 1.0f);
    library.SetElementProperty(fabric, ElementProp::kThermalLag, 0.0f);
    glass = library.AddElementSlot();
    ASSERT_GE(glass, 0);
    library.GetElement(glass)->type = kElementWindow;
    library.SetElementProperty(glass, ElementProp::kUValue, 2.8f);
    library.SetElementProperty(glass, ElementProp::kShadingCoefficient, 0.7f);
    a = Box("A", 0, 6000, &southA, &sharedA, true);
    b = Box("B", 6000, 10000, nullptr, &sharedB, false);
    const int w = AddObject(kWindow, kObjSurface | kObjClosed,
                            {{1500, 0, 900}, {4500, 0, 900}, {4500, 0, 2400}, {1500, 0, 2400}});
    ObjectData& c = M().objects[w];
    c.flags |= kObjLinkedChild | kObjHeldInPlane;
    c.link = southA;
    c.zone = a;
    c.material = c.alternate = glass;
    M().objects[southA].flags |= kObjHasChildren;
    M().UpdateObjectGeometry(w);
    M().UpdateObjectGeometry(southA);
    window_ = w;
  }
  // A box zone from x0 to x1 (5 m deep, 3 m high) on the ground; its south
  // wall and its wall at x1 (A) or x0 (B) are noted.
  int Box(const char* name, float x0, float x1, int* south, int* shared, bool sharedAtEnd) {
    std::string n = name;
    const int z = M().AddZone(n);
    M().currentZone = z;
    const float W = 5000, H = 3000;
    AddObject(kFloor, kObjSurface | kObjClosed, {{x0, 0, 0}, {x0, W, 0}, {x1, W, 0}, {x1, 0, 0}});
    AddObject(kRoof, kObjSurface | kObjClosed, {{x0, 0, H}, {x1, 0, H}, {x1, W, H}, {x0, W, H}});
    const int s = AddObject(kWall, kObjSurface | kObjClosed, {{x0, 0, 0}, {x1, 0, 0}, {x1, 0, H}, {x0, 0, H}});
    AddObject(kWall, kObjSurface | kObjClosed, {{x1, W, 0}, {x0, W, 0}, {x0, W, H}, {x1, W, H}});
    const int west = AddObject(kWall, kObjSurface | kObjClosed, {{x0, W, 0}, {x0, 0, 0}, {x0, 0, H}, {x0, W, H}});
    const int east = AddObject(kWall, kObjSurface | kObjClosed, {{x1, 0, 0}, {x1, W, 0}, {x1, W, H}, {x1, 0, H}});
    if (south) *south = s;
    *shared = sharedAtEnd ? east : west;
    for (int k = 0; k < M().GetObjectCount(); ++k)
      if (M().objects[k].zone == z) M().objects[k].material = M().objects[k].alternate = fabric;
    ZoneData& zone = M().zones[z];
    zone.flags |= kZoneThermal;
    zone.systemType = 3;
    zone.values[kValueComfortLower] = 18.0f;
    zone.values[kValueComfortUpper] = 26.0f;
    return z;
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  // "Inter-Zonal Gains" on and both boxes heated all day, A held at 18 degC
  // and B at `heldB` (the lower limits of their bands) on 15 January: each
  // hour's ZONAL column is the floor's U x A x (annual mean outdoor
  // temperature - the zone's) from the ground plus `wallA` (A) or -`wallA`
  // (B) through the shared wall.
  void ExpectZonalColumns(double heldB, double wallA) {
    M().options2 |= kOpt2InterZonalGains;
    for (int z : {a, b}) {
      ZoneData& zone = M().zones[z];
      zone.systemWeekdayStart = zone.systemWeekendStart = 0;
      zone.systemWeekdayStop = zone.systemWeekendStop = 24;
    }
    M().zones[b].values[kValueComfortLower] = float(heldB);
    ASSERT_LT(heldB, M().zones[b].values[kValueComfortUpper]);
    ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
    const LocationData& climate = Engine().ClimateData();
    double annual = 0;
    for (int d = 0; d < 365; ++d)
      for (int h = 0; h < 24; ++h) annual += climate.GetTemperature(d, h) / 24.0 / 365.0;
    ResultsParts& results = *window->Part<ResultsParts>();
    ThermalPage& page = results.Thermal();
    struct Case {
      int zone;
      double floor, held, wall;
    };
    for (const Case& c : {Case{a, 30.0, 18.0, wallA}, Case{b, 20.0, heldB, -wallA}}) {
      SCOPED_TRACE(c.zone);
      page.ComboBoxType->setCurrentIndex(1);
      page.ComboBoxZone->setCurrentIndex(page.ComboBoxZone->findData(c.zone));
      page.DateMoved(14);
      page.Recalculate();
      for (int h = 0; h < 24; ++h) ASSERT_NEAR(M().zones[c.zone].temperature[h], c.held, 0.01) << h;
      const std::string text = results.Window().Memo(kPageThermal)->toPlainText().toStdString();
      const std::map<int, double> zonal = ZonalColumn(text);
      for (const auto& [h, v] : zonal)
        EXPECT_NEAR(v, 0.5 * c.floor * (annual - c.held) + c.wall, 0.6) << "hour " << h << "\n" << text;
      EXPECT_EQ(zonal.size(), 24u) << text;
    }
  }
  // The shared wall given a heavy construction of its own on both sides:
  // U 0.5, admittance 3, decrement 0.4, lag 5 h.
  void HeavySharedWall() {
    LibraryClass& library = program.Library();
    const int heavy = library.AddElementSlot();
    ASSERT_GE(heavy, 0);
    library.GetElement(heavy)->type = kElementWall;
    library.SetElementProperty(heavy, ElementProp::kUValue, 0.5f);
    library.SetElementProperty(heavy, ElementProp::kAdmittance, 3.0f);
    library.SetElementProperty(heavy, ElementProp::kDecrementFactor, 0.4f);
    library.SetElementProperty(heavy, ElementProp::kThermalLag, 5.0f);
    for (int k : {sharedA, sharedB}) M().objects[k].material = M().objects[k].alternate = heavy;
  }
  std::vector<AdjRecord> ReadAdj() {
    std::vector<AdjRecord> out;
    std::ifstream in(Engine().SidePath("adj"), std::ios::binary);
    std::int32_t stamp = 0;
    if (!in.read(reinterpret_cast<char*>(&stamp), 4)) return out;
    AdjRecord r{};
    while (in.read(reinterpret_cast<char*>(&r), sizeof r)) out.push_back(r);
    return out;
  }
  int fabric = -1, glass = -1, a = 0, b = 0, southA = -1, sharedA = -1, sharedB = -1, window_ = -1;
};

// The number after a summary caption of the zone's temperature table.
double SummaryValue(const std::string& text, const std::string& caption) {
  const std::size_t at = text.find(caption);
  if (at == std::string::npos) return -1.0;
  return std::atof(text.c_str() + at + caption.size());
}

TEST_F(TwoBoxZonesTest, TheSharedWallAndTheFloorsOnTheGroundAreRecordedAndLeaveTheExposedArea) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);  // "Calculate them now?" OK: the adjacencies
  EXPECT_TRUE(boxes.Saw("Calculate them now?"));  // the model's first calculation
  const std::vector<AdjRecord> records = ReadAdj();
  ASSERT_FALSE(records.empty());
  // Per surface: its contacts (other object or -1, other zone or -1, area).
  std::map<int, std::vector<AdjRecord>> contacts;
  int current = -1;
  for (const AdjRecord& r : records) {
    if (r.kind == 1) current = r.object;
    else if (r.kind == 0 && current >= 0) contacts[current].push_back(r);
  }
  auto only = [&](int object, int other, int zone, float area) {
    SCOPED_TRACE("object " + std::to_string(object));
    ASSERT_EQ(contacts[object].size(), 1u);
    const AdjRecord& r = contacts[object][0];
    EXPECT_EQ(r.object, other);
    EXPECT_EQ(r.zone, zone);
    EXPECT_NEAR(r.area, area, 0.01f);
  };
  only(sharedA, sharedB, b, 15.0f);
  only(sharedB, sharedA, a, 15.0f);
  int floorA = -1, floorB = -1;
  for (int k = 0; k < M().GetObjectCount(); ++k)
    if (M().objects[k].type == kFloor) (M().objects[k].zone == a ? floorA : floorB) = k;
  only(floorA, -1, -1, 30.0f);  // on the ground
  only(floorB, -1, -1, 20.0f);
  EXPECT_TRUE(contacts[southA].empty());
  EXPECT_NEAR(M().objects[sharedA].exposed, 0.0f, 0.01f);
  EXPECT_NEAR(M().objects[floorA].exposed, 0.0f, 0.01f);
  EXPECT_NEAR(M().objects[southA].exposed, 18.0f - 4.5f, 0.01f);

  ResultsParts& results = *window->Part<ResultsParts>();
  ThermalPage& page = results.Thermal();
  page.ComboBoxType->setCurrentIndex(0);
  page.ComboBoxZone->setCurrentIndex(page.ComboBoxZone->findData(a));
  page.Recalculate();
  const std::string text = results.Window().Memo(kPageThermal)->toPlainText().toStdString();
  EXPECT_NEAR(SummaryValue(text, "Total Surface Area:\t"), 126.0, 0.001) << text;
  EXPECT_NEAR(SummaryValue(text, "Total Exposed Area:\t"), 81.0, 0.001) << text;
  EXPECT_NEAR(SummaryValue(text, "Total South Window:\t"), 4.5, 0.001) << text;
  EXPECT_NEAR(SummaryValue(text, "Total Conductance:\t"), 0.5 * 76.5 + 2.8 * 4.5, 0.051) << text;
}

// After the adjacency run the Selection panel's zone rows show A's areas as
// worked out by hand above: floor 30 m2, surface 126 m2, exposed 81 m2, the
// window 4.5 m2, all of it facing the equator ("South Facing:" on the
// weather file's northern site). They used to show three other values of
// the zone record (the day's gains, 0 before a thermal run) in their place.
TEST_F(TwoBoxZonesTest, TheZonePanelShowsTheAreasTheAdjacencyRunWorkedOut) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);  // "Calculate them now?" OK: the adjacencies
  ASSERT_NE(M().zones[a].flags & kZoneCalcDone, 0);
  // A's objects selected, then "Zones" chosen in the Selection page's list.
  window->SidePanel().ShowPanelPage(0);
  window->Editing().UpdateSelection(-6, a);
  QApplication::processEvents();
  auto* type = window->findChild<QComboBox*>("ComboBoxSelectionType");
  ASSERT_NE(type, nullptr);
  type->setCurrentIndex(0);
  Q_EMIT type->activated(0);
  QApplication::processEvents();
  QTableWidget* table = window->SidePanel().Selection().Table();
  auto shown = [&](const char* caption) {
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->item(r, 0) && table->item(r, 0)->text() == QString::fromLatin1(caption) && table->item(r, 1))
        return table->item(r, 1)->text().section(' ', 0, 0).toDouble();
    ADD_FAILURE() << "no row " << caption;
    return -1.0;
  };
  EXPECT_NEAR(shown("Floor Area:"), 30.0, 0.001);
  EXPECT_NEAR(shown("Surface Area:"), 126.0, 0.001);
  EXPECT_NEAR(shown("Exposed Area:"), 81.0, 0.001);
  EXPECT_NEAR(shown("Window Area:"), 4.5, 0.001);
  EXPECT_NEAR(shown("South Facing:"), 4.5, 0.001);

  // A day's temperatures worked out: the day's mean internal gain is A's
  // sensible gains of 5 W/m2 on its 30 m2 floor, all day (no schedule):
  // 150 W, shown under "24hr Avg. Heat Gains" (it used to show the
  // appliance power there).
  ResultsParts& results = *window->Part<ResultsParts>();
  ThermalPage& page = results.Thermal();
  page.ComboBoxType->setCurrentIndex(0);
  page.ComboBoxZone->setCurrentIndex(page.ComboBoxZone->findData(a));
  page.Recalculate();
  ASSERT_FLOAT_EQ(M().zones[a].values[kValueSensibleGains], 5.0f);
  window->Editing().UpdateSelection(-6, a);
  QApplication::processEvents();
  type->setCurrentIndex(0);
  Q_EMIT type->activated(0);
  QApplication::processEvents();
  EXPECT_NEAR(shown("Internal:"), 150.0, 0.05);
}

// The shared wall of B given another alternate material than A's: the
// adjacency run logs warning 1045 for the pair (lower index first) in the
// error log and asks whether to go on; OK keeps the calculation.
TEST_F(TwoBoxZonesTest, SharedWallsOfDifferentAlternateMaterialsAreLoggedAndTheUserGoesOn) {
  M().objects[sharedB].alternate = glass;
  boxes.answers = {kResultOk, kResultOk};  // "Recalculate now?", then "Continue anyway?"
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  EXPECT_TRUE(boxes.Saw("Continue anyway?"));
  const std::vector<std::string>& lines = window->ErrorLogView()->Log().Lines();
  const std::string expected = "1045: WARNING: Overlapping objects " + std::to_string(std::min(sharedA, sharedB)) +
                               " and " + std::to_string(std::max(sharedA, sharedB)) +
                               " have different alternate materials.";
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(M().zones[a].flags & kZoneCalcDone);
  EXPECT_TRUE(M().zones[b].flags & kZoneCalcDone);
}

// The question's "&Settings..." offers the adjacency settings first; their
// Cancel calculates nothing and opens no results.
TEST_F(TwoBoxZonesTest, TheQuestionsSettingsButtonOffersTheAdjacencySettingsFirst) {
  fs::remove(Engine().SidePath("adj"));  // an earlier run's
  boxes.answers = {kResultThird};
  bool offered = false;
  WhenShown<AdjacencyDialog>([&offered](AdjacencyDialog* d) {
    offered = true;
    d->reject();
  });
  EXPECT_EQ(Do(cmd::kThermalAnalysis), 0);
  EXPECT_TRUE(boxes.Saw("Calculate them now?"));  // none calculated yet
  EXPECT_TRUE(offered);
  EXPECT_FALSE(M().zones[a].flags & kZoneCalcDone);
  EXPECT_FALSE(fs::exists(Engine().SidePath("adj")));
}

// "Inter-Zonal Gains" on, both boxes held at 18 degC all day in January:
// the shared wall passes nothing between equal temperatures and each floor
// on the ground gains U x A x (annual mean outdoor temperature - 18) every
// hour: the ZONAL column of each zone's hourly gains.
TEST_F(TwoBoxZonesTest, TheGroundUnderEachFloorIsTheZonalGainAgainstTheAnnualMean) {
  ExpectZonalColumns(18.0, 0.0);
}

// One element block of the layout file, by its name.
struct LayBlock {
  std::string section, text;
  double Number(const std::string& key) const {
    const std::size_t at = text.find(" !" + key + " = ");
    return at == std::string::npos ? -999.0 : std::atof(text.c_str() + at + key.size() + 5);
  }
};

std::map<std::string, LayBlock> LayBlocks(const std::string& lay) {
  std::map<std::string, LayBlock> blocks;
  std::string section;
  std::size_t at = 0;
  while (at < lay.size()) {
    std::size_t end = lay.find('\n', at);
    if (end == std::string::npos) end = lay.size();
    const std::string line = lay.substr(at, end - at);
    if (line.rfind("* Externally", 0) == 0 || line.rfind("* InterZonal", 0) == 0 || line.rfind("* Window", 0) == 0)
      section = line;
    if (line.rfind("!ELEMENT = '", 0) == 0) {
      const std::string name = line.substr(12, line.size() - 13);
      const std::size_t close = lay.find("!END\n", end);
      blocks[name] = LayBlock{section, lay.substr(at, close - at)};
    }
    at = end + 1;
  }
  return blocks;
}

TEST_F(TwoBoxZonesTest, TheHtb2LayoutListsTheSharedWallOnceTheFloorsOnTheGroundAndTheWindowsMask) {
  M().options2 |= kOpt2Overshadowing;  // the window gets its shading table
  const std::string base = olx::testing::TestFolder() + "/two";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, base + ".bld"}; });
  WhenShown<Htb2OptionsDialog>([](Htb2OptionsDialog* d) {
    d->Box(kHtb2Run)->setChecked(false);
    d->ApplyControls();
    d->accept();
  });
  program.Dispatcher().DoCommand(cmd::kQuickHtb2 + 1, 0);
  SetFileDialogFunction({});
  const std::string lay = olx::testing::ReadText(base + ".lay");
  ASSERT_FALSE(lay.empty());
  const auto blocks = LayBlocks(lay);
  char name[32];
  auto block = [&](const char* word, int object) -> const LayBlock& {
    std::snprintf(name, sizeof name, "%s%03d", word, object);
    static const LayBlock none;
    const auto it = blocks.find(name);
    EXPECT_NE(it, blocks.end()) << name << "\n" << lay;
    return it == blocks.end() ? none : it->second;
  };
  int floorA = -1, floorB = -1;
  for (int k = 0; k < M().GetObjectCount(); ++k)
    if (M().objects[k].type == kFloor) (M().objects[k].zone == a ? floorA : floorB) = k;
  // Exposed walls: HTB2 turns the compass by 180 degrees (south is 0).
  struct Wall {
    int object;
    double area, orientation;
    int last;
  };
  const int northA = southA + 1, westA = southA + 2, eastB = sharedB + 1;
  for (const Wall& w : {Wall{southA, 13.5, 0.0, 1}, Wall{northA, 18.0, 180.0, 1}, Wall{westA, 15.0, 270.0, 1},
                        Wall{eastB, 15.0, 90.0, 2}}) {
    const LayBlock& e = block("Wall", w.object);
    SCOPED_TRACE(name);
    EXPECT_EQ(e.section, "* Externally Exposed Surfaces.");
    EXPECT_NEAR(e.Number("AREA"), w.area, 0.001);
    EXPECT_NEAR(e.Number("ORIENTATION"), w.orientation, 0.001);
    EXPECT_EQ(e.Number("SPACE TO FIRST"), 0.0);
    EXPECT_EQ(e.Number("SPACE TO LAST"), w.last);
  }
  // The shared wall, once, from the lower zone: B's space first, A's last.
  const LayBlock& shared = block("Wall", sharedA);
  EXPECT_EQ(shared.section, "* InterZonal/Underground Surfaces.");
  EXPECT_NEAR(shared.Number("AREA"), 15.0, 0.001);
  EXPECT_EQ(shared.Number("SPACE TO FIRST"), 2.0);
  EXPECT_EQ(shared.Number("SPACE TO LAST"), 1.0);
  EXPECT_EQ(shared.text.find("$EXTERNALPOS"), std::string::npos);
  std::snprintf(name, sizeof name, "Wall%03d", sharedB);
  EXPECT_EQ(blocks.count(name), 0u) << "the shared wall is written once";
  // The floors against the ground: their space first, the ground last.
  for (const auto& [floor, space, area] : {std::tuple{floorA, 1, 30.0}, std::tuple{floorB, 2, 20.0}}) {
    const LayBlock& f = block("Floor", floor);
    EXPECT_EQ(f.section, "* InterZonal/Underground Surfaces.");
    EXPECT_NEAR(f.Number("AREA"), area, 0.001);
    EXPECT_EQ(f.Number("SPACE TO FIRST"), space);
    EXPECT_EQ(f.Number("SPACE TO LAST"), 0.0);
    EXPECT_NE(f.text.find("$EXTERNALPOS X = " + std::to_string(space * 300 + 10) + "  Y = 140\n"), std::string::npos)
        << f.text;
  }
  // The window: its mask named after it, its sun patch on A's floor, seen
  // from the window's side.
  const LayBlock& glazing = block("Win", window_);
  EXPECT_EQ(glazing.section, "* Window definitions.");
  EXPECT_NEAR(glazing.Number("AREA"), 4.5, 0.001);
  std::snprintf(name, sizeof name, "'Win%04d'", window_);
  const std::string mask = name;
  EXPECT_NE(glazing.text.find(" !SHADING = " + mask + "\n"), std::string::npos) << glazing.text;
  std::smatch patch;
  ASSERT_TRUE(std::regex_search(glazing.text, patch, std::regex(" !PATCH TO #([0-9]+) (FIRST|LAST) = 1\\.00\\n")))
      << glazing.text;
  EXPECT_EQ(patch[2], "FIRST");
  char floorName[32];
  std::snprintf(floorName, sizeof floorName, "!ELEMENT = 'Floor%03d'", floorA);
  const std::string floorBlock = lay.substr(0, lay.find(floorName));
  const std::size_t numberAt = floorBlock.rfind("* Element ");
  ASSERT_NE(numberAt, std::string::npos);
  EXPECT_EQ(std::atoi(floorBlock.c_str() + numberAt + 10), std::stoi(patch[1]));
  // The mask: 36 azimuth lines of 9 altitudes; the sun in front of the south
  // window (HTB2 azimuths 5..85 and 275..355, south 0) is seen, behind it
  // (95..265) it is not.
  const std::size_t maskAt = lay.find("!MASK " + mask + "\n");
  ASSERT_NE(maskAt, std::string::npos) << lay;
  std::istringstream rows(lay.substr(maskAt, lay.find("!END\n", maskAt) - maskAt));
  std::string row;
  std::getline(rows, row);
  int line = 0;
  while (std::getline(rows, row)) {
    std::istringstream cells(row);
    double v = 0;
    int count = 0;
    double low = 2, high = -1;
    while (cells >> v) low = std::min(low, v), high = std::max(high, v), ++count;
    EXPECT_EQ(count, 9) << row;
    const int azimuth = 5 + 10 * line;
    if (azimuth < 90 || azimuth > 270) EXPECT_GE(low, 0.9) << "azimuth " << azimuth << ": " << row;
    else EXPECT_EQ(high, 0.0) << "azimuth " << azimuth << ": " << row;
    ++line;
  }
  EXPECT_EQ(line, 36);
}

// The sun-path window's "&Export Shading Data..." as an "HTB2 Shading Mask"
// for the window: the same mask block as the layout file's, alone in a text
// file; an unwritable place says "Cannot create shading data file.".
TEST_F(TwoBoxZonesTest, TheSunPathWindowsShadingMaskIsTheLayoutsMaskBlockOnItsOwn) {
  M().options2 |= kOpt2Overshadowing;
  const std::string base = olx::testing::TestFolder() + "/masked";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, base + ".bld"}; });
  WhenShown<Htb2OptionsDialog>([](Htb2OptionsDialog* d) {
    d->Box(kHtb2Run)->setChecked(false);
    d->ApplyControls();
    d->accept();
  });
  program.Dispatcher().DoCommand(cmd::kQuickHtb2 + 1, 0);
  SetFileDialogFunction({});
  const std::string lay = olx::testing::ReadText(base + ".lay");
  char name[32];
  std::snprintf(name, sizeof name, "\n!MASK 'Win%04d'\n", window_);
  const std::size_t at = lay.find(name);
  ASSERT_NE(at, std::string::npos) << lay;
  const std::string block = lay.substr(at, lay.find("!END\n", at) + 5 - at);

  SelectOnly(window_);
  Do(cmd::kSunPathDiagram);
  auto* sunPath = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(sunPath, nullptr);
  std::string file = olx::testing::TestFolder() + "/window-mask";
  ASSERT_EQ(sunPath->ExportShadingData(file, 0), 1);
  EXPECT_EQ(olx::testing::ReadText(file + ".txt"), block);
  boxes.shown.clear();
  EXPECT_EQ(sunPath->ExportShadingData(olx::testing::TestFolder() + "/no/such/folder/mask", 0), 0);
  EXPECT_TRUE(boxes.Saw("Cannot create shading data file.")) << ::testing::PrintToString(boxes.shown);
}

// The value cells of the Part L report's row `label`, tags taken out ("--"
// for none is 0).
std::vector<double> ReportRow(const std::string& page, const std::string& label, std::size_t from) {
  std::vector<double> values;
  std::size_t at = page.find(label, from);
  if (at == std::string::npos) return values;
  const std::size_t end = page.find("</tr>", at);
  const std::string row = std::regex_replace(page.substr(at, end - at), std::regex("<[^>]*>"), " ");
  std::istringstream cells(row.substr(label.size()));
  std::string cell;
  while (cells >> cell) {
    if (cell == "--") {  // nothing of the kind
      values.push_back(0.0);
      continue;
    }
    char* stop = nullptr;
    const double v = std::strtod(cell.c_str(), &stop);
    if (stop != cell.c_str()) values.push_back(v);
  }
  return values;
}

TEST_F(TwoBoxZonesTest, PartLElementsTallyTheHeatedZonesExposedAreasAndTheWallToTheUnheatedOne) {
  M().zones[b].systemType = 0;  // B is unheated
  ASSERT_EQ(Engine().CheckAdjacencies(1), 1);
  std::vector<std::string> shown;
  window->Part<ThermalExportParts>()->showDocument = [&](const std::string& path) {
    shown.push_back(path);
    return 1;
  };
  EXPECT_EQ(WithDialog<PartLDialog>(cmd::kPartLReport, 0,
                                    [](PartLDialog& d) {
                                      d.StoreControls();
                                      d.accept();
                                    }),
            1);
  ASSERT_EQ(shown.size(), 1u);
  const std::string page = olx::testing::ReadText(shown[0]);
  const std::size_t section = page.find("Elemental Method: U-Values and Heat Losses");
  ASSERT_NE(section, std::string::npos);
  // Area, actual U, allowable U, loss: by hand from the boxes.
  struct Row {
    const char* label;
    double area, u, allowed;
  };
  for (const Row& r : {Row{"Flat Roof:", 30.0, 0.5, 0.25}, Row{"Walls:", 13.5 + 18.0 + 15.0, 0.5, 0.35},
                       Row{"Floors:", 30.0, 0.5, 0.25}, Row{"Windows (MF):", 4.5, 2.8, 2.2},
                       Row{"AdjToUnHeated:", 15.0, 0.5, 0.35}, Row{"Pitched Roof (R):", 0.0, 0.0, 0.20},
                       Row{"Doors (Small):", 0.0, 0.0, 2.0}}) {
    SCOPED_TRACE(r.label);
    const std::vector<double> v = ReportRow(page, r.label, section);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0], r.area, 0.006);
    EXPECT_NEAR(v[1], r.u, 0.006);
    EXPECT_NEAR(v[2], r.allowed, 0.006);
    EXPECT_NEAR(v[3], r.area * r.u, 0.051);
  }
  const std::vector<double> total = ReportRow(page, "TOTAL:", section);
  // Total area, the mean U and the loss in whole watts.
  const double loss = 15.0 + 23.25 + 15.0 + 12.6 + 7.5;  // 73.35 W/K
  ASSERT_EQ(total.size(), 3u);
  EXPECT_NEAR(total[0], 126.0, 0.006);
  EXPECT_NEAR(total[1], loss / 126.0, 0.006);
  EXPECT_NEAR(total[2], loss, 0.51);
}

// "Inter-zonal Gains - sQz" for box A over the year: both boxes air
// conditioned all day with a band of 1/100 degC (A at 18, B at 22), so that
// every hour of the year holds them there. A then gains, every hour of
// every month, from the ground under its 30 m2 floor 0.5 x 30 x (annual
// mean outdoor - 18) and through the shared 15 m2 wall 0.5 x 15 x (22 -
// 18) = 30 W; the profile table shows that same value in each of the 24
// hour rows of each month, as loads and as factors alike (the inter-zonal
// pass is the daily solution's own in both).
TEST_F(TwoBoxZonesTest, TheInterZonalProfileOfABoxHeldBesideAWarmerOneIsTheGroundAndTheWallByHand) {
  M().options2 |= kOpt2InterZonalGains;
  for (int z : {a, b}) {
    ZoneData& zone = M().zones[z];
    zone.systemWeekdayStart = zone.systemWeekendStart = 0;
    zone.systemWeekdayStop = zone.systemWeekendStop = 24;
    const float held = z == a ? 18.0f : 22.0f;
    zone.values[kValueComfortLower] = held;
    zone.values[kValueComfortUpper] = held + 0.01f;
  }
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  const LocationData& climate = Engine().ClimateData();
  double annual = 0;
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) annual += climate.GetTemperature(d, h) / 24.0 / 365.0;
  const double expected = 0.5 * 30.0 * (annual - 18.0) + 0.5 * 15.0 * (22.0 - 18.0);
  ResultsParts& results = *window->Part<ResultsParts>();
  ThermalPage& page = results.Thermal();
  page.ComboBoxType->setCurrentIndex(page.ComboBoxType->findText("Inter-zonal Gains - sQz"));
  ASSERT_EQ(page.ComboBoxType->currentText().toStdString(), "Inter-zonal Gains - sQz");
  page.ComboBoxZone->setCurrentIndex(page.ComboBoxZone->findData(a));
  for (int display : {0, 1}) {
    SCOPED_TRACE(display);
    page.ComboBoxGains->setCurrentIndex(display);
    page.Recalculate();
    const std::string memo = results.Window().Memo(kPageThermal)->toPlainText().toStdString();
    ASSERT_EQ(memo.rfind(display == 0 ? "ANNUAL LOADS TABLE" : "ADMITTANCE FACTOR TABLE", 0), 0u) << memo;
    for (int h = 0; h < 24; ++h) {
      SCOPED_TRACE(h);
      const std::vector<double> row = ProfileRow(memo, h);
      ASSERT_EQ(row.size(), 12u) << memo;
      for (int m = 0; m < 12; ++m) EXPECT_NEAR(row[std::size_t(m)], expected, 0.6) << "month " << m + 1;
    }
  }
}

}  // namespace two_box_zones

namespace two_box_zones {

// "Inter-Zonal Gains" on, A held at 18 degC and B at 22 degC all day in
// January (each the lower limit of its band, heating all day): the shared
// wall (15 m2 of U 0.5, decrement 1) passes 0.5 x 15 x (22 - 18) = 30 W from
// B to A every hour, on top of each floor's gain from the ground against the
// annual mean: A's ZONAL column is 0.5 x 30 x (mean - 18) + 30, B's
// 0.5 x 20 x (mean - 22) - 30.
TEST_F(TwoBoxZonesTest, TheSharedWallPassesUTimesAreaTimesTheZonesDifference) {
  ExpectZonalColumns(22.0, 30.0);
}

// The shared wall given a heavy construction of its own (U 0.5, decrement
// 0.4, lag 5 h) on both sides, both zones held all day: the difference of
// 4 K is steady, with no swing for the decrement to damp or the lag to
// delay, so the wall passes the whole U x A x dT = 0.5 x 15 x 4 = 30 W into
// A (and out of B), as the admittance method passes a steady difference
// (the decrement and the lag act on the swing about the day's mean only).
TEST_F(TwoBoxZonesTest, ALaggedSharedWallPassesASteadyDifferenceWhole) {
  ASSERT_NO_FATAL_FAILURE(HeavySharedWall());
  ExpectZonalColumns(22.0, 30.0);
}

}  // namespace two_box_zones

namespace two_box_zones {

// Both boxes left to float (no system, no air change, "Solar Radiation"
// off) with a heavy shared wall (U 0.5, decrement 0.4, lag 5 h) on 15
// January, worked by hand with the admittance method:
//   o   the mean outdoor temperature of 13..15 January, D that of the 15th;
//   G   each box's U x exposed area (A 50.85, B 0.5 x 59 = 29.5 W/K), Y its
//       admittance sum (3 W/m2K on every opaque face: A 3 x 121.5, B 3 x 94);
//   each box's hourly temperature before the zones meet, X1(h) =
//       Xm + G (T(h) - o) / Y, whose day mean is Xm + G (D - o) / Y;
//   the means Am, Bm from A: (G + 15 + 7.5) Am = G o + 15 annual + 7.5 B1mean
//       (floor 0.5 x 30 to the ground, wall 0.5 x 15 to B), and B likewise
//       (floor 0.5 x 20);
//   A's ZONAL gain at hour h: 15 (annual - A1(h)) + 7.5 (B1mean - A1mean)
//       + 3 ((B1(h - 5) - B1mean) - (A1(h) - A1mean)), the wall's swing
//       0.5 x 15 x 0.4 = 3 W/K reaching A five hours late;
//   its shown temperature A1(h) + (gain(h) - the day's mean gain) / Y.
TEST_F(TwoBoxZonesTest, FreeFloatingBoxesMeetAcrossALaggedWallByHand) {
  ASSERT_NO_FATAL_FAILURE(HeavySharedWall());
  M().options2 |= kOpt2InterZonalGains;
  M().options2 &= ~kOpt2SolarRadiation;
  for (int z : {a, b}) {
    M().zones[z].systemType = kSystemNone;
    M().zones[z].values[kValueInfiltration] = 0.0f;
    M().zones[z].values[kZoneVentilation] = 0.0f;
    M().zones[z].values[kZoneSensibleGains] = 0.0f;
    M().zones[z].occupants = 0;
  }
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  const LocationData& climate = Engine().ClimateData();
  const int day = 14;
  double annual = 0, o = 0, D = 0, T[24];
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) annual += climate.GetTemperature(d, h) / 24.0 / 365.0;
  for (int d = day - 2; d <= day; ++d)
    for (int h = 0; h < 24; ++h) o += climate.GetTemperature(d, h) / 72.0;
  for (int h = 0; h < 24; ++h) D += (T[h] = climate.GetTemperature(day, h)) / 24.0;
  const double GA = 50.85, GB = 29.5, YA = 3.0 * 121.5, YB = 3.0 * 94.0;
  const double dA = GA * (D - o) / YA, dB = GB * (D - o) / YB;
  // (GA + 22.5) Am - 7.5 Bm = GA o + 15 annual + 7.5 dB
  // -7.5 Am + (GB + 17.5) Bm = GB o + 10 annual + 7.5 dA
  const double a11 = GA + 22.5, a12 = -7.5, a21 = -7.5, a22 = GB + 17.5;
  const double r1 = GA * o + 15.0 * annual + 7.5 * dB, r2 = GB * o + 10.0 * annual + 7.5 * dA;
  const double det = a11 * a22 - a12 * a21;
  const double Am = (r1 * a22 - a12 * r2) / det, Bm = (a11 * r2 - a21 * r1) / det;
  double A1[24], B1[24], gain[24], gainMean = 0;
  for (int h = 0; h < 24; ++h) {
    A1[h] = Am + GA * (T[h] - o) / YA;
    B1[h] = Bm + GB * (T[h] - o) / YB;
  }
  const double A1mean = Am + dA, B1mean = Bm + dB;
  for (int h = 0; h < 24; ++h) {
    gain[h] = 15.0 * (annual - A1[h]) + 7.5 * (B1mean - A1mean) +
              3.0 * ((B1[(h + 19) % 24] - B1mean) - (A1[h] - A1mean));
    gainMean += gain[h] / 24.0;
  }
  ResultsParts& results = *window->Part<ResultsParts>();
  ThermalPage& page = results.Thermal();
  page.ComboBoxType->setCurrentIndex(page.ComboBoxType->findText("Hourly Heat Gains/Losses"));
  page.ComboBoxZone->setCurrentIndex(page.ComboBoxZone->findData(a));
  page.DateMoved(day);
  page.Recalculate();
  const std::string text = results.Window().Memo(kPageThermal)->toPlainText().toStdString();
  const std::map<int, double> zonal = ZonalColumn(text);
  for (const auto& [h, v] : zonal) {
    SCOPED_TRACE(h);
    EXPECT_NEAR(v, gain[h], 0.6) << text;
    EXPECT_NEAR(M().zones[a].temperature[h], A1[h] + (gain[h] - gainMean) / YA, 0.02);
  }
  EXPECT_EQ(zonal.size(), 24u) << text;
  // The day's swing is large enough that a wall passing B's swing in the
  // same hour (no lag) would miss the table above by more than its tolerance.
  double apart = 0;
  for (int h = 0; h < 24; ++h) apart = std::max(apart, 3.0 * std::fabs(B1[(h + 19) % 24] - B1[h]));
  EXPECT_GT(apart, 1.0);
}

}  // namespace two_box_zones
