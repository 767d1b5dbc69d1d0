// "Show All" in the real Skyvane window draws each of the nine weekly grids
// with its small caption and its own axes and scales (in the small font the
// caption leaves behind), without the full caption or the key.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

TEST(WeeklyShowAllAxes, EveryGridOfShowAllHasItsAxesAndScales) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(1500, 950);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
  }
  QTest::mouseClick(window.findChild<SidePanel*>("PanelWeekly")->Header(), Qt::LeftButton);
  ASSERT_EQ(weather.displayCode, 3);
  QTest::mouseClick(window.findChild<QPushButton*>("SpeedButtonAll"), Qt::LeftButton);
  const QString path = QString::fromStdString(olx::testing::TestFolder()) + "/show-all.svg";
  ASSERT_TRUE(window.SaveFile(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString svg = QString::fromUtf8(file.readAll());
  // Nine grids, nine week and hour axes; the height axes in each unit:
  // three in degrees, two in W/m², two in %, one in km/h, one in mm.
  EXPECT_EQ(svg.count(">Wk<"), 9);
  EXPECT_EQ(svg.count(">Hr<"), 9);
  EXPECT_EQ(svg.count(">km/h<"), 1);
  EXPECT_EQ(svg.count(">mm<"), 1);
  // The height labels run to each scale's top: 50 °C, 100 %, 1000 W/m², 10 mm.
  for (const char* top : {">50<", ">100<", ">1000<", ">10<"}) EXPECT_TRUE(svg.contains(top)) << top;
  EXPECT_FALSE(svg.contains("Weekly Summary"));
  window.close();
}
