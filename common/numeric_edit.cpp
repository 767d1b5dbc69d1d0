/*
 * Turns typed text into numbers and numbers into text, without depending on the process locale.
 * Reading goes through the shared GlobalEvaluator first and falls back on a hand-written scan of
 * the leading number. Writing goes through FormatInCLocale, and a format supplied by the caller
 * must first pass IsOneFloatFormat, because a conversion of another kind would make vsnprintf read
 * an argument that was never passed. The letter test and the spin step work on plain values and
 * keep no state.
 */
#include "common/numeric_edit.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <system_error>

#include "common/c_number_text.h"
#include "common/evaluator.h"
#include "common/geometry.h"
#include "common/text_compare.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string FormatInCLocale(const char* format, ...) {
  CNumericLocale cLocale;
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so the second pass for a long result needs a copy taken
  // beforehand.
  va_copy(again, args);
  char small[128];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (n >= 0 && size_t(n) < sizeof small) {
    out.assign(small, size_t(n));
  } else if (n >= 0) {
    // One byte more than the text, for the null that vsnprintf writes: a 200-character result is
    // sized to 201, filled, then cut back to 200.
    out.resize(size_t(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(size_t(n));
  }
  va_end(again);
  return out;
}

double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t start = i;
  int digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  // An exponent counts only when digits follow the "e" and its sign.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      i = j;
      while (i < text.size() && IsDigit(text[i])) ++i;
    }
  }
  double value = 0.0;
  // The sign was taken off above because from_chars accepts no leading plus. It also ignores the
  // locale. A number out of range for double, such as "1e999", gives 0.
  auto result = std::from_chars(text.data() + start, text.data() + i, value);
  if (result.ec != std::errc()) return 0.0;
  return negative ? -value : value;
}

long LeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    int digit = text[i] - '0';
    // Tests before multiplying, so value * 10 + digit cannot overflow. With a 64-bit long,
    // "9223372036854775808" stops at its last digit and returns LONG_MAX, or LONG_MIN after a
    // minus.
    if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

float EvaluateNumber(std::string_view text) {
  double value = GlobalEvaluator.EvaluateText(text);
  // The error belongs to the evaluation just made, so it must be read before the evaluator is used
  // again.
  if (GlobalEvaluator.GetError() != ExpressionEvaluator::kNoError) value = LeadingNumber(text);
  return float(value);
}

bool IsOneFloatFormat(const char* format) {
  if (!format) return false;
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (IsDigit(*p)) ++p;
    if (*p == '.') {
      ++p;
      while (IsDigit(*p)) ++p;
    }
    if (*p == 'l') ++p;
    // A "*" width or precision ends up here and is refused, since it would take an argument of its
    // own. "%0.2f" passes, "%d" fails, and "100%%" passes this test but fails the count below.
    if (!*p || !std::strchr("fFeEgGaA", *p)) return false;
    ++conversions;
  }
  return conversions == 1;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string FormatValue(const char* format, float value) {
  if (!IsOneFloatFormat(format)) format = "%g";
  return FormatInCLocale(format, double(value));
}
#pragma GCC diagnostic pop

std::string FormatValueText(float value, const char* format) { return FormatValue(format, value); }

std::string FormatGeneral(float value) { return FormatInCLocale("%g", double(value)); }

int IsNumericText(std::string_view text, int maxLength) {
  size_t n = maxLength > 0 ? std::min(text.size(), size_t(maxLength)) : 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == '\0') break;
    if (IsAsciiLetter(text[i])) return 0;
  }
  return 1;
}

int HasNumericText(std::string_view text) {
  if (text.empty()) return 0;
  return IsNumericText(text, int(std::min(text.size(), size_t(INT_MAX))));
}

float SpinStepValue(float value, float step, SpinKeys keys, float minimum, float maximum) {
  if (keys.ctrl) step *= 0.1f;
  else if (keys.shift) step *= 10.0f;
  // A negative step spins downwards, so the rounding gets its size without the sign.
  float result = RoundToStep(value + step, std::fabs(step));
  // With both limits 0 there is no upper bound, but the result still cannot drop below 0.
  if (maximum > minimum && result > maximum) result = maximum;
  if (result < minimum) result = minimum;
  return result;
}
