// The Part L report's solar gains by orientation through the real main
// window (Calculate > UK Part-L Compliance, "&Generate"): each facade's
// windows serve the floor whose distance from their plane is under 6 m (a
// perimeter strip), a point served by two facades counts in both strips, the
// floor no window serves is "Internal"; each share's gains are the windows'
// and the rooflights' over it, in W per m2 of it.
//
// One heated zone, 4 m wide (x) and 14 m deep (y), 3 m high; a 2.0 x 1.2 m
// window in the south wall (y = 0) and one in the north wall (y = 14 m),
// and a 1 x 1 m rooflight in the roof over the south part (y 1.5..2.5 m).
// By hand: the south window serves y < 6 m, the north one y > 8 m, the
// 4 x 2 m strip between is "Internal": south 24 m2, north 24 m2,
// internal 8 m2 of the 56 m2 floor.
// Gains (shading coefficient 0.7): south 0.7 x 2.4 x 156 / 24 = 10.92
// W/m2, north 0.7 x 2.4 x 125 / 24 = 8.75 W/m2; the rooflight's
// 0.7 x 1 x 327 = 228.9 W falls on the south share: 228.9 / 24 = 9.54 W/m2,
// none on the internal strip.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_export_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/project_dialogs.h"
#include "canvas/model_canvas.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "libraries/element_record.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace part_l_solar {

struct PartLSolarWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;
    LibraryClass& library = program.Library();
    fabric = library.AddElementSlot();
    ASSERT_GE(fabric, 0);
    library.GetElement(fabric)->type = kElementWall;
    library.SetElementProperty(fabric, ElementProp::kUValue, 0.3f);
    glass = library.AddElementSlot();
    ASSERT_GE(glass, 0);
    library.GetElement(glass)->type = kElementWindow;
    library.SetElementProperty(glass, ElementProp::kUValue, 2.0f);
    library.SetElementProperty(glass, ElementProp::kShadingCoefficient, 0.7f);
    Build();
    ZoneData& z = M().zones[zone];
    z.flags |= kZoneThermal;
    z.systemType = 3;
  }
  // The zone's six faces, W (x) by D (y) by H mm, of the fabric.
  void Box(const char* zoneName, float W, float D, float H) {
    std::string name = zoneName;
    zone = M().AddZone(name);
    M().currentZone = zone;
    AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {0, D, 0}, {W, D, 0}, {W, 0, 0}});
    roof = AddObject(kRoof, kObjSurface | kObjClosed, {{0, 0, H}, {W, 0, H}, {W, D, H}, {0, D, H}});
    south = AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {W, 0, 0}, {W, 0, H}, {0, 0, H}});
    north = AddObject(kWall, kObjSurface | kObjClosed, {{W, D, 0}, {0, D, 0}, {0, D, H}, {W, D, H}});
    west = AddObject(kWall, kObjSurface | kObjClosed, {{0, D, 0}, {0, 0, 0}, {0, 0, H}, {0, D, H}});
    east = AddObject(kWall, kObjSurface | kObjClosed, {{W, 0, 0}, {W, D, 0}, {W, D, H}, {W, 0, H}});
    for (int k = 0; k < M().GetObjectCount(); ++k)
      if (M().objects[k].zone == zone) M().objects[k].material = M().objects[k].alternate = fabric;
  }
  // The deep zone of the tests below with its three windows.
  virtual void Build() {
    const float D = 14000, H = 3000;
    Box("Deep", 4000, D, H);
    Opening(south, {{1000, 0, 900}, {3000, 0, 900}, {3000, 0, 2100}, {1000, 0, 2100}});
    Opening(north, {{3000, D, 900}, {1000, D, 900}, {1000, D, 2100}, {3000, D, 2100}});
    Opening(roof, {{1500, 1500, H}, {2500, 1500, H}, {2500, 2500, H}, {1500, 2500, H}});
  }
  // A window held in the plane of `parent` as its opening.
  void Opening(int parent, std::initializer_list<Vector3D> nodes) {
    const int w = AddObject(kWindow, kObjSurface | kObjClosed, nodes);
    ObjectData& c = M().objects[w];
    c.flags |= kObjLinkedChild | kObjHeldInPlane;
    c.link = parent;
    c.zone = zone;
    c.material = c.alternate = glass;
    M().objects[parent].flags |= kObjHasChildren;
    M().UpdateObjectGeometry(w);
    M().UpdateObjectGeometry(parent);
  }
  // The report as written by "&Generate" with the dialog's stored options.
  std::string Report(bool drawZones = false) {
    std::vector<std::string> shown;
    window->Part<ThermalExportParts>()->showDocument = [&](const std::string& path) {
      shown.push_back(path);
      return 1;
    };
    EXPECT_EQ(WithDialog<PartLDialog>(cmd::kPartLReport, 0,
                                      [drawZones](PartLDialog& d) {
                                        for (QCheckBox* b : d.findChildren<QCheckBox*>())
                                          if (b->text() == "Display Solar &Zones") b->setChecked(drawZones);
                                        d.StoreControls();
                                        d.accept();
                                      }),
              1);
    return shown.size() == 1 ? olx::testing::ReadText(shown[0]) : std::string();
  }
  int fabric = -1, glass = -1, zone = 0, roof = -1, south = -1, north = -1, west = -1, east = -1;
};

