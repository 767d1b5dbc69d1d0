#pragma once
// Numbers as text in the C locale, whatever the user's locale: files and
// settings never take a decimal comma.
#include <locale.h>

#include <string>

// The value with `decimals` (0..60) figures after the point ("%.<decimals>f").
std::string FormatFixed(double value, int decimals);
// The value through a printf format that takes one double ("%0.2f").
std::string FormatNumber(const char* format, double value);

// The C locale for this thread's printf and strtod while it lives.
class CNumericLocale {
 public:
  CNumericLocale();
  ~CNumericLocale();
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;

 private:
  locale_t previous_;
};
