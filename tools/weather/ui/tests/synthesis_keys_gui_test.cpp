// The synthesis box's keys as a user presses them: Ctrl+Up and Ctrl+Down on
// an hour's cell, Page Up and Page Down in the minimum, average and maximum,
// and the day spin buttons that keep to their month.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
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

class SynthesisKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<SkyvaneWindow>(weather);
    window->resize(1100, 760);
    QSignalSpy painted(window.get(), &SkyvaneWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    {
      weather_test::ModalAnswers answers(weather_test::Accept);
      ASSERT_TRUE(window->OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
    }
    for (int h = 0; h < 24; ++h) {
      weather.record.hourly[0][h].slot[kSlotTemperature] = std::int16_t(200 + h);  // 20.0 .. 22.3 °C
      weather.record.hourly[0][h].slot[kSlotDirect] = std::int16_t(10 * h);
    }
    QTest::mouseClick(window->findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton);
    box = window->findChild<SynthesiseBox*>("SynthesiseBox");
    ASSERT_NE(box, nullptr);
    box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::No); };
    grid = box->findChild<QTableWidget*>("GridProfile");
    ASSERT_NE(grid, nullptr);
  }
  void TearDown() override {
    if (box) box->close();
    window->close();
  }
  QString Cell(int row, int hour) { return grid->item(row, hour + 1)->text(); }
  void StepCell(int row, int hour, Qt::KeyboardModifiers keys, Qt::Key key) {
    grid->setFocus();
    grid->setCurrentCell(row, hour + 1);
    QTest::keyClick(grid, key, keys);
  }

  WeatherDataClass weather;
  std::unique_ptr<SkyvaneWindow> window;
  SynthesiseBox* box = nullptr;
  QTableWidget* grid = nullptr;
};

}  // namespace

// A degree (a tenth with Shift) on a temperature, ten watt-hours (one with
// Shift) on a radiation.
TEST_F(SynthesisKeysTest, CtrlUpAndDownStepAnHourByTheRowsStep) {
  StepCell(1, 3, Qt::ControlModifier, Qt::Key_Up);
  EXPECT_EQ(Cell(1, 3), "21.3");
  StepCell(1, 3, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Up);
  EXPECT_EQ(Cell(1, 3), "21.4");
  StepCell(1, 5, Qt::ControlModifier, Qt::Key_Down);
  EXPECT_EQ(Cell(1, 5), "19.5");
  StepCell(3, 10, Qt::ControlModifier, Qt::Key_Up);
  EXPECT_EQ(Cell(3, 10), "110");
  StepCell(3, 10, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Down);
  EXPECT_EQ(Cell(3, 10), "109");
}

// Page Up and Page Down step the figure by the line's step, a tenth of it
// with Ctrl and ten times with Shift, written with three decimals.
TEST_F(SynthesisKeysTest, PageUpAndDownStepTheFigures) {
  auto* average = box->findChild<QLineEdit*>("EditAvg");
  average->setText("21.150");
  QTest::keyClick(average, Qt::Key_PageUp);
  EXPECT_EQ(average->text(), "22.150");
  QTest::keyClick(average, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(average->text(), "22.050");
  QTest::keyClick(average, Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(average->text(), "32.050");
}
