// Text tables, Radiance points and CFD results.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <sstream>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "testing/decimal_comma_locale.h"

namespace {

// Reads in binary mode so the comparison sees the exact bytes, with no line-end translation. A
// file that does not open gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A CFD field of 13 characters.
std::string Field(double v) {
  char text[32];
  // A non-negative value such as 5 prints as 11 characters and gets two leading blanks; a minus
  // sign takes one of them. Even a negative value with a three-digit exponent just fills the 13.
  std::snprintf(text, sizeof text, "%13.5E", v);
  return text;
}

// A section of values, six to a line.
std::string Section(const std::vector<double>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    out += Field(values[i]);
    // The last value also ends its line, so the next section starts on a fresh one: 7 values give
    // lines of 6 and 1, while 6 values give one line and no blank one after it. An empty section
    // adds nothing.
    if (i % 6 == 5 || i + 1 == values.size()) out += "\n";
  }
  return out;
}

}  // namespace

TEST(GridText, ExportWritesTheHeaderAndZeroForNodesWithoutData) {
  TestGrid t(2, 2, 2);
  t.grid.SetValue(0, 0, 1.5f, 0);
  t.grid.SetValue(1, 0, 7.0f, 0);
  // The flag is set after the 7 is stored, so the 0 expected in that column comes from the node
  // being hidden, not from a missing value.
  t.grid.SetNodeFlag(1, 0, kNodeHidden);
  t.grid.SetValue(0, 1, 1e7f, 0);
  t.grid.SetValue(1, 1, -0.25f, 0);
  const std::string path = TempPath("grid.txt");
  ASSERT_EQ(t.grid.ExportText(path, "Daylight Factor"), 1);
  EXPECT_EQ(ReadText(path),
            "// ORIELUX ANALYSIS GRID DATA\n// DATA, Daylight Factor\n// COLS, 2\n// ROWS, 2\n"
            "1.5, 0, \n1e+07, -0.25, \n");
}

TEST(GridText, ExportIgnoresADecimalCommaLocale) {
  if (!olx::testing::SetDecimalCommaLocale()) GTEST_SKIP() << "no decimal-comma locale";
  TestGrid t(2, 1, 1);
  t.grid.SetValue(0, 0, 2.5f, 0);
  ASSERT_EQ(t.grid.ExportText(TempPath("c.txt"), nullptr), 1);
  const std::string text = ReadText(TempPath("c.txt"));
  // The locale is global to the process, so it goes back to "C" before the check and the tests
  // that follow.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_NE(text.find("2.5, 0, "), std::string::npos);
}

TEST(GridText, ExportAndImportRestoreTheValues) {
  TestGrid t(3, 2, 2);
  for (int i = 0; i < 6; ++i) t.grid.SetValue(i % 3, i / 3, float(i) * 1.25f, 0);
  t.grid.SetNodeFlag(2, 1, kNodeHidden);
  ASSERT_EQ(t.grid.ExportText(TempPath("t.txt"), "Light"), 1);
  // Overwrites every node with 99, so the values checked below can only have come from the file.
  for (int i = 0; i < 6; ++i) t.grid.SetValue(i % 3, i / 3, 99.0f, 0);
  ASSERT_EQ(t.grid.ImportText(TempPath("t.txt"), "[No Data Available]", kLoadReplace), 1);
  // Node (1, 1) is i = 4, which was written as 4 * 1.25 = 5.
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 1, 0), 5.0f);
  EXPECT_FLOAT_EQ(t.grid.GetValue(2, 1, 0), 0.0f);  // no data was written as 0
  EXPECT_EQ(t.grid.GetNodeFlag(2, 1), kNodeHidden);
  EXPECT_EQ(t.grid.ChannelName(0), "Light");
}