// The numbers of the report row whose sector cell is `sector`, after `from`
// (tags taken out; "a / b" cells give a and b, "--" is none).
std::vector<double> SectorRow(const std::string& page, const std::string& sector, std::size_t from) {
  std::vector<double> values;
  const std::string cell = ">" + sector + "<";
  std::size_t at = page.find(cell, from);
  if (at == std::string::npos) return values;
  at += cell.size();
  const std::size_t end = page.find("</tr>", at);
  const std::string row = std::regex_replace(page.substr(at, end - at), std::regex("<[^>]*>"), " ");
  std::istringstream cells(row);
  std::string word;
  while (cells >> word) {
    if (word == "--") {  // none
      values.push_back(0.0);
      continue;
    }
    char* stop = nullptr;
    const double v = std::strtod(word.c_str(), &stop);
    if (stop != word.c_str()) values.push_back(v);
  }
  return values;
}

// The report's solar gains section (to the material schedule).
std::string SolarSection(const std::string& page) {
  const std::size_t section = page.find("Solar Gains by Orientation: Multi-Sided Zones");
  if (section == std::string::npos) return std::string();
  const std::size_t next = page.find("Full Material Schedule", section);
  return page.substr(section, next == std::string::npos ? std::string::npos : next - section);
}

// A row of the solar gains table as worked out by hand.
struct SolarRow {
  const char* sector;
  double glazing, floor, windowGain, skylightGain;
};
void ExpectSolarRows(const std::string& part, std::initializer_list<SolarRow> rows) {
  for (const SolarRow& r : rows) {
    SCOPED_TRACE(r.sector);
    const std::vector<double> v = SectorRow(part, r.sector, 0);
    ASSERT_EQ(v.size(), 5u) << part;
    EXPECT_NEAR(v[0], r.glazing, 0.006);
    EXPECT_NEAR(v[1], r.floor, 0.006);
    EXPECT_NEAR(v[2], r.windowGain, 0.051);
    EXPECT_NEAR(v[3], r.skylightGain, 0.051);
    EXPECT_NEAR(v[4], r.windowGain + r.skylightGain, 0.051);
  }
}

TEST_F(PartLSolarWindowTest, TheFloorWithinReachOfEachFacadeTakesItsGainsAndTheRooflightsAbove) {
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  const std::string page = Report();
  const std::size_t section = page.find("Solar Gains by Orientation: Multi-Sided Zones");
  ASSERT_NE(section, std::string::npos) << page.substr(0, 2000);
  const std::size_t next = page.find("Full Material Schedule", section);
  const std::string part = page.substr(section, next == std::string::npos ? std::string::npos : next - section);
  for (const char* heading : {"<b>Zone Name</b>", "<b>Orientation</b>", "Glazing/Floor", "Window/SkyLt.", "(MAX: 25)"})
    EXPECT_NE(part.find(heading), std::string::npos) << heading;
  const double skylight = 0.7 * 1.0 * 327.0;
  ExpectSolarRows(part, {{"North", 2.4, 24.0, 0.7 * 2.4 * 125.0 / 24.0, 0.0},
                         {"South", 2.4, 24.0, 0.7 * 2.4 * 156.0 / 24.0, skylight / 24.0},
                         {"Internal", 1.0, 8.0, 0.0, 0.0}});
  for (const char* other : {"East", "West", "North-East", "South-East", "South-West", "North-West"})
    EXPECT_TRUE(SectorRow(part, other, 0).empty()) << other;
}

