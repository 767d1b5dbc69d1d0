// The single wind rose in the real Skyvane window fits its canvas whole,
// rings and direction labels, at two window sizes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QToolButton>
#include <QTest>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace {

// The rows the rose is drawn in, over the middle half of the canvas.
std::pair<int, int> DrawnRows(const QImage& picture) {
  int top = picture.height(), bottom = -1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = picture.width() / 4; x < 3 * picture.width() / 4; ++x)
      if (picture.pixel(x, y) & 0xFFFFFF) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return {top, bottom};
}

TEST(WindRoseFit, TheSingleRoseStandsWholeOnTheCanvasAtTwoSizes) {
  for (QSize size : {QSize(1500, 950), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, size));
    QTest::mouseClick(window.findChild<SidePanel*>("PanelWind")->Header(), Qt::LeftButton);
    ASSERT_EQ(weather.displayCode, 4);
    ASSERT_LE(weather.windPanels, 1);
    const QImage picture = window.Displays().Picture();
    const QByteArray keep = qgetenv("ORIELUX_PICTURE_DIR");
    const QString folder = keep.isEmpty() ? QString::fromStdString(olx::testing::TestFolder()) : QString::fromLocal8Bit(keep);
    EXPECT_TRUE(picture.save(folder + QString("/wind-rose-%1.png").arg(size.width())));
    // The rows the rose is drawn in: none may touch the canvas' top or
    // bottom edge (a ring or a label cut off there would).
    int top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = picture.width() / 4; x < 3 * picture.width() / 4; ++x)
        if (picture.pixel(x, y) & 0xFFFFFF) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    EXPECT_GT(top, 2);
    EXPECT_LT(bottom, picture.height() - 3);
    EXPECT_GT(bottom - top, picture.height() / 2) << "the rose fills the canvas' height";
    window.close();
  }
}

// Home on the canvas, the fit button and a resize fit the single rose as
// its display does: its labels stay on the canvas.
TEST(WindRoseFit, HomeTheFitButtonAndAResizeKeepTheRoseOffTheEdges) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1000, 700)));
  QTest::mouseClick(window.findChild<SidePanel*>("PanelWind")->Header(), Qt::LeftButton);
  ASSERT_EQ(weather.displayCode, 4);
  QWidget* canvas = window.findChild<QWidget*>("GraphCanvas");
  ASSERT_TRUE(canvas);
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    const QImage picture = window.Displays().Picture();
    const auto [top, bottom] = DrawnRows(picture);
    EXPECT_GT(top, 2);
    EXPECT_LT(bottom, picture.height() - 3);
    EXPECT_GT(bottom - top, picture.height() / 2);
  };
  window.resize(1300, 900);
  QTest::qWait(50);
  QApplication::processEvents();
  check("resize");
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClick(canvas, Qt::Key_Minus);
  QTest::keyClick(canvas, Qt::Key_Home);
  check("Home");
  QTest::keyClick(canvas, Qt::Key_Plus);
  QTest::mouseClick(window.findChild<QToolButton*>("FitButton"), Qt::LeftButton);
  check("fit button");
  window.close();
}

}  // namespace