TEST(GridText, ImportModesAndSuffixes) {
  struct Case { int mode; float want; const char* name; const char* units; };
  // The node holds 8 and the file 2, which gives 8 - 2 = 6, 8 + 2 = 10, 8 / 2 = 4 and 8 / 2 * 100
  // = 400. The two ratio modes also replace the units "u" with "%".
  const Case cases[] = {{kLoadSubtract, 6.0f, "[Imported Data] [-]", "u"}, {kLoadAdd, 10.0f, "[Imported Data] [+]", "u"},
                        {kLoadDivide, 4.0f, "[Imported Data] [/]", "%"}, {kLoadPercentage, 400.0f, "[Imported Data] [%]", "%"}};
  // There is no DATA line, so the channel name starts from "[Imported Data]". The lines end in
  // CRLF, and the second value is the zero divisor.
  WriteText(TempPath("two.txt"), "// COLS, 1\r\n// ROWS, 2\r\n2, \r\n0, \r\n");
  for (const Case& c : cases) {
    // A new grid for each case, since an import changes the stored values and the name that the
    // next mode would start from.
    TestGrid t(1, 2, 1);
    t.grid.SetChannelName(0, "x", "u", 0);
    t.grid.SetValue(0, 0, 8.0f, 0);
    t.grid.SetValue(0, 1, 8.0f, 0);
    ASSERT_EQ(t.grid.ImportText(TempPath("two.txt"), "[x]", c.mode), 1) << c.mode;
    EXPECT_FLOAT_EQ(t.grid.GetValue(0, 0, 0), c.want) << c.mode;
    EXPECT_EQ(t.grid.ChannelName(0), c.name);
    EXPECT_EQ(t.grid.ChannelUnits(0), c.units);
    // Relies on the divide and percentage modes being numbered above subtract and add, for which
    // the second node would stay at 8.
    if (c.mode >= kLoadDivide) {
      EXPECT_FLOAT_EQ(t.grid.GetValue(0, 1, 0), 0.0f);  // over a zero: 0
    }
  }
}

TEST(GridText, ImportQuestionsAndBadTables) {
  TestGrid t(2, 2, 2);
  t.grid.SetValue(0, 0, 3.0f, 0);
  // Another data name, cancelled.
  WriteText(TempPath("named.txt"), "// DATA, Insolation\n// COLS, 2\n// ROWS, 2\n1, 2,\n3, 4,\n");
  // The queued answer stands in for the user's reply to the question that the import asks.
  t.hooks.answers = {GridHooks::kAnswerCancel};
  EXPECT_EQ(t.grid.ImportText(TempPath("named.txt"), "Daylight", 0), 0);
  EXPECT_EQ(t.hooks.messages.back(), "File data [Insolation] does not match grid data [Daylight].\n\n Continue anyway ?");
  EXPECT_FLOAT_EQ(t.grid.GetValue(0, 0, 0), 3.0f);
  // Another size, cancelled, then accepted.
  WriteText(TempPath("wide.txt"), "// COLS, 3\n// ROWS, 1\n1, 2, 3,\n");
  t.hooks.answers = {GridHooks::kAnswerCancel};
  EXPECT_EQ(t.grid.ImportText(TempPath("wide.txt"), "[x]", 0), 0);
  EXPECT_EQ(t.grid.header.cols, 2);
  t.hooks.answers = {GridHooks::kAnswerOk};
  ASSERT_EQ(t.grid.ImportText(TempPath("wide.txt"), "[x]", 0), 1);
  // Accepting takes over the size in the file, so the 2 x 2 grid becomes 3 x 1. The bad tables
  // below are checked against this state.
  EXPECT_EQ(t.grid.header.cols, 3);
  EXPECT_EQ(t.grid.header.rows, 1);
  EXPECT_FLOAT_EQ(t.grid.GetValue(2, 0, 0), 3.0f);
  // Tables that do not hold what they say read nothing and change nothing.
  const char* bad[] = {
      "// ROWS, 1\n// COLS, 3\n1, 2, 3,\n",         // ROWS before COLS
      "// COLS, 3\n// ROWS, 2\n1, 2, 3,\n4,\n",     // ragged: too few values
      "// COLS, 99999999\n// ROWS, 99999999\n1,\n",  // huge
      "// COLS, -4\n// ROWS, 2\n1,\n",
      "",
  };
  for (const char* text : bad) {
    WriteText(TempPath("bad.txt"), text);
    // Counting from here shows that each bad table gives exactly one message, so no size question
    // comes before the error.
    const size_t before = t.hooks.messages.size();
    EXPECT_EQ(t.grid.ImportText(TempPath("bad.txt"), "[x]", 0), 0) << text;
    EXPECT_EQ(t.hooks.messages.size(), before + 1);
    // A prefix match: rfind from position 0 can only succeed at the start, and the message may go
    // on after this text.
    EXPECT_EQ(t.hooks.messages.back().rfind("Invalid file format - no data found.", 0), 0u) << text;
    EXPECT_EQ(t.grid.header.cols, 3);
    EXPECT_FLOAT_EQ(t.grid.GetValue(2, 0, 0), 3.0f);
  }
  EXPECT_EQ(t.grid.ImportText(TempPath("absent.txt"), "[x]", 0), 0);
  EXPECT_EQ(t.hooks.messages.back(), "Read failed!  Could not open grid data file.");
}

