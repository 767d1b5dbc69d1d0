// The annual radiation graph's animation in the real Skyvane window stops at
// an Esc key press made while it runs, wherever the keyboard focus is (here
// on the ">>" button just pressed), and then leaves the button up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

TEST(AnimationEscape, AnEscKeyPressStopsTheRunningAnimation) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1000, 700)));
  QTest::mouseClick(window.findChild<SidePanel*>("PanelSolar")->Header(), Qt::LeftButton);
  QTest::mouseClick(window.findChild<QPushButton*>("SpeedButtonRadiation"), Qt::LeftButton);
  auto* animate = window.findChild<QPushButton*>("SpeedButtonAnimate");
  auto* bar = window.findChild<QSlider*>("TrackBarOrientation");
  ASSERT_TRUE(animate && animate->isEnabled());
  animate->setFocus();
  // Esc a moment after the animation starts; should it be missed, the
  // button is released later so that the test ends either way.
  bool escSent = false, released = false;
  int atEsc = 0;
  QTimer::singleShot(400, &window, [&] {
    atEsc = bar->value();
    escSent = true;
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : animate, Qt::Key_Escape);
  });
  QTimer::singleShot(3000, &window, [&] {
    released = true;
    animate->setChecked(false);
  });
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(animate, Qt::LeftButton);  // runs until stopped
  ASSERT_TRUE(escSent);
  EXPECT_FALSE(released) << "the animation ran on after Esc for " << clock.elapsed() << " ms";
  EXPECT_FALSE(animate->isChecked());
  // It stopped within a frame or two of the key (5 degrees a frame, over
  // -180 back to 180).
  EXPECT_LE((atEsc - bar->value() + 360) % 360, 10) << atEsc << " then " << bar->value();
  QTest::qWait(3000 - int(clock.elapsed()) + 100);  // the spare release has fired
  window.close();
}
