#pragma once
// Text input shared by the weather importers: the whole file read at once
// (bounded), lines without their line ends, numbers in the C locale.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// Files larger than this are refused before anything is allocated.
constexpr std::size_t kMaxWeatherTextBytes = 64u << 20;

// Every file the weather program reads is opened here: only a regular file
// (links followed) of at most maxBytes is opened, without ever waiting on a
// pipe or reading a device; anything else gives nullptr and a message that
// says what the path is ("... it is a pipe, not a file."). size gets the
// file's length.
std::FILE* OpenWeatherInput(const std::string& path, std::size_t maxBytes, std::string& error,
                            std::size_t* size = nullptr);
// Reads the file into text: 1, or 0 with the reason in error.
int ReadWeatherText(const std::string& path, std::string& text, std::string& error);
// The same, reading no more than the first maxBytes.
int ReadWeatherBytes(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error);

// Writes a whole file through a temporary file in its folder that replaces
// it only when every byte was written and synced to the disk: a failed save
// (full disk, no permission) leaves the old file exactly as it was (a link
// stays a link; the file keeps its permissions). 1, or 0 with
// a message in error: cannotCreate when the file cannot be made at all,
// else kSaveFailedMessage and that the file is unchanged. Every file the
// weather program writes goes here, appends too (the old text and the new
// one written as a whole).
int SaveWeatherOutput(const std::string& path, std::string_view bytes, const std::string& cannotCreate,
                      std::string& error);
// The message of a reader that could not open a file: its own text, and,
// when the path names something (a folder, a pipe, a device, a file too
// large), the reader's reason, so the user sees why.
std::string OpenFailureText(const std::string& text, const std::string& path, const std::string& readError);
inline constexpr const char* kSaveFailedMessage =
    "An error occurred while saving. Please check\n disk space and that you have permission\nto write to the "
    "selected directory.";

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
