// The hourly data editor and the scaling run in the real Skyvane window
// with the real EnergyPlus year: "Scale Data..." refuses an expression
// that does not evaluate (a message, nothing changed) and applies one that
// does (data modified, monthly table recomputed); the synthesiser edits a
// day in its slot, asks on every close with a change pending, builds the
// typical months, synthesises the year from them and drops its slot when a
// new file replaces the year.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <cstring>

#include "common/widgets/drawing_panel.h"
#include "testing/render_check.h"
#include "testing/test_folder.h"
#include "tools/weather/hourly_synthesis.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/scale_dialog.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/synthesise_box.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

class HourlyEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<SkyvaneWindow>(weather);
    window->resize(1100, 760);
    QSignalSpy painted(window.get(), &SkyvaneWindow::firstPainted);
    window->show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    Open();
  }
  void TearDown() override {
    if (SynthesiseBox* box = Box()) box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::No); };
    window->close();
  }
  void Open() {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"))));
    weather.modified = 0;
  }
  template <typename T>
  T* Child(const char* name) { return window->findChild<T*>(name); }
  SynthesiseBox* Box() { return window->findChild<SynthesiseBox*>("SynthesiseBox"); }
  void Scale(const char* expression, int dataSet = 0) {
    weather_test::ModalAnswers answers([&](QWidget* modal) {
      if (auto* dialog = qobject_cast<ScaleDialog*>(modal)) {
        dialog->DataSet()->setCurrentIndex(dataSet);
        dialog->Equations()->setCurrentText(expression);
        modal->findChild<QPushButton*>("ButtonGo")->click();
      } else {
        weather_test::Accept(modal);
      }
    });
    QTest::mouseClick(Child<QPushButton>("SpeedButtonScale"), Qt::LeftButton);
    messages = answers.titles;
  }

  WeatherDataClass weather;
  std::unique_ptr<SkyvaneWindow> window;
  std::vector<QString> messages;
};

TEST_F(HourlyEditingTest, ScaleDataRefusesAnExpressionThatFailsAndAppliesOneThatWorks) {
  const LocationData before = weather.record;
  for (const char* bad : {"Z / 0", "Z * (", "Z / (X - 100)"}) {
    Scale(bad);
    ASSERT_EQ(messages.size(), 2u) << bad;
    EXPECT_EQ(messages[1], "Skyvane: Scale Data");
    EXPECT_EQ(std::memcmp(&before.hourly, &weather.record.hourly, sizeof before.hourly), 0) << bad;
    EXPECT_EQ(weather.modified, 0) << bad;
  }
  Scale("Z + 1");
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(window->statusBar()->currentMessage(), "Idle");
  QProgressBar* bar = window->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(weather.record.hourly[40][12].slot[kSlotTemperature], before.hourly[40][12].slot[kSlotTemperature] + 10);
  EXPECT_EQ(weather.modified, 1);
  // The monthly table follows the hours.
  EXPECT_NEAR(weather.record.Monthly(kRowAverageTemperature, 1), before.monthly[kRowAverageTemperature][1] + 10, 1);
  // Wind directions: 360 degrees is north, sector 0.
  Scale("360", 5);
  EXPECT_EQ(weather.record.hourly[200][3].slot[kSlotWindDirection], 0);
}

// An offset typed in the values' own units moves every hour by exactly that
// much: 10 °C is 100 tenths on every hour of the real year, 1.5 km/h of wind
// 15 tenths, 0.3 mm of rain 3 tenths (none lost to rounding before the cut
// to tenths).
TEST_F(HourlyEditingTest, AnOffsetMovesEveryHourByExactlyThatMuch) {
  struct Case {
    const char* expression;
    int dataSet, slot, tenths;
  };
  for (const Case& c : {Case{"Z + 10", 0, kSlotTemperature, 100}, Case{"Z + 1.5", 4, kSlotWindSpeed, 15},
                        Case{"Z + 0.3", 7, kSlotRainfall, 3}}) {
    const LocationData before = weather.record;
    Scale(c.expression, c.dataSet);
    ASSERT_EQ(messages.size(), 1u) << c.expression;
    int wrong = 0, first = -1;
    for (int d = 0; d < 365; ++d)
      for (int h = 0; h < 24; ++h)
        if (weather.record.hourly[d][h].slot[c.slot] != before.hourly[d][h].slot[c.slot] + c.tenths) {
          ++wrong;
          if (first < 0) first = d * 24 + h;
        }
    EXPECT_EQ(wrong, 0) << c.expression << ": first at day " << first / 24 << " hour " << first % 24 << ", "
                        << before.hourly[first < 0 ? 0 : first / 24][first < 0 ? 0 : first % 24].slot[c.slot]
                        << " became "
                        << weather.record.hourly[first < 0 ? 0 : first / 24][first < 0 ? 0 : first % 24].slot[c.slot];
  }
}

