// "Show All" in the real Skyvane window keeps the top row of grids off the
// canvas' top edge: the units over each height axis stand whole on the
// canvas, at two window sizes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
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

// The first canvas row with anything drawn on it.
int FirstDrawnRow(const QImage& picture) {
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) & 0xFFFFFF) return y;
  return picture.height();
}

TEST(WeeklyShowAllTop, TheTopRowsUnitsStandClearOfTheCanvasTop) {
  for (QSize size : {QSize(1000, 700), QSize(1500, 950)}) {
    SCOPED_TRACE(size.width());
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, size));
    QTest::mouseClick(window.findChild<SidePanel*>("PanelWeekly")->Header(), Qt::LeftButton);
    ASSERT_EQ(weather.displayCode, 3);
    QTest::mouseClick(window.findChild<QPushButton*>("SpeedButtonAll"), Qt::LeftButton);
    const QImage picture = window.Displays().Picture();
    const QByteArray keep = qgetenv("ORIELUX_PICTURE_DIR");
    const QString folder = keep.isEmpty() ? QString::fromStdString(olx::testing::TestFolder()) : QString::fromLocal8Bit(keep);
    EXPECT_TRUE(picture.save(folder + QString("/weekly-all-%1.png").arg(size.width())));
    // The units' letters are about ten pixels high: a clear row or more
    // above them shows they are whole.
    EXPECT_GE(FirstDrawnRow(picture), 2);
    window.close();
  }
}

}  // namespace
