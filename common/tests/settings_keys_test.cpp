/*
 * Checks the tables of declared settings against the store that holds their values. The loops run
 * over whole tables, so a setting added to a table is tested for a unique name, the right key, its
 * default and a round trip without further code. Values are read back both through the declaration
 * and by name alone; the second way uses the current settings key, so a test must select the
 * program's key first. The tools key is put back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/geodex_settings_keys.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "common/skyvane_settings_keys.h"

namespace {

// A file that cannot be opened gives an empty string, which the searches below take as not found.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A value of the declared type that differs from its default.
std::string SampleFor(const SettingKey& key) {
  switch (key.type) {
    case SettingType::kInteger: return "-17";
    case SettingType::kFloat: return "1234.567890";
    // Flags are stored as six-decimal numbers. The sample is the opposite of the default, so a
    // read that fell back to the default would be noticed.
    case SettingType::kFlag: return std::string(key.defaultText) == "1" ? "0.000000" : "1.000000";
    case SettingType::kColour: return "a1b2c3";
    case SettingType::kPlace: return "1 12 34 560 780";
    // The blank, the non-ASCII letter and the %25 must come back unchanged; the last would turn
    // into a bare percent sign if the value were decoded once too often.
    case SettingType::kPath: return "/home/user/My Models/ä%25/house.olx";
    // Comma, semicolon and equals sign can each have a meaning of their own in an ini file.
    case SettingType::kText: return "text, with a comma; and = signs";
  }
  return "?";
}

class DeclaredSettings : public ::testing::Test {
 protected:
  // Deletes the program's file, since values written by one test would hide the defaults that
  // another expects. Removing a file that does not exist is no error.
  void SetUp() override {
    std::filesystem::remove(SettingsFileForKey(settings_keys::kOrielux));
    SetSettingsKey(settings_keys::kOrielux);
  }
  void TearDown() override { SetSettingsKey(settings_keys::kTools); }
};

TEST_F(DeclaredSettings, EachNameIsDeclaredOnceOnTheProgramsKey) {
  std::set<std::string> names;
  for (const SettingKey* key : orielux_settings::kAll) {
    SCOPED_TRACE(key->name);
    EXPECT_TRUE(names.insert(key->name).second) << "declared twice";
    EXPECT_STREQ(key->file, settings_keys::kOrielux);
    EXPECT_GT(std::string(key->name).size(), 2u);
  }
  EXPECT_EQ(SettingsFileNameForKey(settings_keys::kOrielux), "Vantrel/Orielux-5.00.ini");
  EXPECT_EQ(SettingsFileNameForKey(settings_keys::kTools), "Vantrel/Tools.ini");
}

TEST_F(DeclaredSettings, AMissingValueReadsAsItsDeclaredDefault) {
  for (const SettingKey* key : orielux_settings::kAll) {
    SCOPED_TRACE(key->name);
    EXPECT_EQ(HasSetting(*key), 0);
    EXPECT_EQ(ReadSetting(*key), key->defaultText);
    // Float readers see the default in its six-decimal form.
    if (key->type == SettingType::kFloat || key->type == SettingType::kFlag) {
      // The tolerance is half a unit of the sixth decimal, the most that rounding a default to six
      // decimals can change it.
      EXPECT_NEAR(ReadSettingFloat(*key), TextToDouble(key->defaultText), 5e-7);
    }
  }
}

TEST_F(DeclaredSettings, EveryDeclaredValueRoundTripsThroughItsFile) {
  for (const SettingKey* key : orielux_settings::kAll) {
    SCOPED_TRACE(key->name);
    const std::string sample = SampleFor(*key);
    ASSERT_EQ(WriteSetting(*key, sample), 1);
    EXPECT_EQ(HasSetting(*key), 1);
    EXPECT_EQ(ReadSetting(*key), sample);
    // The program's own readers (by name, on the running program's key) see it.
    EXPECT_EQ(ReadSettingText(key->name, "missing"), sample);
  }
  // Each name is stored as one flat value in the program's file.
  const std::string text = FileText(SettingsFileForKey(settings_keys::kOrielux));
  // The line break before and the equals sign after make the whole name match, so a longer name
  // with the same ending does not count, nor does a name stored in escaped form.
  for (const SettingKey* key : orielux_settings::kAll)
    EXPECT_NE(text.find(std::string("\n") + key->name + "="), std::string::npos) << key->name;
  // Other tests may have created the tools file, so its existence alone proves nothing; this
  // program's StorePos inside it would mean a write went to the wrong key.
  EXPECT_FALSE(std::filesystem::exists(SettingsFileForKey(settings_keys::kTools)) &&
               FileText(SettingsFileForKey(settings_keys::kTools)).find("StorePos") != std::string::npos);
}

TEST_F(DeclaredSettings, FloatsRoundTripInTheFixedSixDecimalForm) {
  const SettingKey& key = orielux_settings::kZoneGroupHeight;
  ASSERT_EQ(WriteSettingFloat(key, 123.25f), 1);
  EXPECT_EQ(ReadSetting(key), "123.250000");
  EXPECT_FLOAT_EQ(ReadSettingFloat(key), 123.25f);
  // A value too long for a float's text reads as the default.
  ASSERT_EQ(WriteSetting(key, std::string(80, '7')), 1);
  // 84 is the declared default of this setting, so changing the declaration means changing this
  // number too.
  EXPECT_FLOAT_EQ(ReadSettingFloat(key), 84.0f);
}

// The companions' values: each on its program's key, distinct from the
// recent-file names, and round-tripping through the file its program uses.
TEST(CompanionSettings, EachDeclaredValueRoundTripsOnItsProgramsKey) {
  struct Program {
    const char* key;
    std::vector<const SettingKey*> values;
  };
  const Program programs[] = {
      {settings_keys::kSkyvane, {std::begin(skyvane_settings::kAll), std::end(skyvane_settings::kAll)}},
      {settings_keys::kGeodex, {std::begin(geodex_settings::kAll), std::end(geodex_settings::kAll)}},
  };
  for (const Program& p : programs) {
    SetSettingsKey(p.key);
    // A new set for each program: names must be unique within one file, while two programs may
    // share a name.
    std::set<std::string> names;
    for (const SettingKey* key : p.values) {
      SCOPED_TRACE(key->name);
      EXPECT_TRUE(names.insert(key->name).second) << "declared twice";
      EXPECT_STREQ(key->file, p.key);
      // Searching backwards from position 0 can match only at the start, so 0 would mean the name
      // begins with the recent-file prefix and might collide with an entry such as RecentFile0.
      EXPECT_NE(std::string(key->name).rfind(settings_keys::kRecentFilePrefix, 0), 0u);
      // This has to come before the write below, after which the sample would be returned.
      EXPECT_EQ(ReadSetting(*key), key->defaultText);
      const std::string sample = SampleFor(*key);
      ASSERT_EQ(WriteSetting(*key, sample), 1);
      EXPECT_EQ(ReadSettingText(key->name, "missing"), sample);
    }
  }
  SetSettingsKey(settings_keys::kTools);
}

TEST(SharedSettingNames, RecentFilesAreNumberedFromZero) {
  EXPECT_EQ(settings_keys::RecentFileName(0), "RecentFile0");
  EXPECT_EQ(settings_keys::RecentFileName(9), "RecentFile9");
}

}  // namespace
