// The hour grid of "Skyvane: Synthesise Hourly Data..." shows its seven rows
// (the hours and the six data lines down to "Cloud:") whole beside its
// horizontal scroll bar, in the window as it opens and made wider.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/synthesise_box.h"
#include "tools/weather/weather_data.h"

TEST(SynthesisGridRows, EverySevenRowsShowWholeAboveTheScrollBar) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(1000, 700);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
  QTest::mouseClick(window.findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton);
  auto* box = window.findChild<SynthesiseBox*>("SynthesiseBox");
  ASSERT_NE(box, nullptr);
  auto* grid = box->findChild<QTableWidget*>("GridProfile");
  ASSERT_NE(grid, nullptr);
  for (int width : {0, 1500}) {
    if (width) box->resize(width, box->height());
    QApplication::processEvents();
    EXPECT_EQ(grid->item(6, 0)->text(), "Cloud:");
    const int bottom = grid->rowViewportPosition(6) + grid->rowHeight(6);
    EXPECT_LE(bottom, grid->viewport()->height()) << "box width " << box->width();
  }
  box->close();
  window.close();
}
