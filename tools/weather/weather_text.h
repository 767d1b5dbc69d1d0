#pragma once
// Text input shared by the weather importers: the whole file read at once
// (bounded), lines without their line ends, numbers in the C locale.
#include <cstddef>
#include <string>
#include <string_view>

// Files larger than this are refused before anything is allocated.
constexpr std::size_t kMaxWeatherTextBytes = 64u << 20;

// Reads the file into text: 1, or 0 with the reason in error.
int ReadWeatherText(const std::string& path, std::string& text, std::string& error);

// Walks the lines of a text: LF or CRLF ends, a last line without an end
// still counts, an empty text has no lines.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line);
  int LineNumber() const { return lineNumber_; }
  bool AtEnd() const { return pos_ >= text_.size(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int lineNumber_ = 0;
};

// A decimal number at the start of the text (leading blanks and a '+'
// allowed, C locale whatever the process locale): true with the value, false
// when there are no digits or the number is not finite.
bool ParseNumber(std::string_view text, double& value);
// True only when the whole text (blanks around it aside) is one number.
bool ParseWholeNumber(std::string_view text, double& value);
// The same, giving 0 when there is no number.
double NumberOr0(std::string_view text);
// Blanks trimmed off both ends.
std::string_view TrimBlanks(std::string_view text);

// value printed with width and precision; zeroPad pads with '0' after the
// sign. Locale independent.
void AppendFixed(std::string& out, double value, int width, int precision, bool zeroPad);
