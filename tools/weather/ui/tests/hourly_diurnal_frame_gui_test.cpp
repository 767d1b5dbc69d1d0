// The hourly display's monthly diurnal chart in the real Skyvane window keeps
// every line inside its frame: a month whose direct radiation runs past the
// fixed 1.2k W/m² scale stops at the frame's top.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QToolButton>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace {

bool IsFrameInk(QRgb c) { return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255; }
bool IsYellow(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 60; }

// The chart's frame: the topmost row holding a white run of over a third of
// the canvas' width (the frame's top side).
int FrameTop(const QImage& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    int run = 0, longest = 0;
    for (int x = 0; x < picture.width(); ++x) {
      run = IsFrameInk(picture.pixel(x, y)) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest > picture.width() / 3) return y;
  }
  return -1;
}

TEST(HourlyDiurnalFrame, DirectRadiationPastTheScaleStopsAtTheFrame) {
  for (QSize size : {QSize(1500, 950), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, size));
    // June's noon hours at 3000 W/m² direct: a monthly mean of 3000, more
    // than twice the scale's top.
    for (int day = 152; day < 181; ++day)
      for (int h = 10; h <= 14; ++h) weather.record.hourly[day][h].slot[kSlotDirect] = 3000;
    QTest::mouseClick(window.findChild<SidePanel*>("PanelHourly")->Header(), Qt::LeftButton);
    ASSERT_EQ(weather.displayCode, 1);
    ASSERT_EQ(weather.hourlyComponent, 0);
    window.Displays().Redraw();
    const QImage picture = window.Displays().Picture();
    const QByteArray keep = qgetenv("ORIELUX_PICTURE_DIR");
    const QString folder = keep.isEmpty() ? QString::fromStdString(olx::testing::TestFolder()) : QString::fromLocal8Bit(keep);
    EXPECT_TRUE(picture.save(folder + QString("/diurnal-%1.png").arg(size.width())));
    const int top = FrameTop(picture);
    ASSERT_GT(top, 0);
    int yellowAbove = 0, yellowBelow = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (IsYellow(picture.pixel(x, y))) ++(y < top ? yellowAbove : yellowBelow);
    EXPECT_EQ(yellowAbove, 0) << "direct radiation drawn above the frame's top at row " << top;
    EXPECT_GT(yellowBelow, 0) << "the radiation lines are drawn inside the frame";
    window.close();
  }
}

}  // namespace

namespace {

bool IsShadingRed(QRgb c) { return qRed(c) > 60 && qGreen(c) < 20 && qBlue(c) < 20; }

// The frame's bottom side: the lowest row holding a white run of over a
// third of the canvas' width.
int FrameBottom(const QImage& picture) {
  for (int y = picture.height() - 1; y >= 0; --y) {
    int run = 0, longest = 0;
    for (int x = 0; x < picture.width(); ++x) {
      run = IsFrameInk(picture.pixel(x, y)) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest > picture.width() / 3) return y;
  }
  return -1;
}

// A cold January (every hour at -30 °C, below the scale's -10 °C): the red
// shading of its temperature range stops at the frame's bottom as the lines do.
TEST(HourlyDiurnalFrame, AColdMonthsShadingStopsAtTheFrame) {
  for (QSize size : {QSize(1500, 950), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, size));
    for (int day = 0; day < 31; ++day)
      for (int h = 0; h < 24; ++h) weather.record.hourly[day][h].slot[kSlotTemperature] = -300 - 10 * (h % 5);
    QTest::mouseClick(window.findChild<SidePanel*>("PanelHourly")->Header(), Qt::LeftButton);
    ASSERT_EQ(weather.displayCode, 1);
    ASSERT_EQ(weather.hourlyComponent, 0);
    window.Displays().Redraw();
    const QImage picture = window.Displays().Picture();
    const QByteArray keep = qgetenv("ORIELUX_PICTURE_DIR");
    const QString folder = keep.isEmpty() ? QString::fromStdString(olx::testing::TestFolder()) : QString::fromLocal8Bit(keep);
    EXPECT_TRUE(picture.save(folder + QString("/diurnal-cold-%1.png").arg(size.width())));
    const int bottom = FrameBottom(picture);
    ASSERT_GT(bottom, 0);
    int redBelow = 0, redInside = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (IsShadingRed(picture.pixel(x, y))) ++(y > bottom ? redBelow : redInside);
    EXPECT_EQ(redBelow, 0) << "temperature shading drawn below the frame's bottom at row " << bottom;
    EXPECT_GT(redInside, 0) << "the other months' shading is drawn inside the frame";
    window.close();
  }
}

}  // namespace
