// The synthesis box's hour cells take what a user types as every number
// box of the suite does: a sum is worked out, and a number followed by a
// unit reads as that number.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/synthesise_box.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

class SynthesisTypedNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<SkyvaneWindow>(weather);
    window->resize(1100, 760);
    QSignalSpy painted(window.get(), &SkyvaneWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
    weather.modified = 0;
  }
  void TearDown() override {
    if (auto* box = window->findChild<SynthesiseBox*>("SynthesiseBox"))
      box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::No); };
    window->close();
  }
  WeatherDataClass weather;
  std::unique_ptr<SkyvaneWindow> window;
};

}  // namespace

TEST_F(SynthesisTypedNumbersTest, AnHourCellTakesASumOrANumberWithItsUnit) {
  QTest::mouseClick(window->findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton);
  auto* box = window->findChild<SynthesiseBox*>("SynthesiseBox");
  ASSERT_NE(box, nullptr);
  const int day = box->EditedDay();
  box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::Yes); };
  QTableWidget* grid = box->findChild<QTableWidget*>("GridProfile");
  ASSERT_NE(grid, nullptr);
  // Temperatures in row 1, hours from column 1; kept in tenths of a degree.
  grid->item(1, 5)->setText("12 C");
  grid->item(1, 6)->setText("20/2+1.5");
  box->close();
  EXPECT_EQ(weather.record.hourly[day][4].slot[kSlotTemperature], 120);
  EXPECT_EQ(weather.record.hourly[day][5].slot[kSlotTemperature], 115);
}
