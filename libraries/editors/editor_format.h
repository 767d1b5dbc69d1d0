#pragma once
// Numbers in the library editors' grids and labels, through a printf format
// in the C locale ("%0.3f").
#include <QString>

#include "common/c_number_text.h"

inline QString Format(const char* format, double value) {
  return QString::fromLatin1(FormatNumber(format, value).c_str());
}
