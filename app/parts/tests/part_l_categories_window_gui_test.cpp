// Calculate > UK Part-L Compliance, "&Generate", in the real main window on
// one heated box zone (6 x 5 x 3 m on the ground): a door of 2.5 m2 is a
// small door and one of 2.51 m2 a large one; the west wall of a glazed
// element (transparency 0.3) counts as a window and the error log names it
// (warning 4010); the Elemental table's areas, U-values and losses by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_export_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/error_log_window.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/project_dialogs.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "libraries/element_record.h"
#include "model/model3d.h"
#include "model/model_records.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Builds one heated box zone with two doors and a glazed wall, generates the Part L report through
// its dialog, and compares the table's rows with figures worked out by hand. SetUp makes the
// library elements first, then the surfaces that use them, then the doors cut into the walls.
// ReportRow reads the saved page back as numbers, and the error log is searched last, after the
// report has run.
struct PartLCategoriesTest : MainWindowTest {
  int fabric = -1, door = -1, glazing = -1, zone = -1, south = -1, north = -1, west = -1;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;
    boxes.answers = {kResultYes};
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    LibraryClass& library = program.Library();
    fabric = library.AddElementSlot();
    library.GetElement(fabric)->type = kElementWall;
    library.SetElementProperty(fabric, ElementProp::kUValue, 0.5f);
    door = library.AddElementSlot();
    library.GetElement(door)->type = kElementDoor;
    library.SetElementProperty(door, ElementProp::kUValue, 3.0f);
    glazing = library.AddElementSlot();
    // Also typed as a wall: it differs from the fabric only in its U-value and transparency, so
    // the type alone can't put the west wall among the windows.
    library.GetElement(glazing)->type = kElementWall;
    library.SetElementProperty(glazing, ElementProp::kUValue, 2.0f);
    library.SetElementProperty(glazing, ElementProp::kTransparency, 0.3f);
    std::string n = "A";
    zone = M().AddZone(n);
    M().currentZone = zone;
    const float L = 6000, W = 5000, H = 3000;
    // The nodes of each surface are ordered so that its normal, by the right-hand rule, points out
    // of the box: down for the floor, up for the roof and away from the room for the walls.
    AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {0, W, 0}, {L, W, 0}, {L, 0, 0}});
    AddObject(kRoof, kObjSurface | kObjClosed, {{0, 0, H}, {L, 0, H}, {L, W, H}, {0, W, H}});
    south = AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {L, 0, 0}, {L, 0, H}, {0, 0, H}});
    north = AddObject(kWall, kObjSurface | kObjClosed, {{L, W, 0}, {0, W, 0}, {0, W, H}, {L, W, H}});
    west = AddObject(kWall, kObjSurface | kObjClosed, {{0, W, 0}, {0, 0, 0}, {0, 0, H}, {0, W, H}});
    AddObject(kWall, kObjSurface | kObjClosed, {{L, 0, 0}, {L, W, 0}, {L, W, H}, {L, 0, H}});
    // Gives every surface made so far the plain fabric. It has to run before the glazing is set on
    // the west wall, which it would overwrite, and before the doors, which bring their own
    // element.
    for (int k = 0; k < M().GetObjectCount(); ++k) M().objects[k].material = M().objects[k].alternate = fabric;
    M().objects[west].material = M().objects[west].alternate = glazing;
    Door(south, {{1000, 0, 0}, {2000, 0, 0}, {2000, 0, 2500}, {1000, 0, 2500}});                  // 2.5 m2
    // 1004 mm by 2500 mm is 2.51 m2, just over the 2.5 m2 of the south door, so the two fall on
    // either side of the limit.
    Door(north, {{4004, W, 0}, {3000, W, 0}, {3000, W, 2500}, {4004, W, 2500}});                  // 2.51 m2
    M().zones[zone].flags |= kZoneThermal;
    M().zones[zone].systemType = 4;  // heating only
  }
  // Adds a door and ties it to its wall from both sides: the door holds the link and the child
  // flags, the wall the flag that it has children. The points must lie in the wall's plane.
  void Door(int wall, std::initializer_list<Vector3D> points) {
    const int d = AddObject(kDoor, kObjSurface | kObjClosed, points);
    ObjectData& c = M().objects[d];
    c.flags |= kObjLinkedChild | kObjHeldInPlane;
    c.link = wall;
    c.zone = zone;
    c.material = c.alternate = door;
    M().objects[wall].flags |= kObjHasChildren;
    // Recomputed only after the links and flags are set, the door first and then its wall.
    M().UpdateObjectGeometry(d);
    M().UpdateObjectGeometry(wall);
  }
};

