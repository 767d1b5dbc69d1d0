// Fixed-format files opened as a user opens them (detection, the import
// dialog with its preset and its hour box, the import): with the hour
// column not read, each line is one hour from 1 January 00:00 whether or not
// the file starts with a header line; a file that stops before 31 December
// is read and its last reading fills the rest of the year, which the user
// is told. Every expected value is worked out by hand from the file's own
// lines written below.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QTableWidget>

#include <functional>
#include <string>
#include <vector>

#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/ui/weather_open.h"

namespace {

using weather_test::FixedLine;
using weather_test::ModalAnswers;

// NatHERS lines: month 0..1, day 2..3, temperature 4..7 (0.1 C), moisture
// 8..10 (0.1 g/kg), wind 11..13 (0.1 m/s), cloud 14 (octas), diffuse
// 15..17 and direct 18..21 (Wh). The header names the site at 22..36.
const char* const kNatHersHeader = "  17 NatHERS climate  SYDNEY AIRPORT  -33.95 151.17";
const char* const kNatHersFirst = "0101 2541220353  0   0";    // 1 January 00:00
const char* const kNatHersSecond = "0101 2481210322  0   0";   // 1 January 01:00
const char* const kNatHersLast = "1231 1830950428  0   0";     // 31 December 23:00
const char* const kNatHersMayLast = "0502 1521010251  0   0";  // 2 May 23:00

// NatHERS lines from the first two to 31 December 23:00 (or to `days`
// days), the hours between them with their own plain values.
std::string NatHersYear(bool header, int days = 365, const char* last = kNatHersLast) {
  std::string text = header ? std::string(kNatHersHeader) + "\n" : std::string();
  text += std::string(kNatHersFirst) + "\n" + kNatHersSecond + "\n";
  for (int n = 2; n < days * 24 - 1; ++n) {
    int month, dom;
    weather_test::MonthDay(n / 24, month, dom);
    FixedLine line(22);
    line.Put(0, 2, month, true).Put(2, 2, dom, true).Put(4, 4, 100 + n % 24 * 5).Put(8, 3, 70, true);
    line.Put(11, 3, 20, true).Put(14, 1, 4).Put(15, 3, 0).Put(18, 4, 0);
    text += line.Text() + "\n";
  }
  return text + last + "\n";
}

// TMY2 lines (as the published layout places them, columns from 0): month
// 3..4, day 5..6, hour 7..8 (1..24), global 17, direct 23, diffuse 29 (Wh),
// cloud 59..60 (tenths), dry bulb 67..70 (0.1 C), humidity 79..81 (%),
// direction 90..92 (degrees), wind 95..97 (0.1 m/s), rain 123..125.
const char* const kTmy2Header = " 14739 BOSTON                 MA  -5 N 42 22 W  71  1     5";
const char* const kTmy2First =
    " 88010101        0000  0000  0000                          07      -031        078        270  046         "
    "                000                ";
const char* const kTmy2Last =
    " 88123124        0000  0000  0000                          10      0012        091        045  021         "
    "                000                ";

std::string Tmy2Year(bool header) {
  std::string text = header ? std::string(kTmy2Header) + "\n" : std::string();
  text += std::string(kTmy2First) + "\n";
  for (int n = 1; n < 8759; ++n) {
    int month, dom;
    weather_test::MonthDay(n / 24, month, dom);
    FixedLine line(142);
    line.Put(1, 2, 88, true).Put(3, 2, month, true).Put(5, 2, dom, true).Put(7, 2, n % 24 + 1, true);
    line.Put(17, 4, 0, true).Put(23, 4, 0, true).Put(29, 4, 0, true).Put(59, 2, 5, true);
    line.Put(67, 4, 50 + n % 24, true).Put(79, 3, 60, true).Put(90, 3, 180, true).Put(95, 3, 30, true);
    line.Put(123, 3, 0, true);
    text += line.Text() + "\n";
  }
  return text + kTmy2Last + "\n";
}

struct Opened {
  int result = 0;
  std::vector<QString> titles, presets, notes;
  QString hourUnits;  // the hour row's units cell as the dialog showed it
};

// Opens the file through detection and the import dialog; `untickHour`
// clears the dialog's "Hour of the Day" box before "Import File".
Opened Open(WeatherDataClass& weather, const std::string& name, const std::string& text, bool untickHour) {
  Opened o;
  ModalAnswers answers([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      o.notes.push_back(box->text());
      weather_test::Accept(modal);
      return;
    }
    if (auto* combo = modal->findChild<QComboBox*>()) o.presets.push_back(combo->currentText());
    if (auto* grid = modal->findChild<QTableWidget*>("GridData")) {
      if (untickHour) {
        grid->item(kComponentHour, 0)->setCheckState(Qt::Unchecked);
        QApplication::processEvents();  // the dialog shows the change when it is back
      }
      o.hourUnits = grid->item(kComponentHour, 1)->text();
    }
    static_cast<QDialog*>(modal)->accept();
  });
  o.result = OpenWeatherFileWithDialogs(nullptr, weather, QString::fromStdString(weather_test::WriteTemp(name, text)),
                                        kOpenDetect);
  o.titles = answers.titles;
  return o;
}

