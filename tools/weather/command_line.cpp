#include "tools/weather/command_line.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

bool IsFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

bool SameWord(const std::string& word, const char* option, std::size_t length) {
  if (word.size() < length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (std::tolower(static_cast<unsigned char>(word[i])) != option[i]) return false;
  return true;
}

// A number as the C library reads it; text that is not one gives 0.
int WordNumber(const std::string& word) { return std::atoi(word.c_str()); }

}  // namespace

SkyvaneCommandLine ParseSkyvaneCommandLine(const std::vector<std::string>& words) {
  SkyvaneCommandLine line;
  std::string whole;
  for (const std::string& word : words) whole += (whole.empty() ? "" : " ") + word;
  // Too short to hold anything.
  if (whole.size() <= 2) return line;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (SameWord(word, "-min", 4)) {
      line.minimise = true;
    } else if (word.size() == 4 && SameWord(word, "-pos", 4)) {
      // Only the numbers that follow; a missing one keeps the window's own.
      if (i + 1 < words.size()) line.left = WordNumber(words[++i]);
      if (i + 1 < words.size()) line.top = WordNumber(words[++i]);
    } else if (IsFile(word)) {
      line.files.push_back(word);
    }
  }
  if (line.files.empty() && IsFile(whole)) line.files.push_back(whole);
  return line;
}
