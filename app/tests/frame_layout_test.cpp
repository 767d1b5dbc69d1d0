/*
 * Checks the site label texts and the screen measures chosen for a given number of pixels per
 * inch, both through plain function calls that share no state.
 */
#include <gtest/gtest.h>
#include "common/angles.h"

#include <clocale>

#include "app/frame_layout.h"
#include "testing/decimal_comma_locale.h"

using namespace olx::app;

namespace {
}

TEST(SiteLabels, GiveDegreesAndTheSignedTimeZone) {
  // The zone is the meridian divided by 15 degrees an hour, not the longitude: 120 gives +8.0 and
  // 82.5 gives +5.5.
  struct Case {
    double lon, meridian;
    const char* text;
  } cases[] = {{116.2, 120.0, "116.2\xB0 (+8.0)"},
               {-73.9, -75.0, "-73.9\xB0 (-5.0)"},
               {0.0, 0.0, "0.0\xB0 (+0.0)"},
               {77.2, 82.5, "77.2\xB0 (+5.5)"}};
  for (const Case& c : cases) EXPECT_EQ(LongitudeLabel(c.lon * kRadiansPerDegree, c.meridian * kRadiansPerDegree), c.text) << c.text;
  EXPECT_EQ(LatitudeLabel(-32.0 * kRadiansPerDegree), "-32.0\xB0");
  EXPECT_EQ(LatitudeLabel(51.48 * kRadiansPerDegree), "51.5\xB0");
}

TEST(SiteLabels, KeepThePointUnderADecimalCommaLocale) {
  olx::testing::SetDecimalCommaLocale();
  EXPECT_EQ(LatitudeLabel(-32.0 * kRadiansPerDegree), "-32.0\xB0");
  EXPECT_EQ(LongitudeLabel(116.2 * kRadiansPerDegree, 120.0 * kRadiansPerDegree), "116.2\xB0 (+8.0)");
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, "C");
}

TEST(ScreenLayout, FollowsThePixelsPerInch) {
  // 100 is the last value that keeps the standard layout; 101 is the first that changes it.
  EXPECT_FALSE(LayoutForScreenDpi(96).changed);
  EXPECT_FALSE(LayoutForScreenDpi(100).changed);
  EXPECT_EQ(LayoutForScreenDpi(96).barHeight, 30);
  const ScreenLayout mid = LayoutForScreenDpi(101);
  EXPECT_TRUE(mid.changed);
  EXPECT_EQ(mid.statusHeight, 23);
  EXPECT_EQ(mid.panelWidths[0], 88);
  EXPECT_EQ(LayoutForScreenDpi(110).barHeight, 36);
  const ScreenLayout high = LayoutForScreenDpi(120);
  EXPECT_EQ(high.statusHeight, 25);
  EXPECT_EQ(high.panelWidths[1], 150);
  EXPECT_EQ(high.panelWidths[2], 200);
  EXPECT_EQ(high.barRowSize, 44);
  EXPECT_EQ(high.barHeight, 40);
  EXPECT_EQ(high.progressHeight, 18);
}
