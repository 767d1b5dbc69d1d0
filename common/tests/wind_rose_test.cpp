/*
 * Checks how WindRose sorts a year of hourly climate records into a table of direction by speed
 * class, and what its cells then hold. The tests fill a climate, choose months, hours and a kind
 * on a rose, call Calculate, and read shares, values and maximum. Passing null instead of a
 * climate puts each selected hour in cell [0][0], which turns the rose into a counter for its
 * spans. Names, colours and presets are checked without a calculation.
 */
#include "common/wind_rose.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/location_data.h"

namespace {

// Resets every hour to HourRecord{}, so a test sets only the slots it needs. The caller owns the
// climate.
std::unique_ptr<LocationData> Climate() {
  auto c = std::make_unique<LocationData>();
  for (auto& day : c->hourly)
    for (auto& hour : day) hour = HourRecord{};
  return c;
}

float Sum(const float (&t)[WindRose::kDirections][WindRose::kSpeedClasses]) {
  float s = 0.0f;
  for (const auto& row : t)
    for (float v : row) s += v;
  return s;
}

TEST(WindRose, WithoutAClimateEveryHourIsOneNorthernCalmCell) {
  WindRose rose;
  EXPECT_EQ(rose.Calculate(nullptr), 1);
  EXPECT_FLOAT_EQ(rose.shares[0][0], 1.0f);
  EXPECT_FLOAT_EQ(rose.values[0][0], 8760.0f);
  EXPECT_FLOAT_EQ(rose.maximum, 8760.0f);
  EXPECT_FLOAT_EQ(Sum(rose.shares), 1.0f);
}

TEST(WindRose, MonthAndHourSpansWrap) {
  struct Case {
    int monthStart, monthEnd, hourStart, hourEnd;
    float hours;
  };
  // Both ends of a span count, and an end before its start runs on past the year's end or
  // midnight: months 11 to 1 are 31 + 31 + 28 = 90 days, hours 22 to 5 are 2 + 6 = 8.
  for (const Case& c : {Case{11, 1, 0, 23, 90 * 24.0f},  // December to February
                        Case{0, 11, 22, 5, 365 * 8.0f},   // 22:00 to 05:59
                        Case{1, 1, 0, 23, 28 * 24.0f},    // day 31 is in February
                        Case{0, 0, 12, 12, 31.0f}}) {
    WindRose rose;
    rose.monthStart = c.monthStart;
    rose.monthEnd = c.monthEnd;
    rose.hourStart = c.hourStart;
    rose.hourEnd = c.hourEnd;
    rose.Calculate(nullptr);
    EXPECT_FLOAT_EQ(rose.maximum, c.hours) << c.monthStart << ".." << c.monthEnd << " " << c.hourStart;
  }
}

TEST(WindRose, SpeedClassesAreFiveKilometresWide) {
  struct Case {
    int tenths, cls;
  };
  // Speeds are in tenths of km/h, so a class spans 50: 449 falls in 8 and 450 in 9, which also
  // takes 2000. A negative speed lands in 0.
  for (const Case& c : {Case{0, 0}, Case{49, 0}, Case{50, 1}, Case{449, 8}, Case{450, 9}, Case{2000, 9},
                        Case{-30, 0}}) {
    EXPECT_EQ(WindRose::SpeedClass(c.tenths), c.cls) << c.tenths;
  }
}

TEST(WindRose, CalmHoursAreLeftOutAndStatisticsFollowTheKind) {
  auto c = Climate();
  // January: 12 hours a day from the east at 12 km/h, the rest calm.
  for (int d = 0; d < 31; ++d)
    for (int h = 0; h < 24; ++h) {
      HourRecord& r = c->hourly[d][h];
      // Direction 255 marks a calm hour, which is dropped although its speed slot says 120.
      r.slot[kSlotWindDirection] = h < 12 ? 4 : 255;
      r.slot[kSlotWindSpeed] = 120;
      r.slot[kSlotTemperature] = int16_t(100 + 10 * (d % 3));  // 10, 11, 12 degC
      r.slot[kSlotHumidity] = int16_t(50 + d);
      r.slot[kSlotRainfall] = d == 5 ? 4 : 0;  // 0.4 mm once
    }
  for (int d = 31; d < kClimateDays; ++d)
    for (auto& r : c->hourly[d]) r.slot[kSlotWindDirection] = 255;
  WindRose rose;
  rose.Calculate(c.get());
  EXPECT_FLOAT_EQ(rose.values[4][2], 31 * 12.0f);
  EXPECT_FLOAT_EQ(rose.shares[4][2], 1.0f);
  rose.kind = WindRose::kAverageTemperature;
  rose.Calculate(c.get());
  // Of days 0 to 30, 11 have d % 3 == 0 and 10 each have 1 and 2, hence 340 / 31, about 10.97.
  EXPECT_NEAR(rose.values[4][2], (11 * 10.0f + 10 * 11.0f + 10 * 12.0f) / 31.0f, 1e-3f);
  rose.kind = WindRose::kMinimumHumidity;
  rose.Calculate(c.get());
  EXPECT_FLOAT_EQ(rose.values[4][2], 50.0f);
  EXPECT_FLOAT_EQ(rose.values[0][0], 0.0f);  // no hour fell in it
  rose.kind = WindRose::kMaximumTemperature;
  rose.Calculate(c.get());
  EXPECT_FLOAT_EQ(rose.values[4][2], 12.0f);
  rose.kind = WindRose::kAverageRainfall;
  rose.Calculate(c.get());
  EXPECT_FLOAT_EQ(rose.maximum, 1.0f);  // a mean of 0.4/372 mm rounds to 0, raised to 1
}

TEST(WindRose, HighestKindsStartFromTheCellsFirstHour) {
  // A frosty cell: every hour from the south at 20 km/h between -12 and
  // -5 degrees, 60 to 80 %, no rain. Its highest temperature is -5, not 0.
  auto c = Climate();
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < 24; ++h) {
      HourRecord& r = c->hourly[d][h];
      r.slot[kSlotWindDirection] = 8;
      r.slot[kSlotWindSpeed] = 200;
      // With every reading below zero, a maximum that began at 0 would stay there and miss the -50
      // tenths that h % 8 == 7 gives.
      r.slot[kSlotTemperature] = int16_t(-120 + 10 * (h % 8));  // -12 .. -5
      r.slot[kSlotHumidity] = int16_t(60 + h % 21);
    }
  struct Case {
    int kind;
    float want;
  };
  for (const Case& k : {Case{WindRose::kMaximumTemperature, -5.0f}, Case{WindRose::kMinimumTemperature, -12.0f},
                        Case{WindRose::kMaximumHumidity, 80.0f}, Case{WindRose::kMinimumHumidity, 60.0f},
                        Case{WindRose::kPeakRainfall, 0.0f}}) {
    WindRose rose;
    rose.kind = k.kind;
    rose.Calculate(c.get());
    EXPECT_FLOAT_EQ(rose.values[8][4], k.want) << WindRose::GetKindName(k.kind);
  }
}

