#include "analysis/solar/solar_tables.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/solar/sun_path_diagram.h"
#include "common/sun_position.h"

namespace {


SunPositionClass Site(float latitudeDegrees, int day) {
  SunPositionClass sun;
  sun.SetLocation(latitudeDegrees * kRadiansPerDegreeF, 0.0f, 0.0f);
  sun.SetDay(day);
  return sun;
}

TEST(SolarTables, SolarTimeAddsEquationOfTimeAndLongitudeLessDaylightSaving) {
  SunPositionClass sun;  // Perth: 116 E on the 120 E meridian, 16 minutes behind
  sun.SetDay(40);
  EXPECT_NEAR(GetSolarTime(sun, 12.0f), 12.0f + sun.equationOfTime - 16.0f / 60.0f, 1e-4f);
  sun.SetDaylightSaving(1);
  EXPECT_NEAR(GetSolarTime(sun, 12.0f), 11.0f + sun.equationOfTime - 16.0f / 60.0f, 1e-4f);
}

TEST(SolarTables, HalfHourSteps) {
  const auto steps = HalfHourSteps(6.1f, 7.8f);  // 6.35 rounds to 6.5
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_FLOAT_EQ(steps[0], 6.5f);
  EXPECT_FLOAT_EQ(steps[2], 7.5f);
  EXPECT_TRUE(HalfHourSteps(0.0f, 0.0f).empty());     // no sunrise
  EXPECT_TRUE(HalfHourSteps(NAN, 12.0f).empty());
}

TEST(SolarTables, SkyShadingFindsTheGridCellOfTheSun) {
  SunPathDiagram d;  // 2 x 2 degree cells
  d.skyGrid[10][0] = 11;     // due north (model +y), 20..22 degrees up
  d.skyGrid[10][135] = -33;  // due east: table azimuth 270
  d.skyGrid[0][45] = 55;     // due west, on the horizon
  struct Case {
    float azimuth, altitude, north;
    bool inside;
    int value;
  } cases[] = {
      {0.5f * kRadiansPerDegreeF, 21 * kRadiansPerDegreeF, 0, true, 0},  // just east of north wraps to column 179
      {-0.5f * kRadiansPerDegreeF, 21 * kRadiansPerDegreeF, 0, true, 11},
      {90 * kRadiansPerDegreeF + 0.5f * kRadiansPerDegreeF, 21 * kRadiansPerDegreeF, 0, true, 0},
      {90 * kRadiansPerDegreeF - 0.5f * kRadiansPerDegreeF, 21 * kRadiansPerDegreeF, 0, true, -33},
      {-90.5f * kRadiansPerDegreeF, 1 * kRadiansPerDegreeF, 0, true, 55},
      {-0.5f * kRadiansPerDegreeF, 21 * kRadiansPerDegreeF, -90 * kRadiansPerDegreeF, true, 0},
      {89.5f * kRadiansPerDegreeF, 1 * kRadiansPerDegreeF, -180 * kRadiansPerDegreeF, true, 55},  // a north angle turns the grid
      // Below the horizon the row truncates towards zero: a sun within one row
      // of it reads the horizon row, one lower lies outside and is shaded.
      {-90.5f * kRadiansPerDegreeF, -1.5f * kRadiansPerDegreeF, 0, true, 55},
      {-90.5f * kRadiansPerDegreeF, -2.5f * kRadiansPerDegreeF, 0, true, 100},
      {0, 90 * kRadiansPerDegreeF, 0, true, 100},
  };
  for (const Case& c : cases) {
    int v = 12345;
    EXPECT_EQ(GetSkyShading(d, c.azimuth, c.altitude, c.north, &v), c.inside) << c.azimuth << " " << c.altitude;
    if (c.inside) {
      EXPECT_EQ(v, c.value) << c.azimuth / kRadiansPerDegreeF << " " << c.altitude / kRadiansPerDegreeF;
    }
  }
  d.rows = 0;
  int v = 0;
  EXPECT_FALSE(GetSkyShading(d, 0, 0.2f, 0, &v));
}

TEST(SolarTables, ACoarseGridReadsTheSunsCellAndShadesBelowItsFirstRow) {
  SunPathDiagram d;
  d.columns = 36;  // 10 x 10 degree cells
  d.rows = 9;
  d.skyGrid[1][1] = 42;
  d.skyGrid[0][1] = 7;
  int v = 0;
  ASSERT_TRUE(GetSkyShading(d, -15 * kRadiansPerDegreeF, 15 * kRadiansPerDegreeF, 0, &v));
  EXPECT_EQ(v, 42);
  ASSERT_TRUE(GetSkyShading(d, -15 * kRadiansPerDegreeF, -5 * kRadiansPerDegreeF, 0, &v));
  EXPECT_EQ(v, 7);
  ASSERT_TRUE(GetSkyShading(d, -15 * kRadiansPerDegreeF, -15 * kRadiansPerDegreeF, 0, &v));
  EXPECT_EQ(v, 100);
}

TEST(SolarTables, DailyTableRowsWithShadowAnglesAndShading) {
  SunPositionClass site = Site(51.5f, 172);  // midsummer in London
  site.SetHour(15.0f);
  SunPathDiagram d;
  d.orientation = 3.14159265f;  // facing south
  for (auto& row : d.skyGrid)
    for (int& v : row) v = 25;
  const DailySolarTable t = CalcDailySolarTable(site, d, true);
  EXPECT_FLOAT_EQ(site.hour, 15.0f);  // the site is not stepped
  ASSERT_GT(t.rows.size(), 30u);
  EXPECT_GE(t.rows.front().clockHour, t.sunrise + 0.25f - 0.25f);
  EXPECT_LT(t.rows.back().clockHour, t.sunset);
  float highest = 0.0f;
  for (const SolarTableRow& r : t.rows) {
    EXPECT_TRUE(r.hasShading);
    EXPECT_EQ(r.shading, 25);
    // Standard shadow angles: HSA = azimuth - orientation, tan VSA = tan altitude / cos HSA.
    float hsa = r.azimuth - d.orientation;
    while (hsa > 3.14159265f) hsa -= 6.2831853f;
    while (hsa < -3.14159265f) hsa += 6.2831853f;
    EXPECT_NEAR(r.horizontalShadowAngle, hsa, 1e-4f);
    if (std::fabs(hsa) < 70 * kRadiansPerDegreeF) {
      EXPECT_NEAR(std::tan(r.verticalShadowAngle), std::tan(r.altitude) / std::cos(hsa), 1e-3f);
    }
    highest = std::max(highest, r.altitude);
  }
  EXPECT_NEAR(highest / kRadiansPerDegreeF, 90.0f - 51.5f + 23.44f, 0.6f);  // noon altitude at the solstice
  const DailySolarTable none = CalcDailySolarTable(site, d, false);
  EXPECT_FALSE(none.rows.front().hasShading);
  EXPECT_EQ(ShadingCellText(none.rows.front(), "(%)"), "--");
}

TEST(SolarTables, NoRowsOnADayWithoutSunrise) {
  const DailySolarTable t = CalcDailySolarTable(Site(85.0f, 355), SunPathDiagram{}, true);
  EXPECT_TRUE(t.rows.empty());
  EXPECT_EQ(t.dayOfYear, 355);
}

TEST(SolarTables, CellTexts) {
  SolarTableRow r;
  r.hasShading = true;
  r.shading = 40;
  EXPECT_EQ(ShadingCellText(r, "(%)"), "40 (%)");
  r.shading = -30;
  EXPECT_EQ(ShadingCellText(r, "(%)"), "[30 (%)]");
  EXPECT_EQ(CoefficientText(12.345f), "12.3%");
}

TEST(SolarTables, CoefficientsOfAUniformGrid) {
  SunPathDiagram d;
  for (auto& row : d.skyGrid)
    for (int& v : row) v = 40;
  const ShadingCoefficients c = CalcShadingCoefficients(Site(51.5f, 100), d);
  for (const ShadingStatistics& m : c.months) {
    EXPECT_GT(m.count, 6 * 15);
    EXPECT_FLOAT_EQ(m.mean, 40.0f);
    EXPECT_FLOAT_EQ(m.maximum, 40.0f);
    EXPECT_FLOAT_EQ(m.minimum, 40.0f);
  }
  EXPECT_FLOAT_EQ(c.annual.mean, 40.0f);
  EXPECT_STREQ(c.firstSeasonName, "Winter");
  EXPECT_STREQ(c.secondSeasonName, "Summer");
}

TEST(SolarTables, CoefficientsFollowTheSunAndSkipPatchesBehind) {
  // Shading grows with altitude band; the southern half of the sky (table
  // azimuths 90..270) is behind a north-facing surface at a southern site.
  SunPathDiagram d;
  for (int r = 0; r < kSkyGridRows; ++r)
    for (int c = 0; c < kSkyGridColumns; ++c) d.skyGrid[r][c] = (c >= 45 && c < 135) ? -50 : r * 2;
  const ShadingCoefficients c = CalcShadingCoefficients(Site(-32.0f, 100), d);
  EXPECT_STREQ(c.firstSeasonName, "Summer");
  EXPECT_STREQ(c.secondSeasonName, "Winter");
  // The summer sun stands higher: more shading than in winter.
  EXPECT_GT(c.months[0].maximum, c.months[5].maximum);
  EXPECT_GT(c.firstSeason.mean, c.secondSeason.mean);
  for (const ShadingStatistics& m : c.months) EXPECT_GE(m.minimum, 0.0f);

  // Everything behind: no values in any month, seasons from 0, 0, 100.
  for (auto& row : d.skyGrid)
    for (int& v : row) v = -10;
  const ShadingCoefficients behind = CalcShadingCoefficients(Site(-32.0f, 100), d);
  for (const ShadingStatistics& m : behind.months) EXPECT_EQ(m.count, 0);
  EXPECT_FLOAT_EQ(behind.annual.mean, 0.0f);
  EXPECT_FLOAT_EQ(behind.annual.maximum, 0.0f);
  EXPECT_FLOAT_EQ(behind.annual.minimum, 100.0f);
}

}  // namespace
