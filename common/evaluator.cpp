/*
 * Computes the value of an arithmetic expression given as text. EvaluateText upper-cases the text
 * into work, starts the stack and calls Step until it accepts the text or sets errorCode. Step
 * looks at the top entry, the state below it and the next token, then either reduces with Replace
 * or pushes with Shift, which has Scan read the following token. Scan leaves a number's value or a
 * function's name in current, from where Shift copies it to the stack. The variables last from one
 * evaluation to the next, while errorCode is cleared at the start of each.
 */
#include "common/evaluator.h"
#include "common/angles.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

ExpressionEvaluator GlobalEvaluator;

namespace {


// Tried in this order; the first name the text begins with is taken, so the
// longer of two names with a common start comes first.
constexpr const char* kFunctionNames[] = {
    "ABS", "ACOS", "ASIN", "ATAN", "COSH", "COS", "DEG", "EXP", "LOG", "LN",
    "RAD", "ROUND", "POW10", "SINH", "SIN", "SQRT", "SQR", "TANH", "TAN", "TRUNC"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

ExpressionEvaluator::ExpressionEvaluator() = default;

int ExpressionEvaluator::ClearVariables() {
  for (double& v : variables) v = 0.0;
  return 1;
}

// The other 22 variables keep their values.
int ExpressionEvaluator::SetVariablesXYZR(double x, double y, double z, double r) {
  variables['X' - 'A'] = x;
  variables['Y' - 'A'] = y;
  variables['Z' - 'A'] = z;
  variables['R' - 'A'] = r;
  return 1;
}

double ExpressionEvaluator::Evaluate(std::string& text) {
  double value = EvaluateText(text);
  // A text refused for its length never reaches work, which then still holds an earlier one, so
  // work is copied back only after success.
  if (errorCode == kNoError) text = work;
  return value;
}

double ExpressionEvaluator::EvaluateText(std::string_view text) {
  errorCode = kNoError;
  // The working copy holds 255 characters; a longer text is refused rather
  // than cut, which could change its meaning.
  if (text.size() > size_t(kMaxTextLength)) {
    errorCode = kSyntaxError;
    return 0.0;
  }
  work.assign(text);
  for (char& c : work) c = AsciiUpper(c);
  // The start entry lies at index 0 below everything else. Shift does not scan for kStart, so the
  // first token is read here, once position is back at 0.
  stackTop = -1;
  Shift(kStart);
  position = 0;
  token = Scan();
  while (Step()) {
  }
  // Step returns false both on acceptance and on an error, and only errorCode tells them apart. On
  // acceptance the stack holds just the start entry and the finished expression.
  if (errorCode != kNoError) return 0.0;
  // An infinite or NaN value (an overflow such as 1e999 or 10^400) is an
  // arithmetic error, never a number for a coordinate or size.
  const double value = stack[stackTop].value;
  if (!std::isfinite(value)) {
    errorCode = kArithmeticError;
    return 0.0;
  }
  return value;
}

int ExpressionEvaluator::Scan() {
  while (position < work.size() && work[position] == ' ') ++position;
  if (position >= work.size()) return kEndOfText;
  const char c = work[position];
  // The '\0' past the end is no letter, so a variable that ends the text is still read as one.
  const char next = position + 1 < work.size() ? work[position + 1] : '\0';

  if (IsDigit(c) || c == '.') {
    const size_t start = position;
    bool point = false;
    int digits = 0;
    // A second point ends the number: "1.2.3" scans as 1.2 and then .3, which Step refuses as a
    // token after a complete operand.
    while (position < work.size() && (IsDigit(work[position]) || (work[position] == '.' && !point))) {
      if (work[position] == '.') point = true; else ++digits;
      ++position;
    }
    if (digits == 0) return kBadToken;
    if (position < work.size() && work[position] == 'E') {
      ++position;
      if (position < work.size() && (work[position] == '+' || work[position] == '-')) ++position;
      // At most three exponent digits are taken, so "1E1000" scans as 1E100 followed by the number
      // 0.
      for (int n = 0; n < 3 && position < work.size() && IsDigit(work[position]); ++n) ++position;
    }
    // from_chars reads in the C locale; a dangling "E" or sign is not taken.
    double value = 0.0;
    auto [end, ec] = std::from_chars(work.data() + start, work.data() + position, value);
    (void)end;
    // from_chars also reports a number outside the range of a double as an error, so such a
    // literal ends as a bad token.
    if (ec != std::errc()) return kBadToken;
    current.value = value;
    return kNumber;
  }
  // Tested before the single letters and names: P followed by a letter would otherwise be looked
  // up as a function and refused.
  if (c == 'P' && next == 'I') {
    position += 2;
    current.value = kPi;
    return kNumber;
  }
  if (IsLetter(c)) {
    // A letter is a variable only when no other letter follows. There is no implied
    // multiplication: "2X" gives two operands in a row, which Step refuses.
    if (!IsLetter(next)) {
      ++position;
      current.value = variables[c - 'A'];
      return kNumber;
    }
    for (const char* name : kFunctionNames) {
      const size_t length = std::strlen(name);
      if (work.compare(position, length, name) == 0) {
        position += length;
        // The buffer is cleared first so that the name ends in a zero byte, which ApplyFunction
        // relies on. A name added to the table must therefore be shorter than kNameLength.
        std::memset(current.name, 0, sizeof current.name);
        std::memcpy(current.name, name, length);
        return kFunction;
      }
    }
    return kBadToken;
  }
  ++position;
  switch (c) {
    case '+': return kPlus;
    case '-': return kMinus;
    case '*': return kTimes;
    case '/': return kDivide;
    case '^': return kPower;
    case ':': return kColon;
    case '(': return kOpen;
    case ')': return kClose;
    default: return kBadToken;
  }
}

// Pushes the current token as a new entry and scans the next one.
bool ExpressionEvaluator::Shift(State state) {
  // The start entry takes one of the 40 places, so 39 nested open brackets fit and the next one
  // fails.
  if (stackTop + 1 >= kStackSize) {
    errorCode = kStackOverflow;
    return false;
  }
  Entry& e = stack[++stackTop];
  // The copy must come before Scan, which overwrites current with the next token's value or name.
  e = current;
  e.state = state;
  if (state == kStart) e.value = 0.0;
  // A bad token does not fail here; it is stored in token and the next Step that finds no use for
  // it sets the error.
  if (state != kStart) token = Scan();
  return true;
}

// Pops count entries and pushes one entry of the given state and value.
void ExpressionEvaluator::Replace(int count, State state, double value) {
  // The lowest of the popped slots is reused for the result: with count 3 and stackTop 5, the new
  // entry lies at 3. With count 1 the top entry merely changes its state.
  stackTop -= count - 1;
  stack[stackTop].state = state;
  stack[stackTop].value = value;
}

// One parser step: a reduction of the top entries or a shift of the token.
// False when the text is accepted or an error is set.
bool ExpressionEvaluator::Step() {
  const Entry& top = stack[stackTop];
  const State below = stackTop > 0 ? stack[stackTop - 1].state : kStart;
  switch (top.state) {
    case kNumberState:
      Replace(1, kOperandState, top.value);
      return true;

    case kCloseState: {  // [function] ( expression )
      double value = stack[stackTop - 1].value;
      // Dropping the expression and the closing bracket leaves the open bracket on top. For
      // ABS(-3) the function entry lies just below it, and both are replaced by the operand 3.
      stackTop -= 2;
      if (stackTop > 0 && stack[stackTop - 1].state == kFunctionState) {
        if (!ApplyFunction(stack[stackTop - 1].name, value, value)) return false;
        Replace(2, kOperandState, value);
      } else {
        Replace(1, kOperandState, value);
      }
      return true;
    }

    case kOperandState:
      // The sign is applied before any power, so -2^2 is (-2)^2 = 4, and an exponent may be
      // negative as in 2^-3.
      if (below == kNegateState) Replace(2, kFactorState, -top.value);
      else Replace(1, kFactorState, top.value);
      return true;

    case kFactorState:
      if (token == kPower) return Shift(kPowerOpState);
      Replace(1, kPowerState, top.value);
      return true;

    case kPowerState:
      // A further ^ was shifted while its left side was still a factor, so the right end is
      // reduced first: 2^3^2 becomes 2^9 = 512.
      if (below == kPowerOpState) {  // factor ^ power: right-associative
        Replace(3, kPowerState, std::pow(stack[stackTop - 2].value, top.value));
      } else if (below == kTimesState) {
        Replace(3, kTermState, stack[stackTop - 2].value * top.value);
      } else if (below == kDivideState) {
        if (top.value == 0.0) {
          errorCode = kArithmeticError;
          return false;
        }
        Replace(3, kTermState, stack[stackTop - 2].value / top.value);
      } else {
        Replace(1, kTermState, top.value);
      }
      return true;

    case kTermState:
      // Products are shifted before a pending sum is reduced: in 1+2*3 the 2 waits for the 3,
      // giving 7. Sums group from the left, so 10-4-3 is 6-3 = 3.
      if (token == kTimes) return Shift(kTimesState);
      if (token == kDivide) return Shift(kDivideState);
      if (below == kPlusState) Replace(3, kExpressionState, stack[stackTop - 2].value + top.value);
      else if (below == kMinusState) Replace(3, kExpressionState, stack[stackTop - 2].value - top.value);
      else Replace(1, kExpressionState, top.value);
      return true;

    case kExpressionState:
      if (token == kPlus) return Shift(kPlusState);
      if (token == kMinus) return Shift(kMinusState);
      if (token == kClose && below == kOpenState) return Shift(kCloseState);
      // Index 1 means that no bracket is still open; "(1" reaches the end with stackTop 2 and is
      // an error.
      if (token == kEndOfText && stackTop == 1) return false;  // accepted
      errorCode = kSyntaxErrorAfterOperand;
      return false;

    case kFunctionState:
      if (token == kOpen) return Shift(kOpenState);
      errorCode = kSyntaxError;
      return false;

    default:  // the start, an operator or an open bracket: an operand must follow
      if (token == kNumber) return Shift(kNumberState);
      if (token == kOpen) return Shift(kOpenState);
      if (token == kFunction) return Shift(kFunctionState);
      // One minus sign may precede an operand, so "--2" is refused, as is a leading plus.
      if (token == kMinus && top.state != kNegateState) return Shift(kNegateState);
      errorCode = kSyntaxError;
      return false;
  }
}

// The name is one that Scan took from kFunctionNames, so a new function needs both an entry there
// and a branch here. The trigonometric functions work in radians. x is a copy, which lets the
// caller pass the same variable as argument and result.
bool ExpressionEvaluator::ApplyFunction(const char* name, double x, double& result) {
  const std::string_view f(name);
  // Written as a negation so that a NaN argument is refused too.
  if ((f == "LOG" || f == "LN") && !(x > 0.0)) {
    errorCode = kArithmeticError;
    return false;
  }
  if (f == "SQRT" && x < 0.0) {
    errorCode = kArithmeticError;
    return false;
  }
  // ACOS and ASIN give NaN for arguments outside -1 to 1; a final value of NaN is turned into
  // kArithmeticError by EvaluateText.
  if (f == "ABS") result = std::fabs(x);
  else if (f == "ACOS") result = std::acos(x);
  else if (f == "ASIN") result = std::asin(x);
  else if (f == "ATAN") result = std::atan(x);
  else if (f == "COSH") result = std::cosh(x);
  else if (f == "COS") result = std::cos(x);
  else if (f == "DEG") result = x * (1.0 / kPi) * 180.0;
  else if (f == "EXP") result = std::exp(x);
  else if (f == "LOG") result = std::log10(x);
  else if (f == "LN") result = std::log(x);
  else if (f == "RAD") result = x * (1.0 / 180.0) * kPi;
  else if (f == "ROUND") result = std::round(x);  // halves away from zero
  else if (f == "POW10") result = std::pow(10.0, x);
  else if (f == "SINH") result = std::sinh(x);
  else if (f == "SIN") result = std::sin(x);
  else if (f == "SQRT") result = std::sqrt(x);
  else if (f == "SQR") result = x * x;
  else if (f == "TANH") result = std::tanh(x);
  else if (f == "TAN") result = std::tan(x);
  else if (f == "TRUNC") result = std::trunc(x);
  return true;
}
