/*
 * Pins the text export of a sun-path record's sky grid and the visible-sky percentages worked out
 * from the same grid. The plain tests format a grid into a string in memory; the fixture tests
 * write files into a temporary folder, against a freshly reset model with one zone. A fixed source
 * record feeds them, so header text can be compared literally. Writing can change both the record
 * and the file name passed in, so each fixture test builds its own of both.
 */
#include "analysis/solar/surface_shading_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "analysis/solar/sky_models.h"
#include "analysis/solar/sun_path_diagram.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/file_contents.h"

namespace {

using olx::testing::ReadText;

SurfaceShadingSource Source() {
  SurfaceShadingSource s;
  // Title, path and date are fixed texts, so the exported header does not depend on when or where
  // the test runs.
  s.applicationTitle = "ORIELUX 5.20";
  s.modelPath = "/home/ann/house.olx";
  s.dateTime = "Mar 05 14:07:09 2026";
  return s;
}

// Steps of 30 and 10 degrees: 12 columns, 9 rows.
SunPathDiagram SmallGrid() {
  SunPathDiagram d;
  // 360 / 30 gives the 12 columns and 90 / 10 the 9 rows.
  d.SetGridSteps(30.0f, 10.0f);
  return d;
}

// Rows are written from the zenith down and columns mirrored: value i of a line is column 11 - i.
// So column 6 of the top row lands at index 5 of the first line, and column 0 of the bottom row
// ends the last line.
TEST(SurfaceShadingFile, LayoutIsByteExact) {
  SunPathDiagram d = SmallGrid();
  ASSERT_EQ(d.columns, 12);
  ASSERT_EQ(d.rows, 9);
  d.skyGrid[0][0] = 7;     // horizon band, first table column: last value of the last line
  d.skyGrid[0][11] = 100;  // horizon band, last table column: first value of the last line
  d.skyGrid[8][5] = -25;   // behind the surface: written as 0
  d.skyGrid[8][6] = 42;    // zenith band: the first line
  SurfaceShadingHeader h;
  h.object = 3;
  h.area = 1.5f;
  h.orientation = 180.0f;
  h.tilt = 90.0f;
  h.overcastSky = 97.25f;
  h.uniformSky = 98.5f;
  std::string expected =
      "\n//\n// ORIELUX SURFACE SHADING DATA\n"
      "// Created by: ORIELUX 5.20\n"
      "// From Model: /home/ann/house.olx\n"
      "// On: Mar 05 14:07:09 2026\n//\n\n"
      "// NOTE: Table represents cylindrical panorama from 0\xB0 (due-north) to 360\xB0.\n\n"
      "obj:\t\t3\n"
      "area:\t\t1.500\n"
      "orientation:\t180.000\n"
      "tilt_angle:\t90.000\n"
      "overcast_sky:\t97.250 %\n"
      "uniform_sky:\t98.500 %\n"
      "\nshading: 12  9\n";
  // Each value is right-aligned in four characters and followed by a space, so a line also ends in
  // a space before its newline.
  const std::string zeros12 = "   0    0    0    0    0    0    0    0    0    0    0    0 \n";
  expected += "   0    0    0    0    0   42    0    0    0    0    0    0 \n";
  // Seven empty bands remain between the zenith line and the horizon line, 9 - 2.
  for (int i = 0; i < 7; ++i) expected += zeros12;
  expected += " 100    0    0    0    0    0    0    0    0    0    0    7 \n";
  EXPECT_EQ(FormatSurfaceShadingData(d, Source(), h), expected);
}

// In stress mode cells are no longer percentages, so 250 must come out uncut. With the two sky
// lines gone, the tilt line is followed directly by the blank line before the grid size.
TEST(SurfaceShadingFile, StressModeLeavesOutTheSkyPercentages) {
  SunPathDiagram d = SmallGrid();
  d.stressMode = 1;
  d.skyGrid[0][0] = 250;
  const std::string text = FormatSurfaceShadingData(d, Source(), {});
  EXPECT_EQ(text.find("overcast_sky"), std::string::npos);
  EXPECT_EQ(text.find("uniform_sky"), std::string::npos);
  EXPECT_NE(text.find("tilt_angle:\t90.000\n\nshading: 12  9\n"), std::string::npos);
  EXPECT_NE(text.find(" 250 \n"), std::string::npos);
}

// 180 columns at five characters make 900 per line, and the newline makes 901. The exact total
// also shows that nothing follows the 45 grid lines.
TEST(SurfaceShadingFile, DefaultGridLinesHold900Characters) {
  SunPathDiagram d;
  const std::string text = FormatSurfaceShadingData(d, Source(), {});
  const std::size_t start = text.find("shading: 180  45\n");
  ASSERT_NE(start, std::string::npos);
  const std::string grid = text.substr(start + std::string("shading: 180  45\n").size());
  EXPECT_EQ(grid.size(), 45u * 901u);
  EXPECT_EQ(grid.find('\n'), 900u);
}

// A fresh grid holds no shading, so both percentages start at 100.
TEST(SurfaceShadingFile, VisiblePercentages) {
  SunPathDiagram d = SmallGrid();
  CalcGridVisiblePercentages(d, 0);
  EXPECT_FLOAT_EQ(d.weightedVisible, 100.0f);
  EXPECT_FLOAT_EQ(d.unweightedVisible, 100.0f);
  // The whole horizon band (0 to 10 degrees) half shaded: the plain mean
  // loses 1/18. Weighted by solid angle, luminance and the sine of the
  // elevation (the band's light on a horizontal plane), the loss is half the
  // band's share: sin^2 10 of the uniform sky, (12 s^2 + 16 s^3) / 28 of the
  // overcast sky (s = sin 10).
  for (int c = 0; c < 12; ++c) d.skyGrid[0][c] = (c % 2) ? 50 : -50;
  // The loss must come from the size of a cell, not its sign: +50 and -50 both count as half
  // shaded. With s about 0.1736 the plain mean is 94.44, the overcast sky gives about 99.20 and
  // the uniform sky about 98.49.
  const double s = std::sin(10.0 * 3.14159265358979323846 / 180.0);
  CalcGridVisiblePercentages(d, 0);
  EXPECT_NEAR(d.unweightedVisible, 100.0f - 100.0f / 18.0f, 1e-3f);
  EXPECT_NEAR(d.weightedVisible, 100.0 - 50.0 * (12 * s * s + 16 * s * s * s) / 28.0, 1e-3);
  EXPECT_LT(d.unweightedVisible, d.weightedVisible);
  CalcGridVisiblePercentages(d, kSkyUniform);
  EXPECT_NEAR(d.weightedVisible, 100.0 - 50.0 * s * s, 1e-3);
}

// Gives each test its own model and folder; the temporary folder is removed with its contents when
// the fixture is destroyed.
class SurfaceShadingWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    raytest::ResetModel(model);
    zone = raytest::AddZone(model, "Zone");
  }
  Model3DClass model;
  int zone = -1;
  QTemporaryDir dir;
};

