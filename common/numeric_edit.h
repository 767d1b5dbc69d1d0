#pragma once
// Numbers of edit boxes as text: reading a typed text through the evaluator,
// formatting a value for display and stepping a value with the spin keys.
// Widget-free; the thin glue for Qt controls is in
// common/widgets/numeric_edit_widgets.h. All formatting and reading uses the
// C locale, so "1.5" stays "1.5" under a decimal-comma locale.
#include <string>
#include <string_view>

#include "common/spin_keys.h"

// printf into a string in the C locale, whatever the process locale is.
std::string FormatInCLocale(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The standard conversion of a text's leading number (blanks, sign, digits,
// decimal point, exponent); 0 when the text starts with no number.
double LeadingNumber(std::string_view text);
// The leading integer of a text (blanks, sign, digits), clamped to the range
// of long; 0 when there is none.
long LeadingInteger(std::string_view text);

// The text evaluated by the global evaluator; a text it rejects ("12 mm",
// "1:30") gives its leading number instead.
float EvaluateNumber(std::string_view text);

// The value formatted with a printf format that takes one floating-point
// argument ("%0.2f"); a format that is not of that shape is replaced by "%g".
std::string FormatValue(const char* format, float value);
std::string FormatValueText(float value, const char* format);
std::string FormatGeneral(float value);
bool IsOneFloatFormat(const char* format);

// 1 when the first maxLength characters of the text (or the whole text when
// shorter) hold no letter; the degree sign, in Latin-1 or UTF-8, is no letter.
int IsNumericText(std::string_view text, int maxLength);
// 0 for an empty text, else IsNumericText of the whole text.
int HasNumericText(std::string_view text);

// One spin step of a value: the step is multiplied by 0.1 with Ctrl held,
// otherwise by 10 with Shift held; the sum is rounded to a multiple of the
// step and then limited to maximum and minimum (the maximum only when it
// exceeds the minimum).
float SpinStepValue(float value, float step, SpinKeys keys, float minimum, float maximum);
