// Station observation files ("STN_NUM" heading, readings at irregular
// hours) opened in the real window as File > Open detects them: the hours
// between readings blended by hand below, a night across midnight, two
// missing days, a calm reading; and the files refused with the program's
// own message (a reading out of range, no readings at all) leaving the
// open year as it was, while a last line cut short is passed over.
#include <gtest/gtest.h>

#include <QMessageBox>

#include <cstring>
#include <string>

#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace station_window_test {

std::string Reading(int day, int hour, double rh, double temperature, double direction, double speed) {
  char line[160];
  std::snprintf(line, sizeof line, "94610 2001 %d 0 %d %.0f 0 0 %.1f 0 %.0f %.1f\n", day, hour, rh, temperature,
                direction, speed);
  return line;
}

// Three-hourly readings every day but 11 and 12: 10 degrees, but 16 at 3 h
// and 13 at 21 h; 40 % at 0 h, 70 % at 3 h, 50 % else; from 90 degrees at
// 3 m/s, but calm (0.0 m/s) at 6 h on day 20.
std::string StationYear() {
  std::string text = "STN_NUM YEAR DAY MIN HOUR RH X X TEMP X DIR SPEED\n";
  for (int d = 1; d <= 365; ++d) {
    if (d == 11 || d == 12) continue;
    for (int h = 0; h < 24; h += 3)
      text += Reading(d, h, h == 0 ? 40 : h == 3 ? 70 : 50, h == 3 ? 16.0 : h == 21 ? 13.0 : 10.0, 90,
                      d == 20 && h == 6 ? 0.0 : 3.0);
  }
  return text;
}

std::vector<QString> OpenSaying(SkyvaneWindow& window, const std::string& path, bool* opened) {
  std::vector<QString> said;
  weather_test::ModalAnswers answers([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) said.push_back(box->text());
    weather_test::Accept(modal);
  });
  *opened = window.OpenFile(QString::fromStdString(path));
  return said;
}

TEST(StationFilesWindow, ReadingsFillEveryHourAndDamagedFilesAreRefused) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(900, 650);
  window.show();
  bool opened = false;
  std::vector<QString> said = OpenSaying(window, weather_test::WriteTemp("stn.94610.txt", StationYear()), &opened);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(said.empty());
  const LocationData& r = weather.record;
  EXPECT_STREQ(r.name, "Stn: 94610");
  EXPECT_STREQ(r.place, "");
  auto at = [&](int day, int hour, int slot) { return int(r.hourly[day - 1][hour].slot[slot]); };
  // 10 degrees at 0 h, 16 at 3 h: 100, 120, 140 tenths; 70 % at 3 h from
  // 40 % at 0 h: 40, 50, 60; 3 m/s = 108 tenths of km/h from the east (4).
  const int t[3] = {100, 120, 140}, rh[3] = {40, 50, 60};
  for (int h = 0; h < 3; ++h) {
    EXPECT_EQ(at(5, h, kSlotTemperature), t[h]) << h;
    EXPECT_EQ(at(5, h, kSlotHumidity), rh[h]) << h;
    EXPECT_EQ(at(5, h, kSlotWindSpeed), 108) << h;
    EXPECT_EQ(at(5, h, kSlotWindDirection), 4) << h;
  }
  // 13 degrees at 21 h, 10 at 0 h of the next day: 130, 120, 110 on the
  // first day's 21, 22 and 23 h.
  EXPECT_EQ(at(5, 21, kSlotTemperature), 130);
  EXPECT_EQ(at(5, 22, kSlotTemperature), 120);
  EXPECT_EQ(at(5, 23, kSlotTemperature), 110);
  // Days 11 and 12 missing: copies of day 10; day 13 its own readings.
  for (int h : {0, 1, 2, 22})
    for (int day : {11, 12}) EXPECT_EQ(at(day, h, kSlotTemperature), at(10, h, kSlotTemperature)) << day << " " << h;
  EXPECT_EQ(at(13, 1, kSlotTemperature), 120);
  // A calm reading at 6 h: the interval after it (6 to 8 h) is calm.
  for (int h = 6; h < 9; ++h) EXPECT_EQ(at(20, h, kSlotWindDirection), 255) << h;
  EXPECT_EQ(at(20, 9, kSlotWindDirection), 4);
  EXPECT_EQ(weather.modified, 1);

  // A last line cut short is no reading: the year still loads.
  std::string cut = StationYear();
  cut += "94610 2001 36";
  said = OpenSaying(window, weather_test::WriteTemp("cut.94610.txt", cut), &opened);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(said.empty());

  // A temperature of 999 degrees, a file of headings only: refused, and the
  // year that was open stays.
  weather.modified = 0;
  const LocationData before = weather.record;
  std::string corrupt = StationYear();
  corrupt.insert(corrupt.find("94610 2001 40 "), Reading(40, 1, 50, 999.0, 90, 3.0));
  const struct {
    const char* name;
    std::string text;
    const char* says;
  } refused[] = {{"corrupt.stn.txt", corrupt, "out of range"},
                 {"empty.stn.txt", "STN_NUM YEAR DAY\nno readings here\n", "holds no readings"}};
  for (const auto& file : refused) {
    said = OpenSaying(window, weather_test::WriteTemp(file.name, file.text), &opened);
    EXPECT_FALSE(opened) << file.name;
    ASSERT_EQ(said.size(), 1u) << file.name;
    EXPECT_TRUE(said[0].contains(file.says)) << said[0].toStdString();
    EXPECT_EQ(std::memcmp(before.hourly, weather.record.hourly, sizeof before.hourly), 0) << file.name;
    EXPECT_STREQ(weather.record.name, "Stn: 94610");
    EXPECT_EQ(weather.modified, 0) << file.name;
  }
  window.close();
}

}  // namespace station_window_test
