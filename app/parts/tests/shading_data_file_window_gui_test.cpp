// The surface shading data file written through the real main window: a
// peer calculates the shading of the sample house's south window and asks
// the sun-path window for "sunpath.save.shading <name>". The file is read
// back here line by line: the header (object, area, orientation, tilt, the
// two sky percentages), "shading: C  R" and the grid as a panorama, the
// band below the zenith first and each line from the column just east of
// north clockwise, values of 0 or less written as 0.
#include <gtest/gtest.h>

#include <QFile>
#include <QtGlobal>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/solar/shading_run.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ShadingDataFileTest : MainWindowTest {
  int south = -1;
  std::string modelPath;
  // The diagram and the accuracy are the program's own: put back for the
  // tests that follow in this process.
  float keptAccuracy = ShadingMaskAccuracy();
  std::unique_ptr<SunPathDiagram> keptDiagram = std::make_unique<SunPathDiagram>(TheSunPathDiagram());
  void TearDown() override {
    ShadingMaskAccuracy() = keptAccuracy;
    TheSunPathDiagram() = *keptDiagram;
    MainWindowTest::TearDown();
  }
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 640);
    modelPath = StartWithSampleCopy("small_house", "shading_data_house.olx");
    ASSERT_TRUE(ConnectPeer(program));
    south = SelectSouthWindow();
    ASSERT_GE(south, 0);
    for (const char* before : {"menu.select.set", "calc.vol", "calc.adj", "select.none"}) PeerExecute(program, before);
    ASSERT_EQ(PeerExecute(program, ("set.object.select " + std::to_string(south) + " true").c_str()),
              olx::dde::kAcknowledged);
  }
  // The file's lines, without their line ends.
  static std::vector<std::string> Lines(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    std::vector<std::string> out;
    std::string line;
    for (char ch : all) {
      if (ch == '\n') out.push_back(line), line.clear();
      else line += ch;
    }
    if (!line.empty()) out.push_back(line);
    return out;
  }
};

// The window's area by Newell's rule over its nodes, in m2 (mm model units).
double AreaOf(const Model3DClass& m, int object) {
  double x = 0, y = 0, z = 0;
  const int n = m.GetObjectNodeCount(object);
  for (int k = 0; k < n; ++k) {
    const Vector3D a = m.GetNodePosition(m.GetObjectNode(object, k));
    const Vector3D b = m.GetNodePosition(m.GetObjectNode(object, (k + 1) % n));
    x += (double(a.y) - b.y) * (double(a.z) + b.z);
    y += (double(a.z) - b.z) * (double(a.x) + b.x);
    z += (double(a.x) - b.x) * (double(a.y) + b.y);
  }
  return 0.5 * std::sqrt(x * x + y * y + z * z) / 1.0e6;
}

std::string Fixed3(const char* name, double v, const char* tail = "") {
  char text[64];
  std::snprintf(text, sizeof text, "%s%0.3f%s", name, v, tail);
  return text;
}

// Counts the program's requests to open a document (the offscreen platform
// answers each with a warning naming openDocument).
struct DocumentOpenCounter {
  static inline int count = 0;
  static inline QtMessageHandler previous = nullptr;
  DocumentOpenCounter() {
    count = 0;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
      if (text.contains("openDocument")) ++count;
      if (previous) previous(type, context, text);
    });
  }
  ~DocumentOpenCounter() { qInstallMessageHandler(previous); }
};

}  // namespace