// Windows on two sides within reach of the whole floor: every point lies in
// both strips, so each strip is the whole floor, no floor is left over, and
// the rooflight's gain counts in each strip it lies in.
TEST_F(PartLSolarWindowTest, ARooflightOverFloorServedByWindowsOnTwoSidesIsNotLost) {
  // Shorten the zone to 4 x 4 m: both windows (south at y 0, the north one
  // moved to y 4 m) serve every point.
  for (int k = 0; k < M().GetObjectCount(); ++k) {
    ObjectData& o = M().objects[k];
    for (int n = o.firstNode; n < o.lastNode; ++n)
      if (M().nodes[n].position.y > 13000.0f) M().nodes[n].position.y = 4000.0f;
    M().UpdateObjectGeometry(k);
  }
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  const std::string part = SolarSection(Report());
  ASSERT_FALSE(part.empty());
  const double skylight = 0.7 * 1.0 * 327.0;
  const std::vector<double> s = SectorRow(part, "South", 0), n = SectorRow(part, "North", 0);
  ASSERT_EQ(s.size(), 5u) << part;
  ASSERT_EQ(n.size(), 5u) << part;
  EXPECT_NEAR(s[1], 16.0, 0.006);
  EXPECT_NEAR(n[1], 16.0, 0.006);
  EXPECT_NEAR(s[2], 0.7 * 2.4 * 156.0 / 16.0, 0.051);
  EXPECT_NEAR(n[2], 0.7 * 2.4 * 125.0 / 16.0, 0.051);
  // The rooflight's 228.9 W over each 16 m2 strip.
  EXPECT_NEAR(s[3], skylight / 16.0, 0.051);
  EXPECT_NEAR(n[3], skylight / 16.0, 0.051);
  EXPECT_TRUE(SectorRow(part, "Internal", 0).empty()) << part;
}

// An 8 x 10 m room (x by y), 3 m high, with a 2.0 x 1.2 m window in its
// south wall (y = 0) and one in its east wall (x = 8 m), and a 1 x 1 m
// rooflight over the corner neither serves (x 0.5..1.5 m, y 8..9 m).
// By hand: the south strip is y < 6 m, 8 x 6 = 48 m2; the east strip
// x > 2 m, 6 x 10 = 60 m2; they share the 6 x 6 m corner, which counts in
// both; the floor neither serves is x < 2 m, y > 6 m: 2 x 4 = 8 m2.
// Gains (shading coefficient 0.7): south 0.7 x 2.4 x 156 / 48 = 5.46 W/m2,
// east 0.7 x 2.4 x 205 / 60 = 5.74 W/m2; the rooflight's 0.7 x 1 x 327 =
// 228.9 W over the internal 8 m2: 28.61 W/m2, over the 25 W/m2 allowed.
struct PartLCornerTest : PartLSolarWindowTest {
  void Build() override {
    const float W = 8000, D = 10000, H = 3000;
    Box("Corner", W, D, H);
    Opening(south, {{3000, 0, 900}, {5000, 0, 900}, {5000, 0, 2100}, {3000, 0, 2100}});
    Opening(east, {{W, 4000, 900}, {W, 6000, 900}, {W, 6000, 2100}, {W, 4000, 2100}});
    Opening(roof, {{500, 8000, H}, {1500, 8000, H}, {1500, 9000, H}, {500, 9000, H}});
  }
};

TEST_F(PartLCornerTest, TheCornerTwoFacadesServeCountsInBothStrips) {
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  const std::string part = SolarSection(Report());
  ASSERT_FALSE(part.empty());
  ExpectSolarRows(part, {{"South", 2.4, 48.0, 0.7 * 2.4 * 156.0 / 48.0, 0.0},
                         {"East", 2.4, 60.0, 0.7 * 2.4 * 205.0 / 60.0, 0.0},
                         {"Internal", 1.0, 8.0, 0.0, 0.7 * 1.0 * 327.0 / 8.0}});
  // The internal corner's 28.6 W/m2 is over 25: the check fails, in red.
  EXPECT_NE(part.find("FF0000\">FAILED"), std::string::npos) << part;
  EXPECT_NE(part.find("( 28.6 )"), std::string::npos) << part;
}