// The name must arrive character for character. If it were ever used as a format string, %s and %n
// would read and write through arguments that do not exist.
TEST(GridText, NameWithFormatDirectivesIsData) {
  TestGrid t(1, 1, 1);
  WriteText(TempPath("fmt.txt"), "// DATA, %s%n%99999d\n// COLS, 1\n// ROWS, 1\n5,\n");
  ASSERT_EQ(t.grid.ImportText(TempPath("fmt.txt"), "[x]", 0), 1);
  EXPECT_EQ(t.grid.ChannelName(0), "%s%n%99999d");
}

TEST(GridText, RadiancePointsFillNodesWithData) {
  TestGrid t(2, 2, 1);
  t.grid.SetNodeFlag(1, 0, kNodeHidden);
  t.grid.SetValue(1, 0, 4.0f, 0);
  // Lines go to visible nodes row by row: the first to (0, 0), "100" to (0, 1) and the empty one
  // to (1, 1). The grid is then full, so the last two lines are left over.
  WriteText(TempPath("pts.dat"), "1 1 1\n100\n\n0.5 0.5 0.5\nextra line\n");
  ASSERT_EQ(t.grid.ImportText(TempPath("pts.dat"), "[x]", -1), 1);
  // Three equal components of 1 give 179, Radiance's lumens per watt, while a single number such
  // as 100 is stored as it stands.
  EXPECT_NEAR(t.grid.GetValue(0, 0, 0), 179.0f, 1e-3);
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 0, 0), 4.0f);  // no data: no line used
  EXPECT_FLOAT_EQ(t.grid.GetValue(0, 1, 0), 100.0f);
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 1, 0), 0.0f);  // an empty line gives nothing
  EXPECT_EQ(t.grid.ChannelName(0), "Radiance Grid Pts");
  EXPECT_EQ(t.grid.ChannelUnits(0), "%");
  WriteText(TempPath("none.dat"), "");
  EXPECT_EQ(t.grid.ImportText(TempPath("none.dat"), "[x]", -1), 0);
}

TEST(GridText, CfdNewerLayout) {
  const int nx = 3, ny = 20, nz = 2, n = nx * ny * nz;
  std::string text = "3 20 2\n";
  std::vector<double> vx(n), vy(n, 0.5), vz(n, 0), pairs, c2(n, 7), unused(n, 0);
  for (int i = 0; i < n; ++i) {
    vx[size_t(i)] = i;
    pairs.push_back(100 + i);   // pressure
    pairs.push_back(293 + i);   // temperature in kelvin
  }
  text += Section(vx) + Section(vy) + Section(vz) + Section(pairs) + Section(c2) + Section(unused);
  // Each axis has one more coordinate than cells: 4, 21 and 3 for 3 x 20 x 2.
  text += Section({0, 1, 2, 3}) + Section(std::vector<double>(21, 0.0)) + Section({0, 0.5, 1});
  WriteText(TempPath("cfd.txt"), text);
  TestGrid t(2, 2, 2);
  ASSERT_EQ(t.grid.LoadCFDResults(TempPath("cfd.txt")), 1);
  EXPECT_EQ(t.grid.nx, 3);
  EXPECT_EQ(t.grid.header.planeAxis, kPlaneXY);  // nz < 5 decides last
  EXPECT_EQ(t.grid.Title(), "CFD Analysis");
  EXPECT_EQ(t.grid.ChannelName(0), "Cell Temperature");
  EXPECT_EQ(t.grid.header.vectorChannel, 4);
  // Cell 5 takes the sixth entry of each section. The file's pairs hold pressure first, but
  // temperature goes to channel 0, in Celsius: 293 + 5 - 273 = 25.
  const GridCell3D& c = t.grid.cells[5];
  EXPECT_FLOAT_EQ(c.vector[0], 5.0f);
  EXPECT_FLOAT_EQ(c.value[1], 105.0f);
  EXPECT_FLOAT_EQ(c.value[0], 25.0f);
  EXPECT_FLOAT_EQ(c.value[2], 7.0f);
  // File coordinates are scaled by 1000, so x = 2 lies 2000 from the minimum. The extent ends at
  // the line of the third cell, not at the fourth coordinate.
  EXPECT_FLOAT_EQ(t.grid.linesX[2].position, t.grid.header.minExtent[0] + 2000.0f);
  EXPECT_FLOAT_EQ(t.grid.header.maxExtent[0], t.grid.linesX[2].position);
  EXPECT_EQ(t.grid.volumeMode, kVolumePresent);
}

