// The wind display in the real Skyvane window keeps its roses on the canvas,
// spokes (the frequency cells of every speed class) and labels, at two
// window sizes: the single rose, the four compared roses and the twelve
// months, with the year's wind as it is and with every hour a strong wind
// from one direction (the outermost class at 100 %).
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

// The bounding box of everything drawn that is not the background.
QRect RoseDrawnBox(const QImage& picture) {
  int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) & 0xFFFFFF) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

struct WindCase {
  const char* name;
  const char* button;  // null: the single rose
  int direction;       // 16 sectors, -1: the year's own wind
  bool openOnTheRose;  // the year opened while the wind display shows
  bool pressTwice = false;  // the layout's button pressed again: one rose
};

void CheckOnTheCanvas(const WindCase& c) {
  for (QSize size : {QSize(1500, 950), QSize(1000, 700)}) {
    SCOPED_TRACE(testing::Message() << size.width() << " " << c.name);
    WeatherDataClass weather;
    SkyvaneWindow window(weather);
    window.resize(size);
    QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
    window.show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    if (c.openOnTheRose) {
      QTest::mouseClick(window.findChild<SidePanel*>("PanelWind")->Header(), Qt::LeftButton);
      if (c.button) QTest::mouseClick(window.findChild<QToolButton*>(c.button), Qt::LeftButton);
    }
    {
      weather_test::ModalAnswers answers(weather_test::Accept);
      ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
    }
    if (c.direction >= 0)
      for (auto& day : weather.record.hourly)
        for (auto& hour : day) hour.slot[kSlotWindSpeed] = 600, hour.slot[kSlotWindDirection] = c.direction;
    if (!c.openOnTheRose) {
      QTest::mouseClick(window.findChild<SidePanel*>("PanelWind")->Header(), Qt::LeftButton);
      if (c.button) QTest::mouseClick(window.findChild<QToolButton*>(c.button), Qt::LeftButton);
      if (c.pressTwice) QTest::mouseClick(window.findChild<QToolButton*>(c.button), Qt::LeftButton);
      weather.windTableValid = 0.0f;
      window.Displays().Redraw();
    }
    ASSERT_EQ(weather.displayCode, 4);
    const QImage picture = window.Displays().Picture();
    const QByteArray keep = qgetenv("ORIELUX_PICTURE_DIR");
    const QString folder = keep.isEmpty() ? QString::fromStdString(olx::testing::TestFolder()) : QString::fromLocal8Bit(keep);
    EXPECT_TRUE(picture.save(folder + QString("/wind-%1-%2.png").arg(c.name).arg(size.width())));
    const QRect drawn = RoseDrawnBox(picture);
    EXPECT_GT(drawn.top(), 0);
    EXPECT_GT(drawn.left(), 0);
    EXPECT_LT(drawn.bottom(), picture.height() - 1);
    EXPECT_LT(drawn.right(), picture.width() - 1);
    window.close();
  }
}

TEST(WindRoseCanvas, TheSingleRoseStaysOnTheCanvasWithItsSpokes) {
  const WindCase cases[] = {{"single-north", nullptr, 0, false},
                            {"opened-on-rose", nullptr, -1, true},
                            {"compared-then-single", "SpeedButtonTypes", 0, false, true}};
  for (const WindCase& c : cases) CheckOnTheCanvas(c);
}

TEST(WindRoseCanvas, TheComparedAndMonthlyRosesStayOnTheCanvas) {
  const WindCase cases[] = {{"compare-north", "SpeedButtonTypes", 0, false},
                            {"months-north", "SpeedButtonMonthly", 0, false}};
  for (const WindCase& c : cases) CheckOnTheCanvas(c);
}

}  // namespace