TEST(WindRose, EmptyCellsHoldZeroOrTheKindsStartValue) {
  auto c = Climate();
  // The speed is left as reset, so the hours land in cell [4][0]. 150 tenths of a degree and 15 %
  // both read as 15, so one expected value serves each kind below.
  for (auto& day : c->hourly)
    for (auto& r : day) r.slot[kSlotWindDirection] = 4, r.slot[kSlotTemperature] = 150, r.slot[kSlotHumidity] = 15;
  struct Case {
    int kind;
    WindRose::EmptyCells empty;
    float empties;
  };
  for (const Case& k : {Case{WindRose::kMinimumTemperature, WindRose::EmptyCells::kZero, 0.0f},
                        Case{WindRose::kMinimumTemperature, WindRose::EmptyCells::kStartValue, 10001.0f},
                        Case{WindRose::kMinimumHumidity, WindRose::EmptyCells::kStartValue, 10001.0f},
                        Case{WindRose::kMaximumTemperature, WindRose::EmptyCells::kStartValue, 0.0f},
                        Case{WindRose::kAverageTemperature, WindRose::EmptyCells::kStartValue, 0.0f}}) {
    WindRose rose;
    rose.kind = k.kind;
    int days = 0;
    // The callback has to come once per day and in order: a skipped or repeated day breaks the
    // match with days++.
    rose.Calculate(c.get(), k.empty, [&](int day) { EXPECT_EQ(day, days++); });
    EXPECT_EQ(days, kClimateDays);
    // Cell [0][3] gets no hour, so kStartValue shows what the kind began with: 10001 for a
    // minimum, 0 for the maximum and average kinds.
    EXPECT_FLOAT_EQ(rose.values[0][3], k.empties);
    EXPECT_FLOAT_EQ(rose.shares[0][3], 0.0f);
    EXPECT_FLOAT_EQ(rose.values[4][0], 15.0f);
    EXPECT_FLOAT_EQ(rose.maximum, 15.0f);  // empty cells never make the maximum
  }
}