TEST_F(ShadingDataFileTest, APeerWritesTheTableOfTheCalculatedSurface) {
  ShadingMaskAccuracy() = -1.0f;
  SunPathDiagram& d = TheSunPathDiagram();
  d.SetGridSteps(30.0f, 10.0f);  // 12 columns of 30 degrees, 9 rows of 10
  ASSERT_EQ(PeerExecute(program, "calc.shading.per"), olx::dde::kAcknowledged);
  ASSERT_EQ(d.gridObject, south);
  ASSERT_EQ(d.columns, 12);
  ASSERT_EQ(d.rows, 9);
  // One cell of each kind the writer treats apart.
  d.skyGrid[8][11] = 100;  // first line, first value
  d.skyGrid[8][10] = 7;
  d.skyGrid[0][0] = -25;   // last line, last value
  const std::string base = olx::testing::TestFolder() + "/south_window";
  DocumentOpenCounter opened;
  ASSERT_EQ(PeerExecute(program, ("sunpath.save.shading " + base).c_str()), olx::dde::kAcknowledged);
  // A script's export only writes the file; no editor opens on it.
  EXPECT_EQ(opened.count, 0);

  const std::vector<std::string> lines = Lines(base + ".txt");
  ASSERT_GE(lines.size(), 17u + 9u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "//");
  EXPECT_EQ(lines[2], "// ORIELUX SURFACE SHADING DATA");
  EXPECT_EQ(lines[3].rfind("// Created by: ", 0), 0u);
  EXPECT_EQ(lines[4], "// From Model: " + modelPath);
  EXPECT_EQ(lines[5].rfind("// On: ", 0), 0u);
  EXPECT_EQ(lines[6], "//");
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[8], "// NOTE: Table represents cylindrical panorama from 0\xB0 (due-north) to 360\xB0.");
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[10], "obj:\t\t" + std::to_string(south));
  EXPECT_EQ(lines[11], Fixed3("area:\t\t", AreaOf(M(), south)));
  // The south window faces about 180 degrees.
  double orientation = 0;
  ASSERT_EQ(std::sscanf(lines[12].c_str(), "orientation:\t%lf", &orientation), 1) << lines[12];
  EXPECT_NEAR(std::fabs(orientation), 180.0, 45.0);
  EXPECT_EQ(lines[13], "tilt_angle:\t90.000");
  // The unweighted visible sky: each cell passes 1 - |v|/100 of its patch.
  double visible = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 12; ++c) visible += 1.0 - std::fabs(double(d.skyGrid[r][c])) * 0.01;
  EXPECT_EQ(lines[14].rfind("overcast_sky:\t", 0), 0u);
  EXPECT_EQ(lines[15], Fixed3("uniform_sky:\t", visible / 108.0 * 100.0, " %"));
  EXPECT_EQ(lines[16], "");
  EXPECT_EQ(lines[17], "shading: 12  9");
  ASSERT_EQ(lines.size(), 18u + 9u);
  for (int line = 0; line < 9; ++line) {
    const std::string& text = lines[std::size_t(18 + line)];
    ASSERT_EQ(text.size(), 60u) << line;
    for (int k = 0; k < 12; ++k) {
      const int v = d.skyGrid[8 - line][11 - k];
      char cell[16];
      std::snprintf(cell, sizeof cell, "%4d ", v > 0 ? v : 0);
      EXPECT_EQ(text.substr(std::size_t(k) * 5, 5), cell) << line << "," << k;
    }
  }
  EXPECT_EQ(lines[18].substr(0, 10), " 100    7 ");
  EXPECT_EQ(lines[26].substr(55, 5), "   0 ");
}

// In a stress mode the header stops after the tilt.
TEST_F(ShadingDataFileTest, AStressTableHasNoSkyPercentages) {
  ShadingMaskAccuracy() = -1.0f;
  SunPathDiagram& d = TheSunPathDiagram();
  d.SetGridSteps(30.0f, 10.0f);
  ASSERT_EQ(PeerExecute(program, "calc.shading.per"), olx::dde::kAcknowledged);
  d.stressMode = 1;
  const std::string name = olx::testing::TestFolder() + "/stress.dat";
  ASSERT_EQ(PeerExecute(program, ("sunpath.save.shading " + name).c_str()), olx::dde::kAcknowledged);
  const std::vector<std::string> lines = Lines(name);  // another extension stays
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(lines[13], "tilt_angle:\t90.000");
  EXPECT_EQ(lines[14], "");
  EXPECT_EQ(lines[15], "shading: 12  9");
  d.stressMode = 0;
}

// A surface that holds only its 9 x 36 shading table, its sky grid never
// calculated, has no table of percentages to write: the peer is told to
// calculate first, as with no shading at all, and no file is made.
TEST_F(ShadingDataFileTest, ASurfaceWithOnlyItsShadingTableIsToldToCalculateFirst) {
  SunPathDiagram& d = TheSunPathDiagram();
  d.flags &= ~kSunPathCalculated;
  d.gridObject = -1;
  ShadingTableSet& tables = TheShadingTables();
  tables.CreateTables();
  M().objects[south].shadingMask = tables.AddTable(south);
  ASSERT_TRUE(tables.IsValidTable(M().GetObjectShadingMask(south)));
  const std::string name = olx::testing::TestFolder() + "/table_only";
  EXPECT_NE(PeerExecute(program, ("sunpath.save.shading " + name).c_str()), olx::dde::kAcknowledged);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(name + ".txt")));
  EXPECT_TRUE(ErrorLogHolds(*window, "Calculate the shading of the surface first (Calculate Shading...)."));
  tables.FreeTables();
}
