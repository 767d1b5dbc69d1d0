// The CFD grid analysis dialog offscreen: the blocking-choice form, the
// fill buttons and the options word, expressions in the edits, Ctrl at OK,
// and the compass's directions.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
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
    // The same choice again changes nothing: cells not found since stay out
    // of date, cells found since (the calculation clears the mark) stay valid.
    CfdDialog again(s, false);
    again.StoreControls(false);
    EXPECT_TRUE(s.options & kCfdFillChanged) << c.button;
    s.options &= ~kCfdFillChanged;
    CfdDialog found(s, false);
    found.StoreControls(false);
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

// Page Up/Down (and the arrows) step the edits as the main window's number
// edits do: the cells and solver counts as counts (never below 0), the
// temperatures, air and wind speed as values (in the form's own format),
// the wind direction as an angle; Ctrl takes a tenth of the step, Shift ten
// steps; Enter rewrites the typed value.
TEST(CfdDialogTest, TheKeysStepCountsValuesAndTheWindAngle) {
  struct Case {
    const char* edit;
    const char* before;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* after;
  };
  const Case cases[] = {
      {"EditMonitorX", "3", Qt::Key_PageUp, Qt::NoModifier, "4"},
      {"EditMonitorY", "3", Qt::Key_PageDown, Qt::ShiftModifier, "0"},  // at least 0
      {"EditMonitorZ", "2+3", Qt::Key_Return, Qt::NoModifier, "5"},
      {"EditIterations", "500", Qt::Key_PageUp, Qt::ShiftModifier, "510"},
      {"EditSave", "-4", Qt::Key_Enter, Qt::NoModifier, "0"},
      {"EditExtTemp", "16", Qt::Key_PageUp, Qt::ControlModifier, "16.1"},
      {"EditIntTemp", "20", Qt::Key_Down, Qt::NoModifier, "19"},
      {"EditAirViscosity", "1.8e-05", Qt::Key_Return, Qt::NoModifier, "1.8e-05"},  // keeps its digits
      {"EditAirDensity", "1.2", Qt::Key_PageUp, Qt::NoModifier, "2"},
      {"EditWindSpeed", "4.5", Qt::Key_PageDown, Qt::ShiftModifier, "-10"},
      {"EditWindDir", "350", Qt::Key_PageUp, Qt::NoModifier, "351.0"},
      {"EditWindDir", "0", Qt::Key_Up, Qt::ControlModifier, "0.1"},
  };
  for (const Case& c : cases) {
    CFDSettings s;
    CfdDialog d(s, true);
    QLineEdit* e = d.Edit(c.edit);
    e->setText(c.before);
    QTest::keyClick(e, Qt::Key(c.key), c.modifiers);
    EXPECT_EQ(e->text().toStdString(), c.after) << c.edit << " " << c.before;
    if (c.key != Qt::Key_Return && c.key != Qt::Key_Enter) {
      EXPECT_EQ(e->selectedText(), e->text()) << "the stepped value is selected";
    }
  }
  // The stepped values are what OK stores.
  CFDSettings s;
  CfdDialog d(s, true);
  QTest::keyClick(d.Edit("EditMonitorX"), Qt::Key_PageUp);
  QTest::keyClick(d.Edit("EditWindDir"), Qt::Key_PageUp, Qt::ShiftModifier);
  d.StoreControls(false);
  EXPECT_EQ(s.monitorX, 1);
  EXPECT_FLOAT_EQ(s.windDir, 10.0f);
}

}  // namespace
