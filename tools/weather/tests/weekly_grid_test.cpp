// The weekly grid: weeks of the year (week 51 holding days 357 to 364), the
// statistics, the averaged trend, the colour ramps, and the marching-squares
// contour rule with its saddle cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/location_data.h"
#include "tools/weather/weekly_grid.h"

namespace {

LocationData DayNumberYear() {
  LocationData record;
  std::memset(&record.hourly[0][0], 0, sizeof record.hourly);
  // Dry bulb of day d: d tenths of a degree less 20 degrees, humidity d / 4.
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < 24; ++h) {
      record.hourly[d][h].slot[kSlotTemperature] = std::int16_t(d - 200 + h);
      record.hourly[d][h].slot[kSlotHumidity] = std::int16_t(d / 4);
    }
  return record;
}

TEST(WeeklyGrid, WeeksHoldTheirDaysAndWeek51TheLastEight) {
  const LocationData record = DayNumberYear();
  GridDataClass grid;
  BuildWeeklyGrid(grid, record, 0, false);
  ASSERT_EQ(grid.columns, 53);
  ASSERT_EQ(grid.rows, 25);
  for (int w : {0, 10, 50, 51})
    for (int h : {0, 12, 23}) {
      const int first = 7 * w, last = w == 51 ? 364 : first + 6;
      double sum = 0;
      for (int d = first; d <= last; ++d) sum += (d - 200 + h) * 0.1;
      EXPECT_NEAR(grid.GetValue(unsigned(w), unsigned(h)), sum / (last - first + 1), 1e-4) << w << " " << h;
    }
  // The closing row and column repeat their neighbours.
  EXPECT_EQ(grid.GetValue(52, 5), grid.GetValue(51, 5));
  EXPECT_EQ(grid.GetValue(7, 24), grid.GetValue(7, 23));
  EXPECT_EQ(grid.GetValue(52, 24), grid.GetValue(52, 23));
  // Outside the grid: 0, and nothing stored.
  EXPECT_EQ(grid.GetValue(53, 0), 0.0f);
  EXPECT_EQ(grid.SetValue(0, 25, 1.0f), 0);
}

TEST(WeeklyGrid, LargestAndSmallestStatistics) {
  LocationData record = DayNumberYear();
  GridDataClass grid;
  // A week wholly below zero keeps its true (negative) maximum.
  BuildWeeklyGrid(grid, record, 1, false);
  EXPECT_NEAR(grid.GetValue(0, 0), (6 - 200) * 0.1, 1e-4);
  BuildWeeklyGrid(grid, record, 2, false);
  EXPECT_NEAR(grid.GetValue(0, 0), -200 * 0.1, 1e-4);
  EXPECT_NEAR(grid.contourFirst, -20.0f + 0.0f, 1e-4);  // the smallest weekly value
  BuildWeeklyGrid(grid, record, 3, false);
  EXPECT_NEAR(grid.contourFirst, 3.0f / 7.0f, 1e-5);  // week 0: days 4 to 6 at 1 %
  EXPECT_EQ(grid.contourLast, 100.0f);
  EXPECT_EQ(grid.units, QString("%"));
}

TEST(WeeklyGrid, AveragedTrendRunsOverFiveColumnsInPlace) {
  const LocationData record = DayNumberYear();
  GridDataClass raw, smooth;
  BuildWeeklyGrid(raw, record, 0, false);
  BuildWeeklyGrid(smooth, record, 0, true);
  const float c0 = (raw.GetValue(0, 3) + raw.GetValue(1, 3) + raw.GetValue(2, 3)) / 3.0f;
  EXPECT_NEAR(smooth.GetValue(0, 3), c0, 1e-4);
  const float c1 = (smooth.GetValue(0, 3) + raw.GetValue(1, 3) + raw.GetValue(2, 3) + raw.GetValue(3, 3)) / 4.0f;
  EXPECT_NEAR(smooth.GetValue(1, 3), c1, 1e-4);
  const float c52 = (smooth.GetValue(50, 3) + smooth.GetValue(51, 3) + raw.GetValue(52, 3)) / 3.0f;
  EXPECT_NEAR(smooth.GetValue(52, 3), c52, 1e-4);
}

