// Linear-row weather files (".wfl": a head line, then nine lines a day of
// 24 four-character values) as a user opens them: named on the program's
// command line, and dropped on the real window. Every column lands in its
// hour in the stored units (worked by hand below); a blank or one-character
// line between the rows is skipped; a file cut short or holding a word that
// is not a number is refused with the program's own message and the year
// that was open stays as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace linear_rows_test {

std::string Row(const int (&values)[24]) {
  std::string line;
  char cell[8];
  for (int v : values) {
    std::snprintf(cell, sizeof cell, "%4d", v);
    line += cell;
  }
  return line;
}

// A year at latitude -33.9, altitude 20 m, longitude 151.2: sun from 7 to
// 17 h (global 400, diffuse 100), cloud 5 tenths, 20.0 + h/10 degrees,
// wind 3.0 m/s but 0.1 m/s at 5 h, 60 %, from 350 degrees at even hours and
// 340 at odd ones. The first day has a blank and a one-character line among
// its rows. `days` cuts the year short.
std::string LinearRowYear(int days = 365) {
  std::string text = "-33.9 20 0 0 151.2\n";
  for (int d = 0; d < days; ++d) {
    int global[24] = {}, diffuse[24] = {}, cloud[24], temp[24], wind[24], rh[24], dir[24];
    for (int h = 0; h < 24; ++h) {
      if (h >= 7 && h <= 17) global[h] = 400, diffuse[h] = 100;
      cloud[h] = 5, temp[h] = 200 + h, wind[h] = h == 5 ? 1 : 30, rh[h] = 60, dir[h] = h % 2 ? 340 : 350;
    }
    text += "DAY " + std::to_string(d + 1) + "\nsecond line, not read\n";
    text += Row(global) + "\n" + Row(diffuse) + "\n" + Row(cloud) + "\n";
    if (d == 0) text += "\nx\n";
    text += Row(temp) + "\n" + Row(wind) + "\n" + Row(rh) + "\n" + Row(dir) + "\n";
  }
  return text;
}

// The message boxes' texts while `act` runs; other dialogs are accepted.
std::vector<QString> Messages(const std::function<void()>& act) {
  std::vector<QString> texts;
  weather_test::ModalAnswers answers([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) texts.push_back(box->windowTitle() + ": " + box->text());
    weather_test::Accept(modal);
  });
  act();
  return texts;
}