TEST(WindRose, KindNamesUnitsAndColourScales) {
  EXPECT_STREQ(WindRose::GetKindName(0), "Wind Frequency (Hrs)");
  EXPECT_STREQ(WindRose::GetKindName(8), "Peak Rainfall (mm)");
  EXPECT_STREQ(WindRose::GetKindName(9), "[Error]");
  EXPECT_STREQ(WindRose::GetKindUnit(5), "%");
  struct Case {
    RoseColour got, want;
  };
  // A huge rainfall has to stop at 255 in its channels, while 0.2 gives 0.2 * 255 = 51.
  for (const Case& c : {Case{WindRose::FrequencyColour(0.5f), {96, 96, 160}},
                        Case{WindRose::FrequencyColour(1.0f), {192, 192, 255}},
                        Case{WindRose::TemperatureColour(22.5f), {255, 0, 0}},
                        Case{WindRose::TemperatureColour(45.0f), {255, 255, 0}},
                        Case{WindRose::TemperatureColour(-10.0f), {0, 0, 127}},
                        Case{WindRose::HumidityColour(100.0f), {0, 196, 186}},
                        Case{WindRose::RainColour(0.2f), {0, 51, 51}},
                        Case{WindRose::RainColour(1e30f), {0, 255, 255}}}) {
    EXPECT_EQ(c.got.red, c.want.red);
    EXPECT_EQ(c.got.green, c.want.green);
    EXPECT_EQ(c.got.blue, c.want.blue);
  }
}

}  // namespace

namespace {

TEST(WindRosePresets, SeasonsFollowTheHemisphereAndNightWrapsMidnight) {
  int32_t a = -1, b = -1;
  // The flag shifts a season by half a year: preset 1 is months 5 to 7 with false and 11 to 1 with
  // true, where preset 3 takes 5 to 7.
  ASSERT_TRUE(WindRose::MonthPreset(1, false, a, b));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 7);
  ASSERT_TRUE(WindRose::MonthPreset(1, true, a, b));
  EXPECT_EQ(a, 11);
  EXPECT_EQ(b, 1);
  ASSERT_TRUE(WindRose::MonthPreset(3, true, a, b));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 7);
  ASSERT_TRUE(WindRose::MonthPreset(0, true, a, b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 11);
  // A known value in a shows that a refused preset leaves it alone.
  a = 3;
  EXPECT_FALSE(WindRose::MonthPreset(5, true, a, b));  // "[Custom]" keeps the span
  EXPECT_EQ(a, 3);
  ASSERT_TRUE(WindRose::HourPreset(5, a, b));
  EXPECT_EQ(a, 22);
  EXPECT_EQ(b, 5);
  float lo[3] = {0, 0, 0}, hi[3] = {10000, 6000, 3000};
  // Each horizontal axis grows by its own size on both sides, 0..10000 becoming -10000..20000,
  // while the upper height stays 3000.
  WindRose::WidenExtents(lo, hi);
  EXPECT_EQ(lo[0], -10000.0f);
  EXPECT_EQ(hi[0], 20000.0f);
  EXPECT_EQ(lo[1], -6000.0f);
  EXPECT_EQ(hi[1], 12000.0f);
  EXPECT_EQ(hi[2], 3000.0f);
}

}  // namespace
