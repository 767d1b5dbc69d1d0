// The HTB2 shading-mask file: its layout, the cell each mask value comes
// from, the sky-grid fallback read in the same azimuth convention as the
// tables, and the refusals (no source, no folder).
#include "analysis/solar/htb2_shading_mask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/solar/sun_path_diagram.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/file_contents.h"

namespace {

using olx::testing::ReadText;

// The 36 x 9 values of a block.
std::vector<std::vector<std::string>> Values(const std::string& block) {
  std::istringstream in(block);
  std::string line;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '!') continue;
    std::vector<std::string> row;
    for (std::size_t i = 0; i + 5 <= line.size(); i += 5) row.push_back(line.substr(i, 5));
    rows.push_back(row);
  }
  return rows;
}

TEST(Htb2ShadingMask, BlockLayoutAndTheCellEachValueReads) {
  std::int8_t cells[kShadingCells] = {};
  // Mask azimuth 5 deg is read at sun azimuth 185 deg: table column 17
  // (north angle 0); altitude 25 deg is row 2. A cell behind the surface
  // (negative) counts by its size.
  cells[0 * kShadingColumns + 17] = 100;
  cells[2 * kShadingColumns + 17] = -40;
  // Mask azimuth 95 deg reads sun azimuth 275 deg: column 8.
  cells[8 * kShadingColumns + 8] = 25;
  // Mask azimuth 185 deg reads sun azimuth 5 deg (past a full turn): column 35.
  cells[1 * kShadingColumns + 35] = 50;
  const std::string block = FormatHTB2MaskBlock(cells, 7, 0.0f);
  ASSERT_EQ(block.rfind("\n!MASK 'Win0007'\n", 0), 0u);
  ASSERT_GE(block.size(), 5u);
  EXPECT_EQ(block.substr(block.size() - 5), "!END\n");
  EXPECT_EQ(block.size(), 17u + 36u * (9u * 5u + 1u) + 5u);
  const auto v = Values(block);
  ASSERT_EQ(v.size(), 36u);
  int notFree = 0;
  for (const auto& row : v) {
    ASSERT_EQ(row.size(), 9u);
    for (const auto& x : row) notFree += x != " 1.00";
  }
  EXPECT_EQ(notFree, 4);
  EXPECT_EQ(v[18][1], " 0.50");
  EXPECT_EQ(v[0][0], " 0.00");
  EXPECT_EQ(v[0][2], " 0.60");
  EXPECT_EQ(v[9][8], " 0.75");
}

TEST(Htb2ShadingMask, NorthAngleTurnsTheCellsRead) {
  std::int8_t cells[kShadingCells] = {};
  cells[17] = 100;
  // The model turned by 10 degrees: the same cell now serves the next mask line
  // on one side (the lookup subtracts the north angle).
  const auto turned = Values(FormatHTB2MaskBlock(cells, 1, 10.0f * 0.017453292f));
  EXPECT_EQ(turned[0][0], " 1.00");
  int shadedLine = -1;
  for (int a = 0; a < 36; ++a)
    if (turned[std::size_t(a)][0] == " 0.00") shadedLine = a;
  EXPECT_EQ(shadedLine, 35);
}

class Htb2MaskWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    raytest::ResetModel(model);
    model.SetMessageSink(&messages);
    const int zone = raytest::AddZone(model, "Zone");
    window = raytest::AddRectangle(model, zone, kWindow, 2, 0.0f, 0.0f, 0.0f, 2000.0f, 1000.0f, raytest::kGlass);
    tables.CreateTables();
  }
  std::string Path(const char* name) { return QDir(dir.path()).filePath(name).toStdString(); }

  raytest::ScopedTestElements elements;
  Model3DClass model;
  RecordingMessages messages;
  ShadingTableSet tables;
  SunPathDiagram diagram;
  QTemporaryDir dir;
  int window = -1;
};

TEST_F(Htb2MaskWrite, TheWindowsTableIsWrittenWithTxtAdded) {
  const int t = tables.AddTable(window);
  tables.Table(t)->cells[17] = 100;
  model.objects[window].shadingMask = t;
  std::string name = Path("mask");
  ASSERT_EQ(WriteHTB2ShadingMask(name, model, tables, diagram, window, 0.0f), 1);
  EXPECT_EQ(name, Path("mask.txt"));
  EXPECT_EQ(ReadText(name), FormatHTB2MaskBlock(tables.Table(t)->cells, window, 0.0f));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Htb2MaskWrite, TheSkyGridAveragesIntoTheSameCellsAsATable) {
  // 45 x 180 grid: each 10-degree cell holds 5 x 5 grid values. Rows 0..4 and
  // columns 85..89 (table azimuths 170..180) make table cell (0, 17).
  diagram.rows = kSkyGridRows;
  diagram.columns = kSkyGridColumns;
  for (int r = 0; r < 5; ++r)
    for (int c = 85; c < 90; ++c) diagram.skyGrid[r][c] = (r + c) % 2 ? 100 : -20;  // mean of 13 x 100, 12 x 20
  diagram.flags |= kSunPathCalculated;
  diagram.gridObject = window;
  std::int8_t expected[kShadingCells] = {};
  expected[17] = std::int8_t((13 * 100 + 12 * 20) / 25);
  std::string name = Path("grid.txt");
  ASSERT_EQ(WriteHTB2ShadingMask(name, model, tables, diagram, window, 0.0f), 1);
  const std::string text = ReadText(name);
  EXPECT_EQ(text, FormatHTB2MaskBlock(expected, window, 0.0f));
  EXPECT_EQ(Values(text)[0][0], " 0.39");
}

TEST_F(Htb2MaskWrite, WithoutATableOrItsOwnGridNothingIsWritten) {
  diagram.rows = kSkyGridRows;
  diagram.columns = kSkyGridColumns;
  diagram.flags |= kSunPathCalculated;
  diagram.gridObject = window + 1;  // the grid of another surface
  std::string name = Path("none.txt");
  EXPECT_EQ(WriteHTB2ShadingMask(name, model, tables, diagram, window, 0.0f), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(name)));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "There is no shading table or calculated shading for this surface.");
  EXPECT_EQ(WriteHTB2ShadingMask(name, model, tables, diagram, -1, 0.0f), 0);
  std::int8_t cells[kShadingCells];
  diagram.rows = 9;  // a grid no finer than the mask is not averaged
  EXPECT_FALSE(AverageSkyGridToTable(diagram, cells));
}

TEST_F(Htb2MaskWrite, AnUncreatableFileIsReported) {
  model.objects[window].shadingMask = tables.AddTable(window);
  std::string name = Path("no/such/folder/mask.txt");
  EXPECT_EQ(WriteHTB2ShadingMask(name, model, tables, diagram, window, 0.0f), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "Cannot create shading data file.\n\nPlease check disk space and access privileges before trying again.");
}

}  // namespace
