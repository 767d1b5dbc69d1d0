// The parametric page's table: labels and values of each kind, the
// remembered texts, the hand-over to the builder (the pitched roof's turn
// for a ridge along y, the gable and hip roofs' ceiling height) and the
// child dialog's remembered sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "panels/child_sizes.h"
#include "panels/parametric_table.h"

namespace {

// Drives the parametric table without a real builder or settings store: the fixture's host
// callbacks record what the table builds, turns and stores. A test calls Show for a kind, which
// fills the labels, the texts and the shared number block, then edits a copy of the texts and
// passes it to Create. Create is judged by the recorded calls, the stored text and the block it
// leaves behind. The child dialog's size functions are tested at the end without the fixture.
struct Built {
  int kind;
  std::vector<float> params;
};

struct ParametricTableTest : ::testing::Test {
  float block[kParametricRows] = {};
  std::map<std::string, std::string> stored;
  std::vector<Built> built;
  std::vector<TransformData> turns;
  // Declared last on purpose: members are initialised in order, so the block and the containers
  // that the callbacks use exist before the table receives them.
  ParametricTable table{block, Host()};

  ParametricTableHost Host() {
    ParametricTableHost h;
    // Metres on display, to see the unit conversion both ways.
    h.formatLength = [](float mm) {
      char b[32];
      std::snprintf(b, sizeof(b), "%0.3f ", double(mm) / 1000.0);
      return std::string(b);
    };
    // The reverse of formatLength: a typed "1.5" becomes 1500 mm.
    h.parseLength = [](const std::string& t) { return float(TextToDouble(t.c_str()) * 1000.0); };
    h.evaluate = [](const std::string& t) { return float(TextToDouble(t.c_str())); };
    // A key that no test has stored yields its default text, which is where the numbers expected
    // after a plain Show come from.
    h.readSetting = [this](const SettingKey& key) {
      auto it = stored.find(key.name);
      return it == stored.end() ? std::string(key.defaultText) : it->second;
    };
    h.writeSetting = [this](const SettingKey& key, const std::string& text) { stored[key.name] = text; };
    // Copies the whole row block at the moment of the call, so the record still shows what the
    // builder got if the table changes its numbers afterwards. The 1 returned is the result the
    // tests expect from Create.
    h.build = [this](int kind, const float* p) {
      built.push_back({kind, std::vector<float>(p, p + kParametricRows)});
      return 1;
    };
    h.turnSelection = [this](const TransformData& t) { turns.push_back(t); };
    return h;
  }
};

TEST_F(ParametricTableTest, EachKindShowsItsLabelsAndRememberedNumbersInTheDisplayUnits) {
  table.Show(2);
  EXPECT_EQ(table.labels[0], "Top Radius:");
  EXPECT_EQ(table.labels[2], "Cylinder Height:");
  EXPECT_EQ(table.labels[7], "Centre Point X:");
  // 2500 mm through formatLength; the trailing space belongs to the format.
  EXPECT_EQ(table.values[0], "2.500 ");
  EXPECT_EQ(table.values[4], "360.00");  // an angle stays degrees whatever the unit
  EXPECT_EQ(table.values[5], "36");
  EXPECT_EQ(table.values[6], "");
  table.Show(7);
  EXPECT_EQ(table.labels[2], "Spiral Height:");
  EXPECT_EQ(table.values[4], "720.00");
  table.Show(3);
  EXPECT_EQ(table.labels[1], "Start Angle (deg):");
  EXPECT_EQ(table.values[2], "360.00");
  EXPECT_EQ(table.labels[7], "Centre Pos X:");
  table.Show(4);
  EXPECT_EQ(table.labels[1], "Complexity (1-4):");
  EXPECT_EQ(table.values[1], "3");
  EXPECT_EQ(table.labels[2], "");
  table.Show(0);
  EXPECT_EQ(table.values[0], "Gable");
  EXPECT_EQ(table.values[1], "X-Axis");
  EXPECT_EQ(table.labels[5], "Length X:");
  EXPECT_EQ(table.values[2], "0.600 ");
}

TEST_F(ParametricTableTest, GableAndHipEachKeepTheirOwnNumbers) {
  // Only the hip text is stored, so kind 5 keeps showing its defaults (8.000, 25.00) before and
  // after kind 6 has been shown.
  stored["CreateHip"] = "9000 6000 2700 300 35 0 0";
  table.Show(5);
  EXPECT_EQ(table.values[0], "8.000 ");
  table.Show(6);
  EXPECT_EQ(table.values[0], "9.000 ");
  EXPECT_EQ(table.values[4], "35.00");
  table.Show(5);
  EXPECT_EQ(table.values[4], "25.00");
}

TEST_F(ParametricTableTest, APartOrTooShortTextKeepsOrDefaultsTheNumbers) {
  block[5] = 77.0f;
  // Two numbers fill rows 0 and 1 only, so the 77 put into row 5 beforehand must survive.
  stored["CreateCylinder"] = "1000 2000";  // the rest stays as it was
  table.Show(2);
  EXPECT_FLOAT_EQ(block[0], 1000.0f);
  EXPECT_FLOAT_EQ(block[1], 2000.0f);
  EXPECT_FLOAT_EQ(block[5], 77.0f);
  stored["CreateCylinder"] = "9";  // too short to be a stored text: the default
  table.Show(2);
  EXPECT_FLOAT_EQ(block[0], 2500.0f);
  EXPECT_FLOAT_EQ(block[5], 36.0f);
}

TEST_F(ParametricTableTest, CreatingReadsTheRowsBuildsAndRemembersOnlyThatKind) {
  table.Show(2);
  // Starts from the shown texts, so the rows left unedited are read back as they were displayed.
  std::array<std::string, kParametricRows> v = table.values;
  v[0] = "1.5";
  v[5] = "12";
  // Row 7 is a length, so "2" reaches the builder as 2000 mm, whereas the "12" in row 5 is a plain
  // number and passes unscaled.
  v[7] = "2";
  ASSERT_EQ(table.Create(v), 1);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].kind, 2);
  EXPECT_FLOAT_EQ(built[0].params[0], 1500.0f);
  EXPECT_FLOAT_EQ(built[0].params[5], 12.0f);
  EXPECT_FLOAT_EQ(built[0].params[7], 2000.0f);
  // Seven numbers are remembered, rows 0 to 6 in millimetres; the centre typed into row 7 is not
  // among them.
  EXPECT_EQ(stored["CreateCylinder"], "1500.000 2500.000 5000.000 0.000 360.000 12.000 0.000");
  EXPECT_EQ(stored.count("CreateSpiral"), 0u);
}

