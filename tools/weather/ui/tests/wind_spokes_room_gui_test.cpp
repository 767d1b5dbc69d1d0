// The monthly display in the real Skyvane window when every day's wind
// blows from one direction: each month's spoke of that direction is 100 %
// long, longer than the room around the octagons. The spokes stay on the
// drawing, clear of the climate chart and of the degree-hours chart, at two
// window sizes.
#include <gtest/gtest.h>

#include <QImage>

#include "common/draw3d.h"
#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace {

// The drawing's 0..15000 by 0..10000 on the canvas, in pixels.
QRectF DrawingArea(SkyvaneWindow& window) {
  Draw3DClass& d = window.Displays().Drawing();
  float a[2], b[2];
  d.ModelToScreen(a, d.view.modelMin.x, d.view.modelMin.y, 0.0f);
  d.ModelToScreen(b, d.view.modelMax.x, d.view.modelMax.y, 0.0f);
  return QRectF(QPointF(a[0], b[1]), QPointF(b[0], a[1]));
}

void SetOneDirection(WeatherDataClass& weather, int direction) {
  for (int d = 0; d < 8; ++d)
    for (int m = 0; m < 12; ++m) {
      weather.record.monthly[kRowWind9amFirst + d][m] = d == direction ? 100 : 0;
      weather.record.monthly[kRowWind3pmFirst + d][m] = d == direction ? 100 : 0;
    }
}

}  // namespace

TEST(WindSpokesRoom, AllDaysFromOneDirectionKeepTheSpokesOnTheDrawingAndOffTheCharts) {
  for (QSize size : {QSize(1500, 950), QSize(1000, 700)}) {
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, size));
    ASSERT_EQ(weather.displayCode, 0);
    SetOneDirection(weather, -1);
    window.Displays().Redraw();
    const QImage still = window.Displays().Picture();
    const QRectF area = DrawingArea(window);
    const double U = area.width() / 40.0, V = area.height() / 18.0;
    // The climate chart takes 12 U from the left, the degree-hours chart the
    // 24 U at the right and 4 V at the bottom.
    const QRectF climate(area.left(), area.top(), 12 * U, area.height());
    const QRectF degrees(area.right() - 24 * U, area.bottom() - 4 * V, 24 * U, 4 * V);
    // North runs up from both octagons, east to the right, south down on to
    // the degree-hours chart, west left on to the climate chart.
    for (int direction : {0, 2, 4, 6}) {
      SCOPED_TRACE(testing::Message() << size.width() << " direction " << direction);
      SetOneDirection(weather, direction);
      window.Displays().Redraw();
      const QImage picture = window.Displays().Picture();
      picture.save(QString::fromStdString(olx::testing::TestFolder()) +
                   QString("/spokes-%1-%2.png").arg(size.width()).arg(direction));
      QRect changed;
      int offDrawing = 0, onCharts = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
          if (picture.pixel(x, y) == still.pixel(x, y)) continue;
          changed |= QRect(x, y, 1, 1);
          const QPointF at(x + 0.5, y + 0.5);
          if (!area.adjusted(-1, -1, 1, 1).contains(at)) ++offDrawing;
          if (climate.adjusted(0, 0, -1, 0).contains(at) || degrees.adjusted(1, 1, 0, 0).contains(at)) ++onCharts;
        }
      EXPECT_FALSE(changed.isEmpty());
      EXPECT_EQ(offDrawing, 0);
      EXPECT_EQ(onCharts, 0);
      // Nothing reaches the canvas's edge.
      EXPECT_TRUE(QRect(QPoint(1, 1), picture.size() - QSize(2, 2)).contains(changed)) << changed.x() << ","
                                                                                         << changed.y() << " "
                                                                                         << changed.width() << "x"
                                                                                         << changed.height();
    }
    window.close();
  }
}
