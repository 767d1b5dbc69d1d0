#pragma once
// The under- and overheated periods of the optimum-orientation analysis, as
// the settings dialog chooses them: a row of twelve month buttons made into
// one run of months, and the suggestion of the hottest and coldest three
// months from the loaded year.
struct LocationData;

// A period in days of the year (1..365), start and stop inclusive; the stop
// may lie before the start when the period runs over the new year.
struct DayPeriod {
  int start = 1, stop = 365;
};

// Makes the row's pressed months (true) one run: from the first pressed
// month (or, when both January and December are pressed, from the month
// after the last released one before December); gaps of fewer than eight
// months after the run are joined to it, except for a run over the new
// year. The row shows the joined run afterwards. False, with the row and
// period left alone, when no month is pressed.
bool JoinMonthRun(bool pressed[12], DayPeriod& period);

// The suggestion: the centres of the warmest and the coolest three
// consecutive months by the mean daily maximum dry bulb (the coolest moved
// six months from the warmest when they are fewer than three months apart),
// each with its two neighbours pressed, and the periods from the first day
// of the month before each centre to the last day of the month after it.
struct PeriodSuggestion {
  int hottest = 0, coldest = 6;
  bool hot[12] = {};
  bool cold[12] = {};
  DayPeriod over, under;
};
PeriodSuggestion SuggestPeriods(const LocationData& record);
