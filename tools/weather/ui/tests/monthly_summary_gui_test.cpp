// The monthly climate summary: the wind octagons draw each month's share of
// days from each direction as a spoke on that direction's side.
#include <gtest/gtest.h>

#include <QImage>

#include "tools/weather/ui/monthly_summary_view.h"
#include "tools/weather/weather_data.h"

namespace {

// The bounding box of the pixels in which two pictures differ.
QRect Difference(const QImage& a, const QImage& b) {
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(MonthlySummary, WindSpokesStandOnTheirDirectionsSide) {
  const QSize size(960, 640);
  const double u = size.width() / 40.0, v = size.height() / 18.0;
  const QPointF nine(26 * u, 5.4 * v), three(26 * u, 9.6 * v);
  WeatherDataClass weather;
  const QImage calm = MonthlySummaryImage(weather, size);

  // 9am, north, January: 50 % of days. The spoke leaves the top side and
  // runs straight up.
  weather.record.monthly[12][0] = 50;
  QRect changed = Difference(calm, MonthlySummaryImage(weather, size));
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_LT(changed.bottom(), nine.y());
  EXPECT_LT(changed.width(), 6);
  EXPECT_GT(changed.height(), 20);
  weather.record.monthly[12][0] = 0;

  // 3pm, east: a spoke to the right of the lower octagon.
  weather.record.monthly[22][5] = 40;
  changed = Difference(calm, MonthlySummaryImage(weather, size));
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_GT(changed.left(), three.x());
  EXPECT_LT(changed.height(), 6);
  EXPECT_GT(changed.top(), nine.y());
}

}  // namespace
