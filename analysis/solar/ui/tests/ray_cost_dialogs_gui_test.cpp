#include "analysis/solar/ui/ray_cost_dialogs.h"
#include "analysis/solar/ui/tests/support/dialog_child.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <utility>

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

// Each fuel's label names the unit its price is multiplied by in the
// resource results: litres of fuel oil and kerosene, watt-hours of natural
// gas and LP gas (the appliances' "Nat. Gas Use (W/hr)"), kilograms of coal.
// A price the user did not touch is kept as it was, not cut to the four
// decimals shown (a gas price per Wh lives in the fifth and beyond).
TEST(CostsDialog, EachFuelIsPricedInTheUnitItIsCountedInAndAnUntouchedPriceStays) {
  CostSettings c;
  c.naturalGas = 0.00006f;  // 0.06 per kWh
  c.coal = 0.25f;
  CostsDialog d(c, "$", nullptr, nullptr);
  const std::pair<const char*, const char*> labels[] = {
      {"LabelFuelOil", "Fuel Oil ($ per lt):"}, {"LabelKerosene", "Kerosene ($ per lt):"},
      {"LabelNaturalGas", "Natural Gas ($ per Wh):"}, {"LabelLPGas", "LP Gas ($ per Wh):"},
      {"LabelCoal", "Coal ($ per kg):"}, {"LabelBaseCost", "Base Cost ($ per kWh):"},
      {"LabelBuyBack", "Buy Back ($ per kWh):"}};
  for (const auto& [name, text] : labels) EXPECT_EQ(Child<QLabel>(&d, name)->text(), text) << name;
  EXPECT_EQ(Child<QLineEdit>(&d, "EditNaturalGas")->text(), "0.0001");
  Child<QLineEdit>(&d, "EditLPGas")->setText("0.00008");
  const CostSettings v = d.Values();
  EXPECT_EQ(v.naturalGas, 0.00006f);
  EXPECT_FLOAT_EQ(v.lpGas, 0.00008f);
  EXPECT_EQ(v.coal, 0.25f);
}

}  // namespace
