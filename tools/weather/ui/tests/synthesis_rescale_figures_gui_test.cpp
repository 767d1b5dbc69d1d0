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

// New figures typed and "Rescale" pressed: the day's old mean goes to the new
// mean and each half of the profile is stretched linearly so that the old
// minimum and maximum reach the new ones. By hand for 20.0 .. 22.3 °C (mean
// 21.15) rescaled to 18 / 22 / 24: hour h is first moved to u = 20 + 0.1 h +
// 0.85, then stretched about 22 by 2 / 1.15 above it and by 4 / 1.15 below
// it (hour 0: 18.0, hour 12: 22.09, hour 23: 24.0). A flat day only moves to
// the new mean.
TEST(SynthesisRescaleFigures, NewFiguresStretchEachHalfOfTheDayAboutTheNewMean) {
  struct Case {
    bool flat;
    const char *low, *mean, *high;
  };
  for (const Case& c : {Case{false, "18", "22", "24"}, Case{true, "15", "18", "25"}}) {
    SCOPED_TRACE(c.flat ? "flat" : "rising");
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1100, 760)));
    for (int h = 0; h < 24; ++h)
      weather.record.hourly[0][h].slot[kSlotTemperature] = std::int16_t(c.flat ? 200 : 200 + h);
    QTest::mouseClick(window.findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton);
    auto* box = window.findChild<SynthesiseBox*>("SynthesiseBox");
    ASSERT_NE(box, nullptr);
    box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::No); };
    ASSERT_EQ(box->EditedDay(), 0);
    const struct {
      const char* name;
      const char* text;
    } edits[] = {{"EditMin", c.low}, {"EditAvg", c.mean}, {"EditMax", c.high}};
    for (const auto& e : edits) {
      auto* edit = box->findChild<QLineEdit*>(e.name);
      edit->selectAll();
      QTest::keyClicks(edit, e.text);
    }
    QTest::mouseClick(box->findChild<QPushButton*>("ButtonRescale"), Qt::LeftButton);
    const QStringList row = TemperatureRow(box->findChild<QTableWidget*>("GridProfile"));
    for (int h = 0; h < 24; ++h) {
      const double u = 20.0 + 0.1 * h + 0.85;
      const double expected = c.flat ? 18.0 : 22.0 + (u - 22.0) * (u > 22.0 ? 2.0 : 4.0) / 1.15;
      EXPECT_NEAR(row[h].toDouble(), expected, 0.11) << h;
    }
    box->close();
    window.close();
  }
}
