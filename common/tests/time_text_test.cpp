/*
 * Checks date and elapsed time texts against fixed second counts, with the time zone pinned to UTC
 * around each test because the texts show local time.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

#include "common/time_text.h"

namespace {

class TimeTextTest : public ::testing::Test {
 protected:
  // Changing TZ alone only alters the environment; tzset makes the C library take it up.
  void SetUp() override { setenv("TZ", "UTC", 1); tzset(); }
  void TearDown() override { unsetenv("TZ"); tzset(); }
};

TEST_F(TimeTextTest, DateAndTimeTextsUseEnglishMonths) {
  // 1980-01-02 02:03:55 UTC.
  const std::int64_t t = 315626635;
  EXPECT_EQ(GetDateTimeText(t, 0), "Jan 02 02:03:55 1980");
  EXPECT_EQ(GetDateTimeText(t, 1), "Jan 02 1980");
  EXPECT_EQ(GetDateTimeText(1703980800 + 59, 0), "Dec 31 00:00:59 2023");
  // EST5 is five hours behind UTC, so 02:03:55 falls on the evening before.
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(GetDateTimeText(t, 0), "Jan 01 21:03:55 1980");  // local time
  EXPECT_EQ(GetDateTimeText(0, 1).size(), 11u);              // now
}

TEST_F(TimeTextTest, ElapsedTextsCountTrueSeconds) {
  struct Case { std::int64_t seconds; const char* text; };
  const Case cases[] = {
      {0, "Calculation complete (0 sec)."},
      {59, "Calculation complete (59 sec)."},
      {60, "Calculation complete (1 min, 0 sec)."},
      {61, "Calculation complete (1 min, 1 sec)."},
      {3725, "Calculation complete (62 min, 5 sec)."},
  };
  for (const auto& c : cases) EXPECT_EQ(ElapsedText(c.seconds), c.text);
  // The clock may tick between the two calls, so one second is accepted too.
  const std::int64_t start = GetTimeSeconds();
  const std::string now = GetElapsedText(start);
  EXPECT_TRUE(now == "Calculation complete (0 sec)." || now == "Calculation complete (1 sec).") << now;
}

}  // namespace
