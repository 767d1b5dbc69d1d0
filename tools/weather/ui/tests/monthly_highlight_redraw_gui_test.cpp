// The monthly summary's highlight in the real Skyvane window: asking for the
// highlighted item again takes the highlight off, and the next full redraw
// (a resize of the window) brings the item last asked for back, in yellow
// and with its status text.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace {

int YellowCount(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) < 40) ++count;
    }
  return count;
}

QAction* DataItem(QMenu* menu, int tag) {
  for (QAction* action : menu->findChildren<QAction*>())
    if (action->data().isValid() && action->data().toInt() == tag) return action;
  return nullptr;
}

}  // namespace

TEST(MonthlyHighlightRedraw, AResizeAfterTheHighlightWasTakenOffBringsItBack) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1100, 760)));
  ASSERT_EQ(weather.displayCode, 0);
  MonthlyPanel* monthly = window.Monthly();
  const int plain = YellowCount(window.SummaryImage());
  QAction* rainfall = DataItem(monthly->DataMenu(), 0);
  ASSERT_NE(rainfall, nullptr);
  rainfall->trigger();
  EXPECT_GT(YellowCount(window.SummaryImage()), plain + 20);
  // Asked for again: off, "Idle", no yellow bars.
  rainfall->trigger();
  EXPECT_EQ(weather.highlightedItem, 0);
  EXPECT_EQ(window.statusBar()->currentMessage(), "Idle");
  EXPECT_EQ(YellowCount(window.SummaryImage()), plain);
  // A resize redraws the summary whole: the rainfall bars are yellow again.
  window.resize(1000, 700);
  for (int i = 0; i < 40 && weather.highlightedItem != 1; ++i) QTest::qWait(50);
  EXPECT_EQ(weather.highlightedItem, 1);
  EXPECT_GT(YellowCount(window.SummaryImage()), plain + 20);
  EXPECT_EQ(window.statusBar()->currentMessage(), "HILIGHT: Monthly Rainfall (Right hand scale = mm)");
  window.close();
}