// The figures after a label in the report's row (-- counts as 0).
std::vector<double> ReportRow(const std::string& page, const std::string& label, std::size_t from) {
  std::vector<double> values;
  // The search starts at the given position, so the same label earlier on the page is not picked
  // up. A missing label gives an empty list, which the caller's check for four values reports.
  std::size_t at = page.find(label, from);
  if (at == std::string::npos) return values;
  const std::size_t end = page.find("</tr>", at);
  // Each tag becomes a space, not nothing, so neighbouring cells don't run together: 2.50 and 3.00
  // stay two numbers.
  const std::string row = std::regex_replace(page.substr(at, end - at), std::regex("<[^>]*>"), " ");
  std::istringstream cells(row.substr(label.size()));
  std::string cell;
  while (cells >> cell) {
    if (cell == "--") {
      values.push_back(0.0);
      continue;
    }
    char* stop = nullptr;
    const double v = std::strtod(cell.c_str(), &stop);
    // strtod leaves stop at the start when it reads no number, so words are skipped, while a
    // number with a unit attached still counts.
    if (stop != cell.c_str()) values.push_back(v);
  }
  return values;
}

}  // namespace

TEST_F(PartLCategoriesTest, DoorsBySizeAndAGlazedWallAsAWindow) {
  // The surfaces' adjacencies are worked out before the report is asked for.
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  std::vector<std::string> shown;
  // Takes the place of showing the document and keeps its path, so the test can read the file that
  // was written.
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
  // Rows are looked up from this heading on, which keeps the labels to the Elemental table.
  const std::size_t section = page.find("Elemental Method: U-Values and Heat Losses");
  ASSERT_NE(section, std::string::npos);
  struct Row {
    const char* label;
    double area, u, allowed;
  };
  // Walls: south 18 - 2.5, north 18 - 2.51, east 15; the west wall (15 m2) is glazing.
  for (const Row& r : {Row{"Doors (Small):", 2.5, 3.0, 2.0}, Row{"Doors (Large):", 2.51, 3.0, 0.7},
                       Row{"Walls:", 15.5 + 15.49 + 15.0, 0.5, 0.35}, Row{"Windows (MF):", 15.0, 2.0, 2.2},
                       Row{"Flat Roof:", 30.0, 0.5, 0.25}, Row{"Floors:", 30.0, 0.5, 0.25}}) {
    SCOPED_TRACE(r.label);
    const std::vector<double> v = ReportRow(page, r.label, section);
    ASSERT_EQ(v.size(), 4u);
    // Allows for rounding to two decimals, yet still tells 2.5 from 2.51.
    EXPECT_NEAR(v[0], r.area, 0.006);
    EXPECT_NEAR(v[1], r.u, 0.006);
    EXPECT_NEAR(v[2], r.allowed, 0.006);
    // The loss is area times U-value, with room for one decimal: the large door's 2.51 x 3.0 =
    // 7.53 may be printed as 7.5.
    EXPECT_NEAR(v[3], r.area * r.u, 0.051);
  }
  // The error log names the glazed wall.
  QApplication::processEvents();
  const WarningLog& log = window->ErrorLogView()->Log();
  bool named = false;
  for (const std::string& line : log.Lines()) named = named || (line.rfind("4010", 0) == 0 &&
                                                                line.find(std::to_string(west)) != std::string::npos);
  // On failure the message shows the log's last line, or says that the log is empty.
  EXPECT_TRUE(named) << (log.Lines().empty() ? std::string("(empty log)") : log.Lines().back());
}
