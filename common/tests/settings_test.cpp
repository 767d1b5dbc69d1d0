/*
 * Tests the settings store, which maps registry-style keys to separate ini files and keeps values
 * as text. Much of the effort goes into what the ini format or QSettings could alter: separators,
 * quotes, blanks, line breaks, and slashes in names. Reads into a buffer answer 1 for a stored
 * value and 0 when the default was used, and the float functions work on top of the same text.
 * Calls without a key of their own use the current one, which the fixture selects before a test
 * and resets after it.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/settings.h"
#include "testing/decimal_comma_locale.h"
#include "testing/test_folder.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSettingsKey("SOFTWARE\\Vantrel\\Orielux\\5.00"); }
  // The key outlives the test, and StartsOnTheSharedToolsKey, which has no fixture, expects to
  // find this one.
  void TearDown() override { SetSettingsKey("SOFTWARE\\Vantrel\\Tools"); }
  static std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(SettingsKeyTest, StartsOnTheSharedToolsKey) {
  EXPECT_STREQ(SettingsKey, "SOFTWARE\\Vantrel\\Tools");
}

TEST(SettingsKeyTest, EachKeyMapsToItsOwnIniFile) {
  struct Case { const char* key; const char* file; };
  // The leading SOFTWARE is dropped, the next part becomes the folder and the rest are joined with
  // dashes: Vantrel, Orielux and 5.00 give Vantrel/Orielux-5.00.ini. A single part is the file
  // name itself, and no part at all gives Settings. A part of two dots becomes an underscore.
  const Case cases[] = {
      {"SOFTWARE\\Vantrel\\Orielux\\5.00", "Vantrel/Orielux-5.00.ini"},
      {"SOFTWARE\\Vantrel\\Tools", "Vantrel/Tools.ini"},
      {"SOFTWARE\\Vantrel\\Skyvane\\2.10", "Vantrel/Skyvane-2.10.ini"},
      {"Software/Vantrel/Geodex", "Vantrel/Geodex.ini"},       // either separator, any case
      {"SOFTWARE\\\\Vantrel\\Lumora\\", "Vantrel/Lumora.ini"},   // empty parts ignored
      {"SOFTWARE\\Vantrel", "Vantrel.ini"},
      {"", "Settings.ini"},
      {"SOFTWARE\\..\\..\\etc", "_/_-etc.ini"},                  // never leaves the folder
      {"SOFTWARE\\Vantrel\\Odd:Name*", "Vantrel/Odd_Name_.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(SettingsFileNameForKey(c.key), c.file) << c.key;
  // The variable must be set before the tests run, because a std::string cannot be built from a
  // null pointer.
  EXPECT_EQ(SettingsFileForKey("SOFTWARE\\Vantrel\\Tools"),
            std::string(std::getenv("XDG_CONFIG_HOME")) + "/Vantrel/Tools.ini");
}

TEST_F(SettingsTest, TextValuesRoundTripExactly) {
  // Each text could be changed by the format: an unquoted comma makes a list, a leading @ marks a
  // typed value in QSettings, outer blanks may be trimmed, and \xe9\xff is not valid UTF-8.
  const char* values[] = {"", "plain", "a, b, c", "\"quoted\"", "@Variant(x)", "  blanks  ",
                          "semi;colon = equals", "hash # x", "latin1 \xe9\xff", "C:\\Models\\a.olx",
                          "two\nlines", "%25 stays"};
  int i = 0;
  for (const char* v : values) {
    const std::string name = "Value" + std::to_string(i++);
    ASSERT_EQ(WriteSettingString(name.c_str(), v), 1);
    char buffer[128];
    // An empty stored value counts as found, so the first case must return 1 and an empty buffer,
    // not the default.
    EXPECT_EQ(ReadSettingString(name.c_str(), buffer, "default", sizeof(buffer)), 1) << v;
    EXPECT_STREQ(buffer, v);
  }
}

TEST_F(SettingsTest, ValueNamesThatArePathsStayFlatAndDistinct) {
  // QSettings takes a slash in a name as a group separator. The name a%2Fb is there because an
  // escape that left percent signs alone could make it equal to an escaped a/b.
  const char* names[] = {"/home/user/models/a.olx", "C:\\Program Files\\Tool\\tool.exe",
                         "a/b", "a\\b", "a%2Fb", "Notepad.exe", "", "[General]"};
  // All names are written before any is read, so two names that ended up as one would show the
  // wrong text.
  for (const char* n : names) ASSERT_EQ(WriteSettingString(n, (std::string("for ") + n).c_str()), 1);
  for (const char* n : names) {
    char buffer[128];
    ASSERT_EQ(ReadSettingString(n, buffer, "", sizeof(buffer)), 1) << n;
    EXPECT_EQ(std::string(buffer), std::string("for ") + n);
  }
  // No name made a group: the file has the one section QSettings always writes.
  const std::string text = FileText(SettingsFileForKey(SettingsKey));
  // The first section header opens the file and has no line break before it, so a match would be a
  // second section.
  EXPECT_EQ(text.find("\n["), std::string::npos) << text;
  for (const char* n : names) EXPECT_EQ(UnescapeValueName(EscapeValueName(n)), n);
}

TEST_F(SettingsTest, MissingOrTooLongValuesGiveTheDefault) {
  char buffer[7];
  EXPECT_EQ(ReadSettingString("Missing", buffer, "dflt", sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "dflt");
  ASSERT_EQ(WriteSettingString("Six", "abcdef"), 1);
  EXPECT_EQ(ReadSettingString("Six", buffer, "dflt", sizeof(buffer)), 1);  // 6 + NUL fits
  EXPECT_STREQ(buffer, "abcdef");
  // The same value with room for only five characters and the NUL is not cut but replaced by the
  // default. Only a default is shortened to fit.
  EXPECT_EQ(ReadSettingString("Six", buffer, "dflt", 6), 0);
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(ReadSettingString("Missing", buffer, "a default too long", sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "a defa");  // cut to fit, never overrun
}

TEST_F(SettingsTest, HandEditedValuesReadAsText) {
  const std::string file = SettingsFileForKey(SettingsKey);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // first read. QSettings takes the unquoted a, b as a list of two, which has to be joined again,
  // while the quoted pair is a single string.
  std::ofstream(file) << "[General]\r\nList=a, b\r\nNumber=5\r\nQuoted=\"x, y\"\r\n";
  char buffer[32];
  ASSERT_EQ(ReadSettingString("List", buffer, "", sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "a, b");
  ASSERT_EQ(ReadSettingString("Number", buffer, "", sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "5");
  EXPECT_EQ(ReadSettingText("Quoted", ""), "x, y");
  EXPECT_FLOAT_EQ(ReadSettingFloat("Number", 0.0f), 5.0f);
}

TEST_F(SettingsTest, KeysAreSeparateFiles) {
  ASSERT_EQ(WriteSettingString("Shared", "main"), 1);
  // Names its key outright and leaves the current one alone, as the next read without a key shows
  // by still finding main.
  ASSERT_EQ(WriteRegistryValue("SOFTWARE\\Vantrel\\Tools", "Shared", "tools"), 1);
  char buffer[32];
  EXPECT_EQ(ReadSettingString("Shared", buffer, "", sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "main");
  EXPECT_EQ(ReadRegistryValue("SOFTWARE\\Vantrel\\Tools", "Shared", buffer, "", sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "tools");
  EXPECT_TRUE(std::filesystem::exists(SettingsFileForKey("SOFTWARE\\Vantrel\\Orielux\\5.00")));
}

TEST_F(SettingsTest, WriteFailureIsReported) {
  // A plain file where the key's folder should be.
  const std::string blocker = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Blocked";
  // No folder can be made where a plain file has the same name, so the ini file cannot be created
  // and the write must answer 0.
  std::ofstream(blocker) << "x";
  EXPECT_EQ(WriteRegistryValue("SOFTWARE\\Blocked\\Key", "Name", "text"), 0);
}

TEST_F(SettingsTest, FloatsAreSixDecimalText) {
  EXPECT_FLOAT_EQ(ReadSettingFloat("MissingFloat", 2.5f), 2.5f);
  ASSERT_EQ(WriteSettingFloat("Scale", 1.5f), 1);
  char buffer[64];
  ReadSettingString("Scale", buffer, "", sizeof(buffer));
  EXPECT_STREQ(buffer, "1.500000");
  EXPECT_FLOAT_EQ(ReadSettingFloat("Scale", 0.0f), 1.5f);
  WriteSettingString("NotANumber", "abc");
  // The value exists, so the default of 7 is not used; text without a number reads as 0.
  EXPECT_FLOAT_EQ(ReadSettingFloat("NotANumber", 7.0f), 0.0f);
  // Leading blanks are skipped and reading stops at the first character that cannot belong to the
  // number, here the m.
  WriteSettingString("Prefix", "  -12.25mm");
  EXPECT_FLOAT_EQ(ReadSettingFloat("Prefix", 0.0f), -12.25f);
}

TEST_F(SettingsTest, FloatsIgnoreADecimalCommaLocale) {
  if (!olx::testing::SetDecimalCommaLocale()) GTEST_SKIP() << "no decimal-comma locale can be made";
  // In this locale the C library's printf would write -0,250000, and its strtod would stop at the
  // point in 3.75 and return 3.
  ASSERT_EQ(WriteSettingFloat("CommaScale", -0.25f), 1);
  char buffer[64];
  ReadSettingString("CommaScale", buffer, "", sizeof(buffer));
  EXPECT_STREQ(buffer, "-0.250000");
  EXPECT_FLOAT_EQ(ReadSettingFloat("CommaScale", 0.0f), -0.25f);
  EXPECT_DOUBLE_EQ(TextToDouble("3.75"), 3.75);
  // The locale is set for the whole process, so later tests would otherwise run with the decimal
  // comma.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