TEST_F(ParametricTableTest, APitchedRoofWithItsRidgeAlongYIsBuiltTurnedAndShowsItsFootprintAfterwards) {
  block[0] = 10000.0f;  // the drawn rectangle
  block[1] = 6000.0f;
  block[7] = 1000.0f;
  block[8] = 2000.0f;
  table.Show(0);
  // For the pitched roof the footprint's x length in block[0] is shown in row 5, since the first
  // rows hold the roof type and the ridge axis.
  EXPECT_EQ(table.values[5], "10.000 ");
  std::array<std::string, kParametricRows> v = table.values;
  v[0] = "Hip";
  v[1] = "Y-Axis";
  ASSERT_EQ(table.Create(v), 1);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].kind, 6);
  // The footprint 10000 by 6000 is built as -6000 by 10000 and then turned by -90 degrees about
  // its position (1000, 2000). With counter-clockwise angles positive, that turn takes (x, y) to
  // (y, -x), so (-6000, 10000) lands on (10000, 6000), the drawn rectangle.
  EXPECT_FLOAT_EQ(built[0].params[0], -6000.0f);
  EXPECT_FLOAT_EQ(built[0].params[1], 10000.0f);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].kind, 2);
  EXPECT_FLOAT_EQ(turns[0].values[0], -1.5707964f);
  EXPECT_EQ(turns[0].origin, Vector3D(1000, 2000, 0));
  // The swapped sizes were for the builder only; the block must hold the drawn footprint again, or
  // the next Show would display the wrong lengths.
  EXPECT_FLOAT_EQ(block[0], 10000.0f);
  EXPECT_FLOAT_EQ(block[1], 6000.0f);
  // The choices Hip and Y-Axis are stored as 1 and 1, followed by the numbers; the footprint is
  // left out because it comes from the drawn rectangle.
  EXPECT_EQ(stored["CreateRoof"], "1 1 600.000 150.000 25.000 0.000 0.000");
  // A new rectangle changes the footprint rows, not the remembered numbers.
  block[0] = 4000.0f;
  table.Show(0);
  EXPECT_EQ(table.values[5], "4.000 ");
  EXPECT_EQ(table.values[0], "Hip");
}

TEST_F(ParametricTableTest, AGableRoofStandsAtItsCeilingHeightWithoutEaves) {
  table.Show(5);
  std::array<std::string, kParametricRows> v = table.values;
  v[9] = "0.5";
  ASSERT_EQ(table.Create(v), 1);
  EXPECT_FLOAT_EQ(built[0].params[2], 0.0f);
  // The typed 500 mm plus the ceiling height of 2400 mm from row 2. The height moves into the
  // position, which is why the builder gets 0 in row 2.
  EXPECT_FLOAT_EQ(built[0].params[9], 2900.0f);
  EXPECT_FLOAT_EQ(built[0].params[3], 250.0f);
  EXPECT_FLOAT_EQ(block[2], 2400.0f) << "the table keeps what it showed";
}

TEST(ChildSizes, EachTypeHasItsSettingLabelsAndFourNumberText) {
  EXPECT_STREQ(ChildSizesSetting(6)->name, "InsertWindow");
  EXPECT_STREQ(ChildSizesSetting(0)->name, "InsertVoid");
  EXPECT_STREQ(ChildSizesSetting(7)->name, "InsertPanel");
  EXPECT_STREQ(ChildSizesSetting(8)->name, "InsertDoor");
  EXPECT_EQ(ChildSizesSetting(4), nullptr);
  const std::array<float, 4> door = ScanChildSizes(ChildSizesSetting(8)->defaultText, "");
  EXPECT_EQ(door, (std::array<float, 4>{2100, 900, 0, 0}));
  // Reading stops at the "x": 1200 comes from the text, and the other three numbers come from the
  // fallback.
  EXPECT_EQ(ScanChildSizes("1200 x", ChildSizesSetting(6)->defaultText), (std::array<float, 4>{1200, 1800, 600, 0}));
  // Three sizes are passed, yet the text carries a fourth number, 0.000, so that it has the four
  // that ScanChildSizes returns.
  EXPECT_EQ(FormatChildSizes(2100, 900, 0), "2100.000 900.000 0.000 0.000");
  EXPECT_STREQ(ChildRowLabels(8)[2], "");
  EXPECT_STREQ(ChildRowLabels(6)[2], "Sill Height:");
  EXPECT_STREQ(ChildRowLabels(0)[6], "Centre Position Z:");
}

}  // namespace
