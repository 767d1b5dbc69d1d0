/*
 * Checks that user settings survive the ways they are stored and that limits are applied when they
 * are read. One path goes through the settings store as text, another through a fixed-size binary
 * snapshot in memory or in a file, and the last copies settings into a model. The file functions
 * work on the shared object from CurrentUserSettings, while the other tests use objects of their
 * own.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>

#include "commands/user_settings.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "model/model3d.h"
#include "testing/decimal_comma_locale.h"

using namespace olx::app;

namespace {
// Selects one settings key before each test, so that the writes and reads of a test meet in the
// same place.
struct SettingsTest : ::testing::Test {
  void SetUp() override { SetSettingsKey("SOFTWARE\\Vantrel\\Orielux\\5.00"); }
};
}  // namespace

TEST_F(SettingsTest, NoValuesGiveTheDefaults) {
  UserSettings s;
  // Set to something other than the default, to show that loading replaces it.
  s.units = 3;
  LoadUserSettings(s, "/opt/orielux");
  EXPECT_EQ(s.units, 0);
  EXPECT_FLOAT_EQ(s.defaultHeight, 2400.0f);
  EXPECT_FLOAT_EQ(s.sampleSize, 250.0f);
  EXPECT_FLOAT_EQ(s.snapRadius, 8.0f);
  EXPECT_FLOAT_EQ(s.snapGrid, 100.0f);
  // The angle is held in radians; half a degree is about 0.0087.
  EXPECT_NEAR(s.snapAngle, 0.5 * M_PI / 180.0, 1e-7);
  EXPECT_EQ(s.snapFlags, 245);
  EXPECT_EQ(s.options, 4099);
  EXPECT_EQ(s.highlightStyle, 2);
  // The width is derived from the style: styles 1 and 2 both give 3, and style 4 gives 4.
  EXPECT_EQ(s.selectPenWidth, 3);
  EXPECT_EQ(s.currency, "$");
  EXPECT_EQ(s.canvasColour, 0x000000);
  EXPECT_EQ(s.shadowColour, 0x444444);
  EXPECT_EQ(s.selectedColour, 0x00FFFF);
  EXPECT_EQ(s.weatherDir, "/opt/orielux/Weather Data");
  // Models go to the user's own folder, not beside the program.
  EXPECT_EQ(s.modelDir, UserDocumentsFolder());
  EXPECT_EQ(s.exportMaterials, "/opt/orielux/Materials");
  EXPECT_FLOAT_EQ(s.natClimate, 13.0f);
}

TEST_F(SettingsTest, ReadLimits) {
  // Each text breaks one limit: 9 is above the sketch range of 0 to 5, 0 is below the lowest pen
  // style, and the currency is one character longer than the four kept.
  WriteSettingString("User_Sketch", "9");
  WriteSettingString("User_SelectPen", "0");
  WriteSettingString("User_Currency", "EURO!");
  UserSettings s;
  LoadUserSettings(s, "/p");
  EXPECT_EQ(s.sketch, 5);
  EXPECT_EQ(s.highlightStyle, 1);
  EXPECT_EQ(s.selectPenWidth, 3);
  EXPECT_EQ(s.currency, "EURO");
}

TEST_F(SettingsTest, SavedSettingsReadBackUnderADecimalCommaLocale) {
  UserSettings s;
  LoadUserSettings(s, "/p");
  // In UTF-8 this sign takes two bytes, which fits the four-byte cut made on loading.
  s.currency = "£";
  s.snapFlags = 1 | 8;
  s.units = 1;
  s.sketch = 3;
  s.defaultHeight = 3100.25f;
  s.snapRadius = 12.0f;
  s.sampleSize = 125.5f;
  s.highlightStyle = 4;
  s.snapAngle = 0.25f;
  s.snapGrid = 50.0f;
  s.shadowOptions = 6;
  s.randomPoints = 1;
  s.canvasColour = 0x102030;
  s.invalidColour = 0xABCDEF;
  s.weatherDir = "/w/x";
  // The save runs under the comma locale. A formatter that followed it would write 3100,25000,
  // which the text check below would catch.
  bool comma = olx::testing::SetDecimalCommaLocale();
  ASSERT_TRUE(SaveUserSettings(s));
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(ReadSettingText("User_DefHeight", ""), "3100.25000");
  EXPECT_EQ(ReadSettingText("User_CanvasColor", ""), "102030");
  // The stored number is the highlight style, not the width; loading works out the width again.
  EXPECT_EQ(ReadSettingText("User_SelectPen", ""), "4");
  UserSettings r;
  LoadUserSettings(r, "/p");
  EXPECT_EQ(r.currency, "£");
  EXPECT_EQ(r.snapFlags, 9);
  EXPECT_EQ(r.units, 1);
  EXPECT_EQ(r.sketch, 3);
  EXPECT_FLOAT_EQ(r.defaultHeight, 3100.25f);
  EXPECT_FLOAT_EQ(r.snapRadius, 12.0f);
  EXPECT_FLOAT_EQ(r.sampleSize, 125.5f);
  EXPECT_EQ(r.highlightStyle, 4);
  EXPECT_EQ(r.selectPenWidth, 4);
  EXPECT_FLOAT_EQ(r.snapAngle, 0.25f);
  EXPECT_FLOAT_EQ(r.snapGrid, 50.0f);
  EXPECT_EQ(r.shadowOptions, 6);
  EXPECT_EQ(r.randomPoints, 1);
  EXPECT_EQ(r.canvasColour, 0x102030);
  EXPECT_EQ(r.invalidColour, 0xABCDEF);
  EXPECT_EQ(r.weatherDir, "/w/x");
  // Skipping last rather than first keeps the round-trip checks running on machines without such a
  // locale.
  if (!comma) GTEST_SKIP() << "no decimal-comma locale on this machine";
}

TEST_F(SettingsTest, SnapshotRoundTripAndLimits) {
  UserSettings s;
  s.snapFlags = 244;  // grid snapping off
  s.options = 4096 | 64;
  s.dontAsk = 2;
  s.units = 3;
  s.sketch = 2;
  s.defaultHeight = 2700.0f;
  s.snapRadius = 20.0f;
  s.sampleSize = 300.0f;
  s.highlightStyle = 3;
  s.snapAngle = 0.1f;
  s.snapGrid = 25.0f;
  s.shadowOptions = 5;
  s.canvasColour = 0x010203;
  s.sunPatchColour = 0x040506;
  s.invalidColour = 0x0A0B0C;
  s.programFolder = "/opt/orielux";
  auto bytes = EncodeSettingsSnapshot(s);
  // Twelve four-byte fields take 48 bytes, eight colours 32 and the folder 256, which makes 336.
  ASSERT_EQ(bytes.size(), 336u);
  EXPECT_EQ(bytes[0], 244);  // little-endian snap flags first
  // 0x010203 is stored low byte first, so its 03 comes at offset 48.
  EXPECT_EQ(bytes[48], 0x03);  // canvas colour at 48
  UserSettings r;
  ASSERT_TRUE(DecodeSettingsSnapshot(bytes.data(), bytes.size(), r));
  EXPECT_EQ(r.snapFlags, 244);
  // This flag has no bytes of its own; it is bit 0 of the snap flags, and 244 is even.
  EXPECT_EQ(r.snapToGrid, 0);
  EXPECT_EQ(r.options, 4096 | 64);
  EXPECT_EQ(r.dontAsk, 2);
  EXPECT_EQ(r.units, 3);
  EXPECT_EQ(r.sketch, 2);
  EXPECT_FLOAT_EQ(r.defaultHeight, 2700.0f);
  EXPECT_FLOAT_EQ(r.snapRadius, 20.0f);
  EXPECT_FLOAT_EQ(r.sampleSize, 300.0f);
  EXPECT_EQ(r.highlightStyle, 3);
  EXPECT_FLOAT_EQ(r.snapAngle, 0.1f);
  EXPECT_FLOAT_EQ(r.snapGrid, 25.0f);
  EXPECT_EQ(r.shadowOptions, 5);
  EXPECT_EQ(r.canvasColour, 0x010203);
  EXPECT_EQ(r.sunPatchColour, 0x040506);
  EXPECT_EQ(r.invalidColour, 0x0A0B0C);
  EXPECT_EQ(r.programFolder, "/opt/orielux");

  // Read-back limits, and a short snapshot changes nothing.
  s.sketch = 9;
  s.highlightStyle = 0;
  // Encoding does not clamp, so 9 and 0 do reach the bytes and it is the decoder that turns them
  // into 5 and 1.
  bytes = EncodeSettingsSnapshot(s);
  DecodeSettingsSnapshot(bytes.data(), bytes.size(), r);
  EXPECT_EQ(r.sketch, 5);
  EXPECT_EQ(r.highlightStyle, 1);
  EXPECT_EQ(r.selectPenWidth, 3);
  UserSettings untouched = r;
  EXPECT_FALSE(DecodeSettingsSnapshot(bytes.data(), 335, r));
  EXPECT_EQ(r.units, untouched.units);
}

TEST_F(SettingsTest, SnapshotThroughAnUndoFile) {
  CurrentUserSettings().defaultHeight = 1234.0f;
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(WriteSettingsSnapshot(f), 1);
  // Overwritten in between, so that 1234 can only come from the file.
  CurrentUserSettings().defaultHeight = 9.0f;
  // Besides going back to the record, this is the repositioning the C library requires between
  // writing and reading one stream.
  std::rewind(f);
  ASSERT_EQ(ReadSettingsSnapshot(f), 1);
  EXPECT_FLOAT_EQ(CurrentUserSettings().defaultHeight, 1234.0f);
  EXPECT_EQ(ReadSettingsSnapshot(f), 0);  // nothing more to read
  std::fclose(f);
}

TEST_F(SettingsTest, AppliedToTheModel) {
  UserSettings s;
  s.snapRadius = 90.0f;
  s.defaultColour = 0x123456;
  s.selectPenWidth = 4;
  Model3DClass model;
  ApplyUserSettings(s, model);
  // The limit is put on the model's copy: 90 is cut to 60.
  EXPECT_FLOAT_EQ(model.snapRadius, 60.0f);
  EXPECT_EQ(model.baseColour, 0x123456);
  EXPECT_EQ(model.highlightWidth, 4);
  // Nothing was loaded here, so 4099 is the value a new UserSettings starts with.
  EXPECT_EQ(model.options, 4099);
}
