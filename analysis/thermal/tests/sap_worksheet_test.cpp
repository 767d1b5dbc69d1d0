// The SAP figures and their workbook: a model without thermal zones gives
// the defaults, a glazed wall counts once (as glazing), a flat transparent
// panel counts as horizontal glazing, a floor's underground part above
// 0.009 m2 makes the ground-floor group; the workbook read back by a real
// reader (python3-openpyxl) holds every figure in its cell with its label.
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/thermal/sap_worksheet.h"
#include "analysis/thermal/tests/support/export_scene.h"
#include "analysis/thermal/thermal_records.h"
#include "model/tests/support/ray_test_models.h"

using namespace thermaltest;

namespace {

TEST(SapWorksheet, AModelWithoutThermalZonesGivesTheDefaults) {
  ExportScene s;
  s.BuildRoomModel();
  s.model.zones[1].flags &= ~kZoneThermal;
  const SapFigures f = ComputeSapFigures(s.model, *s.elements, s.schedules, s.sun);
  EXPECT_EQ(f.floorArea, 0.0f);
  EXPECT_EQ(f.storeyHeight, 2.4f);
  for (float a : f.groupArea) EXPECT_EQ(a, 0.0f);
  for (float g : f.glazing) EXPECT_EQ(g, 0.0f);
}

TEST(SapWorksheet, GlazingCountsOnceByItsSectorAndGroundFloorsByTheirBuriedPart) {
  ExportScene s;
  s.BuildRoomModel();
  const int east = 5;  // east wall of the box
  // Only the material changes; the object keeps its wall type. The figures must therefore sort it
  // by its element, moving its area from group 4 to group 6.
  s.model.objects[east].material = kGlazing;  // a glazed wall
  // The corners span 1000 by 1000 mm at a height of 3000, so the panel is 1 m2, the figure
  // expected below in glazing[8] and groupArea[7].
  const int flat = raytest::AddSurface(s.model, 1, kElementPanel, {{1000, 1000, 3000}, {2000, 1000, 3000}, {2000, 2000, 3000}, {1000, 2000, 3000}},
                                       kGlazing);
  s.model.objects[flat].exposed = s.model.objects[flat].area;
  const SapFigures f = ComputeSapFigures(s.model, *s.elements, s.schedules, s.sun);
  const float eastArea = s.model.objects[east].exposed;
  // The window, object 6, adds to groupArea[6] but not to this sector, so the east wall must stand
  // here alone.
  EXPECT_NEAR(f.glazing[2], eastArea, 0.01f);
  EXPECT_NEAR(f.groupArea[6], eastArea + s.model.objects[6].exposed, 0.01f);  // the glazed wall and the window
  // Only the three walls left opaque belong here; a glazed wall counted by its type as well would
  // add its area a second time.
  EXPECT_NEAR(f.groupArea[4], s.model.objects[2].exposed + s.model.objects[3].exposed + s.model.objects[4].exposed, 0.01f);
  EXPECT_NEAR(f.glazing[8], 1.0f, 0.01f);
  EXPECT_NEAR(f.groupArea[7], 1.0f, 0.01f);
  EXPECT_NEAR(f.groupArea[2], s.model.objects[0].underground, 0.01f);
  // Without this check the comparison above would also pass with both sides at zero.
  EXPECT_GT(f.groupArea[2], 0.0f);
  // The height comes from the model here, since the default would give 2.4.
  EXPECT_NEAR(f.storeyHeight, 3.0f, 0.01f);
  EXPECT_GT(f.internalGain, 0.0f);
}

TEST(SapWorksheet, TheWorkbookHoldsEveryFigureInItsCellForARealReader) {
  ExportScene s;
  s.BuildHouseModel();
  const SapFigures f = ComputeSapFigures(s.model, *s.elements, s.schedules, s.sun);
  const std::string path = TempPath("sap.xlsx");
  std::string error;
  ASSERT_TRUE(WriteSapWorkbook(f, path, error)) << error;
  // The writer's intermediate file must be gone once the workbook is in place.
  EXPECT_FALSE(std::filesystem::exists(path + ".part.xlsx"));
  QProcess python;
  // Formatting with %.2f raises an error on text or an empty cell, so the script exits non-zero
  // unless all twelve cells hold numbers. H76, E94, E157 and E173 get only that check; the other
  // eight are also compared with the figures.
  python.start("/usr/bin/python3",
               {"-c",
                "import sys, openpyxl\n"
                "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                "for c in ['E6','I6','I28','E76','H76','E86','H86','E94','K145','E157','E165','E173']:\n"
                "  print(c, '%.2f' % ws[c].value)\n"
                "print('label', ws['D6'].value)\n",
                QString::fromStdString(path)});
  // This is also false when the interpreter cannot start, so a missing python3 fails the test,
  // while a missing module only skips it.
  ASSERT_TRUE(python.waitForFinished(30000));
  const std::string out = python.readAllStandardOutput().toStdString();
  if (python.exitCode() != 0 && python.readAllStandardError().contains("No module named")) GTEST_SKIP() << "no openpyxl";
  ASSERT_EQ(python.exitCode(), 0) << out;
  // Rounds halves away from zero before printing: 0.125 becomes 12.5, then 13, and prints 0.13,
  // where %.2f alone would round the tie to even and give 0.12.
  auto cell = [](float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", std::round(double(v) * 100.0) / 100.0);
    return std::string(b);
  };
  EXPECT_NE(out.find("E6 " + cell(f.floorArea) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("I6 " + cell(f.storeyHeight) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("I28 " + cell(f.airChanges) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("E86 " + cell(f.groupArea[4]) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("H86 " + cell(f.groupU[4]) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("E76 " + cell(f.groupArea[8]) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("K145 " + cell(f.internalGain) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("E165 " + cell(f.glazing[4]) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("label Total floor area (m2)"), std::string::npos) << out;
}

// A parent folder that does not exist stops the write whatever the user's permissions, and the
// message must name the full path.
TEST(SapWorksheet, AnUnwritableFolderLeavesNothingAndSaysWhy) {
  ExportScene s;
  s.BuildRoomModel();
  std::string error;
  EXPECT_FALSE(WriteSapWorkbook(ComputeSapFigures(s.model, *s.elements, s.schedules, s.sun), "/nonexistent-folder/sap.xlsx", error));
  EXPECT_NE(error.find("/nonexistent-folder/sap.xlsx"), std::string::npos);
}

}  // namespace
