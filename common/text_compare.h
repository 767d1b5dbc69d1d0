#pragma once
// Comparing names, words and file types: ignoring letter case (8-bit text,
// C locale rules for the letters); what counts as white space; and where a
// text may be cut to fit a fixed-size field.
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

inline bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// White space between words: blank, tab, line ends, vertical tab and form
// feed (the C locale's, whatever the user's locale says of other bytes).
inline bool IsBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// How many bytes of `text` fit into `most` bytes without cutting a
// character in half: a text that is UTF-8 (every multi-byte sequence whole)
// is cut before the character that would not fit; any other text (8-bit
// Latin-1 bytes) is cut at `most`.
std::size_t TextCutLength(std::string_view text, std::size_t most);
