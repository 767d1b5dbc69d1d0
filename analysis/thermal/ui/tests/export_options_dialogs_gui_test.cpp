// The HTB2 and EnergyPlus export option dialogs offscreen: the boxes from
// the option words, the run's dates shown in 2001 and back, the pre-run
// days through the expression evaluator, a greyed report item counting as
// unticked, and "Save as Default" writing a value that the next start reads
// whole, in any locale, without changing the record.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "analysis/thermal/ui/export_options_dialogs.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "common/thermal_export_settings_keys.h"
#include "testing/decimal_comma_locale.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

// Shared by both dialogs' tests; the aliases below only give each dialog its own suite name.
class ExportDialogTest : public ::testing::Test {
 protected:
  // Saved defaults outlive a dialog, so without this one test's "Save as Default" could reach the
  // next.
  void SetUp() override { olx::testing::ClearStoredSettings(); }
  template <class D>
  void Click(D& d, const char* name) {
    // The word template is needed because D is a template parameter. A failed ASSERT leaves only
    // this helper, not the test that called it.
    QPushButton* b = d.template findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

using Htb2OptionsDialogTest = ExportDialogTest;
using EnergyPlusOptionsDialogTest = ExportDialogTest;

TEST_F(Htb2OptionsDialogTest, ShowsTheSettingsAndDatesOf2001) {
  HTB2ExportSettings s;
  // One bit of the fifteen is cleared, so the loop below shows that each box follows its own bit
  // and not a common state.
  s.fileFlags = 0x7FFF & ~kHtb2Lighting;
  s.maskFlags = kHtb2MaskGroups;
  s.startDay = 0;
  s.stopDay = 364;
  Htb2OptionsDialog d(s);
  EXPECT_EQ(d.windowTitle(), "ORIELUX: HTB2 Export...");
  // Goes through the bits 1, 2, 4 up to 0x4000, fifteen boxes in all, and expects only the
  // lighting box to be unticked.
  for (int bit = 1; bit <= 0x4000; bit <<= 1) EXPECT_EQ(d.Box(bit)->isChecked(), bit != kHtb2Lighting) << bit;
  EXPECT_EQ(d.Box(kHtb2Run)->text(), "&Run HTB2-Manager...");
  EXPECT_TRUE(d.GroupMasks()->isChecked());
  EXPECT_EQ(d.Start()->date(), QDate(2001, 1, 1));
  EXPECT_EQ(d.Stop()->date(), QDate(2001, 12, 31));
  EXPECT_EQ(d.PreRun()->text(), "7");
  // Only 2001 can be chosen, so 29 February cannot.
  EXPECT_EQ(d.Start()->minimumDate(), QDate(2001, 1, 1));
  EXPECT_EQ(d.Start()->maximumDate(), QDate(2001, 12, 31));
}

TEST_F(Htb2OptionsDialogTest, OkStoresDatesAsDaysAndThePreRunThroughTheEvaluator) {
  struct Case {
    QDate start, stop;
    const char* preRun;
    int startDay, stopDay, days;
  };
  // Days count from 0 for 1 January: 1 March is 31 + 28 = 59 and 31 December is 364. The second
  // case also has a stop before its start, kept as chosen, and a fraction, 7.9, which is cut to 7
  // and not rounded.
  const Case cases[] = {{QDate(2001, 12, 31), QDate(2001, 12, 31), "3*2", 364, 364, 6},
                        {QDate(2001, 3, 1), QDate(2001, 1, 1), "7.9", 59, 0, 7},
                        {QDate(2001, 1, 1), QDate(2001, 2, 1), "0", 0, 31, 0}};
  // Each case gets a new record and dialog, so no value is left over from the case before.
  for (const Case& c : cases) {
    HTB2ExportSettings s;
    Htb2OptionsDialog d(s);
    d.Start()->setDate(c.start);
    d.Stop()->setDate(c.stop);
    d.PreRun()->setText(c.preRun);
    Click(d, "ButtonOK");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(s.startDay, c.startDay) << c.preRun;
    EXPECT_EQ(s.stopDay, c.stopDay) << c.preRun;
    EXPECT_EQ(s.preRunDays, c.days) << c.preRun;
  }
}

TEST_F(Htb2OptionsDialogTest, UntickingEveryFileStoresNoFiles) {
  HTB2ExportSettings s;
  Htb2OptionsDialog d(s);
  // This loop reaches the group masks box as well, which is why the mask word is expected to be 0
  // at the end.
  for (QCheckBox* b : d.findChildren<QCheckBox*>()) b->setChecked(false);
  // The run box shares the word with the file boxes, so its bit alone must remain.
  d.Box(kHtb2Run)->setChecked(true);
  Click(d, "ButtonOK");
  EXPECT_EQ(s.fileFlags, kHtb2Run);
  EXPECT_EQ(s.maskFlags, 0);
}

TEST_F(Htb2OptionsDialogTest, SaveAsDefaultKeepsEveryFieldForTheNextStartInAnyLocale) {
  HTB2ExportSettings s;
  Htb2OptionsDialog d(s);
  std::string confirmed;
  // Takes the place of the message box, so the test can read the text and is not held up by a
  // dialog.
  d.confirm = [&](const std::string& t) { confirmed = t; };
  d.Box(kHtb2Weather)->setChecked(false);
  d.GroupMasks()->setChecked(true);
  d.Start()->setDate(QDate(2001, 6, 1));
  d.Stop()->setDate(QDate(2001, 8, 31));
  d.PreRun()->setText("10");
  // Returns false where no such locale is installed; the test then still checks saving, but in the
  // current locale.
  const bool comma = olx::testing::SetDecimalCommaLocale();
  Click(d, "ButtonDefault");
  // Put back before the checks, so the number format doesn't carry over into later tests.
  if (comma) setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(confirmed, "Current HTB2 setting successfully saved as default startup values.");
  EXPECT_EQ(s.Format(), HTB2ExportSettings().Format()) << "the record changes only with OK";
  HTB2ExportSettings next;
  // The stored text is read into a new record, as at the next start. An ASSERT is used because the
  // values below mean nothing if it can't be read.
  ASSERT_TRUE(next.Apply(ReadSetting(orielux_settings::kHtb2Data)));
  EXPECT_EQ(next.fileFlags, 0x7FFF & ~kHtb2Weather);
  EXPECT_EQ(next.preRunDays, 10);
  // 1 June is 31 + 28 + 31 + 30 + 31 = 151 days after 1 January; 31 August is 91 days later, 242.
  EXPECT_EQ(next.startDay, 151);
  EXPECT_EQ(next.stopDay, 242);
  EXPECT_EQ(next.maskFlags, kHtb2MaskGroups);
}

TEST_F(EnergyPlusOptionsDialogTest, ShowsTheOptionsAndAGreyedItemCountsAsUnticked) {
  EnergyPlusOptions o;
  EnergyPlusOptionsDialog d(o);
  EXPECT_EQ(d.windowTitle(), "ORIELUX: EnergyPlus Export...");
  ASSERT_EQ(d.Reports()->count(), 5);
  // In the order of the list's rows, which the items changed by number below rely on: row 0 is the
  // standard report and row 3 the DXF geometry.
  const int bits[] = {kIdfStandardReport, kIdfDaylighting, kIdfSurfaceDetails, kIdfDxfGeometry, kIdfConstructions};
  // 3416 is the flag word of a new record, so each row must be ticked exactly when its bit is in
  // that word.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(d.Reports()->item(i)->checkState() == Qt::Checked, (3416 & bits[i]) != 0) << i;
  EXPECT_TRUE(d.Box(kIdfMaterials)->isChecked());
  EXPECT_TRUE(d.Box(kIdfSchedules)->isChecked());
  EXPECT_FALSE(d.Box(kIdfUserFiles)->isChecked());
  EXPECT_TRUE(d.Box(kIdfAutoRun)->isChecked());
  EXPECT_EQ(d.Start()->date(), QDate(2001, 1, 1));
  EXPECT_EQ(d.PreRun()->text(), "25");
  // The standard report starts ticked; the grey state must clear its bit just as an unticked row
  // would.
  d.Reports()->item(0)->setCheckState(Qt::PartiallyChecked);
  d.Reports()->item(3)->setCheckState(Qt::Checked);
  d.Box(kIdfIgnoreOverlaps)->setChecked(true);
  d.Stop()->setDate(QDate(2001, 1, 1));  // before the start: stored as chosen
  d.Start()->setDate(QDate(2001, 2, 1));
  Click(d, "ButtonOK");
  // One bit removed and two added; the other default bits must come through the dialog unchanged.
  EXPECT_EQ(o.flags, (3416 & ~kIdfStandardReport) | kIdfDxfGeometry | kIdfIgnoreOverlaps);
  EXPECT_EQ(o.startDay, 31);
  EXPECT_EQ(o.stopDay, 0);
}

TEST_F(EnergyPlusOptionsDialogTest, SaveAsDefaultStoresWhatTheNextStartReads) {
  EnergyPlusOptions o;
  EnergyPlusOptionsDialog d(o);
  std::string confirmed;
  d.confirm = [&](const std::string& t) { confirmed = t; };
  d.Box(kIdfAutoRun)->setChecked(false);
  // The sum must be worked out before it is stored, since the new record below is expected to read
  // 10.
  d.PreRun()->setText("5+5");
  Click(d, "ButtonDefault");
  EXPECT_EQ(confirmed, "Current EnergyPlus setting successfully saved as default startup values.");
  EXPECT_EQ(o.flags, 3416) << "the record changes only with OK";
  EnergyPlusOptions next;
  ASSERT_TRUE(next.Apply(ReadSetting(orielux_settings::kEnergyPlusData)));
  // Only the automatic run's bit is gone, so the whole flag word was saved and not just the box
  // that changed.
  EXPECT_EQ(next.flags, 3416 & ~kIdfAutoRun);
  EXPECT_EQ(next.preRunDays, 10);
}

// A box is changed first, so the test would fail if the dialog wrote to the record before OK.
TEST_F(EnergyPlusOptionsDialogTest, CancelLeavesTheOptions) {
  EnergyPlusOptions o;
  EnergyPlusOptionsDialog d(o);
  d.Box(kIdfMaterials)->setChecked(false);
  Click(d, "ButtonCancel");
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(o.flags, 3416);
}

}  // namespace
}  // namespace olx::app
