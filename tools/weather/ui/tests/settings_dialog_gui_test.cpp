// The weather program's settings dialog: one page shown at a time, the
// chart page's entries and the refusals of entries the chart cannot take,
// the humidity unit that changes only on OK, the month buttons of the
// orientation page, and the passive page's techniques and hours.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

#include "common/numeric_edit.h"
#include "tools/weather/passive_techniques.h"
#include "tools/weather/psych_chart.h"
#include "tools/weather/psychrometrics.h"
#include "tools/weather/ui/settings_dialog.h"
#include "tools/weather/weather_data.h"

namespace {

// Drives the settings dialog directly, without the main window, and checks what it writes to the
// chart. ShowSettingsPage picks one page, Load fills the boxes from the chart, the test changes
// the controls, and Apply either writes them back and returns true or refuses with a message and
// returns false. The air pressure is not held by the chart but in the global PsychStateFrom and
// PsychStateTo, so it outlasts each test's own dialog.
class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Apply writes the typed pressure to the global state, so a test that sets 84 kPa would
    // otherwise hand it to the next test in the same process.
    PsychStateFrom.pressure = PsychStateTo.pressure = kStandardPressure;
    // Refusals are collected as text, so that a test can both count them and search their wording.
    dialog.refuse = [this](const QString& text) { refusals.push_back(text.toStdString()); };
  }
  void TearDown() override { PsychStateFrom.pressure = PsychStateTo.pressure = kStandardPressure; }
  // Gives null for a name the dialog does not have, and Type uses the result unchecked, so the
  // names must match the object names exactly.
  QLineEdit* Box(const char* name) { return dialog.findChild<QLineEdit*>(name); }
  void Type(const char* name, const char* text) { Box(name)->setText(text); }

  // The order of these members matters: the chart is built on the weather data and the dialog on
  // the chart, and they are destroyed in reverse.
  WeatherDataClass weather;
  PsychChartClass chart{weather};
  SettingsDialog dialog{chart};
  std::vector<std::string> refusals;
};

TEST_F(SettingsDialogTest, EachPageIsShownAlone) {
  auto* tabs = dialog.findChild<QTabWidget*>();
  auto* defaults = dialog.findChild<QPushButton*>("ButtonDefault");
  for (int page : {SettingsDialog::kChartPage, SettingsDialog::kOrientationPage, SettingsDialog::kPassivePage}) {
    dialog.ShowSettingsPage(page);
    for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->isTabVisible(i), i == page) << page;
    // isVisibleTo asks about the button relative to the dialog, so the answer does not depend on
    // the dialog itself being on screen.
    EXPECT_EQ(defaults->isVisibleTo(&dialog), page == SettingsDialog::kChartPage);
  }
  dialog.ShowSettingsPage(SettingsDialog::kPassivePage, true);
  EXPECT_TRUE(dialog.findChild<QLabel*>("LabelMultiple")->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.findChild<QLabel*>("LabelAnalysis")->isVisibleTo(&dialog));
}

TEST_F(SettingsDialogTest, ChartPageSetsTheChartAndRefusesWhatItCannotDraw) {
  dialog.ShowSettingsPage(SettingsDialog::kChartPage);
  dialog.Load();
  EXPECT_EQ(Box("BarEdit")->text(), "101.365");
  EXPECT_EQ(Box("MaxDBEdit")->text(), "50.0");
  EXPECT_EQ(Box("StartYEdit")->text(), "50.00");
  Type("BarEdit", "84");
  Type("MaxDBEdit", "40+5");  // boxes take expressions
  Type("MinAHEdit", "-3");
  ASSERT_TRUE(dialog.Apply());
  EXPECT_FLOAT_EQ(float(PsychStateFrom.pressure), 84.0f);
  EXPECT_EQ(chart.dbMax, 45.0f);
  EXPECT_EQ(chart.ahMin, 0.0f);  // a negative moisture minimum is held at 0
  EXPECT_EQ(Box("MinAHEdit")->text(), "0.0");
  EXPECT_TRUE(refusals.empty());
  // An out-of-range pressure is clamped, as the chart does.
  Type("BarEdit", "20");
  // 20 kPa is raised to the lowest pressure accepted, 50 below the standard 101.365, and no
  // refusal is given.
  ASSERT_TRUE(dialog.Apply());
  EXPECT_FLOAT_EQ(float(PsychStateFrom.pressure), 51.365f);
  // Entries the chart cannot take: refused with a message, nothing changed.
  struct Case {
    const char* box;
    const char* text;
    const char* message;
  };
  // The limits are checked against each other: a minimum of 60 fails because the maximum is 45 by
  // now, set by "40+5" above.
  const Case cases[] = {{"MaxDBEdit", "abc", "is not a number"},
                        {"MaxDBEdit", "", "is not a number"},
                        {"MinDBEdit", "60", "above its minimum"},
                        {"MaxAHEdit", "1/0", "is not a number"},
                        {"SnapDBEdit", "0", "snap steps"}};
  for (const Case& c : cases) {
    // Takes the previous case's bad entry out of its box; otherwise "abc" would still be there to
    // be refused in the later cases.
    dialog.Load();
    Type(c.box, c.text);
    refusals.clear();
    EXPECT_FALSE(dialog.Apply()) << c.box << " " << c.text;
    ASSERT_EQ(refusals.size(), 1u) << c.box;
    EXPECT_NE(refusals[0].find(c.message), std::string::npos) << refusals[0];
    EXPECT_EQ(chart.dbMin, 0.0f);
    EXPECT_EQ(chart.dbMax, 45.0f);
    EXPECT_EQ(chart.ahMax, 35.0f);
    EXPECT_FLOAT_EQ(chart.snapSteps[0], 0.1f);
  }
}

