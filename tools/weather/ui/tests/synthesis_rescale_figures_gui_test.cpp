// The minimum, average and maximum of the synthesis box's selected line show
// the points' own figures, so "Rescale" pressed without a change leaves the
// day as it was.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/synthesise_box.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace {

QStringList TemperatureRow(QTableWidget* grid) {
  QStringList texts;
  for (int h = 1; h <= 24; ++h) texts << grid->item(1, h)->text();
  return texts;
}

}  // namespace

TEST(SynthesisRescaleFigures, TheAverageIsThePointsOwnAndRescaleKeepsTheDay) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1100, 760)));
  // 1st January: 20.0 °C at midnight rising by 0.1 an hour to 22.3 at 23:00,
  // so the day's mean is 20 + 0.1 x 11.5 = 21.15 °C.
  for (int h = 0; h < 24; ++h) weather.record.hourly[0][h].slot[kSlotTemperature] = std::int16_t(200 + h);

  QTest::mouseClick(window.findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton);
  auto* box = window.findChild<SynthesiseBox*>("SynthesiseBox");
  ASSERT_NE(box, nullptr);
  box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::No); };
  ASSERT_EQ(box->EditedDay(), 0);
  EXPECT_EQ(box->findChild<QLineEdit*>("EditMin")->text(), "20.000");
  EXPECT_EQ(box->findChild<QLineEdit*>("EditAvg")->text(), "21.150");
  EXPECT_EQ(box->findChild<QLineEdit*>("EditMax")->text(), "22.300");

  auto* grid = box->findChild<QTableWidget*>("GridProfile");
  const QStringList before = TemperatureRow(grid);
  ASSERT_EQ(before.front(), "20.0");
  ASSERT_EQ(before.back(), "22.3");
  QTest::mouseClick(box->findChild<QPushButton*>("ButtonRescale"), Qt::LeftButton);
  EXPECT_EQ(TemperatureRow(grid).join(" ").toStdString(), before.join(" ").toStdString());
  EXPECT_EQ(box->findChild<QLineEdit*>("EditAvg")->text(), "21.150");
  box->close();
  window.close();
}