TEST(WeeklyGrid, ColourRamps) {
  struct Case {
    int statistic;
    float share;
    int r, g, b;
  };
  const float red = 255.0f / (255.0f * 2.1f) + 1e-4f;
  for (const Case& c : {Case{0, 0.0f, 0, 0, 255}, Case{0, 1.0f, 255, 255, 0}, Case{4, 0.96f, 255, 255, 0},
                        Case{0, red, 255, 0, 0}, Case{3, 0.5f, 0, 191, 0}, Case{3, 1.0f, 0, 196, 186},
                        Case{6, 0.5f, 140, 140, 140}, Case{6, 1.0f, 255, 255, 255}, Case{7, 0.5f, 0, 127, 127},
                        Case{7, 1.2f, 0, 255, 255}, Case{8, 0.25f, 255, 0, 0}, Case{0, -0.5f, 0, 0, 255}}) {
    const TColor colour = WeeklyValueColour(c.statistic, c.share);
    EXPECT_EQ(int(colour & 0xFF), c.r) << c.statistic << " " << c.share;
    EXPECT_EQ(int((colour >> 8) & 0xFF), c.g) << c.statistic << " " << c.share;
    EXPECT_EQ(int((colour >> 16) & 0xFF), c.b) << c.statistic << " " << c.share;
  }
}

TEST(WeeklyGrid, ContourSegmentsAndTheSaddleRule) {
  GridDataClass grid;
  grid.InitGrid(2, 2);
  auto corners = [&](float a, float b, float c, float d) {
    grid.SetValue(0, 0, a), grid.SetValue(1, 0, b), grid.SetValue(0, 1, c), grid.SetValue(1, 1, d);
  };
  float seg[2][2][2];
  // Code 1: only (0, 0) above 5; the segment cuts the bottom and left edges.
  corners(10, 0, 0, 0);
  ASSERT_EQ(grid.ContourSegments(1, 0, 0, 5.0f, seg), 1);
  EXPECT_FLOAT_EQ(seg[0][0][0], 0.5f);
  EXPECT_FLOAT_EQ(seg[0][0][1], 0.0f);
  EXPECT_FLOAT_EQ(seg[0][1][0], 0.0f);
  EXPECT_FLOAT_EQ(seg[0][1][1], 0.5f);
  // Saddles 6 and 9: two segments, cutting off (1, 0) and (0, 1).
  for (int code : {6, 9}) {
    if (code == 6) corners(0, 10, 10, 0); else corners(10, 0, 0, 10);
    ASSERT_EQ(grid.ContourSegments(code, 0, 0, 5.0f, seg), 2);
    // First segment: bottom edge to right edge (around corner (1, 0)).
    EXPECT_FLOAT_EQ(seg[0][0][1], 0.0f);
    EXPECT_FLOAT_EQ(seg[0][1][0], 1.0f);
    // Second: left edge to top edge (around corner (0, 1)).
    EXPECT_FLOAT_EQ(seg[1][0][0], 0.0f);
    EXPECT_FLOAT_EQ(seg[1][1][1], 1.0f);
  }
  EXPECT_EQ(grid.ContourSegments(0, 0, 0, 5.0f, seg), 0);
  EXPECT_EQ(grid.ContourSegments(15, 0, 0, 5.0f, seg), 0);
}


// Painter's order: every cell once, and along the outer axis the cells
// never come nearer the eye and then go away again (far first).
TEST(WeeklyGrid, ShadedSurfaceIsDrawnFarCellsFirst) {
  const Vector3D target{26, 12, 10};
  for (const Vector3D& eye : {Vector3D{200, 20, 50}, Vector3D{-200, 20, 50}, Vector3D{30, 150, 50}, Vector3D{30, -150, 50},
                              Vector3D{-120, -100, 50}}) {
    const auto order = ShadedCellOrder(eye, target, 53, 25);
    ASSERT_EQ(order.size(), 52u * 24u);
    std::vector<int> seen(53 * 25, 0);
    double last = 1e30;
    const bool columnsOuter = std::fabs(eye.x - target.x) > std::fabs(eye.y - target.y);
    for (std::size_t k = 0; k < order.size(); ++k) {
      const auto [c, r] = order[k];
      ASSERT_TRUE(c >= 1 && c <= 52 && r >= 1 && r <= 24);
      ++seen[std::size_t(c + 53 * r)];
      // Distance along the outer axis from the eye, at each outer step.
      const double along = columnsOuter ? std::fabs(eye.x - (c - 0.5)) : std::fabs(eye.y - (r - 0.5));
      if (k % (columnsOuter ? 24 : 52) == 0) {
        EXPECT_LE(along, last + 1e-9) << eye.x << " " << eye.y << " at " << k;
        last = along;
      }
    }
    for (int c = 1; c <= 52; ++c)
      for (int r = 1; r <= 24; ++r) EXPECT_EQ(seen[std::size_t(c + 53 * r)], 1);
  }
}

}  // namespace
