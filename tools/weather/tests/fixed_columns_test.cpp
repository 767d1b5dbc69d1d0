// Reading fixed-column weather texts by the import format table.
#include <gtest/gtest.h>

#include "tools/weather/fixed_columns.h"
#include "tools/weather/tests/support/weather_test_support.h"

namespace {

using weather_test::FixedLine;

// A pattern of TMY2 values: temperature (0.1 C) 100 + hour, humidity 40 +
// day % 50, diffuse and direct by hour, wind 0.1 m/s, direction, rain.
int Tmy2Value(int d, int h, int field) {
  switch (field) {
    case 17: return h >= 8 && h <= 16 ? 500 : 0;  // global
    case 23: return h >= 8 && h <= 16 ? 600 : 0;  // direct
    case 29: return h >= 8 && h <= 16 ? 100 : 0;  // diffuse
    case 59: return 3;                             // cloud, tenths
    case 67: return 100 + h;                       // dry bulb, 0.1 C
    case 79: return 40 + d % 50;                   // RH %
    case 90: return 90;                            // direction
    case 95: return 25;                            // wind, 0.1 m/s
    case 123: return h == 12 ? 15 : 0;             // rain, 0.01 ... of the preset's multiplier
    default: return 0;
  }
}

struct Import {
  HourlyTable hours;
  ImportedSite site;
  ImportResult result;
};

Import Read(const ImportFormatTable& format, const std::string& text) {
  Import i;
  i.hours.values.fill(7);
  i.result = ReadFixedColumns(format, text, ImportSite{}, i.hours, i.site);
  return i;
}

TEST(FixedColumns, Tmy2YearWithHeader) {
  ImportFormatTable format;
  format.ApplyPreset(kPresetTmy2);
  format.detectedFormat = kPresetTmy2;
  const Import i = Read(format, weather_test::Tmy2Year(Tmy2Value));
  ASSERT_TRUE(i.result.ok) << i.result.message;
  EXPECT_EQ(i.site.name, "BOSTON");
  EXPECT_EQ(i.site.place, "MA");
  EXPECT_NEAR(i.site.latitude, 42.0f + 22.0f / 60.0f, 1e-4);
  EXPECT_NEAR(i.site.longitude, -(71.0f + 1.0f / 60.0f), 1e-4);  // three-digit degrees field
  EXPECT_EQ(i.site.meridian, -75.0f);
  EXPECT_EQ(i.site.altitude, 5.0f);
  for (int d : {0, 100, 364})
    for (int h : {0, 12, 23}) {
      EXPECT_EQ(i.hours.at(d, h, kSlotTemperature), 100 + h) << d << " " << h;
      EXPECT_EQ(i.hours.at(d, h, kSlotHumidity), 40 + d % 50);
      EXPECT_EQ(i.hours.at(d, h, kSlotWindSpeed), 90);  // 2.5 m/s = 9.0 km/h
      EXPECT_EQ(i.hours.at(d, h, kSlotWindDirection), 4);
      EXPECT_EQ(i.hours.at(d, h, kSlotDirect), h >= 8 && h <= 16 ? 600 : 0);
      EXPECT_EQ(i.hours.at(d, h, kSlotDiffuse), h >= 8 && h <= 16 ? 100 : 0);
      EXPECT_EQ(i.hours.at(d, h, kSlotCloud), 30);
      EXPECT_EQ(i.hours.at(d, h, kSlotRain), h == 12 ? 1 : 0);
    }
}

// A year in a small custom layout: month 0..1, day 3..4, hour 6..7 (1..24),
// temperature 9..12 in Kelvin, then whatever the caller adds.
std::string CustomYear(int stepHours, const std::function<void(FixedLine&, int, int)>& extra = nullptr,
                       int days = 365) {
  std::string text = "heading line of the file\n";
  for (int d = 0; d < days; ++d) {
    int month, dom;
    weather_test::MonthDay(d, month, dom);
    for (int h = 0; h < 24; h += stepHours) {
      FixedLine line(30);
      line.Put(0, 2, month).Put(3, 2, dom).Put(6, 2, h + 1).Put(9, 4, 283 + h);
      if (extra) extra(line, d, h);
      text += line.Text() + "\n";
    }
  }
  return text;
}

ImportFormatTable CustomFormat() {
  ImportFormatTable f;
  for (ImportComponent& c : f.components) c = {0, kStateZero, 0, 0, 1.0f};
  f.components[kComponentMonth] = {2, kStateRead, 0, 2, 1.0f};
  f.components[kComponentDay] = {2, kStateRead, 3, 2, 1.0f};
  f.components[kComponentHour] = {2, kStateRead, 6, 2, 1.0f};
  f.components[kComponentTemperature] = {12, kStateRead, 9, 4, 1.0f};
  return f;
}

TEST(FixedColumns, ThreeHourlyReadingsHoldForThreeHours) {
  const Import i = Read(CustomFormat(), CustomYear(3));
  ASSERT_TRUE(i.result.ok) << i.result.message;
  EXPECT_EQ(i.hours.at(0, 0, kSlotTemperature), 100);
  EXPECT_EQ(i.hours.at(0, 1, kSlotTemperature), 100);
  EXPECT_EQ(i.hours.at(0, 2, kSlotTemperature), 100);
  EXPECT_EQ(i.hours.at(0, 3, kSlotTemperature), 130);
  EXPECT_EQ(i.hours.at(364, 23, kSlotTemperature), 310);
  EXPECT_EQ(i.hours.at(200, 22, kSlotTemperature), 310);
}

TEST(FixedColumns, ZeroAndIgnoreStates) {
  ImportFormatTable f = CustomFormat();
  f.components[kComponentHumidity].state = kStateIgnore;
  f.components[kComponentWindDirection] = {50, kStateRead, 14, 3, 1.0f};
  // The global column read without a direct column gives the direct beam;
  // with a direct column it changes nothing.
  f.components[kComponentGlobal] = {60, kStateRead, 18, 4, 1.0f};
  const Import i = Read(f, CustomYear(1, [](FixedLine& l, int, int h) {
                          l.Put(14, 3, 180).Put(18, 4, h == 12 ? 700 : 0);
                        }));
  ASSERT_TRUE(i.result.ok) << i.result.message;
  EXPECT_EQ(i.hours.at(5, 5, kSlotHumidity), 7);  // ignored: kept
  EXPECT_EQ(i.hours.at(5, 5, kSlotRain), 0);      // zero
  EXPECT_EQ(i.hours.at(5, 5, kSlotWindDirection), kCalmSector);  // wind speed in the zero state
  EXPECT_GT(i.hours.at(172, 12, kSlotDirect), 700);  // beam normal from the horizontal beam
  f.components[kComponentDirect] = {60, kStateRead, 23, 4, 1.0f};
  const Import j = Read(f, CustomYear(1, [](FixedLine& l, int, int h) {
                          l.Put(18, 4, h == 12 ? 700 : 0).Put(23, 4, 321);
                        }));
  ASSERT_TRUE(j.result.ok) << j.result.message;
  EXPECT_EQ(j.hours.at(172, 12, kSlotDirect), 321);
}

TEST(FixedColumns, HourInZeroStateCountsLines) {
  ImportFormatTable f = CustomFormat();
  f.components[kComponentHour] = {2, kStateZero, 0, 0, 1.0f};
  f.components[kComponentMonth].state = kStateZero;
  f.components[kComponentDay].state = kStateZero;
  std::string text;
  for (int n = 0; n < 8760; ++n) text += FixedLine(30).Put(9, 4, 273 + n % 24 + (n / 24) % 10).Text() + "\n";
  const Import i = Read(f, text);
  ASSERT_TRUE(i.result.ok) << i.result.message;
  EXPECT_EQ(i.hours.at(0, 0, kSlotTemperature), 0);
  EXPECT_EQ(i.hours.at(0, 5, kSlotTemperature), 50);
  EXPECT_EQ(i.hours.at(3, 2, kSlotTemperature), 50);
  EXPECT_EQ(i.hours.at(364, 23, kSlotTemperature), (23 + 364 % 10) * 10);
}

TEST(FixedColumns, HumidityKinds) {
  ImportFormatTable f = CustomFormat();
  f.components[kComponentHumidity] = {10, kStateRead, 14, 4, 1.0f};
  for (int kind : {kDewPoint, kWetBulb}) {
    f.humidityKind = kind;
    // 20 C (293 K at hour 10) with a dew point / wet bulb of 10 C.
    const Import i = Read(f, CustomYear(1, [](FixedLine& l, int, int h) { l.Put(9, 4, 293).Put(14, 4, h >= 0 ? 10 : 0); }));
    ASSERT_TRUE(i.result.ok) << i.result.message;
    EXPECT_NEAR(i.hours.at(10, 10, kSlotHumidity), kind == kDewPoint ? 52 : 24, 2) << kind;
  }
}

TEST(FixedColumns, BadFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::string text;
    const char* words;
  };
  const std::string year = CustomYear(1);
  std::string february;
  for (int h = 0; h < 30; ++h) february += FixedLine(30).Put(0, 2, 2).Put(3, 2, 1).Put(6, 2, h % 24 + 1).Text() + "\n";
  const Case cases[] = {
      {"empty", "", "1 January"},
      {"no start line", february, "1 January"},
      {"not a number", CustomYear(1, [](FixedLine& l, int d, int h) { if (d == 40 && h == 3) l.Put(9, 4, "2x3"); }),
       "not a number"},
      {"short line", year.substr(0, year.find('\n', year.size() / 3) + 1) + " 5  1  1\n" +
                         year.substr(year.find('\n', year.size() / 3) + 1),
       "too short"},
      {"out of range", CustomYear(1, [](FixedLine& l, int d, int) { if (d == 9) l.Put(9, 4, 9999); }),
       "out of range"},
  };
  for (const Case& c : cases) {
    const Import i = Read(CustomFormat(), c.text);
    EXPECT_FALSE(i.result.ok) << c.what;
    EXPECT_NE(i.result.message.find(c.words), std::string::npos) << c.what << ": " << i.result.message;
  }
}

