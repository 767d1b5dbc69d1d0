// The Part L report of the community hall, generated from its dialog in the
// real main window, read back and checked against figures worked out by
// hand from the hall's geometry.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_export_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/main_window.h"
#include "app/window/project_dialogs.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model3d.h"
#include "testing/file_contents.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PartLHall : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "partl-hall.olx");
    boxes.answer = kResultOk;
  }
  // Calculate > UK Part-L Compliance..., "&Generate": the report as text,
  // a row a line, its cells ended by "|".
  std::string Report(int buildingType = -1) {
    Generate(buildingType);
    return text;
  }
  // With a building type >= 0 it is chosen in the dialog's list first.
  void Generate(int buildingType = -1) {
    ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
    std::vector<std::string> shown;
    window->Part<ThermalExportParts>()->showDocument = [&](const std::string& path) {
      shown.push_back(path);
      return 1;
    };
    ASSERT_EQ(WithDialog<PartLDialog>(cmd::kPartLReport, 0,
                                      [buildingType](PartLDialog& d) {
                                        if (buildingType >= 0) {
                                          auto* type = d.findChild<QComboBox*>("ComboBoxBuildingType");
                                          ASSERT_NE(type, nullptr);
                                          type->setCurrentIndex(buildingType);
                                        }
                                        d.StoreControls();
                                        d.accept();
                                      }),
              1);
    ASSERT_EQ(shown.size(), 1u);
    std::string page = olx::testing::ReadText(shown[0]);
    page = std::regex_replace(page, std::regex("\n"), "");
    page = std::regex_replace(page, std::regex("</td>"), "|");
    page = std::regex_replace(page, std::regex("</tr>"), "\n");
    page = std::regex_replace(page, std::regex("<[^>]*>"), "");
    page = std::regex_replace(page, std::regex("[ \t]+"), " ");
    page = std::regex_replace(page, std::regex(" ?\\| ?"), "|");
    text = page;
  }
  std::string text;
};

// By hand for the hall (12 x 8 x 4.5 m) and its foyer (4 x 8 x 3 m), both
// heated: 128 m2 of floor, 508 m2 of surface, 528 m3; openings 10.8 + 4.8 +
// 3.6 m2 of glass and a 2.52 m2 door, 21.72 m2 or 16.97 % of the floor;
// exposed walls 140.4 + 41.88 m2 (less openings and the 24 m2 the two
// share). Roof 128 x 0.46, walls 182.28 x 1.5, glass 19.2 x 3.2 and the door
// 2.52 x 2.3 W/K and the slab on the ground below (next test) over the 460 m2
// exposed give the building's 512.18 / 460 = 1.113 W/m2K.
// The target: 0.35 - 0.19 x 128/460 - 0.10 x 128/460 + 0.413 x 128/460 =
// 0.384, gas at 78 % against 78 % leaves it, and 0.04 x (14.4 - 4.8) / 19.2
// = 0.020 of sun raises it to 0.404. The foyer, glazed on one side only,
// has 3.6 m2 of its 12 m2 south facade glazed: 30 % of the 40 % allowed.
TEST_F(PartLHall, TheReportsFiguresAreTheHallsWorkedOutByHand) {
  const std::string report = Report();
  for (const char* row : {
           " Heated Zones||2|128.00|508.00|528.00|",
           " Windows+Doors:||128.00|21.72|16.97|25.00|",
           " Flat Roof:||128.00|( 0.46 )|0.25|58.9|",
           " Walls:||182.28|( 1.50 )|0.35|273.4|",
           " Windows (MF):||19.20|( 3.20 )|2.20|61.4|",
           " Doors (Large):||2.52|( 2.30 )|0.70|5.8|",
           "|0.384|",
           "(System / Reference) = (78.0 / 78.0)|1.000|",
           "0.04 x ((Ws - Wn) / Wt) = 0.04 x ((14.4 - 4.8) / 19.2)|0.020|",
           "BUILDING U-VALUE:||( 1.113 )|",
           "TARGET U-VALUE:|0.404|",
           " Foyer||South|3.60 / 12.00|30.0|40.0|",
       })
    EXPECT_NE(report.find(row), std::string::npos) << "[" << row << "]\n" << report;
}

// The hall's and the foyer's floors lie on the ground, so the adjacency
// file gives all 12 x 8 + 4 x 8 = 128 m2 of them as parts against the ground.
// They have no inside material: the slab's own U of 0.88 is what loses the
// heat, 128 x 0.88 = 112.64 W, listed under its own name in the schedule
// (the limit for a single part is checked on the parts above the ground).
// The table's total is 58.88 + 273.42 + 112.64 + 61.44 + 5.796 = 512.18 W
// over 460 m2, 1.11 W/m2K.
TEST_F(PartLHall, TheSlabOnTheGroundLosesHeatAtItsOwnUValue) {
  const std::string report = Report();
  for (const char* row : {
           " Floors:||128.00|( 0.88 )|0.25|112.6|",
           " TOTAL:||460.00|1.11||512|",
           " Ground Floor Area (Ag):||128.00 m\xB2|",
           " ConcreteSlab_OnGround||128.00|0.88|||",
       })
    EXPECT_NE(report.find(row), std::string::npos) << "[" << row << "]\n" << report;
}


