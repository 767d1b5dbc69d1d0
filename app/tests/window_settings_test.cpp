/*
 * Checks how window and toolbar places pass between the settings store and the program: the text
 * form of a bar's place, the values an empty store gives, the values that are refused, and what is
 * written at closing. The tests that touch the store share a fixture that empties it first; they
 * then store values as text, call the read or write function and check the result. Values stored
 * early in a test stay for its later reads, so the order of the writes matters.
 */
#include <gtest/gtest.h>

#include "app/window_settings.h"
#include "common/settings.h"
#include "testing/test_folder.h"

using namespace olx::app;

namespace {
struct WindowSettingsTest : ::testing::Test {
  void SetUp() override {
    // Nothing stored by another test of this process.
    olx::testing::ClearStoredSettings();
    SetSettingsKey(kProgramSettingsKey);
  }
};
}  // namespace

// Without the leading visible flag the first number is the floating flag: "0 20 30" fills three
// fields, so 3 is returned while width 9 and height 10 stay.
TEST(BarPlace, UnparsedFieldsKeepTheirValues) {
  BarPlace p{1, 1, 7, 8, 9, 10};
  EXPECT_EQ(ParseBarPlace("0 20 30", false, p), 3);
  EXPECT_EQ(p.floating, 0);
  EXPECT_EQ(p.left, 20);
  EXPECT_EQ(p.top, 30);
  EXPECT_EQ(p.width, 9);
  EXPECT_EQ(p.visible, 1);
  EXPECT_EQ(FormatBarPlace(p, true), "1 0 20 30 9 10");
  EXPECT_EQ(FormatBarPlace(p, false), "0 20 30 9 10");
}

TEST_F(WindowSettingsTest, DefaultsWithNothingStored) {
  StartupSettings s = ReadStartupSettings(false, "/opt/o", "/opt/o/share", 16);
  EXPECT_EQ(s.storePlaces, 1);
  EXPECT_EQ(s.mainWindow, "1 1 800 600");
  EXPECT_TRUE(s.barsRead);
  EXPECT_EQ(s.bars[0].left, 11);
  EXPECT_EQ(s.bars[2].left, 450);
  EXPECT_TRUE(s.barApplies[0]);
  EXPECT_FALSE(s.barApplies[4]);  // the transform bar stays hidden
  EXPECT_EQ(s.zoneGroupHeight, 84);
  EXPECT_EQ(s.autoApplySelection, 1);
  EXPECT_EQ(s.materialLibraryPath, "/opt/o/share/libraries/ORIELUX z520.lib");
  EXPECT_EQ(s.exportMaterials, "/opt/o/Materials");
}

TEST_F(WindowSettingsTest, CtrlOrPlacesOffSkipBarsButNotTheWindow) {
  WriteSettingString("MainWindow", "5 6 700 500");
  StartupSettings ctrl = ReadStartupSettings(true, "/o", "/s", 16);
  EXPECT_FALSE(ctrl.barsRead);
  EXPECT_EQ(ctrl.zoneGroupHeight, -1);
  EXPECT_EQ(ctrl.mainWindow, "5 6 700 500");
  // Here StorePos alone turns the bars off, with Ctrl not held; MainWindow is still there from the
  // write above.
  WriteSettingString("StorePos", "0");
  StartupSettings off = ReadStartupSettings(false, "/o", "/s", 16);
  EXPECT_FALSE(off.barsRead);
  EXPECT_EQ(off.mainWindow, "5 6 700 500");
}

TEST_F(WindowSettingsTest, StoredValuesAndTheirBounds) {
  WriteSettingString("PosTransformbar", "1 0 ");  // 5 characters or fewer
  WriteSettingString("PosModelbar", "0 0 5 6 70 30");  // not visible
  WriteSettingString("PosChildbar", "1 1 5 6 70 30");
  WriteSettingString("User_MaterialLibrary", "/my/own.lib");
  const struct {
    const char* height;
    int expected;
  } heights[] = {{"3", -1}, {"4", 4}, {"247.9", 247}, {"248", -1}};
  // A height counts from 4 up to, but not including, 248, and loses its fraction: 247.9 gives 247,
  // while 3 and 248 both give -1.
  for (const auto& h : heights) {
    WriteSettingString("ZoneGroupHeight", h.height);
    StartupSettings s = ReadStartupSettings(false, "/o", "/s", 16);
    EXPECT_EQ(s.zoneGroupHeight, h.expected) << h.height;
    EXPECT_FALSE(s.barApplies[4]);
    EXPECT_FALSE(s.barApplies[5]);
    EXPECT_TRUE(s.barApplies[6]);
    EXPECT_EQ(s.bars[6].floating, 1);
    EXPECT_EQ(s.materialLibraryPath, "/my/own.lib");
  }
  // A single dot stands for the library in the share folder, not for a path of its own.
  WriteSettingString("User_MaterialLibrary", ".");
  EXPECT_EQ(ReadStartupSettings(false, "/o", "/s", 16).materialLibraryPath, "/s/libraries/ORIELUX z520.lib");
}

TEST_F(WindowSettingsTest, CloseWritesPlacesOnlyWhenStoredAndNormal) {
  WriteSettingString("MainWindow", "1 2 3 4");
  CloseSettings c;
  c.mainWindow = "10 20 900 700";
  c.windowNormal = false;  // maximised
  c.bars[4] = BarPlace{1, 1, 5, 6, 200, 31};
  ASSERT_TRUE(WriteCloseSettings(c));
  EXPECT_EQ(ReadSettingText("MainWindow", ""), "1 2 3 4");
  EXPECT_EQ(ReadSettingText("PosTransformbar", ""), "1 1 5 6 200 31");
  EXPECT_EQ(ReadSettingText("StorePos", ""), "1.000000");
  // A normal window is not enough when storePlaces is off: the switch itself is still written, but
  // the window's place and the height 99 are not.
  c.windowNormal = true;
  c.storePlaces = 0;
  c.zoneGroupHeight = 99;
  WriteCloseSettings(c);
  EXPECT_EQ(ReadSettingText("MainWindow", ""), "1 2 3 4");
  EXPECT_EQ(ReadSettingText("StorePos", ""), "0.000000");
  EXPECT_NE(ReadSettingText("ZoneGroupHeight", ""), "99.000000");
}
