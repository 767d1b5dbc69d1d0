#pragma once
// The pieces the property-query files share (private to them): the answer
// being written, the key matching and the reading of arguments.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/property_query.h"

namespace olx::scripting::query {

// The caller's buffer: every write is cut to kAnswerSize - 1 characters and
// its NUL, so no answer runs past the buffer.
class Answer {
 public:
  explicit Answer(char* buffer) : buffer_(buffer) {}
#if defined(__GNUC__)
  __attribute__((format(printf, 2, 3)))
#endif
  void
  Put(const char* format, ...) {
    va_list list;
    va_start(list, format);
    std::vsnprintf(buffer_, kAnswerSize, format, list);
    va_end(list);
  }
  // The text itself, cut to fit.
  void Text(std::string_view text) {
    const std::size_t n = text.size() < kAnswerSize - 1 ? text.size() : kAnswerSize - 1;
    text.copy(buffer_, n);
    buffer_[n] = '\0';
  }
  // The text inside double quotes (the closing quote kept when cut).
  void Quoted(std::string_view text, std::string_view prefix = {}) {
    std::string s;
    s.reserve(text.size() + prefix.size() + 2);
    s += '"';
    s += prefix;
    s += text.substr(0, kAnswerSize - 3 - std::min(prefix.size(), kAnswerSize - 3));
    s += '"';
    Text(s);
  }

 private:
  char* buffer_;
};

// Whether the key text begins with the first `letters` letters of `word`
// (letter case ignored).
inline bool Is(std::string_view key, std::string_view word, int letters) { return MatchesWord(key, word, letters); }

// The text after the first `letters` characters (the sub-key of a family).
inline std::string_view After(std::string_view key, int letters) {
  return key.substr(std::min<std::size_t>(key.size(), std::size_t(letters)));
}

// atol over the text: leading blanks, a sign and digits ("2.7" gives 2), 0
// when there are none. A number too large for an int gives -1, an index
// that names nothing, rather than wrapping round to one that does.
inline int Whole(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 0x7FFFFFFFLL) return -1;
  }
  return int(negative ? -v : v);
}

}  // namespace olx::scripting::query