TEST(GridText, CfdOlderLayoutPushesLinesApartAndThinGridsTurn) {
  const int nx = 3, ny = 20, nz = 20, n = nx * ny * nz;
  std::string text = "3 20 20\n";
  // In this layout each velocity section is one layer short along its own axis: 2 * 20 * 20 = 800
  // values for x, against 1200 cells.
  text += Section(std::vector<double>(size_t((nx - 1) * ny * nz), 1.0));
  text += Section(std::vector<double>(size_t(nx * (ny - 1) * nz), 2.0));
  text += Section(std::vector<double>(size_t(nx * ny * (nz - 1)), 3.0));
  std::vector<double> pairs;
  for (int i = 0; i < n; ++i) pairs.push_back(0.5), pairs.push_back(300);
  text += Section(pairs) + Section(std::vector<double>(size_t(n), 1.0));
  text += Section({1, 1, 2, 3});  // the second line does not increase
  std::vector<double> ys(21), zs(21);
  for (int i = 0; i < 21; ++i) ys[size_t(i)] = zs[size_t(i)] = 0.1 * i;
  text += Section(ys) + Section(zs);
  WriteText(TempPath("old.txt"), text);
  TestGrid t(2, 2, 2);
  t.hooks.cfdLayout = GridHooks::kCfdOld;
  ASSERT_EQ(t.grid.LoadCFDResults(TempPath("old.txt")), 1);
  // Only nx is below 5 here, so the plane turns to face along x.
  EXPECT_EQ(t.grid.header.planeAxis, kPlaneYZ);
  EXPECT_FLOAT_EQ(t.grid.header.minExtent[0], 1000.0f);
  // The x coordinates 1, 1 scale to 1000 twice, and the second line moves up by the minimum gap.
  // The third stays at 2000, which is the maximum extent.
  EXPECT_FLOAT_EQ(t.grid.linesX[1].position, 1000.0f + t.grid.minLineGap);
  EXPECT_FLOAT_EQ(t.grid.header.maxExtent[0], 2000.0f);
  // Index ny * nz = 400 is the first cell of the second x layer. It gets the first x velocity in
  // the file, and the first layer, which has none, gets 0.
  EXPECT_FLOAT_EQ(t.grid.cells[size_t(ny * nz)].vector[0], 1.0f);
  EXPECT_FLOAT_EQ(t.grid.cells[0].vector[0], 0.0f);
  // Unlike in the newer layout, pressure is multiplied by 1000 here: 0.5 becomes 500.
  EXPECT_FLOAT_EQ(t.grid.cells[0].value[1], 500.0f);
  EXPECT_FLOAT_EQ(t.grid.cells[0].value[0], 27.0f);
}

TEST(GridText, CfdBadCountsAndCancel) {
  TestGrid t(2, 2, 2);
  t.hooks.cfdLayout = GridHooks::kCfdCancel;
  EXPECT_EQ(t.grid.LoadCFDResults(TempPath("any.txt")), 0);
  t.hooks.cfdLayout = GridHooks::kCfdNew;
  EXPECT_EQ(t.grid.LoadCFDResults(TempPath("absent.txt")), 0);
  EXPECT_EQ(t.hooks.messages.back(), "Could not open 3D Grid grid.");
  // In turn: a zero count, a negative one, a billion cells backed by a single value, a missing
  // third count and no number at all.
  for (const char* text : {"0 3 3\n", "-1 5 5\n", "1000 1000 1000\n 1.0\n", "3 3\n", "abc\n"}) {
    WriteText(TempPath("bad.txt"), text);
    EXPECT_EQ(t.grid.LoadCFDResults(TempPath("bad.txt")), 0) << text;
    // The grid still has its original 2 x 2 nodes, so a failed load leaves the old size in place.
    EXPECT_EQ(t.grid.NodeCount(), 4) << text;
    EXPECT_EQ(t.hooks.statuses.back(), "Error creating 3D grid from file data.");
  }
}