// With no object to describe, the export still succeeds and writes -1 and default values. The name
// is an in-out argument: the added extension must come back to the caller, who may open the file
// by it.
TEST_F(SurfaceShadingWrite, NoObjectAddsTxtAndWritesDefaults) {
  SunPathDiagram d = SmallGrid();
  std::string name = (QDir(dir.path()).filePath("panorama")).toStdString();
  ASSERT_EQ(WriteSurfaceShadingData(d, name, model, Source()), 1);
  EXPECT_EQ(name, QDir(dir.path()).filePath("panorama.txt").toStdString());
  const std::string text = ReadText(name);
  EXPECT_NE(text.find("obj:\t\t-1\narea:\t\t0.000\norientation:\t0.000\ntilt_angle:\t90.000\n"
                      "overcast_sky:\t100.000 %\nuniform_sky:\t100.000 %\n"),
            std::string::npos);
  EXPECT_EQ(d.weightedVisible, 100.0f);  // the record keeps the fresh values
}

TEST_F(SurfaceShadingWrite, OtherExtensionIsKeptAndRoofHasNoTilt) {
  const int roof = raytest::AddRectangle(model, zone, kRoof, 0, 3000.0f, 0, 0, 2000, 1000);
  SunPathDiagram d = SmallGrid();
  // The lock names the roof as the object the export describes.
  d.lockedObject = roof;
  std::string name = (QDir(dir.path()).filePath("roof.dat")).toStdString();
  ASSERT_EQ(WriteSurfaceShadingData(d, name, model, Source()), 1);
  EXPECT_EQ(name, QDir(dir.path()).filePath("roof.dat").toStdString());
  const std::string text = ReadText(name);
  EXPECT_NE(text.find("obj:\t\t" + std::to_string(roof) + "\n"), std::string::npos);
  EXPECT_NE(text.find("tilt_angle:\t0.000\n"), std::string::npos) << text.substr(0, 400);
}

// The parent folders do not exist, so the file cannot be opened. The percentages must then keep
// their starting value of -1, which shows that a failed write leaves no new results in the record.
TEST_F(SurfaceShadingWrite, UncreatableFileIsReportedAndLeavesNothing) {
  SunPathDiagram d = SmallGrid();
  std::string name = (QDir(dir.path()).filePath("no/such/folder/out")).toStdString();
  EXPECT_EQ(WriteSurfaceShadingData(d, name, model, Source()), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(name)));
  EXPECT_EQ(d.weightedVisible, -1.0f);  // the diagram is unchanged
}

}  // namespace
