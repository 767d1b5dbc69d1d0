#include "analysis/solar/ui/ray_cost_dialogs.h"
#include "analysis/solar/ui/tests/support/dialog_child.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {


TEST(SprayRaysDialog, ShowsTheSettingsAndReadsThemBack) {
  SprayRaySettings s;
  SprayRaysDialog d(s);
  EXPECT_EQ(d.windowTitle(), "ORIELUX: Linked Acoustic Rays");
  EXPECT_EQ(Child<QLineEdit>(&d, "EditReflections")->text(), "2");
  EXPECT_EQ(Child<QLineEdit>(&d, "EditStopAngle")->text(), "360");
  EXPECT_EQ(Child<QComboBox>(&d, "ComboBoxFreq")->currentText(), "1000Hz");
  EXPECT_FALSE(Child<QCheckBox>(&d, "CheckBoxTagged")->isChecked());
  Child<QLineEdit>(&d, "EditReflections")->setText("2.9");
  Child<QCheckBox>(&d, "CheckBoxTagged")->setChecked(true);
  Child<QComboBox>(&d, "ComboBoxDisplay")->setCurrentIndex(2);
  auto* rotation = Child<QLineEdit>(&d, "EditRotation");
  QTest::keyClick(rotation, Qt::Key_PageUp);
  const SprayRaySettings v = d.Values();
  EXPECT_EQ(v.reflections, 2);
  EXPECT_EQ(v.taggedOnly, kSprayTaggedOnly);
  EXPECT_EQ(v.display, 2);
  EXPECT_FLOAT_EQ(v.rotation, 91.0f);
}

TEST(CostsDialog, LabelsCarryTheCurrencyAndAScheduleChoiceStays) {
  CostSettings c;
  c.fuelOil = 0.85f;
  c.baseSchedule = 3;
  int next = 7;
  CostsDialog d(c, "EUR", [](int s) { return "Tariff " + std::to_string(s); }, [&next](int) { return next; });
  EXPECT_EQ(d.windowTitle(), "ORIELUX: Cost Settings");
  EXPECT_EQ(Child<QLabel>(&d, "LabelFuelOil")->text(), "Fuel Oil (EUR per lt):");
  EXPECT_EQ(Child<QLabel>(&d, "LabelBaseCost")->text(), "Base Cost (EUR per kWh):");
  EXPECT_EQ(Child<QLineEdit>(&d, "EditFuelOil")->text(), "0.8500");
  EXPECT_EQ(Child<QLabel>(&d, "LabelBaseSchedule")->text(), "Tariff 3");
  QTest::mouseClick(Child<QPushButton>(&d, "ButtonBaseSchedule"), Qt::LeftButton);
  EXPECT_EQ(Child<QLabel>(&d, "LabelBaseSchedule")->text(), "Tariff 7");
  d.reject();
  EXPECT_EQ(d.BaseSchedule(), 7);  // Cancel does not take the choice back
  Child<QLineEdit>(&d, "EditCoal")->setText("0.25");
  EXPECT_FLOAT_EQ(d.Values().coal, 0.25f);
}

}  // namespace
