#pragma once
// The early decay time of stored rays worked out as ISO 3382-1 measures a
// room's: the reflections' energy in the fit window summed backwards from
// the last (the backward-integrated decay), the least squares line through
// its first 10 dB, and 60 dB at that line's slope. Written apart from the
// program's own fit, for the window tests to check it against.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "analysis/acoustics/ray_store.h"

namespace olx::app::test_support {

struct IsoEarlyDecay {
  double seconds = 0.0;  // 999 when no line falls
  int points = 0;        // arrivals within the first 10 dB
};

inline IsoEarlyDecay IsoEarlyDecayOf(const RayManagementClass& rays) {
  std::vector<std::pair<double, double>> arrivals;  // (ms, energy)
  for (const RayNode& node : rays.Nodes())
    if (node.time >= rays.results.fitStart && node.time <= rays.results.fitEnd)
      arrivals.emplace_back(node.time, std::pow(10.0, node.GetReflectedLevel() / 10.0));
  std::sort(arrivals.begin(), arrivals.end());
  std::vector<double> after(arrivals.size() + 1, 0.0);
  for (std::size_t i = arrivals.size(); i-- > 0;) after[i] = after[i + 1] + arrivals[i].second;
  double n = 0, st = 0, stt = 0, stl = 0, sl = 0;
  for (std::size_t i = 0; i < arrivals.size(); ++i) {
    std::size_t first = i;  // arrivals at one time share what is left from then on
    while (first > 0 && arrivals[first - 1].first == arrivals[i].first) --first;
    const double t = arrivals[i].first, l = 10.0 * std::log10(after[first] / after[0]);
    if (l > -10.0) n += 1, st += t, stt += t * t, stl += t * l, sl += l;
  }
  IsoEarlyDecay out;
  out.points = int(n);
  const double sxx = n > 0 ? stt - st * st / n : 0.0;
  const double slope = sxx > 1e-6 ? (stl - st * sl / n) / sxx : 0.0;
  out.seconds = slope < -1e-6 ? -60.0 / slope * 0.001 : 999.0;
  return out;
}

}  // namespace olx::app::test_support
