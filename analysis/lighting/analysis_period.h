#pragma once
// The calculation periods the spatial analysis set-up offers by name: a
// month, the whole year or a season, as the first and last day of the year
// (0..364). Seasons follow the site's hemisphere (north when the latitude
// is above 0), so a southern summer runs from December over the year end
// into February.

// Period numbers: 0..11 a month (January..December), -5 the whole year,
// -4 summer, -3 autumn, -2 winter, -1 spring. Any other number names no
// dates (now, the current day, a custom period): false, days unchanged.
inline constexpr int kPeriodAllYear = -5;
inline constexpr int kPeriodSummer = -4;
inline constexpr int kPeriodAutumn = -3;
inline constexpr int kPeriodWinter = -2;
inline constexpr int kPeriodSpring = -1;

bool AnalysisPeriodDays(int period, float latitude, int& firstDay, int& lastDay);
