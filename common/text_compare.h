#pragma once
// Comparing record names: searches ignore letter case (8-bit text, C locale
// rules for the letters).
#include <cctype>
#include <cstddef>
#include <string_view>

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
