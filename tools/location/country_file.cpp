/*
 * Turns fixed-column gazetteer text into place database lines, cutting each place's angles and
 * names out by column and stopping at the first line too short to hold one. The conversion works
 * on text in memory, so the source can be read, its places counted and the replacing of an old
 * database agreed before anything is written. A caller sees one of three results: true with the
 * file written, false with a message, or false with an empty message when replacing was declined.
 */
#include "tools/location/country_file.h"

#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "common/text_compare.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr std::size_t kMaxLine = 255;        // as the text-line reader gives a line
constexpr std::size_t kShortestPlace = 122;  // a line of 121 or fewer ends the places
constexpr std::size_t kMaxField = 31;

// The characters from `from` up to three blanks in a row, the end, or `to`.
std::string Field(std::string_view line, std::size_t from, std::size_t to) {
  if (from >= line.size()) return "";
  std::string_view rest = line.substr(from, std::min(to, line.size()) - from);
  // Without a gap find gives npos, so the minimum falls back to kMaxField: a name that fills all
  // 50 of its columns is still cut to 31 characters.
  const std::size_t gap = rest.find("   ");
  std::string field(rest.substr(0, std::min(gap, kMaxField)));
  // Control bytes would break the database's lines.
  for (char& c : field)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return field;
}

// A column's integer as atoi reads it: leading blanks, a sign, digits; 0
// for anything else.
int ColumnNumber(std::string_view line, std::size_t from, std::size_t count) {
  std::string_view s = line.substr(from, count);
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = value * 10 + (s[i] - '0');
  return negative ? -value : value;
}

// Degrees, minutes and seconds fill seven columns from at, and the hemisphere letter is the
// eighth: "0315730S" gives 31 + 57/60 + 30/3600 = 31.958, negated to -31.958. Any letter other
// than negative leaves the sign as it is. The line must be longer than at + 7.
double Angle(std::string_view line, std::size_t at, char negative) {
  double value = ColumnNumber(line, at, 3) + ColumnNumber(line, at + 3, 2) / 60.0 + ColumnNumber(line, at + 5, 2) / 3600.0;
  return line[at + 7] == negative ? -value : value;
}

}  // namespace

std::string ConvertCountryText(std::string_view text, int* places) {
  std::string out;
  *places = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A long line reads on as further lines, each with its blanks skipped.
    do {
      std::size_t skip = 0;
      while (skip < line.size() && IsBlank(static_cast<unsigned char>(line[skip]))) ++skip;
      line.remove_prefix(skip);
      const std::string_view piece = line.substr(0, kMaxLine);
      line.remove_prefix(piece.size());
      // Besides ending the places, this length guarantees that the fixed columns read below, up to
      // 121, exist in the piece. A blank line has length 0 and so ends the conversion too.
      if (piece.size() < kShortestPlace) return out;
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%0.3f %0.3f ", Angle(piece, 79, 'S'), Angle(piece, 88, 'W'));
      out += buffer + Field(piece, 3, 53) + ", " + Field(piece, 121, piece.size()) + "\n";
      ++*places;
    } while (!line.empty());
  }
  return out;
}

std::string CountryDatabasePath(const std::string& countryPath) {
  return std::filesystem::path(countryPath).replace_extension(".dat").string();
}

bool ConvertCountryFile(const std::string& countryPath, std::string* written, std::string* error,
                        const std::function<bool(const std::string& database)>& mayReplace) {
  std::string bytes, why;
  if (!ReadUserFile(countryPath, kMaxCountryFile, bytes, &why)) {
    *error = why.empty() ? "ERROR: Couldn't load file." : "ERROR: Couldn't load file: it " + why + ".";
    return false;
  }
  int places = 0;
  const std::string text = ConvertCountryText(bytes, &places);
  if (places == 0) {
    *error = "ERROR: No places in the country file (its first line is not a place).";
    return false;
  }
  const std::string target = CountryDatabasePath(countryPath);
  std::error_code ec;
  if (mayReplace && std::filesystem::exists(target, ec) && !mayReplace(target)) {
    // The empty message is how a caller tells a refusal from a failure.
    error->clear();
    return false;
  }
  *written = target;
  if (!WriteFileAtomically(target, text, &why)) {
    *error = "ERROR: Couldn't create dat file (" + why + ").";
    return false;
  }
  return true;
}
