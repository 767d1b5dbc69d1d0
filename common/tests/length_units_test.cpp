/*
 * Checks how lengths held in millimetres are turned into text, read back from text and stepped by
 * spin controls in each unit mode. Most tests are tables of cases run through a fresh units object
 * from one helper, so no case depends on the mode another one set. A sweep ties formatting and
 * parsing together by reading each shown text back. The last test repeats a sample of these calls,
 * and some of the number helpers, under a decimal-comma locale and then sets the numeric locale to
 * "C".
 */
#include "common/length_units.h"

#include <gtest/gtest.h>

#include "testing/decimal_comma_locale.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/evaluator.h"
#include "common/numeric_edit.h"

namespace {

// Passes the mode on unchecked, so the tables can also hand in modes outside 0 to 3.
LengthUnits Units(int mode) {
  LengthUnits units;
  units.SetUnitMode(mode);
  return units;
}

}  // namespace

TEST(LengthUnits, StartsInMillimetresAndNamesItsUnits) {
  EXPECT_EQ(LengthUnits().GetUnitMode(), 0);
  // Holds only while nothing in the process has changed the shared object; the tests here set
  // modes on their own objects instead.
  EXPECT_EQ(GlobalLengthUnits.GetUnitMode(), 0);
  struct Case { int mode; const char* unit; const char* mass; };
  // Modes 4 and -1 lie outside the known range and give the same names as mode 0.
  const Case cases[] = {
      {0, "mm", "kg"}, {1, "m", "kg"}, {2, "in", "lb"}, {3, "ft", "lb"}, {4, "mm", "kg"},
      {-1, "mm", "kg"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(Units(c.mode).GetUnitName(), c.unit) << c.mode;
    EXPECT_STREQ(Units(c.mode).GetMassUnitName(), c.mass) << c.mode;
  }
  EXPECT_STREQ(LengthUnits::kModeNames[3], "Feet and Inches");
}

TEST(LengthUnits, Formatting) {
  struct Case { int mode; float mm; const char* want; };
  // Every text ends in a space. Mode 9 formats as millimetres. In mode 3, 1000 mm is 39.37 inches,
  // which is 3 feet and 3.37 inches; 0.37 x 16 is 5.92, so 6/16 is shown, reduced to 3/8. The -0.5
  // mm case rounds to zero sixteenths and loses its minus.
  const Case cases[] = {
      {0, 1234.56f, "1234.6 "},        {1, 1234.56f, "1.235 "},        {2, 1234.56f, "48.60\" "},
      {9, 1234.56f, "1234.6 "},        {0, -2.26f, "-2.3 "},           {1, -50, "-0.050 "},
      {3, 1000, "3' 3\" 3/8 "},        {3, 304.8f, "1' 0\" "},         {3, 1612.9f, "5' 3\" 1/2 "},
      {3, 31.75f, "0' 1\" 1/4 "},      {3, 52.3875f, "0' 2\" 1/16 "},  {3, 0, "0' 0\" "},
      {3, -1000, "-3' 3\" 3/8 "},      {3, -0.5f, "0' 0\" "},
      // Under a foot the minus has no feet to ride on; it is shown anyway.
      {3, -100, "-0' 3\" 15/16 "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatLengthText(Units(c.mode), c.mm), c.want) << c.mode << ": " << c.mm;
  // No fixed-size buffer: long texts come out whole.
  EXPECT_EQ(FormatLengthText(Units(0), 1e20f), "100000002004087734272.0 ");
}

TEST(LengthUnits, Parsing) {
  struct Case { int mode; const char* text; float mm; };
  // In mode 3 bare numbers are taken in order as feet, inches and sixteenths: "5 3 8" is 63 8/16
  // inches, or 1612.9 mm. An inch mark makes a lone number inches, as in 6". "5.5" gives 5 feet,
  // while "0.5" gives half a foot. In mode 1 the comma in "1,5" ends the number, leaving 1 m. The
  // other modes also accept arithmetic, so "2*6" is 12 inches. Empty or unreadable text gives 0.
  const Case cases[] = {
      {3, "5' 3\" 1/2 ", 1612.9f},  {3, "5 3 8", 1612.9f},        {3, "5", 1524},
      {3, "5.5", 1524},             {3, "0.5", 152.4f},           {3, "-2'", -609.6f},
      {3, "- 2'", -609.6f},         {3, "3' 3\" 3/8 ", 1000.125f}, {3, "1' 0\" ", 304.8f},
      {3, "-3' 3\" 3/8 ", -1000.125f}, {3, "-0' 3\" 15/16 ", -100.0125f},
      {3, "6\"", 152.4f},           {3, "5' 3", 1600.2f},         {3, "1' 2' 3", 360.3625f},
      {3, "", 0},                   {3, "abc", 0},                {3, "0", 0},
      {2, "12", 304.8f},            {2, "2*6", 304.8f},           {1, "2.5", 2500},
      {1, "1,5", 1000},             {0, "1200/4", 300},           {0, "12 mm", 12},
      {7, "12", 12},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ParseLengthText(Units(c.mode), c.text), c.mm, 1e-3f) << c.mode << ": " << c.text;
}

// A fraction typed with its inch mark after it, as feet and inches are
// written by hand: (12 x 5 + 3.5) x 25.4 = 1612.9 mm, (72 + 0.5) x 25.4 =
// 1841.5 mm, 0.5 x 25.4 = 12.7 mm, (12 + 3/4) x 25.4 = 323.85 mm.
TEST(LengthUnits, AFractionFollowedByItsInchMarkIsAFractionOfAnInch) {
  struct Case { const char* text; float mm; };
  // With a slash the numbers are numerator and denominator, not inches and sixteenths. The
  // fraction may follow the feet directly, stand alone, or have a space before its inch mark, and
  // a leading minus applies to the whole length.
  const Case cases[] = {
      {"5' 3 1/2\"", 1612.9f}, {"5' 3\" 1/2\"", 1612.9f}, {"6' 1/2\"", 1841.5f}, {"1/2\"", 12.7f},
      {"1' 3/4\" ", 323.85f},  {"-5' 3 1/2\"", -1612.9f},  {"5' 3 1/2 \"", 1612.9f},
  };
  for (const auto& c : cases) EXPECT_NEAR(ParseLengthText(Units(3), c.text), c.mm, 1e-3f) << c.text;
}

TEST(LengthUnits, ShownTextsReadBackAsTheirLength) {
  // Feet and inches show the nearest sixteenth (1.5875 mm) below the rounding offset.
  for (int mode = 0; mode < 4; ++mode) {
    // Each tolerance is half the last shown digit plus a little slack: 0.05 mm for one decimal of
    // a millimetre, 0.5 mm for three decimals of a metre, 0.127 mm for a hundredth of an inch, and
    // 0.79 mm for a sixteenth.
    const float tolerance = mode == 0 ? 0.051f : mode == 1 ? 0.51f : mode == 2 ? 0.128f : 0.83f;
    // The uneven step spreads the values over many roundings. It also passes through -23.1 mm,
    // which is under a foot, so the minus shown before zero feet has to be read back too.
    for (float mm = -2000; mm <= 2000; mm += 37.3f) {
      const std::string text = FormatLengthText(Units(mode), mm);
      EXPECT_NEAR(ParseLengthText(Units(mode), text), mm, tolerance) << mode << ": " << text;
    }
  }
}

TEST(LengthUnits, Steps) {
  struct Case { int mode; float fine, coarse, normal; };
  // Fine and coarse are a tenth and ten times the step passed in for the metric modes. The inch
  // modes ignore that step and use a sixteenth of an inch, a foot and an inch.
  const Case cases[] = {
      {0, 10, 1000, 100}, {1, 10, 1000, 100}, {2, 1.5875f, 304.8f, 25.4f}, {3, 1.5875f, 304.8f, 25.4f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(GetFineLengthStep(Units(c.mode), 100), c.fine) << c.mode;
    EXPECT_FLOAT_EQ(GetCoarseLengthStep(Units(c.mode), 100), c.coarse) << c.mode;
    EXPECT_FLOAT_EQ(GetLengthStep(Units(c.mode)), c.normal) << c.mode;
  }
  // A second step size shows that the metric results scale with the argument and are not fixed at
  // 10 and 1000.
  EXPECT_FLOAT_EQ(GetFineLengthStep(Units(0), 50), 5);
  EXPECT_FLOAT_EQ(GetCoarseLengthStep(Units(1), 50), 500);
}

TEST(LengthUnits, SpinSteps) {
  // The first flag of SpinKeys is Ctrl, which picks the fine step, and the second is Shift, which
  // picks the coarse one.
  const SpinKeys none, shift{false, true}, ctrl{true, false};
  struct Case { int mode; float mm, factor, minimum; SpinKeys keys; float want; };
  // The wanted values fit adding factor x step and then rounding to the nearest multiple of the
  // step. 1234 + 100 is 1334, giving 1300; with a factor of -0.5, 1234 - 50 is 1184, giving 1200;
  // 100 mm plus an inch is 125.4, giving 5 inches or 127 mm. A result below the minimum is raised
  // to it, so 50 - 100 gives 0.
  const Case cases[] = {
      {0, 1234, 1, 0, none, 1300},     {0, 1234, 1, 0, shift, 2000},   {0, 1234, 1, 0, ctrl, 1240},
      {0, 50, -1, 0, none, 0},         {0, 0, -1, -FLT_MAX, none, -100}, {0, 0, -1, 0, none, 0},
      {0, 1234, -0.5f, 0, none, 1200}, {2, 100, 1, 0, none, 127},      {3, 0, 1, 0, shift, 304.8f},
      {3, 0, 1, 0, ctrl, 1.5875f},     {1, 2500, 1, 0, none, 2600},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(SpinLengthValue(Units(c.mode), c.mm, c.factor, c.minimum, c.keys), c.want)
        << c.mode << ": " << c.mm << " by " << c.factor;
}

// Numbers shown and typed keep the decimal point under a decimal-comma locale.
TEST(LengthUnits, DecimalCommaLocaleChangesNothing) {
  // Stops here if the locale can't be set, as the checks below would otherwise pass without
  // testing anything.
  ASSERT_TRUE(olx::testing::SetDecimalCommaLocale()) << "no decimal-comma locale could be made";
  char probe[16];

  EXPECT_EQ(FormatLengthText(Units(0), 1234.56f), "1234.6 ");
  EXPECT_EQ(FormatLengthText(Units(1), 1234.56f), "1.235 ");
  EXPECT_EQ(FormatLengthText(Units(2), 1234.56f), "48.60\" ");
  EXPECT_FLOAT_EQ(ParseLengthText(Units(1), "2.5"), 2500);
  EXPECT_FLOAT_EQ(ParseLengthText(Units(3), "0.5"), 152.4f);
  EXPECT_EQ(FormatValue("%0.2f", 1.5f), "1.50");
  EXPECT_EQ(FormatGeneral(0.25f), "0.25");
  EXPECT_FLOAT_EQ(EvaluateNumber("1.5*2"), 3);
  EXPECT_FLOAT_EQ(EvaluateNumber("1.5 mm"), 1.5f);
  EXPECT_DOUBLE_EQ(LeadingNumber("2.75x"), 2.75);
  EXPECT_DOUBLE_EQ(GlobalEvaluator.EvaluateText("1.25E1"), 12.5);
  // The process locale itself is left as it was.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  // The comma shows that the locale was still in force after all the calls above, so none of them
  // switched it for good.
  EXPECT_STREQ(probe, "1,5");
  // The locale belongs to the whole process, so later tests would otherwise print and read decimal
  // commas.
  std::setlocale(LC_NUMERIC, "C");
}
