// The hourly data editor beside the real Skyvane window over the real
// EnergyPlus year: a day's edits stay in the editor's copy of the day while
// it is edited, and the main window's hourly display shows them once they
// go back into the year (the day slider moved on, or Close answered Yes).
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/synthesise_box.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace {

TEST(HourlyEditorApply, TheMainDisplayShowsTheEditedDayOnceItGoesBackIntoTheYear) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1100, 760)));
  QTest::mouseClick(window.findChild<SidePanel*>("PanelHourly")->Header(), Qt::LeftButton);
  ASSERT_EQ(weather.displayCode, 1);
  QTest::mouseClick(window.findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton);
  auto* box = window.findChild<SynthesiseBox*>("SynthesiseBox");
  ASSERT_NE(box, nullptr);
  const int day = box->EditedDay();
  auto* grid = box->findChild<QTableWidget*>("GridProfile");
  auto* slider = box->findChild<QSlider*>("TrackBarDay");
  for (bool bySlider : {true, false}) {
    SCOPED_TRACE(bySlider ? "slider" : "close");
    if (!box->isVisible()) box->show();
    if (box->EditedDay() != day) slider->setValue(day);
    const QImage before = window.SummaryImage();
    const std::int16_t kept = weather.record.hourly[day][12].slot[kSlotTemperature];
    const QString typed = bySlider ? "45.0" : "-15.0";
    grid->item(1, 13)->setText(typed);  // row 1 temperature, column 13 is 12:00
    // Still the editor's: the year and the main display are as they were.
    EXPECT_EQ(weather.record.hourly[day][12].slot[kSlotTemperature], kept);
    EXPECT_EQ(window.SummaryImage(), before);
    if (bySlider) {
      slider->setValue(day + 1);
    } else {
      box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::Yes); };
      box->close();
    }
    EXPECT_EQ(weather.record.hourly[day][12].slot[kSlotTemperature], bySlider ? 450 : -150);
    EXPECT_NE(window.SummaryImage(), before) << "the main display was not redrawn";
  }
  window.close();
}

}  // namespace
