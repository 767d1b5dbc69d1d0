/*
 * Checks ExpressionEvaluator and the helpers for number texts, mostly with tables of a text and
 * its expected result. An evaluation returns the value, and GetError then tells whether it counts:
 * 0 means success, and a failed text gives the value 0 with another code, so the tests look at
 * both. One evaluator serves a whole table in most tests, so an error must not carry over to the
 * next text, whereas variables stay set until they are cleared.
 */
#include "common/evaluator.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "common/numeric_edit.h"

namespace {


// Wraps 7 in depth levels: Nested("(-", 2) gives (-(-7)). The opening text must hold exactly one
// bracket, or the result does not balance.
std::string Nested(const std::string& open, int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += "7";
  for (int i = 0; i < depth; ++i) text += ")";
  return text;
}

// Joins count operands with count - 1 operators: Repeated("1", "^", 3) gives 1^1^1.
std::string Repeated(const std::string& operand, const std::string& op, int count) {
  std::string text = operand;
  for (int i = 1; i < count; ++i) text += op + operand;
  return text;
}

}  // namespace

TEST(Evaluator, ValidTexts) {
  struct Case { const char* text; double want; };
  // Powers group from the right and bind tighter than a leading minus: 2^3^2 is 2^9 = 512 and -2^2
  // is -4. Minus and division group from the left, so 8-3-2 is 3. A minus may follow an operator,
  // as in 2--3 = 5. log has base 10, and round takes halves away from zero. A single letter is a
  // variable, 0 until set.
  const Case cases[] = {
      {"2+3*4", 14},         {"(2+3)*4", 20},        {"8-3-2", 3},          {"2^3^2", 512},
      {"-2^2", 4},           {"2*-3", -6},           {"2--3", 5},           {"2^-1", 0.5},
      {"-(2+3)", -5},        {"10/4", 2.5},          {"16/4/2", 2},         {"5-5", 0},
      {" 2 +  3 ", 5},       {"1E3", 1000},          {"1.5E-2", 0.015},     {"1e+2", 100},
      {".5", 0.5},           {"1.", 1},              {"deg(pi)", 180},      {"sin(rad(30))", 0.5},
      {"sqr(3)", 9},         {"log(100)", 2},        {"ln(exp(2))", 2},     {"sqrt(16)", 4},
      {"sqrt(0)", 0},        {"pow10(3)", 1000},     {"abs(-3)", 3},        {"acos(1)", 0},
      {"asin(1)", kPi / 2},  {"atan(1)*4", kPi},     {"cos(0)+sin(0)", 1},  {"tan(0)", 0},
      {"cosh(0)", 1},        {"sinh(0)+tanh(0)", 0}, {"PI", kPi},           {"-pi", -kPi},
      {"round(2.5)", 3},     {"round(-2.5)", -3},    {"round(-2.7)", -3},   {"round(2.4)", 2},
      {"trunc(-2.7)", -2},   {"trunc(2.7)", 2},      {"A", 0},              {"2400/3", 800},
  };
  ExpressionEvaluator e;
  for (const auto& c : cases) {
    const double value = e.EvaluateText(c.text);
    // The value alone cannot show a failure, since 0 is also the right answer to texts such as
    // 5-5.
    EXPECT_EQ(e.GetError(), 0) << c.text;
    EXPECT_NEAR(value, c.want, 1e-12) << c.text;
  }
}

TEST(Evaluator, InvalidTextsGiveZeroAndAnErrorCode) {
  struct Case { const char* text; int error; };
  // Code 1 appears where an operand is missing or unreadable (2+, ABC), code 2 where something
  // follows that cannot continue the text (2 3, 2PI) or a bracket stays open. Blanks are skipped
  // but a tab is not, and a second minus in a row before an operand is refused: 2--3 is valid,
  // 2*--3 is not.
  const Case cases[] = {
      {"--2", 1},     {"+2", 1},       {"(1+2", 2},    {"2 3", 2},     {"SIN 1", 1},
      {"1:30", 2},    {".", 1},        {"1E400", 1},   {"PIE", 2},     {"SINX(1)", 1},
      {"", 1},        {"2+", 1},       {"2)", 2},      {"()", 1},      {"2**3", 1},
      {"ABC", 1},     {"1\t+2", 2},    {"1..2", 2},    {"2PI", 2},     {"1E1234", 2},
      {"45\xB0", 2},  {"2*--3", 1},    {"sin", 1},     {"(", 1},       {")", 1},
      // Arithmetic outside the domain is an error too, not infinity or the argument.
      {"1/0", 4},     {"-1/0", 4},     {"0/0", 4},     {"1/(2-2)", 4}, {"sqrt(-4)", 4},
      {"log(0)", 4},  {"ln(-1)", 4},   {"log(-100)", 4},
  };
  ExpressionEvaluator e;
  for (const auto& c : cases) {
    EXPECT_EQ(e.EvaluateText(c.text), 0.0) << c.text;
    EXPECT_EQ(e.GetError(), c.error) << c.text;
  }
  e.EvaluateText("1+1");
  EXPECT_EQ(e.GetError(), 0);  // the code describes the last evaluation only
}