const HourRecord& At(const WeatherDataClass& w, int day, int hour) {
  return w.record.hourly[day][hour];
}

// Opens the year with its header line and without it: each time the dialog
// shows `preset` with the hour in the "Zero" state (after the hour box is
// cleared when `untickHour`), the file is read without a note (named after
// `site` when the header is there), and `check` looks at the hours.
void OpenBothForms(const std::string& name, const std::function<std::string(bool)>& year, bool untickHour,
                   const char* preset, const char* site, const std::function<void(const WeatherDataClass&)>& check) {
  for (bool header : {true, false}) {
    SCOPED_TRACE(header ? "with the header line" : "without it");
    WeatherDataClass weather;
    const Opened o = Open(weather, name + (header ? ".txt" : "-bare.txt"), year(header), untickHour);
    ASSERT_EQ(o.result, 1);
    ASSERT_EQ(o.presets.size(), 1u);
    EXPECT_EQ(o.presets[0], preset);
    EXPECT_EQ(o.hourUnits, "Zero");
    EXPECT_TRUE(o.notes.empty()) << o.notes.front().toStdString();
    if (header) {
      EXPECT_EQ(weather.Name(), site);
    }
    check(weather);
  }
}

// A NatHERS file, with its header line and without: the preset reads no
// hour, so each line is the next hour from 1 January 00:00.
TEST(FixedFormatHours, NatHersLinesAreTheirOwnHoursWithAndWithoutTheHeader) {
  OpenBothForms(
      "sydney", [](bool header) { return NatHersYear(header); }, false, "NatHERS Climate Data", "SYDNEY AIRPORT",
      [](const WeatherDataClass& weather) {
        // "0101 2541220353  0   0": 25.4 C; 12.2 g/kg, of the 20.6 g/kg that
        // saturates air at 25.4 C (3.248 kPa of vapour at 101.325 kPa,
        // 0.622 x 3.248 / (101.325 - 3.248)) is 59 %; 3.5 m/s = 12.6 km/h; 3
        // octas = 37.5 %; no wind direction column: calm.
        const HourRecord& first = At(weather, 0, 0);
        EXPECT_EQ(first.slot[kSlotTemperature], 254);
        EXPECT_NEAR(first.slot[kSlotHumidity], 59, 1);
        EXPECT_EQ(first.slot[kSlotWindSpeed], 126);
        EXPECT_EQ(first.slot[kSlotWindDirection], kCalmSector);
        EXPECT_EQ(first.slot[kSlotCloud], 37);
        // "0101 2481210322  0   0": 24.8 C, 3.2 m/s = 11.52 km/h, 2 octas = 25 %.
        const HourRecord& second = At(weather, 0, 1);
        EXPECT_EQ(second.slot[kSlotTemperature], 248);
        EXPECT_EQ(second.slot[kSlotWindSpeed], 115);
        EXPECT_EQ(second.slot[kSlotCloud], 25);
        // "1231 1830950428  0   0": 18.3 C; 9.5 of 13.19 g/kg (2.1035 kPa) is
        // 72 %; 4.2 m/s = 15.12 km/h; 8 octas = 100 %.
        const HourRecord& last = At(weather, 364, 23);
        EXPECT_EQ(last.slot[kSlotTemperature], 183);
        EXPECT_NEAR(last.slot[kSlotHumidity], 72, 1);
        EXPECT_EQ(last.slot[kSlotWindSpeed], 151);
        EXPECT_EQ(last.slot[kSlotCloud], 100);
        // The line before it, 31 December 22:00: 10.0 + 22 x 0.5 = 21.0 C.
        EXPECT_EQ(At(weather, 364, 22).slot[kSlotTemperature], 210);
      });
}

