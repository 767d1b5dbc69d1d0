// The monthly climate summary drawn over drawing units 0..15000 by
// 0..10000: the wind octagons draw each month's share of days from each
// direction as a spoke on that direction's side, 12.5 % reaching the dotted
// outer octagon; rainfall bars, daylight markers and degree hours stand on
// their bands' scales.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "tools/weather/ui/monthly_summary_view.h"
#include "tools/weather/weather_data.h"

namespace {

const QSize kSize(1200, 720);
// Drawing units to pixels, y up.
double Px(double x) { return x / 15000.0 * kSize.width(); }
double Py(double y) { return kSize.height() - y / 10000.0 * kSize.height(); }
const double kU = 15000.0 / 40.0, kV = 10000.0 / 18.0;

// The bounding box of the pixels in which two pictures differ.
QRect Difference(const QImage& a, const QImage& b) {
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

class MonthlySummary : public ::testing::Test {
 protected:
  QRect Changed() { return Difference(calm, MonthlySummaryImage(weather, kSize)); }
  WeatherDataClass weather;
  const QImage calm = MonthlySummaryImage(weather, kSize);
};

TEST_F(MonthlySummary, WindSpokesStandOnTheirDirectionsSideAndTwelveAndAHalfPercentReachTheOuterOctagon) {
  const QPointF nine(Px(0.52 * 15000), Py(0.5 * 10000)), three(Px(0.85 * 15000), Py(0.7 * 10000));
  const double s = 0.04 * 15000, k = 10000.0 / 15000.0;
  // 9am, north, January: 12.5 % of days. The spoke leaves the top side,
  // runs straight up and ends on the outer octagon's top edge.
  weather.record.monthly[kRowWind9amFirst][0] = 12;
  weather.record.monthly[kRowWind9amFirst][0] = 12;
  QRect changed = Changed();
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_LT(changed.bottom(), nine.y());
  EXPECT_LE(changed.width(), 2);
  // 0.08 s x 12 above the inner top edge (the file holds whole percent).
  const double inner = Py(0.5 * 10000 + 1.2071068 * s * k), tip = Py(0.5 * 10000 + (1.2071068 + 0.08 * 12) * s * k);
  EXPECT_NEAR(changed.bottom(), inner, 1.5);
  EXPECT_NEAR(changed.top(), tip, 1.5);
  // The outer octagon's top edge is where 12.5 % would end.
  EXPECT_NEAR(Py(0.5 * 10000 + 1.2071068 * 1.8284721 * s * k), Py(0.5 * 10000 + (1.2071068 + 0.08 * 12.5) * s * k), 0.5);
  // January's spoke is the first from the side's clockwise (right) end.
  EXPECT_NEAR(changed.left(), Px(0.52 * 15000 + s / 2 - s / 24), 1.5);
  weather.record.monthly[kRowWind9amFirst][0] = 0;

  // 3pm, east (the third side clockwise): a spoke to the right of the upper
  // right octagon.
  weather.record.monthly[kRowWind3pmFirst + 2][5] = 40;
  changed = Changed();
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_GT(changed.left(), three.x());
  EXPECT_LE(changed.height(), 2);
  EXPECT_LT(changed.bottom(), nine.y());
}

TEST_F(MonthlySummary, BarsMarkersAndDegreeHoursStandOnTheirScales) {
  // 600 mm of rain rises above the 500 mm line into the gap below the
  // temperature band: 0.008 V a millimetre.
  weather.record.monthly[kRowRainfall][2] = 600;
  QRect changed = Changed();
  EXPECT_NEAR(changed.top(), Py(4.8 * kV), 1.5);
  EXPECT_NEAR(changed.left(), Px(2 * kU), 1.5);
  EXPECT_NEAR(changed.right(), Px(3 * kU), 1.5);
  weather.record.monthly[kRowRainfall][2] = 0;
  // 12.0 daylight hours: the marker hangs from the top to the "12" line.
  weather.record.monthly[kRowDaylightHours][6] = 120;
  changed = Changed();
  EXPECT_NEAR(changed.bottom(), Py(15 * kV), 1.5);
  EXPECT_NEAR(changed.top(), Py(18 * kV), 1.5);
  weather.record.monthly[kRowDaylightHours][6] = 0;
  EXPECT_TRUE(Changed().isEmpty());  // no hours, no marker
  // 4000 heating degree hours in March: half way up the degree-hours chart,
  // which starts 24 U from the right.
  weather.record.monthly[kRowHeatingDegreeHours][2] = 4000;
  changed = Changed();
  EXPECT_NEAR(changed.top(), Py(2 * kV), 1.5);
  EXPECT_GT(changed.left(), Px(15000 - 24 * kU) - 1);
  weather.record.monthly[kRowHeatingDegreeHours][2] = 0;
  // Values far past the fixed scales stop at their frames: 3000 mm of rain
  // and 300 °C at the climate chart's top, 40,000 degree hours at the
  // degree-hours chart's, none through the titles above them.
  // Drawn into the lower part of a taller picture, as the window has room
  // for the title above the chart: nothing changes above the frame.
  auto inset = [&] {
    QImage image(kSize + QSize(0, 80), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    DrawMonthlySummary(painter, QRect(QPoint(0, 80), kSize), weather);
    return image;
  };
  const QImage quiet = inset();
  weather.record.monthly[kRowRainfall][2] = 30000;
  weather.record.monthly[kRowMaximumTemperature][3] = 3000;
  const QRect loud = Difference(quiet, inset());
  ASSERT_FALSE(loud.isEmpty());
  EXPECT_GE(loud.top(), 80);
  weather.record.monthly[kRowRainfall][2] = 0;
  weather.record.monthly[kRowMaximumTemperature][3] = 0;
  weather.record.monthly[kRowHeatingDegreeHours][2] = 40000;
  changed = Changed();
  EXPECT_GE(changed.top(), Py(4 * kV) - 0.5);
  weather.record.monthly[kRowHeatingDegreeHours][2] = 0;
  // The highlighted item is drawn yellow.
  weather.record.monthly[kRowSolarRadiation][4] = 5000;
  weather.highlightedItem = kRowSolarRadiation + 1;
  const QImage lit = MonthlySummaryImage(weather, kSize);
  EXPECT_EQ(lit.pixel(int(Px(4.5 * kU)), int(std::lround(Py(12 * kV)))) & 0xFFFFFF, 0xFFFF00u);
}

}  // namespace
