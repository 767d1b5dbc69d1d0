// The sun of the solar diagram follows the site when the location panel is
// taken over (Enter) or a peer sends a place, and keeps the day and hour the
// solar panel shows. The diagram's sun used to keep the file's site after a
// latitude typed into the panel: the diagram showed the old place's sun
// under the new place's name.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <cmath>
#include <thread>

#include "common/angles.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/solar_part.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

// Solar altitude in degrees by Spencer's declination and equation of time
// (Duffie and Beckman, ch. 1), for a clock hour at a site east-positive.
double ReferenceAltitude(double latitude, double longitude, double meridian, int day, double clock) {
  const double pi = 3.14159265358979, b = 2.0 * pi * (day - 1) / 365.0;
  const double declination = 0.006918 - 0.399912 * std::cos(b) + 0.070257 * std::sin(b) -
                             0.006758 * std::cos(2 * b) + 0.000907 * std::sin(2 * b) -
                             0.002697 * std::cos(3 * b) + 0.00148 * std::sin(3 * b);
  const double minutes = 229.2 * (0.000075 + 0.001868 * std::cos(b) - 0.032077 * std::sin(b) -
                                  0.014615 * std::cos(2 * b) - 0.04089 * std::sin(2 * b));
  const double solar = clock + (4.0 * (longitude - meridian) + minutes) / 60.0;
  const double w = (solar - 12.0) * 15.0 * pi / 180.0, f = latitude * pi / 180.0;
  return std::asin(std::sin(f) * std::sin(declination) + std::cos(f) * std::cos(declination) * std::cos(w)) * 180.0 / pi;
}

struct SiteMovesSun : ::testing::Test {
  WeatherDataClass weather;
  std::unique_ptr<SkyvaneWindow> window;
  SolarPart* solar = nullptr;

  void SetUp() override {
    window = std::make_unique<SkyvaneWindow>(weather);
    window->resize(1100, 760);
    QSignalSpy painted(window.get(), &SkyvaneWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
    solar = window->Displays().Part<SolarPart>();
    ASSERT_NE(solar, nullptr);
    QTest::mouseClick(window->findChild<SidePanel*>("PanelSolar")->Header(), Qt::LeftButton);
    ASSERT_EQ(weather.displayCode, 6);
  }
  void TearDown() override { window->close(); }

  void Type(const char* box, const QString& text) {
    auto* edit = window->findChild<QLineEdit*>(box);
    ASSERT_NE(edit, nullptr) << box;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  void ExpectSun(double latitude, double longitude, double meridian, int day, double hour) {
    const SunPositionClass& sun = solar->Diagram().sun;
    EXPECT_NEAR(sun.latitude / kRadiansPerDegreeF, latitude, 0.01);
    EXPECT_EQ(sun.dayOfYear, day);
    EXPECT_NEAR(sun.hour, hour, 0.01);
    EXPECT_NEAR(sun.altitude / kRadiansPerDegreeF, ReferenceAltitude(latitude, longitude, meridian, day, hour), 0.6);
  }
};

TEST_F(SiteMovesSun, ThePanelsSiteAndAPlaceSentByAPeerMoveTheDiagramsSunAtItsHour) {
  // 11:00 on the diagram's day, as typed into the solar panel.
  Type("TimeEdit", "11:00");
  const int day = solar->Diagram().sun.dayOfYear;
  ExpectSun(45.0, 8.0, 15.0, day, 11.0);

  // Perth typed into the location panel: the zone moves to +8:00 (meridian 120).
  Type("EditLat", "-31.9");
  Type("EditLong", "115.9");
  EXPECT_FLOAT_EQ(weather.record.timeZoneMeridian, 120.0f);
  ExpectSun(-31.9, 115.9, 120.0, day, 11.0);

  // Oslo sent by the place search: the sun moves there, still at 11:00.
  ASSERT_TRUE(window->StartService("skyvane-site-moves")) << window->Service().LastError().toStdString();
  std::atomic<bool> sent{false};
  int32_t answer = 0;
  std::thread peer([&] {
    DDEClient client;
    if (client.Connect("skyvane-site-moves", "Location", 2000)) {
      answer = client.Execute("setlocation 59.91 10.75 15 1", 2000);
      client.Disconnect();
    }
    sent = true;
  });
  while (!sent) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  peer.join();
  EXPECT_EQ(answer, olx::dde::kAcknowledged);
  ExpectSun(59.91, 10.75, 15.0, day, 11.0);
}

}  // namespace
