#pragma once
// The hour rows of the thermal page's profile tables ("ANNUAL LOADS TABLE",
// "ADMITTANCE FACTOR TABLE"): a row starts with its hour "07" and a tab and
// holds one value a month.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace olx::app::test_support {

// The values of hour h's row in the memo, in month order; empty when the
// memo has no such row.
inline std::vector<double> ProfileRow(const std::string& memo, int h) {
  char head[8];
  std::snprintf(head, sizeof head, "\n%02d\t", h);
  const std::size_t at = memo.find(head);
  std::vector<double> values;
  if (at == std::string::npos) return values;
  std::istringstream cells(memo.substr(at + 4, memo.find('\n', at + 1) - at - 4));
  for (double v = 0.0; cells >> v;) values.push_back(v);
  return values;
}

}  // namespace olx::app::test_support
