// A location library saved from the window and opened again through the
// library dialog: the file's size, the wind as the library holds it, and
// only the parts ticked in the dialog loaded.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>

#include <cstring>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/location_box.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

QString LibraryFolder() { return QString::fromStdString(olx::testing::TestFolder()); }

// Opens the library and picks its first place with the given parts ticked.
std::vector<QString> OpenPlace(SkyvaneWindow& window, const QString& path, std::initializer_list<int> ticked) {
  weather_test::ModalAnswers answers([&](QWidget* modal) {
    if (auto* box = qobject_cast<LocationBox*>(modal)) {
      for (int part = 0; part < kLoadPartCount; ++part) box->Choice(part)->setChecked(false);
      for (int part : ticked) box->Choice(part)->setChecked(true);
      box->List()->setCurrentRow(0);
      box->accept();
      return;
    }
    weather_test::Accept(modal);
  });
  EXPECT_TRUE(window.OpenFile(path));
  return answers.titles;
}

}  // namespace

// Wind is kept in tenths of a metre a second, cut down on the way: 36 (3.6
// km/h) goes as 10 and comes back 36, 35 goes as 9 and comes back 32. The
// library holds no direction or humidity: every hour comes back from the
// north (sector 0, never calm) at 50 %.
TEST(LocationLibraryWindow, SavedPlaceComesBackWithItsWindFromTheNorth) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  }
  weather.record.hourly[0][0].slot[kSlotWindSpeed] = 36;
  weather.record.hourly[0][1].slot[kSlotWindSpeed] = 35;
  weather.record.hourly[0][2].slot[kSlotWindDirection] = 7;
  weather.record.hourly[0][3].slot[kSlotWindDirection] = kCalmWindSector;
  const QString path = LibraryFolder() + "/turin.loc";
  ASSERT_TRUE(window.SaveFile(path));
  EXPECT_EQ(QFileInfo(path).size(), 32 + 71522);

  OpenPlace(window, path, {kLoadDetails, kLoadMonthly, kLoadHourly, kLoadTemperature, kLoadHumidity, kLoadSolar, kLoadWind});
  EXPECT_EQ(weather.record.hourly[0][0].slot[kSlotWindSpeed], 36);
  EXPECT_EQ(weather.record.hourly[0][1].slot[kSlotWindSpeed], 32);
  int notNorth = 0, notHalf = 0;
  for (const auto& day : weather.record.hourly)
    for (const auto& hour : day) {
      notNorth += hour.slot[kSlotWindDirection] != 0;
      notHalf += hour.slot[kSlotHumidity] != 50;
    }
  EXPECT_EQ(notNorth, 0);
  EXPECT_EQ(notHalf, 0);
  EXPECT_TRUE(weather.fileName.empty());
}

// With only "monthly summary" ticked the monthly table is replaced and the
// hours and the site stay as they were.
TEST(LocationLibraryWindow, OnlyTheTickedPartsAreLoaded) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  }
  weather.record.monthly[0][4] = 123;
  const QString path = LibraryFolder() + "/monthly.loc";
  ASSERT_TRUE(window.SaveFile(path));
  weather.record.monthly[0][4] = 7;
  weather.record.latitude = -12.5f;
  weather.record.hourly[3][4].slot[kSlotTemperature] = -77;
  weather.record.hourly[3][4].slot[kSlotWindDirection] = 5;

  OpenPlace(window, path, {kLoadMonthly});
  EXPECT_EQ(weather.record.monthly[0][4], 123);
  EXPECT_FLOAT_EQ(weather.record.latitude, -12.5f);
  EXPECT_EQ(weather.record.hourly[3][4].slot[kSlotTemperature], -77);
  EXPECT_EQ(weather.record.hourly[3][4].slot[kSlotWindDirection], 5);
  EXPECT_TRUE(weather.fileName.empty());
}
