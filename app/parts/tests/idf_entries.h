#pragma once
// The objects of an EnergyPlus input file as the window tests read it, apart
// from the program's own reader: each object's keyword and its fields,
// comments ("!" to the end of the line) dropped, blanks around each field
// trimmed.
#include <algorithm>
#include <string>
#include <vector>

namespace idf_test {

struct IdfEntry {
  std::string keyword;
  std::vector<std::string> fields;
};

inline std::string IdfTrim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

inline std::vector<IdfEntry> IdfObjects(const std::string& text) {
  std::string plain;
  bool comment = false;
  for (char c : text) {
    if (c == '!') comment = true;
    if (c == '\n') comment = false;
    if (!comment) plain += c;
  }
  std::vector<IdfEntry> out;
  std::size_t at = 0;
  for (std::size_t end; (end = plain.find(';', at)) != std::string::npos; at = end + 1) {
    IdfEntry o;
    std::size_t from = at;
    bool first = true;
    for (std::size_t c; from <= end; from = c + 1) {
      c = std::min(plain.find(',', from), end);
      (first ? o.keyword : o.fields.emplace_back()) = IdfTrim(plain.substr(from, c - from));
      first = false;
    }
    out.push_back(o);
  }
  return out;
}

}  // namespace idf_test
