/*
 * Checks the helpers that read numbers and lengths from the text of controls, write them back
 * formatted, and step them up or down. Each test sets a text, calls a helper and compares both the
 * returned value and the text left behind.
 */
#include "common/widgets/numeric_edit_widgets.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

TEST(NumericEditWidgets, ReadsAndWritesTheTextsOfControls) {
  QLineEdit edit;
  edit.setText("12 mm");
  EXPECT_FLOAT_EQ(ReadControlNumber(&edit), 12);
  edit.setText("1:30");
  // Reading stops at the colon, so a time gives just its hours.
  EXPECT_FLOAT_EQ(ReadControlNumber(&edit), 1);
  edit.setText("2400/3");
  EXPECT_FLOAT_EQ(ReadControlNumber(&edit), 800);
  // The integer reader does not work out the division and stops at the slash.
  EXPECT_EQ(ReadControlInteger(&edit), 2400);
  edit.setText(QString::fromUtf8("45°"));
  EXPECT_EQ(ControlHasNumericText(&edit), 1);
  edit.clear();
  EXPECT_EQ(ControlHasNumericText(&edit), 0);

  QComboBox combo;
  combo.setEditable(true);
  SetControlNumber(&combo, "%0.2f", 2.5f);
  EXPECT_EQ(combo.currentText(), "2.50");
  EXPECT_FLOAT_EQ(ReadControlNumber(&combo), 2.5f);

  QLabel label;
  SetControlNumberText(&label, "%0.1f%%", 50);
  EXPECT_EQ(label.text(), "50.0%");

  // A bare widget has no text: writing reports failure and reading gives 0.
  QWidget plain;
  EXPECT_FALSE(SetControlText(&plain, "1"));
  EXPECT_EQ(ReadControlNumber(&plain), 0);
}

TEST(NumericEditWidgets, SpinStepsWriteBackAndSelect) {
  QLineEdit edit;
  edit.setText("17");
  // 17 plus 10 is 27, which rounds to the multiple 30.
  EXPECT_FLOAT_EQ(SpinEditValue(&edit, 1, "%0.0f", 0, 100, SpinKeys{false, true}), 30);
  EXPECT_EQ(edit.text(), "30");
  EXPECT_EQ(edit.selectedText(), "30");
  EXPECT_FLOAT_EQ(SpinEditValue(&edit, -1, "%0.1f", 0, 100, SpinKeys{true, false}), 29.9f);
  EXPECT_EQ(edit.text(), "29.9");
}

TEST(NumericEditWidgets, LengthEdits) {
  LengthUnits feet;
  feet.SetUnitMode(LengthUnits::kFeetAndInches);
  QLineEdit edit;
  // 1612.9 mm is 63.5 inches, that is 5 feet and 3 1/2 inches.
  SetControlLength(feet, &edit, 1612.9f);
  EXPECT_EQ(edit.text(), "5' 3\" 1/2 ");
  EXPECT_NEAR(ReadControlLength(feet, &edit), 1612.9f, 1e-3f);

  LengthUnits mm;
  edit.setText("1234");
  std::string textWhenTold;
  const float length = SpinLengthEdit(mm, &edit, 1, 0, SpinKeys{}, [&](char key) {
    EXPECT_EQ(key, '+');
    textWhenTold = edit.text().toStdString();
  });
  // 1234 plus 100 is 1334, which rounds to 1300.
  EXPECT_FLOAT_EQ(length, 1300);
  EXPECT_EQ(textWhenTold, "1234");   // told before the text changes
  EXPECT_EQ(edit.text(), "1300.0 ");
  EXPECT_EQ(edit.selectedText(), "1300.0 ");
  EXPECT_FLOAT_EQ(SpinLengthEdit(mm, &edit, -1, 0, SpinKeys{false, true}), 0);
}