TEST(FixedColumns, ShortLastDayHoldsTheLastLine) {
  // The year ends at 21 h of 31 December: the last line holds to midnight,
  // as every line holds to the next, and there is nothing to tell.
  const Import i = Read(CustomFormat(), CustomYear(3));
  ASSERT_TRUE(i.result.ok);
  EXPECT_EQ(i.hours.at(364, 23, kSlotTemperature), i.hours.at(364, 21, kSlotTemperature));
  EXPECT_EQ(i.result.message, "");
}

TEST(FixedColumns, AYearThatStopsEarlyHoldsItsLastLineAndSaysSo) {
  // Forty days, 1 January to 9 February: the last line, 23 h of 9 February,
  // is 283 + 23 = 306 K, 33.0 C, and fills every later hour of the year.
  const Import i = Read(CustomFormat(), CustomYear(1, nullptr, 40));
  ASSERT_TRUE(i.result.ok) << i.result.message;
  EXPECT_EQ(i.result.linesRead, 40 * 24);
  EXPECT_EQ(i.hours.at(39, 22, kSlotTemperature), 320);
  for (int d : {39, 40, 200, 364}) EXPECT_EQ(i.hours.at(d, 23, kSlotTemperature), 330) << d;
  EXPECT_EQ(i.hours.at(40, 0, kSlotTemperature), 330);
  EXPECT_EQ(i.result.message,
            "The file ends before 31 December: its last reading, for 9 February 23:00 (day 40 of the year), fills "
            "every later hour of the year.");
}

}  // namespace
