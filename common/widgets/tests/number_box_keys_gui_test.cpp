// The number boxes' keys on a plain line edit: the steps and formats of each
// family, Enter tidying the text before the box's own Enter signal, and a
// second binding replacing the first instead of stepping twice.
#include "common/widgets/number_box_keys.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <string>

namespace {

// Returns the units by value, so each table row works with a set of its own.
LengthUnits NbkUnits(int mode) {
  LengthUnits u;
  u.SetUnitMode(mode);
  return u;
}

// Presses one key in a fresh box per row. The stepping rows for values, counts, angles and lengths
// agree with adding the step and then rounding to a multiple of it: 1.25 plus 1 is 2.25 and shows
// 2.000, and a count of 7 with Shift becomes 17 and shows 20. Counts stop at 0, hours wrap at
// midnight, and text that gives no usable number becomes zero.
TEST(NumberBoxKeys, EachFamilyStepsAndTidiesInItsFormat) {
  struct Case {
    NumberBoxFamily family;
    int units;
    const char* typed;
    int key;
    Qt::KeyboardModifiers mods;
    const char* shown;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Case cases[] = {
      {NumberBoxFamily::kValue, 0, "1.25", Qt::Key_PageUp, none, "2.000"},
      {NumberBoxFamily::kValue, 0, "1.27", Qt::Key_PageDown, Qt::ControlModifier, "1.200"},
      {NumberBoxFamily::kValue, 0, "nonsense", Qt::Key_Return, none, "0.000"},
      {NumberBoxFamily::kCount, 0, "0.4", Qt::Key_PageDown, none, "0"},
      {NumberBoxFamily::kCount, 0, "7", Qt::Key_PageUp, Qt::ShiftModifier, "20"},
      {NumberBoxFamily::kCount, 0, "-3", Qt::Key_Return, none, "0"},
      {NumberBoxFamily::kAngle, 0, "-0.5", Qt::Key_PageDown, none, "-2.0\xB0"},
      {NumberBoxFamily::kAngle, 0, "12.34\xB0", Qt::Key_Return, none, "12.3\xB0"},
      {NumberBoxFamily::kLength, LengthUnits::kMillimetres, "0", Qt::Key_PageDown, none, "-100.0 "},
      {NumberBoxFamily::kLength, LengthUnits::kMillimetres, "54", Qt::Key_PageUp, Qt::ControlModifier, "60.0 "},
      {NumberBoxFamily::kLength, LengthUnits::kMetres, "2", Qt::Key_PageUp, Qt::ShiftModifier, "3.000 "},
      {NumberBoxFamily::kLength, LengthUnits::kMetres, "1e300", Qt::Key_Return, none, "0.000 "},
      {NumberBoxFamily::kHour, 0, "23:50", Qt::Key_PageUp, none, "00:00"},
      {NumberBoxFamily::kHour, 0, "8.5", Qt::Key_Return, none, "08:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    QLineEdit box;
    const LengthUnits units = NbkUnits(c.units);
    BindNumberBoxKeys(&box, c.family, [units] { return units; });
    // The degree sign in the table is the single byte B0, so the text goes in and comes out as
    // Latin-1; read as UTF-8 that byte would be invalid.
    box.setText(QString::fromLatin1(c.typed));
    QTest::keyClick(&box, Qt::Key(c.key), c.mods);
    EXPECT_EQ(box.text().toLatin1().toStdString(), c.shown);
    // The whole text stays selected after a key, so typing next replaces it.
    EXPECT_EQ(box.selectedText(), box.text());
  }
}

TEST(NumberBoxKeys, EnterTidiesBeforeTheBoxsOwnSignalAndABindingIsKeptOnce) {
  QLineEdit box;
  BindNumberBoxKeys(&box, NumberBoxFamily::kCount);
  BindNumberBoxKeys(&box, NumberBoxFamily::kCount);
  box.setText("3");
  QTest::keyClick(&box, Qt::Key_PageUp);
  EXPECT_EQ(box.text(), "4") << "one step, not one per binding";
  std::string seen;
  // Connected after the bindings, yet it has to see the tidied text: the sum 2+3 must already read
  // 5 when the signal arrives.
  QObject::connect(&box, &QLineEdit::returnPressed, [&] { seen = box.text().toStdString(); });
  box.setText("2+3");
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_EQ(seen, "5") << "the page that applies on Enter reads the tidied text";
}

TEST(NumberBoxKeys, CtrlHomeAndEndWriteTheSunHoursInTheHourBoxOnly) {
  QLineEdit hour, count;
  // Fixed hours with quarter fractions make the expected texts exact: 6.25 is 06:15 and 19.75 is
  // 19:45.
  auto sun = [](double& rise, double& set) {
    rise = 6.25;
    set = 19.75;
  };
  BindNumberBoxKeys(&hour, NumberBoxFamily::kHour, {}, sun);
  BindNumberBoxKeys(&count, NumberBoxFamily::kCount, {}, sun);
  QTest::keyClick(&hour, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(hour.text(), "06:15");
  QTest::keyClick(&hour, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(hour.text(), "19:45");
  // This box was given the same sun function, so an unchanged 12 shows that the family decides,
  // not the presence of the function.
  count.setText("12");
  QTest::keyClick(&count, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(count.text(), "12");
}

}  // namespace
