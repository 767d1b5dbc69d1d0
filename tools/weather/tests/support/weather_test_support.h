#pragma once
// Helpers of the weather tests: files in the test folder, the repository's
// real weather files, and a fixed-column year written from a pattern.
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "testing/test_folder.h"

namespace weather_test {

inline std::string DataPath(const std::string& name) {
  return olx::testing::SourceDir() + "/tools/weather/tests/data/" + name;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string WriteTemp(const std::string& name, const std::string& text) {
  const std::string path = olx::testing::TestFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out << text;
  return path;
}

// A line of width characters with fields placed at columns.
class FixedLine {
 public:
  explicit FixedLine(std::size_t width) : text_(width, ' ') {}
  FixedLine& Put(std::size_t column, std::size_t span, const std::string& value) {
    std::string v = value.size() > span ? value.substr(0, span) : std::string(span - value.size(), ' ') + value;
    text_.replace(column, span, v);
    return *this;
  }
  FixedLine& Put(std::size_t column, std::size_t span, int value, bool zeroPad = false) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, zeroPad ? "%0*d" : "%*d", int(span), value);
    return Put(column, span, std::string(buffer));
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Month (1..12) and day of the month (1..31) of a day 0..364.
inline void MonthDay(int day, int& month, int& dom) {
  static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  month = 0;
  while (day >= lengths[month]) day -= lengths[month++];
  dom = day + 1;
  ++month;
}

// A TMY2-shaped year: header, then 8,760 lines of 142 characters with
// month, day, hour (1..24), radiation, cloud, temperature, humidity, wind and
// rain placed as the TMY2 layout has them; values from the given function
// of (day, hour 0..23, field).
inline std::string Tmy2Year(const std::function<int(int, int, int)>& value, int days = 365) {
  std::string text = " 14739 BOSTON                 MA  -5 N 42 22 W  71  1     5\n";
  for (int d = 0; d < days; ++d) {
    int month, dom;
    MonthDay(d, month, dom);
    for (int h = 0; h < 24; ++h) {
      FixedLine line(142);
      line.Put(1, 2, 88, true).Put(3, 2, month, true).Put(5, 2, dom, true).Put(7, 2, h + 1, true);
      line.Put(17, 4, value(d, h, 17), true).Put(23, 4, value(d, h, 23), true).Put(29, 4, value(d, h, 29), true);
      line.Put(59, 2, value(d, h, 59), true).Put(67, 4, value(d, h, 67), true).Put(79, 3, value(d, h, 79), true);
      line.Put(90, 3, value(d, h, 90), true).Put(95, 3, value(d, h, 95), true).Put(123, 3, value(d, h, 123), true);
      text += line.Text() + "\n";
    }
  }
  return text;
}

}  // namespace weather_test
