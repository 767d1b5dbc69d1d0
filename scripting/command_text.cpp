/*
 * Splits a command's text into words, reads its numbers and fills fixed-size text fields.
 * ReadFloats, ReadInts and ReadHex share ReadMany, which calls ReadOne for each value, and that
 * hands the characters to the parser for the type. A parser answers null to refuse, which ends the
 * reading and leaves the later values alone. Words come back as views into the caller's text, so
 * they last only as long as that text does.
 */
#include "scripting/command_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/text_compare.h"

namespace olx::scripting {

namespace {

bool Blank(char c) { return IsBlank(static_cast<unsigned char>(c)); }

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && Blank(text[at])) ++at;
  return at;
}

// One number of a pattern at `at` (blanks before it skipped, a '+' sign
// allowed as scanf allows it); false when none can be read there.
template <class T, class Parse>
bool ReadOne(std::string_view text, std::size_t& at, T& out, Parse parse) {
  std::size_t p = SkipBlanks(text, at);
  // from_chars takes no leading '+', so it is stepped over here. Before a '-' it stays in place,
  // so "+-5" is refused and not read as -5.
  if (p < text.size() && text[p] == '+' && p + 1 < text.size() && text[p + 1] != '-') ++p;
  const char* first = text.data() + p;
  const char* last = text.data() + text.size();
  const char* end = parse(first, last, out);
  if (!end) return false;
  at = std::size_t(end - text.data());
  return true;
}

// Parsed as a double first, so "1e39" gets through and then fails the range test against a float's
// maximum, about 3.4e38. from_chars also accepts "inf" and "nan", which the finite test stops.
const char* ParseFloat(const char* first, const char* last, float& out) {
  double value = 0.0;
  const auto r = std::from_chars(first, last, value, std::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    return nullptr;
  out = float(value);
  return r.ptr;
}

const char* ParseInt(const char* first, const char* last, int& out) {
  int value = 0;
  const auto r = std::from_chars(first, last, value, 10);
  if (r.ec != std::errc()) return nullptr;
  out = value;
  return r.ptr;
}

// Goes through an unsigned value so that all 32 bits can be given: "FFFFFFFF" is stored as -1.
// from_chars knows no "0x", so it is skipped when something follows it.
const char* ParseHex(const char* first, const char* last, std::int32_t& out) {
  if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) first += 2;
  std::uint32_t value = 0;
  const auto r = std::from_chars(first, last, value, 16);
  if (r.ec != std::errc()) return nullptr;
  out = std::int32_t(value);
  return r.ptr;
}

template <class T, class Parse>
int ReadMany(std::string_view text, T* out, int count, Parse parse) {
  std::size_t at = 0;
  int read = 0;
  while (read < count && ReadOne(text, at, out[read], parse)) ++read;
  return read;
}

}  // namespace

std::string_view NextWord(std::string_view text) {
  std::size_t at = SkipBlanks(text, 0);
  if (at == text.size()) return text;
  while (at < text.size() && !Blank(text[at])) ++at;
  return text.substr(SkipBlanks(text, at));
}

std::string_view FirstWord(std::string_view text) {
  const std::size_t begin = SkipBlanks(text, 0);
  std::size_t end = begin;
  while (end < text.size() && !Blank(text[end])) ++end;
  return text.substr(begin, end - begin);
}

std::string_view TrimBlanks(std::string_view text) {
  std::size_t begin = SkipBlanks(text, 0), end = text.size();
  while (end > begin && Blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

int ReadFloats(std::string_view text, float* out, int count) { return ReadMany(text, out, count, ParseFloat); }

int ReadInts(std::string_view text, int* out, int count) { return ReadMany(text, out, count, ParseInt); }

int ReadHex(std::string_view text, std::int32_t* out, int count) { return ReadMany(text, out, count, ParseHex); }

int ReadWhole(std::string_view text, int fallback) {
  float value = 0.0f;
  // 2147483520 is the largest float below 2^31; the bounds keep the cast within the range of int.
  if (ReadFloats(text, &value, 1) != 1 || value >= 2147483520.0f || value <= -2147483520.0f) return fallback;
  return int(value);
}

void CopyToField(char* field, std::size_t size, std::string_view text) {
  if (size == 0) return;
  const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(field, text.data(), n);
  // Zero to the field's end: records go to other programs whole, and a
  // shorter text must not leave the tail of the one it replaced.
  std::memset(field + n, 0, size - n);
}

}  // namespace olx::scripting