TEST(Evaluator, UpperCasesTheCallersTextOnlyOnSuccess) {
  ExpressionEvaluator e;
  std::string text = "deg(pi)";
  EXPECT_DOUBLE_EQ(e.Evaluate(text), 180);
  EXPECT_EQ(text, "DEG(PI)");
  // Fails in the arithmetic, while sin 1 below fails in the syntax; both leave the string as it
  // was.
  text = "sqrt(-4) + x";
  EXPECT_EQ(e.Evaluate(text), 0);
  EXPECT_EQ(text, "sqrt(-4) + x");
  text = "sin 1";
  e.Evaluate(text);
  EXPECT_EQ(text, "sin 1");
}

TEST(Evaluator, VariablesAreSetOnlyThroughXYZR) {
  ExpressionEvaluator e;
  EXPECT_EQ(e.SetVariablesXYZR(1, 2, 3, 0.25f), 1);
  // Names ignore case: 1 + 2*3 - 0.25 = 6.75. The float 0.25 is exact in binary, so it loses
  // nothing when widened to double.
  EXPECT_DOUBLE_EQ(e.EvaluateText("x+y*z-r"), 6.75);
  EXPECT_DOUBLE_EQ(e.EvaluateText("A+Q"), 0);
  EXPECT_DOUBLE_EQ(e.EvaluateText("X*(Y+1)"), 3);   // a variable then a bracket is fine
  EXPECT_DOUBLE_EQ(e.EvaluateText("2*X"), 2);
  EXPECT_EQ(e.EvaluateText("XY"), 0);               // two letters are a (bad) function name
  EXPECT_NE(e.GetError(), 0);
  EXPECT_EQ(e.ClearVariables(), 1);
  EXPECT_DOUBLE_EQ(e.EvaluateText("X+Y+Z+R"), 0);
}

TEST(Evaluator, StackHoldsFortyEntries) {
  struct Case { std::string text; int error; };
  // For "(-" the number reduces with the innermost minus before ")" is pushed, so 19 levels peak
  // at 1 + 38 + 1 = 40. Nineteen "ABS(" levels have no such relief and need 41. Twenty operands of
  // "^" take 1 + 20 + 19 = 40.
  const Case cases[] = {
      {Nested("(", 37), 0},                 // start + 37 brackets + number + ")" = 40
      {Nested("(", 38), 3},                 // the innermost ")" would be the 41st
      {Nested("ABS(", 18), 0},              // a function and its bracket take two entries
      {Nested("ABS(", 19), 3},
      {Nested("(-", 19), 0},                // a unary minus takes one
      {Nested("(-", 20), 3},
      {Repeated("1", "^", 20), 0},          // "^" is right-associative: nothing reduces early
      {Repeated("1", "^", 21), 3},
      {Repeated("1", "+", 120), 0},         // left-associative sums reduce as they go
      {Repeated("2", "*", 120), 0},
  };
  ExpressionEvaluator e;
  for (const auto& c : cases) {
    const double value = e.EvaluateText(c.text);
    EXPECT_EQ(e.GetError(), c.error) << c.text;
    if (c.error) {
      EXPECT_EQ(value, 0.0) << c.text;
    }
  }
  // The deepest texts that fit must also give the right value; 19 minus signs are an odd number,
  // hence -7.
  EXPECT_DOUBLE_EQ(e.EvaluateText(Nested("(", 37)), 7);
  EXPECT_DOUBLE_EQ(e.EvaluateText(Nested("(-", 19)), -7);
  EXPECT_DOUBLE_EQ(e.EvaluateText(Repeated("1", "+", 120)), 120);
}

TEST(Evaluator, TextsLongerThanTheWorkingBufferAreRefused) {
  ExpressionEvaluator e;
  // 128 ones and 127 plus signs. The blank added below changes nothing in the sum, so only the
  // length of 256 can cause the refusal.
  std::string text = Repeated("1", "+", 128);   // 255 characters
  ASSERT_EQ(text.size(), 255u);
  EXPECT_DOUBLE_EQ(e.EvaluateText(text), 128);
  text += " ";
  EXPECT_EQ(e.EvaluateText(text), 0);
  EXPECT_NE(e.GetError(), 0);
}