// A range that runs over the year's end and over midnight, set on the
// dialog's sliders: days 360 to 2 and hours 22 to 1 take the offset (the
// humidity, in its own units) and no other hour does.
TEST_F(HourlyEditingTest, ARangeOverTheYearsEndAndMidnightScalesOnlyItsHours) {
  const LocationData before = weather.record;
  weather_test::ModalAnswers answers([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<ScaleDialog*>(modal)) {
      dialog->DataSet()->setCurrentIndex(1);
      dialog->StartDay()->setValue(360);
      dialog->StopDay()->setValue(2);
      dialog->StartHour()->setValue(22);
      dialog->StopHour()->setValue(1);
      dialog->Equations()->setCurrentText("Z + 3");
      modal->findChild<QPushButton*>("ButtonGo")->click();
    } else {
      weather_test::Accept(modal);
    }
  });
  QTest::mouseClick(Child<QPushButton>("SpeedButtonScale"), Qt::LeftButton);
  ASSERT_EQ(answers.titles.size(), 1u);
  int changed = 0, wrong = 0;
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) {
      const bool inDays = d >= 360 || d <= 2, inHours = h >= 22 || h <= 1;
      const int was = before.hourly[d][h].slot[kSlotHumidity], is = weather.record.hourly[d][h].slot[kSlotHumidity];
      if (inDays && inHours) {
        ++changed;
        wrong += is != was + 3;
      } else {
        wrong += is != was;
      }
    }
  EXPECT_EQ(changed, 8 * 4);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(window->statusBar()->currentMessage(), "Idle");
}

// A calm hour has no direction: scaling the directions leaves it calm. The
// equation "Z" changes nothing; "Z + 22.5" turns every wind one sector
// clockwise (north-north-west, 15, to north, 0).
TEST_F(HourlyEditingTest, ScalingWindDirectionsLeavesCalmHoursCalm) {
  const LocationData before = weather.record;
  int calm = 0;
  for (const auto& day : before.hourly)
    for (const auto& hour : day) calm += hour.slot[kSlotWindDirection] == kCalmSector;
  ASSERT_GT(calm, 0);
  Scale("Z", 5);
  EXPECT_EQ(std::memcmp(&before.hourly, &weather.record.hourly, sizeof before.hourly), 0);
  Scale("Z + 22.5", 5);
  for (int d = 0; d < 365; ++d)
    for (int h = 0; h < 24; ++h) {
      const int was = before.hourly[d][h].slot[kSlotWindDirection];
      ASSERT_EQ(weather.record.hourly[d][h].slot[kSlotWindDirection], was == kCalmSector ? was : (was + 1) % 16)
          << "day " << d << " hour " << h;
    }
}

TEST_F(HourlyEditingTest, DailyEditsAskOnEveryCloseAndGoBackOnlyWithYes) {
  QTest::mouseClick(Child<QPushButton>("ButtonSynthesise"), Qt::LeftButton);
  SynthesiseBox* box = Box();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  EXPECT_FALSE(box->MonthlyMode());
  const int day = box->EditedDay();
  ASSERT_EQ(day, weather.record.currentDay);
  const std::int16_t kept = weather.record.hourly[day][4].slot[kSlotTemperature];
  HourRecord keptDay[24];
  std::memcpy(keptDay, weather.record.hourly[day], sizeof keptDay);
  int asked = 0;
  int answer = QMessageBox::Cancel;
  box->ask = [&](const QString& title, const QString&, int) {
    ++asked;
    EXPECT_EQ(title, "SKYVANE: Apply Changes...");
    return answer;
  };
  // A typed value arms Undo; Esc asks as well as Close does.
  QTableWidget* grid = box->findChild<QTableWidget*>("GridProfile");
  grid->item(1, 5)->setText("-31.5");
  EXPECT_TRUE(box->findChild<QPushButton*>("ButtonUndo")->isEnabled());
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(box->isVisible());
  answer = QMessageBox::No;
  box->close();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(weather.record.hourly[day][4].slot[kSlotTemperature], kept);
  // Again, and Yes: the typed value goes in whole, below the graph's range;
  // Ctrl+Up steps it a degree, Ctrl+Shift+Up a tenth.
  box->show();
  grid->item(1, 5)->setText("-33.5");
  grid->setFocus();
  grid->setCurrentCell(1, 5);
  QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
  QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
  for (int i = 0; i < 10; ++i) QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(grid->item(1, 5)->text(), "-32.5");
  answer = QMessageBox::Yes;
  box->close();
  EXPECT_EQ(weather.record.hourly[day][4].slot[kSlotTemperature], -325);
  EXPECT_EQ(weather.modified, 1);
  // The other hours are as they were: nothing came back through the graph's
  // 0..1 range.
  for (int h = 0; h < 24; ++h) {
    if (h == 4) continue;
    EXPECT_EQ(std::memcmp(&weather.record.hourly[day][h], &keptDay[h], sizeof(HourRecord)), 0) << h;
  }
}

