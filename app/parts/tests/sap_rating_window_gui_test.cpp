// Calculate > "UK Domestic SAP Rating..." in the real main window on two
// box zones (A 6 x 5 x 3 m with a 3 x 1.5 m south window, B 4 x 5 x 3 m,
// both thermal, on the ground, sharing a wall): the workbook handed to the
// desktop holds, as a spreadsheet reader sees it, the figures worked out by
// hand — floor area, storey height, air changes, roof, ground floor, wall
// and window areas with their mean U-values, and the south glazing.
#include <gtest/gtest.h>

#include <QProcess>

#include <string>
#include <vector>

#include "analysis/thermal/ui/thermal_export_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "analysis/thermal/thermal_engine.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "libraries/element_record.h"
#include "model/model3d.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SapRatingWindow : MainWindowTest {
  int fabric = -1, glass = -1, southA = -1;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;  // "Recalculate now?"
    LibraryClass& library = program.Library();
    fabric = library.AddElementSlot();
    ASSERT_GE(fabric, 0);
    library.GetElement(fabric)->type = kElementWall;
    library.SetElementProperty(fabric, ElementProp::kUValue, 0.5f);
    glass = library.AddElementSlot();
    ASSERT_GE(glass, 0);
    library.GetElement(glass)->type = kElementWindow;
    library.SetElementProperty(glass, ElementProp::kUValue, 2.8f);
    Box("A", 0, 6000, &southA);
    Box("B", 6000, 10000, nullptr);
    const int w = AddObject(kWindow, kObjSurface | kObjClosed,
                            {{1500, 0, 900}, {4500, 0, 900}, {4500, 0, 2400}, {1500, 0, 2400}});
    ObjectData& c = M().objects[w];
    c.flags |= kObjLinkedChild | kObjHeldInPlane;
    c.link = southA;
    c.zone = M().objects[southA].zone;
    c.material = c.alternate = glass;
    M().objects[southA].flags |= kObjHasChildren;
    M().UpdateObjectGeometry(w);
    M().UpdateObjectGeometry(southA);
  }
  void Box(const char* name, float x0, float x1, int* south) {
    std::string n = name;
    const int z = M().AddZone(n);
    M().currentZone = z;
    const float W = 5000, H = 3000;
    AddObject(kFloor, kObjSurface | kObjClosed, {{x0, 0, 0}, {x0, W, 0}, {x1, W, 0}, {x1, 0, 0}});
    AddObject(kRoof, kObjSurface | kObjClosed, {{x0, 0, H}, {x1, 0, H}, {x1, W, H}, {x0, W, H}});
    const int s = AddObject(kWall, kObjSurface | kObjClosed, {{x0, 0, 0}, {x1, 0, 0}, {x1, 0, H}, {x0, 0, H}});
    AddObject(kWall, kObjSurface | kObjClosed, {{x1, W, 0}, {x0, W, 0}, {x0, W, H}, {x1, W, H}});
    AddObject(kWall, kObjSurface | kObjClosed, {{x0, W, 0}, {x0, 0, 0}, {x0, 0, H}, {x0, W, H}});
    AddObject(kWall, kObjSurface | kObjClosed, {{x1, 0, 0}, {x1, W, 0}, {x1, W, H}, {x1, 0, H}});
    if (south) *south = s;
    for (int k = 0; k < M().GetObjectCount(); ++k)
      if (M().objects[k].zone == z) M().objects[k].material = M().objects[k].alternate = fabric;
    M().zones[z].flags |= kZoneThermal;
    M().zones[z].systemType = 3;
  }
};

// Runs Calculate > "UK Domestic SAP Rating..." and reads the cells of the
// workbook handed to the desktop with a real spreadsheet reader
// (python3-openpyxl): one "CELL value" line each, two decimals. Empty with
// `missing` set when the reader is not installed.
std::string SapCells(MainWindowTest& t, const char* cells, bool& missing) {
  missing = false;
  std::vector<std::string> shown;
  t.window->Part<ThermalExportParts>()->showDocument = [&](const std::string& p) {
    shown.push_back(p);
    return 1;
  };
  EXPECT_EQ(t.Do(cmd::kSapRating), 1);
  if (shown.size() != 1u) {
    ADD_FAILURE() << "workbooks shown: " << shown.size();
    return {};
  }
  QProcess python;
  python.start("/usr/bin/python3", {"-c",
                                    QString("import sys, openpyxl\n"
                                            "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                            "for r in [%1]:\n"
                                            "  print(r, '%.2f' % (ws[r].value or 0))\n")
                                        .arg(cells),
                                    QString::fromStdString(shown[0])});
  EXPECT_TRUE(python.waitForFinished(30000));
  const std::string out = python.readAllStandardOutput().toStdString();
  if (python.exitCode() != 0 && python.readAllStandardError().contains("No module named")) {
    missing = true;
    return {};
  }
  EXPECT_EQ(python.exitCode(), 0) << out;
  return out;
}

}  // namespace

TEST_F(SapRatingWindow, TheWorkbookHoldsTheEnvelopeWorkedOutByHand) {
  bool missing = false;
  const std::string out = SapCells(*this,
                                   "'E6','I6','I28','E76','H76','E78','H78','E82','E84','H84','E86','H86',"
                                   "'E90','H90','E92','E94','H94','E157','E161','E165','E169','E173'",
                                   missing);
  if (missing) GTEST_SKIP() << "no openpyxl";
  char airChanges[32];
  std::snprintf(airChanges, sizeof airChanges, "%.2f",
                (M().zones[1].values[kValueInfiltration] + M().zones[2].values[kValueInfiltration]) / 2.0);
  const std::vector<std::string> expected = {
      "E6 50.00",   // 30 + 20 m2 of floor
      "I6 3.00",    // (90 + 60) m3 / 50 m2
      std::string("I28 ") + airChanges,
      "E76 0.00",  "H76 0.00",   // no doors
      "E78 4.50",  "H78 2.80",   // the window
      "E82 0.00",                // no panels
      "E84 50.00", "H84 0.50",   // the floors on the ground
      "E86 85.50", "H86 0.50",   // walls: A 18 - 4.5 + 18 + 15, B 12 + 12 + 15; the shared wall not
      "E90 50.00", "H90 0.50",   // roofs
      "E92 0.00",                // no ceilings
      "E94 0.00",  "H94 0.00",   // no exposed floor
      "E157 0.00", "E161 0.00",  "E165 4.50", "E169 0.00", "E173 0.00",  // glazing: south only
  };
  for (const std::string& line : expected) EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
}

// The house as shipped, its three rooms made thermal: its floors lie on the
// ground and name no inside element, so the ground floors of the workbook
// are the rooms' 6 x 5, 4 x 5 and 10 x 4 m of the concrete slab the
// sample's library gives 0.88 W/m2K.
struct SapRatingSample : MainWindowTest {};
TEST_F(SapRatingSample, TheShippedHousesGroundFloorsKeepTheirSlabsUValue) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("small_house");
  boxes.answer = kResultOk;  // "Calculate them now?"
  for (int z = 1; z <= 3; ++z) {
    M().zones[z].flags |= kZoneThermal;
    M().zones[z].systemType = 4;
  }
  bool missing = false;
  const std::string out = SapCells(*this, "'E84','H84'", missing);
  if (missing) GTEST_SKIP() << "no openpyxl";
  EXPECT_NE(out.find("E84 90.00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("H84 0.88\n"), std::string::npos) << out;
}
