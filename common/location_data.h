#pragma once
// The climate of one site for one year: names, position and 8,760 hourly
// weather records with a monthly summary. The weather file (.WEA) carries
// this record whole behind its signature (common/weather_file.h), so its
// layout is a file format: a plain struct, byte for byte, little-endian,
// 141,592 bytes. The main program's climate and the weather program hold
// the same type.
//
// Days are 0..364 (1 January is day 0, no leap day), hours 0..23 (hour h
// begins at h:00).
#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr int kClimateDays = 365;
inline constexpr int kClimateHours = 24;
inline constexpr int kMonthlyRows = 28;
inline constexpr int kMonths = 12;

// Slots of an hour record (all int16).
enum HourSlot : int {
  kSlotTemperature = 0,  // dry-bulb, 0.1 degC (signed)
  kSlotHumidity = 1,     // relative humidity, %
  kSlotWindSpeed = 2,    // 0.1 km/h
  kSlotWindDirection = 3,  // sector 0..15 clockwise from north; 255 calm or none
  kSlotDiffuse = 4,      // diffuse horizontal, W/m2 (Wh/m2 for the hour)
  kSlotDirect = 5,       // direct normal (on a plane facing the sun), W/m2 (Wh/m2 for the hour)
  kSlotCloud = 6,        // cloud cover, %
  kSlotRainfall = 7,     // 0.1 mm in the hour
};
inline constexpr int kHourSlots = 8;
inline constexpr std::int16_t kCalmWindSector = 255;

struct HourRecord {
  std::int16_t slot[kHourSlots];
};
static_assert(sizeof(HourRecord) == 16);

// Monthly summary rows; rows 3..7 hold ten times the value.
enum MonthlyRow : int {
  kRowRainfall = 0,
  kRowHumidity9am = 1,
  kRowHumidity3pm = 2,
  kRowAverageTemperature = 3,
  kRowMaximumTemperature = 4,
  kRowMinimumTemperature = 5,
  kRowTemperatureDeviation = 6,
  kRowDaylightHours = 7,
  kRowSolarRadiation = 8,
  kRowHeatingDegreeHours = 9,
  kRowCoolingDegreeHours = 10,
  kRowSolarDegreeHours = 11,
  kRowWind9amFirst = 12,  // 12..19: N, NE, E, SE, S, SW, W, NW (clockwise, as the sectors)
  kRowWind3pmFirst = 20,  // 20..27: the same at 3 pm
};
// The label of a monthly row in Latin-1 (degree and superscript-two bytes);
// nullptr outside 0..27.
const char* MonthlyRowLabel(int row);
// True for the rows held in tenths (3..7).
inline bool MonthlyRowInTenths(int row) { return row >= 3 && row <= 7; }

struct LocationData {
  // A fresh record: every byte zero, then reset.
  LocationData();

  // The reset: name "[NoName]", place "[NoWhere]", zero position, altitude,
  // current day and design sky illuminance. The hourly and monthly tables
  // and the padding are left as they are.
  void Reset();

  // The hour record of (day, hour); nullptr when either is out of range.
  // Day and hour are compared unsigned as 16-bit values, so -1 (65535) is
  // out of range like 365.
  const HourRecord* Hour(int day, int hour) const;
  HourRecord* Hour(int day, int hour);

  // Hourly accessors; 0 when the day or hour is out of range.
  float GetTemperature(int day, int hour) const;      // degC
  float GetHumidity(int day, int hour) const;         // %
  float GetWindSpeed(int day, int hour) const;        // km/h
  int GetWindDirection(int day, int hour) const;      // sector
  float GetDiffuseRadiation(int day, int hour) const; // W/m2
  float GetDirectRadiation(int day, int hour) const;  // W/m2
  int GetCloudCover(int day, int hour) const;         // %
  float GetRainfall(int day, int hour) const;         // mm
  // The weather program's names for the two radiation slots.
  float GetHourlyDiffuse(int day, int hour) const { return GetDiffuseRadiation(day, hour); }
  float GetHourlyDirect(int day, int hour) const { return GetDirectRadiation(day, hour); }

  // Mean of diffuse plus direct at one hour over a window of days around
  // the day (from day - window/2 to day + window/2 - 1, wrapping the year).
  // The day wraps into 0..364; the hour is held to 0..23. A window of 0 or 1
  // gives 0.
  float GetAverageSolarRadiation(int day, int hour, int window) const;

  // A negative day becomes 364, one of 365 or more 0.
  static int NormaliseGraphDay(int day) { return day < 0 ? 364 : (day >= kClimateDays ? 0 : day); }
  // Stores the normalised day in currentDay and returns it.
  int SetGraphDay(int day);
  int GetGraphDay() const { return currentDay; }

  // The monthly value of row r, month m (0 outside the table).
  std::int32_t Monthly(int row, int month) const;

  char name[32];   // site name, NUL-terminated
  char place[32];  // region or country, NUL-terminated
  HourRecord hourly[kClimateDays][kClimateHours];
  std::int32_t monthly[kMonthlyRows][kMonths];
  float longitude;         // degrees, east positive
  float timeZoneMeridian;  // degrees, east positive (hours x 15)
  float latitude;          // degrees, north positive
  float altitude;          // metres; below 0.1 counts as not available
  std::int16_t currentDay; // day shown by the weather program's daily displays
  std::uint8_t padding[2]; // kept as the record holds it
  std::int32_t designSkyIlluminance;  // lux; 0 or less counts as not available
};

inline constexpr std::size_t kLocationDataSize = 141592;
static_assert(sizeof(LocationData) == kLocationDataSize);
static_assert(offsetof(LocationData, name) == 0);
static_assert(offsetof(LocationData, place) == 32);
static_assert(offsetof(LocationData, hourly) == 64);
static_assert(offsetof(LocationData, monthly) == 140224);
static_assert(offsetof(LocationData, longitude) == 141568);
static_assert(offsetof(LocationData, timeZoneMeridian) == 141572);
static_assert(offsetof(LocationData, latitude) == 141576);
static_assert(offsetof(LocationData, altitude) == 141580);
static_assert(offsetof(LocationData, currentDay) == 141584);
static_assert(offsetof(LocationData, padding) == 141586);
static_assert(offsetof(LocationData, designSkyIlluminance) == 141588);
static_assert(std::is_trivially_copyable_v<LocationData>);