TEST_F(HourlyEditingTest, TheGraphHandsTheKeyboardToTheGridAndTheGridFollowsItsPicks) {
  QTest::mouseClick(Child<QPushButton>("ButtonSynthesise"), Qt::LeftButton);
  SynthesiseBox* box = Box();
  ASSERT_NE(box, nullptr);
  box->activateWindow();
  QApplication::setActiveWindow(box);
  ASSERT_TRUE(QTest::qWaitForWindowActive(box));
  auto* canvas = box->findChild<DrawingImage*>("GraphCanvas");
  auto* grid = box->findChild<QTableWidget*>("GridProfile");
  auto* get = box->findChild<QPushButton*>("ButtonGet");
  ASSERT_TRUE(canvas && grid && get);
  box->SelectDataLine(kLineTemperature);
  Graph2DClass& graph = box->Graph();
  auto at = [&](float hour, float y) {
    float p[2];
    graph.ToScreen(p, hour, y);
    return QPoint(int(std::lround(p[0])), int(std::lround(p[1])));
  };
  // A press on the 07:00 point: the keyboard goes to "Get" while the button
  // is held, the grid shows that hour in the line's row; on release the
  // keyboard is the grid's.
  const QPoint seven = at(7.0f, graph.series.points[7].value);
  QTest::mousePress(canvas, Qt::LeftButton, {}, seven);
  EXPECT_TRUE(get->hasFocus());
  EXPECT_EQ(grid->currentRow(), kLineTemperature + 1);
  EXPECT_EQ(grid->currentColumn(), 8);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, seven);
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_EQ(box->SelectedLine(), kLineTemperature);
  // A press on another line's curve picks it, and the grid's row moves to it.
  const int day = box->EditedDay();
  const auto& hours = weather.record.hourly[day];
  const int line = kLineHumidity;
  const float y = 0.5f * (DataLineToGraph(line, hours[11].slot[DataLineSlot(line)]) +
                          DataLineToGraph(line, hours[12].slot[DataLineSlot(line)]));
  const QPoint onHumidity = at(11.5f, y);
  QTest::mousePress(canvas, Qt::LeftButton, {}, onHumidity);
  EXPECT_EQ(box->SelectedLine(), line);
  EXPECT_EQ(grid->currentRow(), line + 1);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, onHumidity);
  EXPECT_TRUE(grid->hasFocus());
  // A cell chosen in the grid while it has the keyboard chooses the row's
  // line and the column's point on the graph.
  grid->setCurrentCell(kLineWind + 1, 10);
  EXPECT_EQ(box->SelectedLine(), kLineWind);
  for (int h = 0; h < 24; ++h) EXPECT_EQ(graph.series.points[h].selected != 0, h == 9) << h;
  // Chosen by the program while the grid does not have the keyboard, a cell
  // changes nothing.
  get->setFocus();
  grid->setCurrentCell(kLineCloud + 1, 4);
  EXPECT_EQ(box->SelectedLine(), kLineWind);
}

