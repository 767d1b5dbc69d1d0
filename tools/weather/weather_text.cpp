#include "tools/weather/weather_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

int ReadWeatherText(const std::string& path, std::string& text, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = "ERROR: Could not open specified file:\n" + path;
    return 0;
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) {
    error = "ERROR: Could not read file:\n" + path;
    return 0;
  }
  const long length = std::ftell(file.get());
  if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
    error = "ERROR: Could not read file:\n" + path;
    return 0;
  }
  if (std::size_t(length) > kMaxWeatherTextBytes) {
    error = "ERROR: The file is too large to be a year of weather data:\n" + path;
    return 0;
  }
  std::string data(std::size_t(length), '\0');
  if (length > 0 && std::fread(data.data(), 1, data.size(), file.get()) != data.size()) {
    error = "ERROR: Could not read file:\n" + path;
    return 0;
  }
  text.swap(data);
  return 1;
}

bool LineCursor::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) end = text_.size();
  line = text_.substr(pos_, end - pos_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos_ = end + 1;
  ++lineNumber_;
  return true;
}

bool ParseNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // from_chars takes "inf" and "nan" as well; only digits make a number here.
  const char* digit = first;
  if (digit < last && *digit == '-') ++digit;
  if (digit < last && *digit == '.') ++digit;
  if (digit >= last || *digit < '0' || *digit > '9') return false;
  double v = 0.0;
  const auto result = std::from_chars(first, last, v);
  if (result.ec != std::errc() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseWholeNumber(std::string_view text, double& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0.0;
  if (text.empty() || !ParseNumber(text, v)) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  if (result.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

double NumberOr0(std::string_view text) {
  double v = 0.0;
  return ParseNumber(text, v) ? v : 0.0;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

void AppendFixed(std::string& out, double value, int width, int precision, bool zeroPad) {
  char buffer[64];
  if (precision < 0) precision = 0;
  if (precision > 9) precision = 9;
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) value = 0.0;
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  std::string_view digits(buffer, std::size_t(result.ptr - buffer));
  if (digits == "-0" || (digits.size() > 1 && digits[0] == '-' && digits.find_first_not_of("-0.") == digits.npos))
    digits.remove_prefix(1);  // no "-0.0"
  const int pad = width - int(digits.size());
  if (pad > 0 && zeroPad) {
    std::size_t sign = 0;
    if (!digits.empty() && digits[0] == '-') out += '-', sign = 1;
    out.append(std::size_t(pad), '0');
    out.append(digits.substr(sign));
    return;
  }
  if (pad > 0) out.append(std::size_t(pad), ' ');
  out.append(digits);
}
