/*
 * Writes numbers with a decimal point in any locale: FormatFixed through to_chars, which ignores
 * locales, FormatNumber by switching the calling thread to the C locale around snprintf.
 */
#include "common/c_number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

std::string FormatFixed(double value, int decimals) {
  char text[400];  // the largest double in full (309 figures) and 60 decimals
  decimals = std::clamp(decimals, 0, 60);
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

std::string FormatNumber(const char* format, double value) {
  CNumericLocale c;
  char text[400];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

CNumericLocale::CNumericLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  // Null when the C locale could not be made; the destructor then restores nothing.
  previous_ = c ? uselocale(c) : locale_t(nullptr);
}

CNumericLocale::~CNumericLocale() {
  if (previous_) uselocale(previous_);
}