TEST_F(SettingsDialogTest, TheHumidityUnitChangesOnlyOnOk) {
  dialog.ShowSettingsPage(SettingsDialog::kChartPage);
  dialog.show();
  auto* units = dialog.findChild<QComboBox*>("UnitsCombo");
  units->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the test
  // emits it itself.
  Q_EMIT units->activated(2);
  EXPECT_EQ(dialog.findChild<QLabel*>("AxisLabel")->text(), "Vapour Pressure (kPa):");
  // The box already shows the cursor's height in the picked unit, while the chart still keeps its
  // old one.
  EXPECT_EQ(Box("StartYEdit")->text().toStdString(),
            FormatInCLocale("%0.2f", CalcVapourPressure(PsychStateFrom, chart.cursor[0][1])));
  EXPECT_EQ(chart.humidityUnit, kUnitRelativeHumidity);
  dialog.reject();
  EXPECT_EQ(chart.humidityUnit, kUnitRelativeHumidity);
  dialog.show();
  units->setCurrentIndex(1);
  Q_EMIT units->activated(1);
  ASSERT_TRUE(dialog.Apply());
  EXPECT_EQ(chart.humidityUnit, kUnitMoisture);
  dialog.reject();
}

TEST_F(SettingsDialogTest, MonthButtonsMakeOneRunIntoTheDayBoxes) {
  dialog.ShowSettingsPage(SettingsDialog::kOrientationPage);
  // The list must not be empty. Only the last month is really clicked, since setChecked emits no
  // clicked signal; the row is cleared first so that this click checks the button.
  auto press = [&](int row, std::vector<int> months) {
    for (int m = 0; m < 12; ++m) dialog.MonthButton(row, m)->setChecked(false);
    for (std::size_t i = 0; i + 1 < months.size(); ++i) dialog.MonthButton(row, months[i])->setChecked(true);
    QTest::mouseClick(dialog.MonthButton(row, months.back()), Qt::LeftButton);  // presses it and joins the run
  };
  // Months count from 0, so June and August are pressed and July is filled in: day 152 is 1 June
  // and day 243 is 31 August.
  press(0, {5, 7});
  EXPECT_TRUE(dialog.MonthButton(0, 6)->isChecked());
  EXPECT_EQ(dialog.OverStart(), 152);
  EXPECT_EQ(dialog.OverStop(), 243);
  // The run passes the year's end, so its start is the larger number: 335 is 1 December and 59 is
  // 28 February.
  press(1, {11, 0, 1});
  EXPECT_EQ(dialog.UnderStart(), 335);
  EXPECT_EQ(dialog.UnderStop(), 59);
  // Page Down and Page Up step a day box within 1..365.
  QLineEdit* stop = Box("EditUnderStop");
  QTest::keyClick(stop, Qt::Key_PageUp);
  EXPECT_EQ(dialog.UnderStop(), 60);
  stop->setText("365");
  QTest::keyClick(stop, Qt::Key_PageUp);
  EXPECT_EQ(dialog.UnderStop(), 365);
}

TEST_F(SettingsDialogTest, PassivePageStoresTechniquesAndHoursAndMarksTheGridStale) {
  // A non-zero marker: it must survive an Apply that changes techniques alone and fall to 0 once
  // the hours change.
  chart.frequencyColumns = 50;
  dialog.ShowSettingsPage(SettingsDialog::kPassivePage);
  dialog.Load();
  auto* multiple = dialog.findChild<QCheckBox*>("CheckBoxMultiple");
  auto* solar = dialog.findChild<QCheckBox*>("CheckBoxTechnique1");
  EXPECT_FALSE(solar->isEnabled());
  QTest::mouseClick(multiple, Qt::LeftButton);
  EXPECT_TRUE(solar->isEnabled());
  solar->setChecked(false);
  dialog.findChild<QCheckBox*>("CheckBoxTechnique5")->setChecked(true);
  ASSERT_TRUE(dialog.Apply());
  EXPECT_EQ(chart.combineTechniques, 1);
  // From the default 23 (thermal mass, natural ventilation and passive solar
  // heating): solar off, direct evaporative cooling on.
  EXPECT_EQ(chart.techniques, TechniqueBit(2) | TechniqueBit(4) | TechniqueBit(5));
  EXPECT_EQ(chart.frequencyColumns, 50) << "the hours did not change";
  dialog.findChild<QSpinBox*>("CSpinEditWeekdayStart")->setValue(8);
  ASSERT_TRUE(dialog.Apply());
  EXPECT_EQ(chart.operatingHours[0], 8);
  EXPECT_EQ(chart.frequencyColumns, 0);
}

}  // namespace
