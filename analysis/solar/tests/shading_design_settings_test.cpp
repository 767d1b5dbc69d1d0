/*
 * Checks how the shading dialog's values travel between a line of eight space-separated fields,
 * the stored setting and a design request. Parsing and formatting are tested as inverses first,
 * then parsing alone on damaged text, then the write and read through the settings store. The last
 * test turns a slider position and hours into the design sun.
 */
#include "analysis/solar/shading_design_settings.h"

#include <gtest/gtest.h>

#include <clocale>

#include "common/orielux_settings_keys.h"
#include "common/settings.h"

namespace {

TEST(ShadeData, DefaultLineAndRoundTrip) {
  const ShadeDialogData d = ParseShadeData(orielux_settings::kShadeData.defaultText);
  EXPECT_EQ(d.kind, 0);
  EXPECT_EQ(d.startPosition, 80);
  EXPECT_FLOAT_EQ(d.topOffset, 100.0f);
  EXPECT_FLOAT_EQ(d.fromHour, 9.0f);
  EXPECT_FLOAT_EQ(d.toHour, 16.0f);
  EXPECT_EQ(d.updateSun, 1);
  ShadeDialogData e;
  e.kind = 4;
  e.startPosition = 120;
  e.angle = 0.5235988f;
  e.updateSun = 0;
  // Floats are written with six decimals, so the angle 0.5235988 comes back as 0.523599 and is
  // compared with a tolerance below.
  EXPECT_EQ(FormatShadeData(e), "4 120 100.000000 100.000000 0.523599 9.000000 16.000000 0");
  const ShadeDialogData back = ParseShadeData(FormatShadeData(e));
  EXPECT_EQ(back.kind, 4);
  EXPECT_EQ(back.startPosition, 120);
  EXPECT_NEAR(back.angle, 0.523599f, 1e-6f);
  EXPECT_EQ(back.updateSun, 0);
}

TEST(ShadeData, BadFieldsKeepTheirDefaultsAndRangesHold) {
  struct Case {
    const char* text;
    int kind, position;
    float top, from;
  };
  // Numbers out of range are clamped: kind 9 becomes 5, position 999 becomes 364, hour -3 becomes
  // 0. Unreadable, non-finite or overflowing fields keep their default without shifting later
  // ones, so "2 x 70" still gives a top offset of 70.
  for (const Case& c : {Case{"", 0, 80, 100.0f, 9.0f}, Case{"9 999 50 1 1 -3", 5, 364, 50.0f, 0.0f},
                        Case{"-2 -7 nan inf 0 30", 0, 0, 100.0f, 24.0f}, Case{"2 x 70", 2, 80, 70.0f, 9.0f},
                        Case{"1e400 3", 0, 3, 100.0f, 9.0f}}) {
    const ShadeDialogData d = ParseShadeData(c.text);
    EXPECT_EQ(d.kind, c.kind) << c.text;
    EXPECT_EQ(d.startPosition, c.position) << c.text;
    EXPECT_FLOAT_EQ(d.topOffset, c.top) << c.text;
    EXPECT_FLOAT_EQ(d.fromHour, c.from) << c.text;
  }
}

TEST(ShadeData, WrittenInTheCLocaleAndReadBack) {
  // setlocale returns null when this locale is not installed; the test then runs with the locale
  // unchanged.
  const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  ShadeDialogData e;
  e.topOffset = 150.5f;
  WriteShadeData(e);
  if (old) std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(ReadSetting(orielux_settings::kShadeData), "0 80 150.500000 100.000000 0.000000 9.000000 16.000000 1");
  EXPECT_FLOAT_EQ(ReadShadeData().topOffset, 150.5f);
}

TEST(ShadeData, SliderMirrorAndDesignRequest) {
  EXPECT_EQ(MirrorSliderPosition(80), 262);
  EXPECT_EQ(MirrorSliderPosition(0), 342);
  // 342 - 350 would be negative, so the result stops at 0.
  EXPECT_EQ(MirrorSliderPosition(350), 0);
  SunPositionClass site;
  site.SetLocation(51.5f * 0.0174533f, 0.0f, 0.0f);
  // Slider position 80 means day 81, as positions count from zero.
  const ShadingDesignRequest r = PrepareShadingDesign(site, 0, 80, 100, 100, 0, 7.0f, 16.5f);
  EXPECT_EQ(r.design.dayOfYear, 81);
  EXPECT_TRUE(r.askLargeShade);
  EXPECT_FLOAT_EQ(r.design.sunrise, 7.0f);  // the limits are the hours
  EXPECT_FLOAT_EQ(r.design.sunset, 16.5f);
  const ShadingDesignRequest s = PrepareShadingDesign(site, kSurroundingShade, 80, 100, 100, 0, 7.0f, 16.5f);
  EXPECT_FALSE(s.askLargeShade);
  EXPECT_LT(s.design.sunrise, 7.0f);  // the surrounding shade keeps the day
}

}  // namespace