TEST_F(HourlyEditingTest, MonthlyModeSynthesisesTheYearAndANewFileDropsTheSlot) {
  QTest::mouseClick(Child<QPushButton>("ButtonSynthesise"), Qt::LeftButton);
  SynthesiseBox* box = Box();
  ASSERT_NE(box, nullptr);
  box->SetMonthlyMode(true);
  TypicalDays expected;
  BuildMonthlyTypicalDays(weather.record, expected);
  for (int m : {0, 6, 11})
    for (int h : {0, 13})
      for (int line = 0; line < kDataLines; ++line)
        EXPECT_EQ(box->Typical().days[m][h].slot[DataLineSlot(line)], expected.days[m][h].slot[DataLineSlot(line)]);
  box->ChooseMonth(6);
  EXPECT_EQ(box->CurrentMonth(), 6);
  box->Synthesise();  // whole year, no interpolation, every group
  EXPECT_EQ(weather.modified, 1);
  EXPECT_EQ(weather.record.hourly[200][13].slot[kSlotTemperature], expected.days[6][13].slot[kSlotTemperature]);
  EXPECT_EQ(weather.record.hourly[0][2].slot[kSlotHumidity], expected.days[0][2].slot[kSlotHumidity]);

  // Picture of the window and its graph.
  box->SetMonthlyMode(false);
  box->resize(980, 620);
  QApplication::processEvents();
  box->SelectDataLine(kLineTemperature);
  const QImage graph = box->Canvas()->Canvas().Image()->convertToFormat(QImage::Format_RGB32);
  const QByteArray keep = qgetenv("ORIELUX_PICTURE_DIR");
  const QString folder = keep.isEmpty() ? QString::fromStdString(olx::testing::TestFolder()) : QString::fromLocal8Bit(keep);
  EXPECT_TRUE(box->grab().save(folder + "/skyvane-synthesiser.png"));
  int lit = 0;
  for (int y = 0; y < graph.height(); y += 2)
    for (int x = 0; x < graph.width(); x += 2) lit += (graph.pixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 500);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(graph, "tools/weather/tests/data/skyvane-synthesiser-graph.png",
                                                    "skyvane-synthesiser-graph"));

  // A right drag pans the graph; a right click without one opens the
  // profile menu.
  DrawingImage* canvas = box->Canvas();
  const float originBefore = box->Graph().dataMin.x;
  float screen[2];
  box->Graph().ToScreen(screen, 12.0f, 0.5f);
  canvas->onMouseDown(Qt::RightButton, Qt::NoModifier, int(screen[0]), int(screen[1]));
  canvas->onMouseMove(Qt::RightButton, Qt::NoModifier, int(screen[0]) + 60, int(screen[1]));
  canvas->onMouseUp(Qt::RightButton, Qt::NoModifier, int(screen[0]) + 60, int(screen[1]));
  float moved[2];
  box->Graph().ToScreen(moved, 12.0f, 0.5f);
  EXPECT_NEAR(moved[0], screen[0] + 60.0f, 2.0f);
  EXPECT_EQ(box->Graph().dataMin.x, originBefore);
  QMenu* profile = box->findChild<QMenu*>("PopupMenuProfile");
  EXPECT_FALSE(profile->isVisible());
  canvas->onMouseDown(Qt::RightButton, Qt::NoModifier, 100, 100);
  canvas->onMouseUp(Qt::RightButton, Qt::NoModifier, 100, 100);
  EXPECT_TRUE(profile->isVisible());
  profile->close();
  box->Graph().ViewKey(-99, 0);

  // Page Up in the maximum box steps it a degree; Enter rescales the day so
  // that its maximum is the new one.
  QLineEdit* maximum = box->findChild<QLineEdit*>("EditMax");
  const double before = maximum->text().toDouble();
  QTest::keyClick(maximum, Qt::Key_PageUp);
  QTest::keyClick(maximum, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_NEAR(maximum->text().toDouble(), before + 1.1, 1e-3);
  QTest::keyClick(maximum, Qt::Key_Return);
  EXPECT_NEAR(maximum->text().toDouble(), before + 1.1, 0.11);
  EXPECT_TRUE(box->findChild<QPushButton*>("ButtonUndo")->isEnabled());
  box->Undo();

  // A change pending when a new file replaces the year is dropped, unasked.
  box->SetHourValue(3, 10.0);
  ASSERT_TRUE(box->ChangePending());
  int asked = 0;
  box->ask = [&](const QString&, const QString&, int) { return ++asked, int(QMessageBox::Yes); };
  Open();
  EXPECT_FALSE(box->ChangePending());
  EXPECT_EQ(asked, 0);
  box->close();
  EXPECT_EQ(asked, 0);
}

}  // namespace