// The hall's solar gains by orientation: two 3.0 x 1.8 m windows in its
// south wall and one in its north wall, double glazing of shading
// coefficient 0.81. By hand: the south windows serve the floor within 6 m of
// their wall, y < 6 m: 12 x 6 = 72 m2; the north one y > 2 m, 72 m2 too
// (the strips overlap over y 2..6 m, each counted whole); no floor is left.
// South 0.81 x 10.8 x 156 / 72 = 18.95 W/m2, north 0.81 x 4.8 x 125 / 72 =
// 6.75 W/m2, both under the 25 allowed: the check passes. (The foyer is
// glazed on one side only and passes its own check, so it is not listed.)
TEST_F(PartLHall, TheHallsSolarGainsByOrientationPass) {
  const std::string report = Report();
  const std::size_t section = report.find("Solar Gains by Orientation: Multi-Sided Zones");
  ASSERT_NE(section, std::string::npos) << report;
  const std::size_t end = report.find("Full Material Schedule", section);
  const std::string part = report.substr(section, end == std::string::npos ? std::string::npos : end - section);
  struct Row {
    const char* sector;
    double glazing, floor, gain;
  };
  for (const Row& r : {Row{"South", 10.8, 72.0, 0.81 * 10.8 * 156.0 / 72.0}, Row{"North", 4.8, 72.0, 0.81 * 4.8 * 125.0 / 72.0}}) {
    SCOPED_TRACE(r.sector);
    const std::string start = std::string(" Hall||") + r.sector + "|";
    const std::size_t at = part.find(start);
    ASSERT_NE(at, std::string::npos) << part;
    double glazing = 0, floor = 0, window = 0, total = 0;
    ASSERT_EQ(std::sscanf(part.c_str() + at + start.size(), "%lf / %lf|%lf / --|%lf|", &glazing, &floor, &window, &total), 4)
        << part.substr(at, 80);
    EXPECT_NEAR(glazing, r.glazing, 0.006);
    EXPECT_NEAR(floor, r.floor, 0.006);
    EXPECT_NEAR(window, r.gain, 0.051);
    EXPECT_NEAR(total, r.gain, 0.051);
  }
  EXPECT_EQ(part.find("Internal"), std::string::npos) << part;
  EXPECT_EQ(part.find("Foyer"), std::string::npos) << part;
  EXPECT_NE(part.find("RESULT:|PASSED"), std::string::npos) << part;
  EXPECT_EQ(part.find("FAILED"), std::string::npos) << part;
}

}  // namespace

namespace {

// The notional building of the hall and the openings against its walls, by
// hand: rooflights take a tenth of the 128 m2 roof (12.80 m2, roof 115.20);
// windows 40 % of the 182.28 + 19.2 + 2.52 = 204 m2 of walls with their
// openings (81.60 m2), the door kept, walls the rest (119.88 m2); at the
// allowed U-values 28.8 + 42.0 + 32.0 + 179.5 + 28.2 + 1.8 = 312 W/K. The
// openings of the walls: 19.2 m2 of glass against walls and large door of
// 184.80 m2, 19.2 / 204 = 9.41 % of the 30 % allowed.
TEST_F(PartLHall, TheNotionalBuildingAndTheWallOpeningsAreTheHallsByHand) {
  const std::string report = Report();
  const double walls = 182.28, windows = 19.2, door = 2.52, whole = walls + windows + door;
  char line[160];
  const std::vector<std::string> rows = {
      " Flat Roof:||115.20||0.25|28.8|",
      (std::snprintf(line, sizeof line, " Walls:||%0.2f||0.35|%0.1f|", whole * 0.6 - door, (whole * 0.6 - door) * 0.35),
       line),
      (std::snprintf(line, sizeof line, " Windows (MF):||%0.2f||2.20|%0.1f|", whole * 0.4, whole * 0.4 * 2.2), line),
      " Rooflights:||12.80||2.20|28.2|",
      " Doors (Large):||2.52||0.70|1.8|",
      " TOTAL:||460.00|||312|",
      (std::snprintf(line, sizeof line, " Windows+Doors:||%0.2f|19.20|%0.2f|30.00|", walls + door,
                     windows / whole * 100.0), line),
      " Rooflights:||128.00|--|--|20.00|",
  };
  for (const std::string& row : rows) EXPECT_NE(report.find(row), std::string::npos) << "[" << row << "]\n" << report;
}

// The wall openings' allowance follows the building type chosen in the
// dialog: 40 % for an office, shop or assembly building, 15 % for an
// industrial or storage one, 30 % for the others. The hall's 19.20 m2 of
// glass in 182.28 + 2.52 m2 of wall is 19.20 / 204 = 9.41 % (by hand),
// within each; its rooflights keep their 20 %.
TEST_F(PartLHall, TheWallOpeningsAllowanceFollowsTheBuildingType) {
  const struct {
    int type;
    const char* name;
    const char* allowed;
  } cases[] = {{2, "Office/Shop/Assembly", "40.00"}, {3, "Industrial or Storage", "15.00"},
               {1, "Commercial Residential", "30.00"}, {4, "Other", "30.00"}};
  for (const auto& c : cases) {
    const std::string report = Report(c.type);
    EXPECT_EQ(M().buildingType, c.type) << c.name;
    const std::string row = std::string(" Windows+Doors:||184.80|19.20|9.41|") + c.allowed + "|";
    EXPECT_NE(report.find(row), std::string::npos) << c.name << " [" << row << "]\n" << report;
    EXPECT_NE(report.find(" Rooflights:||128.00|--|--|20.00|"), std::string::npos) << c.name;
  }
}

}  // namespace
