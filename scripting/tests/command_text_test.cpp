// Reading a command's arguments: words, and numbers in the C locale as the
// fixed patterns read them, stopping at the first value that is missing or
// cannot be read; values that are not finite or do not fit cannot be read.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "scripting/command_text.h"
#include "testing/decimal_comma_locale.h"

namespace olx::scripting {
namespace {

TEST(CommandText, NextWordSkipsTheFirstWordAndItsBlanks) {
  const struct {
    const char* text;
    const char* next;
  } cases[] = {{"set.zone.name 2 Lounge", "2 Lounge"}, {"end", ""},     {"   ", "   "},  {"", ""},
               {"a\t\n b c", "b c"},                   {"  a  b", "b"}, {"word ", ""}};
  for (const auto& c : cases) EXPECT_EQ(NextWord(c.text), c.next) << c.text;
  EXPECT_EQ(FirstWord("  grid.show 1"), "grid.show");
  EXPECT_EQ(TrimBlanks("\t a b \r\n"), "a b");
}

TEST(CommandText, NumbersStopAtTheFirstThatCannotBeRead) {
  const struct {
    const char* text;
    int read;
    float first;
  } cases[] = {
      {"1 2.5 -3e2", 3, 1.0f}, {"+4 5", 2, 4.0f}, {"12abc 3", 1, 12.0f}, {"nan 1", 0, -7.0f},
      {"inf", 0, -7.0f},       {"1e39", 0, -7.0f}, {"-1e39", 0, -7.0f},  {"", 0, -7.0f},
      {"abc", 0, -7.0f},       {"  7", 1, 7.0f},  {"0x10", 1, 0.0f},    {"3.0e38 1", 2, 3.0e38f},
  };
  for (const auto& c : cases) {
    float v[3] = {-7.0f, -7.0f, -7.0f};
    EXPECT_EQ(ReadFloats(c.text, v, 3), c.read) << c.text;
    EXPECT_EQ(v[0], c.first) << c.text;
  }
  int n[2] = {-1, -1};
  EXPECT_EQ(ReadInts("99999999999 2", n, 2), 0);
  EXPECT_EQ(n[0], -1);
  EXPECT_EQ(ReadInts("2.7 5", n, 2), 1);
  EXPECT_EQ(n[0], 2);
  EXPECT_EQ(ReadInts("-2147483648 2147483647", n, 2), 2);
  std::int32_t h[3] = {};
  EXPECT_EQ(ReadHex("FF0000 0x00ff00 zz", h, 3), 2);
  EXPECT_EQ(h[0], 0xFF0000);
  EXPECT_EQ(h[1], 0x00FF00);
  EXPECT_EQ(ReadHex("123456789", h, 1), 0) << "beyond 32 bits";
  EXPECT_EQ(ReadWhole("2.9"), 2);
  EXPECT_EQ(ReadWhole("x", -4), -4);
  EXPECT_EQ(ReadWhole("1e12", -4), -4);
}

// Numbers are read in the C locale whatever the user's is.
TEST(CommandText, NumbersIgnoreTheUsersLocale) {
  if (!olx::testing::SetDecimalCommaLocale()) GTEST_SKIP() << "no decimal-comma locale";
  float v[2] = {};
  const int read = ReadFloats("1.5 2,5", v, 2);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(read, 2);
  EXPECT_EQ(v[0], 1.5f);
  EXPECT_EQ(v[1], 2.0f);
}

TEST(CommandText, FieldsAreCutToTheirSize) {
  char field[8];
  CopyToField(field, sizeof field, "0123456789");
  EXPECT_STREQ(field, "0123456");
  CopyToField(field, sizeof field, "");
  EXPECT_STREQ(field, "");
  // A shorter text after a longer one leaves nothing of the longer behind.
  CopyToField(field, sizeof field, "0123456789");
  CopyToField(field, sizeof field, "ab");
  EXPECT_EQ(std::string(field, sizeof field), std::string("ab\0\0\0\0\0\0", 8));
}

}  // namespace
}  // namespace olx::scripting
