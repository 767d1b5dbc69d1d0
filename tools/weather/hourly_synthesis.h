#pragma once
// The hourly data editor's logic: six data lines of the hourly table
// (temperature, humidity, direct and diffuse radiation, wind speed, cloud
// cover) shown as 0..1 profiles, typical days built from the year (each
// month's mean day, or the average, largest or smallest of any range of
// days), a year synthesised from the twelve typical days (whole days, or
// blended from month to month by a cosine weight), copying and pasting a
// day, and clear-sky radiation for the whole year. Stored values are cut
// toward zero.
#include <array>

#include "common/location_data.h"

class SunPositionClass;

inline constexpr int kDataLines = 6;
enum DataLine : int { kLineTemperature = 0, kLineHumidity, kLineDirect, kLineDiffuse, kLineWind, kLineCloud };

// The hourly slot of a data line.
int DataLineSlot(int line);
// The grid row's label ("Temp:") and the line's colour.
const char* DataLineLabel(int line);
unsigned DataLineColour(int line);  // 0x00BBGGRR; white for other lines
// A stored value as a graph position (0..1 for the line's usual range) and
// back (cut toward zero).
float DataLineToGraph(int line, int stored);
int DataLineFromGraph(int line, float y);
// A graph position as the line's value in its unit (°C, %, Wh/m², km/h), not
// cut, and such a value as a graph position.
double DataLineValueOfGraph(int line, float y);
float DataLineGraphOfValue(int line, double value);
// The stored value in the line's unit (degrees, %, Wh/m2, km/h).
float DataLineUnits(int line, int stored);

// Groups of " Affect Only ", bits.
enum SynthGroups : int {
  kGroupTemperature = 1,
  kGroupHumidity = 2,
  kGroupSolar = 4,  // direct and diffuse
  kGroupWind = 8,   // speed only
  kGroupCloud = 16,
  kGroupsAll = 31,
};

using DayRecords = std::array<HourRecord, kClimateHours>;

// The twelve typical days, or in the daily mode the edit slot (month 0).
struct TypicalDays {
  std::array<DayRecords, kMonths> days{};
};

// Each month's mean day of the six lines (wind direction and rainfall kept).
void BuildMonthlyTypicalDays(const LocationData& record, TypicalDays& typical);

// The first and last day of a month (0..364).
int MonthFirstDay(int month);
int MonthLastDay(int month);

enum DaySource : int { kSourceAverage = 0, kSourceMaximum = 1, kSourceMinimum = 2 };
// The average, largest or smallest of each line and hour over the days
// from..to (0..364; to before from runs over the year's end) into `day`.
void ObtainDays(const LocationData& record, int from, int to, int source, DayRecords& day);

// The cosine weight of the next month for a day: 0 on the previous month's
// 16th, 1 on the next month's. `previous` gets the month P.
float InterpolationWeight(int day, int& previous);

// Writes the typical days over the days from..to (wrapping) for the groups,
// each day its own month's day or, with `interpolate`, the blend of P and N.
void SynthesiseDays(LocationData& record, const TypicalDays& typical, int from, int to, int groups, bool interpolate);

// Copies the groups' values of one day into another.
void PasteDayValues(DayRecords& into, const DayRecords& from, int groups);

// The climate kind of clear-sky radiation by latitude in degrees: 1 below
// 20, 2 below 60, else 3.
int ClearSkyClimateKind(float latitudeDegrees);
// Direct normal and diffuse horizontal clear-sky radiation for every hour
// of the year at the sun's site; 0 outside sunrise..sunset.
void SetClearSkyRadiation(LocationData& record, const SunPositionClass& site, float altitudeMetres);
