/*
 * Checks when the wind dialog writes to the caller's WindRose. Choosing a preset for months or
 * hours changes the spans in the rose at once, while the kind, the preset index and the percentage
 * switch wait for OK. Cancel therefore undoes no span.
 */
#include "analysis/solar/ui/prevailing_winds_dialog.h"

#include <gtest/gtest.h>

#include <utility>

#include <QCheckBox>
#include <QComboBox>

namespace {

// Finds a combo box by object name. A missing one is reported but null is still returned, as a
// fatal check cannot be used in a function that returns a value.
QComboBox* Box(QWidget* w, const char* name) {
  auto* c = w->findChild<QComboBox*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

TEST(PrevailingWindsDialog, PresetsSetTheSpansAtOnceAndOkStoresTheRest) {
  WindRose rose;
  rose.monthsPreset = 1;  // "Summer"
  PrevailingWindsDialog d(rose, true, {});
  EXPECT_EQ(d.windowTitle(), "ORIELUX: Prevailing Winds");
  // Re-applied for the southern site as the dialog opens.
  EXPECT_EQ(rose.monthStart, 11);
  EXPECT_EQ(rose.monthEnd, 1);
  EXPECT_FALSE(Box(&d, "ComboBoxMonthStart")->isEnabled());
  const std::pair<const char*, const char*> hints[] = {{"ComboBoxMonthStart", "Start month"}, {"ComboBoxMonthStop", "End month"},
                                                        {"ComboBoxDayStart", "Start time"}, {"ComboBoxDayStop", "End time"}};
  for (auto [name, hint] : hints) EXPECT_EQ(Box(&d, name)->toolTip(), hint) << name;
  Box(&d, "ComboBoxWindDay")->setCurrentIndex(5);  // "Night"
  EXPECT_EQ(rose.hourStart, 22);
  // The last hour is included in the span, so 5 is shown as its end, 06:00, and 23 as 24:00.
  EXPECT_EQ(rose.hourEnd, 5);
  EXPECT_EQ(Box(&d, "ComboBoxDayStart")->currentText(), "22:00");
  EXPECT_EQ(Box(&d, "ComboBoxDayStop")->currentText(), "06:00");
  Box(&d, "ComboBoxWindDay")->setCurrentIndex(0);
  EXPECT_EQ(Box(&d, "ComboBoxDayStop")->currentText(), "24:00");
  Box(&d, "ComboBoxWindMonths")->setCurrentIndex(5);  // "[Custom]"
  EXPECT_TRUE(Box(&d, "ComboBoxMonthStart")->isEnabled());
  Box(&d, "ComboBoxMonthStart")->setCurrentIndex(2);
  Box(&d, "ComboBoxWindData")->setCurrentIndex(7);
  d.findChild<QCheckBox*>("CheckBoxWindPercent")->setChecked(true);
  d.accept();
  EXPECT_EQ(rose.monthsPreset, 5);
  EXPECT_EQ(rose.monthStart, 2);
  // Switching to the custom entry keeps the preset's end month; only the start was changed by
  // hand.
  EXPECT_EQ(rose.monthEnd, 1);
  EXPECT_EQ(rose.kind, 7);
  EXPECT_EQ(rose.showPercentages, 1);
  EXPECT_EQ(rose.hourEnd, 23);
}

TEST(PrevailingWindsDialog, CancelKeepsAPresetsSpansButNotTheKind) {
  WindRose rose;
  PrevailingWindsDialog d(rose, false, {});
  Box(&d, "ComboBoxWindMonths")->setCurrentIndex(1);
  Box(&d, "ComboBoxWindData")->setCurrentIndex(3);
  d.reject();
  // For a northern site the same preset gives 5 to 7, June to August.
  EXPECT_EQ(rose.monthStart, 5);
  EXPECT_EQ(rose.monthEnd, 7);
  EXPECT_EQ(rose.kind, 0);
  EXPECT_EQ(rose.monthsPreset, 0);
}

}  // namespace
