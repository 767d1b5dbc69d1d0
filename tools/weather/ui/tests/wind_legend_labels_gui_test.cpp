// The wind rose's legend in the real Skyvane window when one cell holds
// every hour of the year: the top box's "8760+" stands whole inside its box
// (black text past a box's ends would be lost on the black canvas), at two
// window sizes.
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

bool IsLight(QRgb c) { return qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) > 150 && (c & 0xFFFFFF) != 0xFFFFFF; }

TEST(WindLegendLabels, TheTopBoxHoldsItsWholeLabel) {
  for (QSize size : {QSize(1500, 950), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, size));
    // Every hour from the north at 60 km/h: one cell of 8760 hours.
    for (auto& day : weather.record.hourly)
      for (auto& hour : day) hour.slot[kSlotWindSpeed] = 600, hour.slot[kSlotWindDirection] = 0;
    QTest::mouseClick(window.findChild<SidePanel*>("PanelWind")->Header(), Qt::LeftButton);
    ASSERT_EQ(weather.displayCode, 4);
    weather.windTableValid = 0.0f;
    window.Displays().Redraw();
    const QImage picture = window.Displays().Picture();
    const QByteArray keep = qgetenv("ORIELUX_PICTURE_DIR");
    const QString folder = keep.isEmpty() ? QString::fromStdString(olx::testing::TestFolder()) : QString::fromLocal8Bit(keep);
    EXPECT_TRUE(picture.save(folder + QString("/wind-legend-%1.png").arg(size.width())));
    // The top box: the highest run of one light colour in the canvas'
    // right fifth (the legend's top box, 8760+ in the lightest colour).
    int boxTop = -1, x0 = 0, x1 = 0;
    QRgb colour = 0;
    for (int y = 0; y < picture.height() && boxTop < 0; ++y)
      for (int x = 4 * picture.width() / 5; x < picture.width() && boxTop < 0; ++x) {
        const QRgb c = picture.pixel(x, y);
        if (!IsLight(c)) continue;
        int end = x;
        while (end + 1 < picture.width() && picture.pixel(end + 1, y) == c) ++end;
        if (end - x >= 10) boxTop = y, x0 = x, x1 = end, colour = c;
      }
    ASSERT_GE(boxTop, 0) << "no legend box found";
    // Its rows: those mostly of its colour. Neither end column may hold a
    // pixel of the label (the label would run past the box there).
    int rows = 0, cut = 0;
    for (int y = boxTop; y < picture.height(); ++y, ++rows) {
      int same = 0;
      for (int x = x0; x <= x1; ++x) same += picture.pixel(x, y) == colour;
      if (same * 3 < x1 - x0) break;
      cut += (picture.pixel(x0, y) != colour) + (picture.pixel(x1, y) != colour);
    }
    EXPECT_GT(rows, 5);
    EXPECT_EQ(cut, 0) << "the label runs past its box (" << x0 << ".." << x1 << ", rows " << boxTop << "+" << rows << ")";
    window.close();
  }
}

}  // namespace