TEST(NumericEdit, EvaluateNumberFallsBackToTheLeadingNumber) {
  struct Case { const char* text; float want; };
  // A text that is a valid expression is worked out, so 5-5 gives 0 and not 5. Otherwise the
  // number at its start counts: 1,5 stops at the comma and gives 1.
  const Case cases[] = {
      {"5-5", 0}, {"12 mm", 12}, {"1:30", 1}, {"1,5", 1}, {"abc", 0}, {"2400/3", 800},
      {"  -3.5e1 kg", -35}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(EvaluateNumber(c.text), c.want) << c.text;
}

TEST(NumericEdit, LeadingNumbers) {
  struct Case { const char* text; double want; };
  // An exponent without digits is not part of the number, so 1e+ gives 1. A number too large for a
  // double gives 0, not infinity. Leading tabs are skipped, but a sign must touch its digits.
  const Case cases[] = {
      {"  -12.5e2x", -1250}, {"+3", 3},    {"1e", 1},      {"1e+", 1},  {"e5", 0}, {".", 0},
      {"-.5", -0.5},         {"1e999", 0}, {"12 mm", 12},  {"\t7", 7},  {"- 7", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.want) << c.text;

  EXPECT_EQ(LeadingInteger("  -42abc"), -42);
  EXPECT_EQ(LeadingInteger("5.5"), 5);
  EXPECT_EQ(LeadingInteger("x5"), 0);
  // Unlike LeadingNumber, which gives 0 on overflow, integers stop at the limits of long.
  EXPECT_EQ(LeadingInteger("99999999999999999999999"), LONG_MAX);
  EXPECT_EQ(LeadingInteger("-99999999999999999999999"), LONG_MIN);
}

TEST(NumericEdit, Formatting) {
  struct Case { const char* format; float value; const char* want; };
  // The format is used only if it holds one floating-point conversion; %% does not count as one.
  // With %s, %d, %*f, two conversions or none, the value comes out in general form, since printf
  // would otherwise look for arguments of another type or number.
  const Case cases[] = {
      {"%0.2f", 3.14159f, "3.14"},  {"%0.1f%%", 50, "50.0%"},  {"x=%6.1f mm", 2.25f, "x=   2.2 mm"},
      {"%e", 1500, "1.500000e+03"}, {"%s", 1.5f, "1.5"},       {"%d", 3, "3"},
      {"%f %f", 1, "1"},            {"no number", 2, "2"},     {"%*f", 2, "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatValue(c.format, c.value), c.want) << c.format;
  EXPECT_EQ(FormatValue(nullptr, 2), "2");
  EXPECT_EQ(FormatGeneral(0.5f), "0.5");
  EXPECT_EQ(FormatGeneral(1e7f), "1e+07");
  EXPECT_EQ(FormatValueText(2.5f, "%0.3f"), "2.500");
  EXPECT_EQ(FormatInCLocale("%s-%d", "a", 7), "a-7");
  EXPECT_EQ(FormatInCLocale("%0300d", 1).size(), 300u);
}

TEST(NumericEdit, NumericTextHasNoLetters) {
  struct Case { const char* text; int maxLength; int want; };
  // Only the first maxLength bytes are looked at: 4x5 passes with 1 and fails with 2, and a limit
  // of 0 passes any text. The e of an exponent counts as a letter.
  const Case cases[] = {
      {"45\xC2\xB0", 10, 1},  // degree sign in UTF-8
      {"45\xB0", 10, 1},      // and in Latin-1
      {"4x5", 10, 0},  {"4x5", 1, 1},  {"4x5", 2, 0},  {"", 5, 1},  {"-1.5e3", 10, 0},
      {"12:30", 10, 1}, {"abc", 0, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsNumericText(c.text, c.maxLength), c.want) << c.text << "/" << c.maxLength;
  // An empty text does not count here, although IsNumericText accepts it.
  EXPECT_EQ(HasNumericText(""), 0);
  EXPECT_EQ(HasNumericText("12"), 1);
  EXPECT_EQ(HasNumericText("12 mm"), 0);
}

TEST(NumericEdit, SpinSteps) {
  struct Case { float value, step; SpinKeys keys; float minimum, maximum, want; };
  // The first member is Ctrl, the second Shift. Shift takes ten steps at once, Ctrl a tenth of
  // one: 17 becomes 17.1. Without keys the result is held to the limits, so 99.5 + 1 gives 100.
  const SpinKeys none, shift{false, true}, ctrl{true, false}, both{true, true};
  const Case cases[] = {
      {17, 1, shift, 0, 100, 30},    // 27 rounded to a multiple of 10
      {17, 1, none, 0, 0, 18},       // a maximum not above the minimum is not applied
      {17, 1, ctrl, 0, 100, 17.1f},
      {17, 1, both, 0, 100, 17.1f},  // Ctrl wins
      {99.5f, 1, none, 0, 100, 100},
      {0.5f, -1, none, 0, 100, 0},
      {5, -10, none, -100, 100, 0},
      {5, -1, none, 10, 100, 10},
      {50, 1, none, 10, 5, 51},
      {-3, -1, none, -1e30f, 1e30f, -4},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(SpinStepValue(c.value, c.step, c.keys, c.minimum, c.maximum), c.want)
        << c.value << " step " << c.step;
}

TEST(EvaluatorLimits, OverflowingResultsAreErrorsNotInfinities) {
  // The largest double is about 1.8e308. In the last text both factors fit and only their product
  // overflows, so checking the powers alone would not be enough.
  for (const char* text : {"10^400", "2^2000", "0-10^400", "10^200*10^200"}) {
    ExpressionEvaluator e;
    EXPECT_EQ(e.EvaluateText(text), 0.0) << text;
    EXPECT_EQ(e.GetError(), ExpressionEvaluator::kArithmeticError) << text;
  }
  ExpressionEvaluator e;
  EXPECT_DOUBLE_EQ(e.EvaluateText("10^300"), 1e300);  // large but a number
  EXPECT_EQ(e.GetError(), ExpressionEvaluator::kNoError);
}
