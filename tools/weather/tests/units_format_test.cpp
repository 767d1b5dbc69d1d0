// The units catalogue, the import format table's presets and custom format
// files.
#include <gtest/gtest.h>

#include "tools/weather/import_format.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/units_catalogue.h"

namespace {

// Each case goes from the file's unit to the stored one and back. Stored values are degrees
// Celsius, percent, km/h, compass degrees and millimetres, among others.
TEST(UnitsCatalogue, ImportAndExportTable) {
  struct Case {
    int code;
    double file, stored;
  };
  // Some cases worked out: code 11 turns 68 Fahrenheit into 20 Celsius, 22 takes 4 eighths of
  // cloud as 50 percent, 41 multiplies m/s by 3.6, and 56 multiplies a sixteenth of the circle by
  // 22.5 degrees.
  const Case cases[] = {{10, 20, 20},      {11, 68, 20},      {12, 293, 20},    {21, 0.5, 50},     {22, 4, 50},
                        {23, 5, 50},       {24, 6, 50},       {41, 1, 3.6},     {42, 1, 1.852},    {43, 1, 1.609344},
                        {51, 90, 270},     {52, 3.14159265358979, 180}, {53, 1.5707963267949, 270}, {54, 2, 180},
                        {55, 2, 90},       {56, 4, 90},       {61, 0.5, 500},   {62, 36000, 10},   {63, 36, 10},
                        {71, 1, 25.4},     {70, 3, 3},        {60, 7, 7}};
  for (const Case& c : cases) {
    const double in = ConvertUnitsValue(c.code, kUnitsImport, c.file, 1.0, DateRule::kSeparated);
    EXPECT_NEAR(in, c.stored, 1e-3) << c.code;
    // Exports the converted value rather than the one in the table, so the errors of both
    // directions add up and the tolerance is wider.
    EXPECT_NEAR(ConvertUnitsValue(c.code, kUnitsExport, in, 1.0, DateRule::kSeparated), c.file, 2e-3) << c.code;
  }
  // Code -1 uses the given multiplier: 4 x 2.5 = 10 on import, and 10 / 2.5 = 4 on export.
  EXPECT_EQ(ConvertUnitsValue(-1, kUnitsImport, 4, 2.5, DateRule::kSeparated), 10.0);
  EXPECT_EQ(ConvertUnitsValue(-1, kUnitsExport, 10, 2.5, DateRule::kSeparated), 4.0);
  // Code 0 gives 0 whatever the value, and the unknown code 99 gives -1.
  EXPECT_EQ(ConvertUnitsValue(0, kUnitsImport, 4, 1, DateRule::kSeparated), 0.0);
  EXPECT_EQ(ConvertUnitsValue(99, kUnitsImport, 4, 1, DateRule::kSeparated), -1.0);
}

// Code 1 counts from 0 and code 2 from 1. Fixed months and days come out counting from 1, so a 0
// becomes 1. Fixed hours and separated values come out counting from 0, so hour 24 becomes 23.
TEST(UnitsCatalogue, DateRules) {
  EXPECT_EQ(ConvertUnitsValue(1, kUnitsImport, 0, 1, DateRule::kFixedMonthOrDay), 1.0);
  EXPECT_EQ(ConvertUnitsValue(2, kUnitsImport, 1, 1, DateRule::kFixedMonthOrDay), 1.0);
  EXPECT_EQ(ConvertUnitsValue(1, kUnitsImport, 5, 1, DateRule::kFixedHour), 5.0);
  EXPECT_EQ(ConvertUnitsValue(2, kUnitsImport, 24, 1, DateRule::kFixedHour), 23.0);
  EXPECT_EQ(ConvertUnitsValue(1, kUnitsImport, 5, 1, DateRule::kSeparated), 5.0);
  EXPECT_EQ(ConvertUnitsValue(2, kUnitsImport, 5, 1, DateRule::kSeparated), 4.0);
  EXPECT_EQ(ConvertUnitsValue(2, kUnitsExport, 4, 1, DateRule::kSeparated), 5.0);
}

TEST(UnitsCatalogue, LabelsAndFamilies) {
  EXPECT_EQ(UnitsLabel(41, 1), "(m/s)");
  // For date codes the third argument picks the component, and with it the range shown: 2 gives
  // hours, 3 gives days of the year.
  EXPECT_EQ(UnitsLabel(2, 1, 2), "(1-24)");
  EXPECT_EQ(UnitsLabel(1, 1, 3), "(0-364)");
  EXPECT_EQ(UnitsLabel(-1, 2.5), "[x2.5]");
  EXPECT_EQ(UnitsLabel(0, 1), "");
  EXPECT_EQ(UnitsLabel(99, 1), "[ERROR]");
  EXPECT_STREQ(UnitsMenuCaption(12), "Kelvin ('K)");
  // The list of a family ends with -1, the entry for a free multiplier. A family is named by its
  // tens, so 43 belongs to 40.
  EXPECT_EQ(UnitsOfFamily(40), (std::vector<int>{40, 41, 42, 43, -1}));
  EXPECT_EQ(UnitsFamily(43), 40);
}

TEST(ImportFormatTable, PresetsAndFamilies) {
  ImportFormatTable table;
  table.ApplyPreset(kPresetTmy2);
  EXPECT_EQ(table.components[kComponentTemperature].units, -1);
  EXPECT_EQ(table.components[kComponentTemperature].startColumn, 67);
  // TMY2 wind is in tenths of m/s, so one step is 0.1 x 3.6 = 0.36 km/h.
  EXPECT_FLOAT_EQ(table.components[kComponentWindSpeed].multiplier, 0.36f);
  EXPECT_EQ(table.components[kComponentRain].state, kStateRead);
  table.ApplyPreset(kPresetNatHers);
  EXPECT_EQ(table.humidityKind, kAbsoluteHumidity);
  EXPECT_EQ(table.components[kComponentHour].state, kStateZero);
  // The base units of humidity follow its kind: 30 for absolute humidity here, and 10, the
  // temperature family, for dew point below.
  EXPECT_EQ(table.BaseUnits(kComponentHumidity), 30);
  table.ApplyPreset(kPresetTry);
  for (const ImportComponent& c : table.components) {
    EXPECT_EQ(c.state, kStateZero);
    EXPECT_EQ(c.units, -1);
  }
  table.ApplyPreset(kPresetTmy);
  EXPECT_EQ(table.components[kComponentWindDirection].units, 50);
  // Kept for comparison: the custom preset must leave the units as the preset before it set them.
  const ImportComponent before = table.components[3];
  table.ApplyPreset(kPresetCustom);
  EXPECT_EQ(table.components[3].units, before.units);
  table.humidityKind = kDewPoint;
  EXPECT_EQ(table.ComponentName(kComponentHumidity), "Dew Point Temperature (°C)");
  EXPECT_EQ(table.BaseUnits(kComponentHumidity), 10);
  EXPECT_STREQ(PresetName(7), "ASHRAE WYEC2 Data");
}

// Ten are added and eight remain. The oldest two, S0 and S1, drop out, and S9 stands last.
TEST(ImportFormatTable, SignaturesKeepEight) {
  ImportFormatTable table;
  for (int i = 0; i < 10; ++i) table.RegisterSignature("S" + std::to_string(i));
  ASSERT_EQ(table.Signatures().size(), 8u);
  EXPECT_EQ(table.Signatures()[7], "S9");
}

TEST(ImportFormatTable, CustomFormatRoundTripAndDamagedFiles) {
  ImportFormatTable table;
  table.ApplyPreset(kPresetWyec2);
  table.summarySwitch = 0;
  const std::string path = weather_test::WriteTemp("format.cwf", "");
  std::string error;
  ASSERT_EQ(table.WriteCustomFormat(path, error), 1);
  const std::string text = weather_test::ReadAll(path);
  EXPECT_EQ(text.substr(0, 2), "//");
  // The general line holds the humidity kind and the summary switch, here 2 for dew point and the
  // 0 set above.
  EXPECT_NE(text.find("general: 2 0\n"), std::string::npos);
  // A component line holds state, multiplier, start column, span and units.
  EXPECT_NE(text.find("component: 1 0.360000 103 3 -1\n"), std::string::npos);
  ImportFormatTable read;
  ASSERT_EQ(read.ReadCustomFormat(path, error), 1);
  EXPECT_EQ(read.humidityKind, kDewPoint);
  EXPECT_EQ(read.summarySwitch, 0);
  // Multipliers pass through text with six decimals, so they are compared as floats and not bit by
  // bit.
  for (int i = 0; i < kImportComponentCount; ++i) {
    EXPECT_EQ(read.components[i].units, table.components[i].units) << i;
    EXPECT_EQ(read.components[i].startColumn, table.components[i].startColumn) << i;
    EXPECT_FLOAT_EQ(read.components[i].multiplier, table.components[i].multiplier) << i;
  }
  // A damaged file or a missing one leaves the table as it was.
  const std::string damaged = weather_test::WriteTemp("bad.cwf", "general: 0 1\ncomponent: 1 x 3 2 2\n");
  // The first line of the damaged file is good and would change the humidity kind. The kind stays
  // at dew point, so nothing is taken over until the whole file has been read.
  EXPECT_EQ(read.ReadCustomFormat(damaged, error), 0);
  EXPECT_EQ(read.humidityKind, kDewPoint);
  EXPECT_EQ(read.ReadCustomFormat(path + ".none", error), 0);
  EXPECT_EQ(error, kCustomFormatOpenError);
  // A span wider than a field buffer is clipped.
  const std::string wide = weather_test::WriteTemp("wide.cwf", "component: 1 1.0 3 500 10\n");
  ASSERT_EQ(read.ReadCustomFormat(wide, error), 1);
  // The file asks for 500 characters. The read still succeeds, with the span brought down to the
  // limit.
  EXPECT_EQ(read.components[0].span, kMaxFieldSpan);
  // The folder does not exist, so the file cannot be created: the call returns 0 and sets the
  // error text.
  EXPECT_EQ(table.WriteCustomFormat("/nonexistent/dir/x.cwf", error), 0);
  EXPECT_EQ(error, kCustomFormatCreateError);
}

}  // namespace
