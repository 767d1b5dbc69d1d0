// The CFD grid analysis dialog offscreen: the blocking-choice form, the
// fill buttons and the options word, expressions in the edits, Ctrl at OK,
// and the compass's directions.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include "analysis/grid/ui/cfd_dialog.h"

namespace {

TEST(CfdDialogTest, TheBlockingChoiceOnlyAndTheFillBits) {
  CFDSettings s;
  CfdDialog shortForm(s, false);
  EXPECT_EQ(shortForm.windowTitle(), "ORIELUX: CFD Grid Analysis");
  EXPECT_TRUE(shortForm.findChild<QWidget*>("PanelCFD")->isHidden());
  EXPECT_TRUE(shortForm.Fill(3)->isChecked()) << "the default 141 is Covered in Z";
  struct Case {
    int button;
    int32_t bits;
  };
  for (const Case& c : {Case{0, 0}, Case{1, kCfdFillInOut}, Case{2, kCfdFillInOut | kCfdFillOutside},
                        Case{3, kCfdFillCovered}}) {
    s.options = 141;
    CfdDialog d(s, false);
    d.Fill(c.button)->setChecked(true);
    d.StoreControls(false);
    EXPECT_EQ(s.options & (kCfdFillInOut | kCfdFillOutside | kCfdFillCovered), c.bits) << c.button;
    EXPECT_TRUE(s.options & kCfdFillChanged) << "from 141 every choice changes the fill bits";
    // The same choice again changes nothing.
    CfdDialog again(s, false);
    again.StoreControls(false);
    EXPECT_FALSE(s.options & kCfdFillChanged) << c.button;
  }
}

TEST(CfdDialogTest, ExpressionsOptionsAndCtrl) {
  CFDSettings s;
  CfdDialog d(s, true);
  EXPECT_FALSE(d.findChild<QWidget*>("PanelCFD")->isHidden());
  EXPECT_EQ(d.Edit("EditExtTemp")->text(), "16");
  EXPECT_EQ(d.Edit("EditIterations")->text(), "500");
  d.Edit("EditExtTemp")->setText("16+2");
  d.Edit("EditWindSpeed")->setText("4.5");
  d.Box("CheckBoxRun")->setChecked(true);
  d.Box("CheckBoxEqualise")->setChecked(false);
  d.StoreControls(true);
  EXPECT_FLOAT_EQ(s.extTemp, 18.0f);
  EXPECT_FLOAT_EQ(s.windSpeed, 4.5f);
  EXPECT_TRUE(s.options & kCfdRunSolver);
  EXPECT_FALSE(s.options & kCfdEqualise);
  EXPECT_TRUE(s.options & kCfdFillToggle) << "Ctrl held at OK";
  d.StoreControls(false);
  EXPECT_FALSE(s.options & kCfdFillToggle);
}

TEST(CfdDialogTest, TheCompassPointsClockwiseFromUp) {
  struct Case {
    int x, y;
    float step, expected;
  };
  for (const Case& c : {Case{90, 50, 1, 90}, Case{50, 90, 1, 180}, Case{10, 50, 1, 270}, Case{50, 10, 1, 0},
                        Case{80, 20, 5, 45}, Case{61, 10, 0.1f, 15.4f}})
    EXPECT_NEAR(CfdCompass::DirectionAt(c.x, c.y, 100, 100, c.step), c.expected, 0.051f) << c.x << "," << c.y;
}

}  // namespace
