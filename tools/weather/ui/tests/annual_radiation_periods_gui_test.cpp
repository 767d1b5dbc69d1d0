// The annual incident radiation graph of the solar display shades the under-
// and overheated periods that the settings dialog's orientation page holds:
// those suggested from the file just opened, before any orientation analysis.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "common/draw3d.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

bool IsPeriodNavy(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) > 100 && qBlue(c) < 160; }

}  // namespace

class AnnualRadiationPeriods : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(1100, 760);
    QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
    window.show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
    QTest::mouseClick(window.findChild<SidePanel*>("PanelSolar")->Header(), Qt::LeftButton);
  }
  void TearDown() override { window.close(); }

  // This year's coldest months are November to January (days 305 to 31),
  // not December to February as the dialog has them before a file is read.
  void ExpectNovemberToJanuaryShaded() {
    const QImage picture = window.SummaryImage();
    auto at = [&](float day) {
      float p[2];
      window.Displays().Drawing().ModelToScreen(p, day, 3250.0f, 0.0f);
      return picture.pixel(int(p[0]), int(p[1]));
    };
    EXPECT_TRUE(IsPeriodNavy(at(320.5f))) << "mid-November";
    EXPECT_TRUE(IsPeriodNavy(at(15.5f))) << "mid-January";
    EXPECT_FALSE(IsPeriodNavy(at(45.5f))) << "mid-February";
    EXPECT_FALSE(IsPeriodNavy(at(100.5f))) << "April";
  }

  WeatherDataClass weather;
  SkyvaneWindow window{weather};
};

// "Best Orientation..." shows the suggested periods; cancelled, no analysis
// runs, and "Solar Radiation" then draws the graph over those periods.
TEST_F(AnnualRadiationPeriods, TheGraphShadesThePeriodsTheDialogShows) {
  QString shown;
  {
    weather_test::ModalAnswers answers([&](QWidget* modal) {
      auto* start = modal->findChild<QLineEdit*>("EditUnderStart");
      auto* stop = modal->findChild<QLineEdit*>("EditUnderStop");
      if (start && stop) shown = start->text() + " to " + stop->text();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    QTest::mouseClick(window.findChild<QAbstractButton*>("SpeedButtonOrientation"), Qt::LeftButton);
  }
  EXPECT_EQ(shown, "305 to 31");
  QTest::mouseClick(window.findChild<QAbstractButton*>("SpeedButtonRadiation"), Qt::LeftButton);
  ExpectNovemberToJanuaryShaded();
}

// Without the dialog ever shown the graph takes the same suggestion.
TEST_F(AnnualRadiationPeriods, TheGraphShadesTheSuggestedPeriodsAtOnce) {
  QTest::mouseClick(window.findChild<QAbstractButton*>("SpeedButtonRadiation"), Qt::LeftButton);
  ExpectNovemberToJanuaryShaded();
}

// While the graph is computed the status bar says so, then "Idle".
TEST_F(AnnualRadiationPeriods, TheStatusSaysWhileTheGraphIsComputed) {
  window.statusBar()->showMessage("before");
  QSignalSpy messages(window.statusBar(), &QStatusBar::messageChanged);
  QTest::mouseClick(window.findChild<QAbstractButton*>("SpeedButtonRadiation"), Qt::LeftButton);
  QStringList seen;
  for (const QList<QVariant>& m : messages) seen << m.at(0).toString();
  EXPECT_TRUE(seen.contains(" Displaying Radiation...")) << seen.join("|").toStdString();
  EXPECT_EQ(window.statusBar()->currentMessage(), "Idle");
}