// A TMY2 file read with the "Hour of the Day" box cleared: the same, over
// all 8,760 records, with the file's header line and without it.
TEST(FixedFormatHours, Tmy2WithTheHourBoxClearedCountsItsLinesFromMidnight) {
  OpenBothForms("boston", Tmy2Year, true, "TMY2 Climate Data (TM2)", "BOSTON", [](const WeatherDataClass& weather) {
    // The first record: cloud 07 tenths = 70 %, -3.1 C, 78 %, 270 degrees
    // (sector 270 / 22.5 = 12, west), 4.6 m/s = 16.56 km/h.
    const HourRecord& first = At(weather, 0, 0);
    EXPECT_EQ(first.slot[kSlotTemperature], -31);
    EXPECT_EQ(first.slot[kSlotHumidity], 78);
    EXPECT_EQ(first.slot[kSlotWindSpeed], 165);
    EXPECT_EQ(first.slot[kSlotWindDirection], 12);
    EXPECT_EQ(first.slot[kSlotCloud], 70);
    // The record after it, 1 January 01:00: 5.1 C.
    EXPECT_EQ(At(weather, 0, 1).slot[kSlotTemperature], 51);
    // The last record: 10 tenths = 100 %, 1.2 C, 91 %, 45 degrees (sector
    // 45 / 22.5 = 2, north-east), 2.1 m/s = 7.56 km/h.
    const HourRecord& last = At(weather, 364, 23);
    EXPECT_EQ(last.slot[kSlotTemperature], 12);
    EXPECT_EQ(last.slot[kSlotHumidity], 91);
    EXPECT_EQ(last.slot[kSlotWindSpeed], 75);
    EXPECT_EQ(last.slot[kSlotWindDirection], 2);
    EXPECT_EQ(last.slot[kSlotCloud], 100);
    // The record of 31 December 22:00 holds its own hour: 5.0 + 2.2 = 7.2 C.
    EXPECT_EQ(At(weather, 364, 22).slot[kSlotTemperature], 72);
  });
}

// A NatHERS file that stops after 2 May 23:00 is read: that last reading
// fills every later hour to 31 December 23:00, the earlier hours keep their
// own lines, and a message says that the rest of the year was filled.
TEST(FixedFormatHours, AFileEndingBeforeDecemberIsFilledFromItsLastReadingAndSaysSo) {
  WeatherDataClass weather;
  const int days = 122;  // 1 January .. 2 May
  const Opened o = Open(weather, "sydney-to-may.txt", NatHersYear(true, days, kNatHersMayLast), false);
  ASSERT_EQ(o.result, 1) << (o.titles.empty() ? "" : o.titles.back().toStdString());
  ASSERT_EQ(o.notes.size(), 1u);
  EXPECT_EQ(o.titles.back(), "Skyvane: File Import.");
  EXPECT_EQ(o.notes[0].toStdString(),
            "The file ends before 31 December: its last reading, for 2 May 23:00 (day 122 of the year), fills "
            "every later hour of the year.");
  EXPECT_EQ(weather.Name(), "SYDNEY AIRPORT");
  // "0502 1521010251  0   0": 15.2 C; 10.1 of the 10.79 g/kg that saturate
  // air at 15.2 C (1.7275 kPa) is 93 %; 2.5 m/s = 9.0 km/h; 1 octa = 12.5 %.
  for (auto [day, hour] : {std::pair{121, 23}, std::pair{122, 0}, std::pair{200, 12}, std::pair{364, 23}}) {
    SCOPED_TRACE(std::to_string(day) + " " + std::to_string(hour));
    const HourRecord& h = At(weather, day, hour);
    EXPECT_EQ(h.slot[kSlotTemperature], 152);
    EXPECT_NEAR(h.slot[kSlotHumidity], 93, 1);
    EXPECT_EQ(h.slot[kSlotWindSpeed], 90);
    EXPECT_EQ(h.slot[kSlotCloud], 12);
  }
  // 2 May 22:00 is its own line: 10.0 + 22 x 0.5 = 21.0 C; 1 January 00:00
  // the first line.
  EXPECT_EQ(At(weather, 121, 22).slot[kSlotTemperature], 210);
  EXPECT_EQ(At(weather, 0, 0).slot[kSlotTemperature], 254);
}

}  // namespace
