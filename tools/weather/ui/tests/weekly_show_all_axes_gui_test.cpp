// "Show All" in the real Skyvane window draws each of the nine weekly grids
// with its small caption and its own axes and scales (in the small font the
// caption leaves behind), without the full caption or the key; in a small
// window the height labels take a coarser step, so that they stand apart.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

// The saved vector picture of "Show All" in a window of the given size.
QString ShowAllPicture(QSize size, const char* name) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(size);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  EXPECT_TRUE(painted.count() > 0 || painted.wait(2000));
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    if (!window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw")))) {
      ADD_FAILURE() << "the year did not open";
      return {};
    }
  }
  QTest::mouseClick(window.findChild<SidePanel*>("PanelWeekly")->Header(), Qt::LeftButton);
  EXPECT_EQ(weather.displayCode, 3);
  QTest::mouseClick(window.findChild<QPushButton*>("SpeedButtonAll"), Qt::LeftButton);
  const QString path = QString::fromStdString(olx::testing::TestFolder()) + "/" + name + ".svg";
  EXPECT_TRUE(window.SaveFile(path));
  window.close();
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QString::fromUtf8(file.readAll());
}

}  // namespace

TEST(WeeklyShowAllAxes, EveryGridOfShowAllHasItsAxesAndScales) {
  const QString svg = ShowAllPicture(QSize(1500, 950), "show-all");
  // Nine grids, nine week and hour axes; the height axes in each unit:
  // three in degrees, two in W/m², two in %, one in km/h, one in mm.
  EXPECT_EQ(svg.count(">Wk<"), 9);
  EXPECT_EQ(svg.count(">Hr<"), 9);
  EXPECT_EQ(svg.count(">km/h<"), 1);
  EXPECT_EQ(svg.count(">mm<"), 1);
  // The height labels run to each scale's top: 50 °C, 100 %, 1000 W/m², 10 mm.
  for (const char* top : {">50<", ">100<", ">1000<", ">10<"}) EXPECT_TRUE(svg.contains(top)) << top;
  EXPECT_FALSE(svg.contains("Weekly Summary"));
}

TEST(WeeklyShowAllAxes, ASmallWindowGivesTheHeightLabelsACoarserStep) {
  // A third of a 1000 x 700 window's canvas gives each height axis about
  // 60 pixels: 5 °C steps (eleven labels) would stand 6 pixels apart, less
  // than a line of the small font, so the labels go in 10 °C, 20 % and
  // 200 W/m² steps (rain keeps 2 mm: five steps at least).
  const QString svg = ShowAllPicture(QSize(1000, 700), "show-all-small");
  for (const char* fine : {">35<", ">45<", ">90<", ">900<"}) EXPECT_FALSE(svg.contains(fine)) << fine;
  for (const char* coarse : {">40<", ">50<", ">80<", ">800<", ">1000<", ">8<"})
    EXPECT_TRUE(svg.contains(coarse)) << coarse;
  EXPECT_EQ(svg.count(">Wk<"), 9);
}
