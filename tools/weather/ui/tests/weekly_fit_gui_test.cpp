// The weekly display fitted to the canvas in the real Skyvane window with the
// real EnergyPlus year: the labels that stand outside the grid's box (the
// top of the height axis in the perspective, the week numbers under the F5
// plan and the front view) stay whole on the canvas at two window sizes.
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

// Rows of the picture at its top and bottom edge with a light pixel: the
// labels are white on black, so a label cut by the edge leaves one there.
int LitEdgeRows(const QImage& picture, int rows, bool top) {
  int lit = 0;
  for (int i = 0; i < rows; ++i) {
    const int y = top ? i : picture.height() - 1 - i;
    for (int x = 0; x < picture.width(); ++x)
      if (qGray(picture.pixel(x, y)) > 150) {
        ++lit;
        break;
      }
  }
  return lit;
}

TEST(WeeklyFit, TheAxisLabelsStayOnTheCanvasInThePerspectiveAndThePlan) {
  for (QSize size : {QSize(1500, 950), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, size));
    QTest::mouseClick(window.findChild<SidePanel*>("PanelWeekly")->Header(), Qt::LeftButton);
    ASSERT_EQ(weather.displayCode, 3);
    const QString folder = QString::fromStdString(olx::testing::TestFolder());
    // The perspective: the height axis reaches up to its "50" label.
    QImage picture = window.Displays().Picture();
    picture.save(folder + QString("/weekly-fit-perspective-%1.png").arg(size.width()));
    EXPECT_EQ(LitEdgeRows(picture, 2, true), 0) << "a label cut at the canvas top";
    // F5, the plan: the week numbers stand under the grid; F6, the front view.
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6}) {
      QTest::keyClick(&window, key);
      picture = window.Displays().Picture();
      picture.save(folder + QString("/weekly-fit-%1-%2.png").arg(int(key)).arg(size.width()));
      EXPECT_EQ(LitEdgeRows(picture, 2, false), 0) << "labels cut at the canvas bottom, key " << int(key);
    }
    window.close();
  }
}

}  // namespace
