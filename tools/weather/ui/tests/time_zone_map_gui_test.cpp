// The location panel's world time-zone map in the real window: a click on a
// place takes its standard time as the site's zone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tools/weather/ui/location_panel.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/time_zone_map.h"
#include "tools/weather/weather_data.h"

namespace {

// Clicks the map of the next time-zone dialog at the point.
void ClickMapAt(double latitude, double longitude) {
  // The timer has to outlive this call, because the caller clicks the button only afterwards. Its
  // timeouts are then handled while the modal dialog is up, which is why each use arms the click
  // first and opens the dialog second.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, latitude, longitude] {
    auto* dialog = qobject_cast<TimeZoneMapDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Stopped before the clicks, so no later tick can click a second time. It is freed with
    // deleteLater because its own signal is still being delivered here.
    timer->stop();
    timer->deleteLater();
    TimeZoneMapView* view = dialog->View();
    QTest::mouseMove(view, view->PointOf(latitude, longitude));
    QTest::mouseClick(view, Qt::LeftButton, {}, view->PointOf(latitude, longitude));
  });
  timer->start();
}

TEST(TimeZoneMap, AClickOnAPlaceTakesItsStandardTime) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.show();
  auto* button = window.findChild<QPushButton*>("ButtonTimeZone");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  // The meridian is 15 degrees per hour of zone: Kathmandu's 5.75 x 15 = 86.25. It is not wrapped
  // at 180, so Chatham, though at a western longitude, expects 12.75 x 15 = 191.25.
  const struct {
    const char* place;
    double latitude, longitude;
    float meridian;
    const char* zone;
  } cases[] = {
      {"Perth", -31.95, 115.86, 120.0f, "Zone: +8.0 hrs"},
      {"Kathmandu", 27.7, 85.32, 86.25f, "Zone: +5.75 hrs"},
      {"Chatham", -43.95, -176.56, 191.25f, "Zone: +12.75 hrs"},
      {"Kiritimati", 1.87, -157.4, 210.0f, "Zone: +14.0 hrs"},
      {"Adelaide", -34.93, 138.6, 142.5f, "Zone: +9.5 hrs"},
      {"New York", 40.71, -74.0, -75.0f, "Zone: -5.0 hrs"},
  };
  for (const auto& c : cases) {
    ClickMapAt(c.latitude, c.longitude);
    QTest::mouseClick(button, Qt::LeftButton);
    SCOPED_TRACE(c.place);
    EXPECT_FLOAT_EQ(weather.record.timeZoneMeridian, c.meridian);
    EXPECT_TRUE(window.SiteText().contains(c.zone)) << window.SiteText().toStdString();
  }
  // The combo follows to the nearest zone it lists.
  ClickMapAt(-31.95, 115.86);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(window.findChild<QComboBox*>("ComboTimeZone")->currentText(), "+8:00 Perth");
  window.close();
}

TEST(TimeZoneMap, ZoneTexts) {
  // The argument is in minutes: 345 = 5 x 60 + 45.
  EXPECT_EQ(ZoneText(345), "+5:45");
  EXPECT_EQ(ZoneText(-300), "-5:00");
  EXPECT_EQ(ZoneText(840), "+14:00");
  // The sign stands once before the whole text: -570 is minus 9 hours 30.
  EXPECT_EQ(ZoneText(-570), "-9:30");
}

}  // namespace
