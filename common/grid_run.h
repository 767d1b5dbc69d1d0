#pragma once
// The values of one grid axis as a count fixed before drawing, so that no
// drawing loop steps by a value that may be zero, NaN or infinite.

// The values from lo to hi: the multiples of the step, at most `limit` of
// them (a coarser whole multiple of the step when there would be more); none
// when an input is not finite or the step is not above 0.
struct GridRun {
  double first = 0.0;
  double step = 0.0;
  int count = 0;
};
GridRun CountGridValues(float lo, float hi, float step, int limit);

// The most grid dots an elevation draws along an axis, and grid lines a plan.
inline constexpr int kMaxGridDots = 400;
inline constexpr int kMaxGridLines = 2000;