long PixelsOf(const QImage& image, QRgb colour) {
  long n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

// "Display Solar &Zones" ticked: while the report is worked out, the
// model view shows each window and the floor points it serves in the
// colour of its sector (north blue, south yellow), the rooflight and the
// points under it in fuchsia (horizontal); the strip no window serves gets
// no dots. Unticked, nothing is drawn.
TEST_F(PartLSolarWindowTest, DisplaySolarZonesColoursTheWindowsAndTheFloorBySector) {
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  ModelCanvas& canvas = window->Canvas();
  canvas.FitToModel();
  canvas.canvas.Redraw(1);
  const QImage& image = *canvas.canvas.canvas->Image();
  const QRgb blue = qRgb(0, 0, 255), yellow = qRgb(255, 255, 0), fuchsia = qRgb(255, 0, 255);
  ASSERT_FALSE(Report(false).empty());
  EXPECT_EQ(PixelsOf(image, yellow), 0);
  EXPECT_EQ(PixelsOf(image, fuchsia), 0);
  ASSERT_FALSE(Report(true).empty());
  image.save(QString::fromStdString(olx::testing::TestFolder() + "/solar-zones-window.png"));
  const long north = PixelsOf(image, blue), south = PixelsOf(image, yellow), internal = PixelsOf(image, fuchsia);
  EXPECT_GT(north, 50);
  EXPECT_GT(south, 50);
  EXPECT_GT(internal, 10);
  // The 16 points under the rooflight and its outline, fewer than the
  // south end's 384 points.
  EXPECT_LT(internal, south);
  // Nothing on the middle of the unserved strip (y 7 m).
  float at[2];
  canvas.canvas.ModelToScreen(at, 2000.0f, 7000.0f, 0.0f);
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -3; dy <= 3; ++dy) {
      const QRgb c = image.pixel(int(at[0]) + dx, int(at[1]) + dy) & 0xFFFFFF;
      EXPECT_TRUE(c != (blue & 0xFFFFFF) && c != (yellow & 0xFFFFFF) && c != (fuchsia & 0xFFFFFF)) << dx << " " << dy;
    }
}

// A wall of a transparent construction counts as a window (warning 4010
// in the error log), glazing to the west; a wall leaning back more than
// 30 degrees is logged as one that should be a roof (4020).
TEST_F(PartLSolarWindowTest, AGlazedWallIsAWindowAndALeaningWallIsNamed) {
  LibraryClass& library = program.Library();
  const int glazedWall = library.AddElementSlot();
  ASSERT_GE(glazedWall, 0);
  library.GetElement(glazedWall)->type = kElementWall;
  library.SetElementProperty(glazedWall, ElementProp::kUValue, 1.5f);
  library.SetElementProperty(glazedWall, ElementProp::kTransparency, 0.3f);
  library.SetElementProperty(glazedWall, ElementProp::kShadingCoefficient, 0.5f);
  M().objects[west].material = M().objects[west].alternate = glazedWall;
  // 2 x 2.83 m leaning back at 45 degrees, apart from the zone.
  const int leaning = AddObject(kWall, kObjSurface | kObjClosed,
                                {{10000, 0, 0}, {12000, 0, 0}, {12000, 2000, 2000}, {10000, 2000, 2000}});
  M().objects[leaning].zone = zone;
  M().objects[leaning].material = M().objects[leaning].alternate = fabric;
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  const std::string page = Report();
  const std::vector<std::string>& lines = window->ErrorLogView()->Log().Lines();
  const std::string glazed = "4010: WARNING: Wall object " + std::to_string(west) +
                             " is transparent so it has been added to the overall window area.";
  const std::string lean = "4020: WARNING: Wall object " + std::to_string(leaning) +
                           " should really be a ROOF as it is inclined greater than 30\xB0.";
  EXPECT_NE(std::find(lines.begin(), lines.end(), glazed), lines.end()) << ::testing::PrintToString(lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), lean), lines.end()) << ::testing::PrintToString(lines);
  // The 14 x 3 m west wall among the windows, not the walls.
  const std::size_t section = page.find("Solar Gains by Orientation: Multi-Sided Zones");
  ASSERT_NE(section, std::string::npos);
  const std::vector<double> w = SectorRow(page, "West", section);
  ASSERT_EQ(w.size(), 5u);
  EXPECT_NEAR(w[0], 42.0, 0.006);
}

}  // namespace part_l_solar
