// The headers of the weather window's side panels: a bold caption, dark while
// its panel is open and in the window colour while it is closed, changing as
// the user clicks a header.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "testing/test_folder.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/weather_data.h"

namespace {

QColor Caption(const QToolButton* header) { return header->palette().color(QPalette::ButtonText); }

}  // namespace

TEST(PanelHeaderLook, OpenCaptionsAreDarkAndClosedOnesInTheWindowColour) {
  // The window's first height decides whether the location panel starts
  // open: start from no stored window place, as a first run does.
  olx::testing::ClearStoredSettings();
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(900, 600);  // lower than the pinned location panel's height
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QPalette colours = window.palette();
  const QColor open = colours.color(QPalette::WindowText), closed = colours.color(QPalette::Base);
  ASSERT_NE(open, closed);

  const char* names[] = {"HeaderLocation", "HeaderSolar", "HeaderPsychrometry", "HeaderWind",
                         "HeaderHourly",   "HeaderWeekly", "HeaderMonthly"};
  for (const char* name : names) {
    auto* header = window.findChild<QToolButton*>(name);
    ASSERT_NE(header, nullptr) << name;
    EXPECT_TRUE(header->font().bold()) << name;
    const bool monthly = QString(name) == "HeaderMonthly";
    EXPECT_EQ(Caption(header), monthly ? open : closed) << name;
  }

  auto* wind = window.findChild<QToolButton*>("HeaderWind");
  auto* monthly = window.findChild<QToolButton*>("HeaderMonthly");
  QTest::mouseClick(wind, Qt::LeftButton);
  EXPECT_EQ(Caption(wind), open);
  EXPECT_EQ(Caption(monthly), closed);
  auto* location = window.findChild<QToolButton*>("HeaderLocation");
  QTest::mouseClick(location, Qt::LeftButton);
  EXPECT_EQ(Caption(location), open);
  QTest::mouseClick(location, Qt::LeftButton);
  EXPECT_EQ(Caption(location), closed);
}