#ifdef SKYVANE_PATH
// The caption of the real program's window after it started with `file` on
// its command line (a screenshot run: it reads the file, shows the window
// once and ends).
QString CaptionAfterStart(const QString& file, QString* log) {
  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  const QString title = folder + "/linear-rows.title";
  QFile::remove(title);
  QProcess skyvane;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("ORIELUX_SCREENSHOT", folder + "/linear-rows.png");
  environment.insert("ORIELUX_TITLE_FILE", title);
  environment.insert("XDG_CONFIG_HOME", folder + "/linear-rows-config");
  skyvane.setProcessEnvironment(environment);
  skyvane.start(SKYVANE_PATH, {file});
  if (!skyvane.waitForStarted(10000)) return {};
  if (!skyvane.waitForFinished(30000)) {
    skyvane.kill();
    skyvane.waitForFinished(5000);
  }
  *log = QString::fromLocal8Bit(skyvane.readAllStandardError());
  QFile in(title);
  return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

TEST(LinearRowFiles, NamedOnTheCommandLineTheFileIsReadAsLinearRows) {
  const std::string path = weather_test::WriteTemp("sydney-year.wfl", LinearRowYear());
  QString log;
  const QString caption = CaptionAfterStart(QString::fromStdString(path), &log);
  EXPECT_TRUE(caption.contains("sydney-year.wfl")) << caption.toStdString() << "\n" << log.toStdString();
  EXPECT_FALSE(log.contains("Error", Qt::CaseInsensitive)) << log.toStdString();
}
#endif

TEST(LinearRowFiles, ADroppedFileFillsEveryColumnAndBadFilesChangeNothing) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(900, 650);
  window.show();
  const std::string path = weather_test::WriteTemp("sydney.wfl", LinearRowYear());
  const std::vector<QString> none = Messages([&] { window.DropFiles({QString::fromStdString(path)}); });
  EXPECT_TRUE(none.empty()) << none.front().toStdString();
  const LocationData& r = weather.record;
  EXPECT_STREQ(r.name, "sydney.wfl");
  EXPECT_STREQ(r.place, "");
  EXPECT_FLOAT_EQ(r.latitude, -33.9f);
  EXPECT_FLOAT_EQ(r.longitude, 151.2f);
  EXPECT_FLOAT_EQ(r.altitude, 20.0f);
  for (int day : {0, 1, 200, 364}) {
    for (int h = 0; h < 24; ++h) {
      const std::int16_t* s = r.hourly[day][h].slot;
      SCOPED_TRACE("day " + std::to_string(day) + " hour " + std::to_string(h));
      EXPECT_EQ(s[kSlotTemperature], 200 + h);  // tenths of a degree as written
      EXPECT_EQ(s[kSlotHumidity], 60);
      EXPECT_EQ(s[kSlotCloud], 50);  // 5 tenths
      EXPECT_EQ(s[kSlotRain], 0);
      // 3.0 m/s = 10.8 km/h, held in tenths; 0.1 m/s = 0.36 km/h -> 3.
      EXPECT_EQ(s[kSlotWindSpeed], h == 5 ? 3 : 108);
      // 350 degrees is north (sector 0), 340 the sector of 337.5; below
      // half a km/h the hour is calm (255).
      EXPECT_EQ(s[kSlotWindDirection], h == 5 ? 255 : h % 2 ? 15 : 0);
      EXPECT_EQ(s[kSlotDiffuse], h >= 7 && h <= 17 ? 100 : 0);
      if (h < 7 || h > 17) {
        EXPECT_EQ(s[kSlotDirect], 0);
      }
    }
    // Noon: 300 Wh/m2 of beam on the ground is at least as much on a
    // surface facing the sun.
    EXPECT_GE(r.hourly[day][12].slot[kSlotDirect], 300);
  }
  EXPECT_EQ(weather.modified, 1);

  // A row written as "(null)" (day 2's cloud cover) holds no values: the
  // year loads, that row reads 0 and the rows after it stay in place.
  std::string nulled = LinearRowYear();
  std::size_t cloud = nulled.find("DAY 2\n");
  for (int line = 0; line < 4; ++line) cloud = nulled.find('\n', cloud) + 1;
  nulled.replace(cloud, nulled.find('\n', cloud) - cloud, "(null)");
  const std::string nulledPath = weather_test::WriteTemp("nulled.wfl", nulled);
  const std::vector<QString> nothing = Messages([&] { window.DropFiles({QString::fromStdString(nulledPath)}); });
  EXPECT_TRUE(nothing.empty()) << nothing.front().toStdString();
  EXPECT_STREQ(r.name, "nulled.wfl");
  EXPECT_EQ(r.hourly[1][9].slot[kSlotCloud], 0);
  EXPECT_EQ(r.hourly[1][9].slot[kSlotTemperature], 209);
  EXPECT_EQ(r.hourly[2][9].slot[kSlotCloud], 50);
  ASSERT_TRUE(Messages([&] { window.DropFiles({QString::fromStdString(path)}); }).empty());  // the first year again

  // Cut short after 100 days, and a word in the fourth day's temperatures:
  // the program's own message, the year as it was.
  weather.modified = 0;
  const LocationData before = weather.record;
  std::string bad = LinearRowYear();
  const std::size_t at = bad.find("DAY 4\n");
  ASSERT_NE(at, std::string::npos);
  std::size_t row = at;
  for (int line = 0; line < 5; ++line) row = bad.find('\n', row) + 1;  // the temperature row
  bad.replace(row + 8, 4, "ab12");
  const struct {
    const char* name;
    std::string text;
    const char* says;
  } refused[] = {{"short.wfl", LinearRowYear(100), "ends on day 101"}, {"word.wfl", bad, "\"ab12\" is not a number"}};
  for (const auto& file : refused) {
    const std::string badPath = weather_test::WriteTemp(file.name, file.text);
    const std::vector<QString> said = Messages([&] { window.DropFiles({QString::fromStdString(badPath)}); });
    ASSERT_EQ(said.size(), 1u) << file.name;
    EXPECT_TRUE(said[0].contains(file.says)) << said[0].toStdString();
    EXPECT_EQ(std::memcmp(before.hourly, weather.record.hourly, sizeof before.hourly), 0) << file.name;
    EXPECT_STREQ(weather.record.name, "sydney.wfl") << file.name;
    EXPECT_EQ(weather.modified, 0) << file.name;
  }
  window.close();
}

// London's file (longitude 0.1 degrees west) lies in the zone of hour 0:
// its meridian is a plain 0, so that the title block reads "0.0 hrs" and not
// "-0.0 hrs".
TEST(LinearRowFiles, AFileJustWestOfGreenwichIsInZoneZeroWithoutASign) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(900, 650);
  window.show();
  std::string text = LinearRowYear();
  text.replace(0, text.find('\n'), "51.5 45 0 0 -0.1");
  const std::string path = weather_test::WriteTemp("london.wfl", text);
  ASSERT_TRUE(Messages([&] { window.DropFiles({QString::fromStdString(path)}); }).empty());
  EXPECT_FLOAT_EQ(weather.record.longitude, -0.1f);
  EXPECT_EQ(weather.record.timeZoneMeridian, 0.0f);
  EXPECT_FALSE(std::signbit(weather.record.timeZoneMeridian));
  char zone[32];
  std::snprintf(zone, sizeof zone, "%0.1lf hrs", weather.record.timeZoneMeridian / 15.0);
  EXPECT_STREQ(zone, "0.0 hrs");
  window.close();
}

}  // namespace linear_rows_test
