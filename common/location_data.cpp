/*
 * Gives range-checked access to one site's year of hourly and monthly climate figures. The hourly
 * getters go through Hour, which returns null for a day or hour outside the table, and scale
 * values stored in tenths. The solar average instead wraps days and clamps the hour, so it can
 * index the table directly. The constructor zeroes the whole record before Reset fills in the
 * placeholder names.
 */
#include "common/location_data.h"

#include <cstring>

namespace {

// The literals are split after the degree byte because C is a hex digit and would otherwise join
// the escape.
constexpr const char* kMonthlyLabels[kMonthlyRows] = {
    "Rainfall (mm)",     "RH 9am (%)",       "RH 3pm (%)",        "Avg.Temp. (\xB0" "C)",
    "Max.Temp. (\xB0" "C)", "Min.Temp. (\xB0" "C)", "Std.Dev. (\xB0" "C)", "Ave.Daylt.Hrs",
    "Sol.Rad.(Wh/m\xB2)", "Heating.Deg.Hrs",  "Cooling.Deg.Hrs",   "Solar.Deg.Hrs",
    // The wind rows count the days in eight bins of two sectors each, bin b
    // holding sectors 2b and 2b + 1, so they run clockwise from north like
    // the sectors themselves.
    "Wind 9am - N",      "Wind 9am - NE",    "Wind 9am - E",      "Wind 9am - SE",
    "Wind 9am - S",      "Wind 9am - SW",    "Wind 9am - W",      "Wind 9am - NW",
    "Wind 3pm - N",      "Wind 3pm - NE",    "Wind 3pm - E",      "Wind 3pm - SE",
    "Wind 3pm - S",      "Wind 3pm - SW",    "Wind 3pm - W",      "Wind 3pm - NW",
};

// The remainder keeps the sign of the day, so -1 stays -1 and needs the added 365 to become 364.
int WrapDay(int day) {
  day %= kClimateDays;
  return day < 0 ? day + kClimateDays : day;
}

}  // namespace

const char* MonthlyRowLabel(int row) {
  return row >= 0 && row < kMonthlyRows ? kMonthlyLabels[row] : nullptr;
}

LocationData::LocationData() {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  Reset();
}

void LocationData::Reset() {
  // Clears the full arrays, so no bytes of a longer earlier name stay behind the terminator in a
  // record that is stored whole.
  std::memset(name, 0, sizeof name);
  std::memset(place, 0, sizeof place);
  std::strcpy(name, "[NoName]");
  std::strcpy(place, "[NoWhere]");
  longitude = timeZoneMeridian = latitude = altitude = 0.0f;
  currentDay = 0;
  designSkyIlluminance = 0;
}

const HourRecord* LocationData::Hour(int day, int hour) const {
  const auto d = static_cast<std::uint16_t>(day);
  const auto h = static_cast<std::uint16_t>(hour);
  if (d >= kClimateDays || h >= kClimateHours) return nullptr;
  return &hourly[d][h];
}

HourRecord* LocationData::Hour(int day, int hour) {
  return const_cast<HourRecord*>(static_cast<const LocationData*>(this)->Hour(day, hour));
}

float LocationData::GetTemperature(int day, int hour) const {
  const HourRecord* r = Hour(day, hour);
  return r ? r->slot[kSlotTemperature] * 0.1f : 0.0f;
}

float LocationData::GetHumidity(int day, int hour) const {
  const HourRecord* r = Hour(day, hour);
  return r ? float(r->slot[kSlotHumidity]) : 0.0f;
}

float LocationData::GetWindSpeed(int day, int hour) const {
  const HourRecord* r = Hour(day, hour);
  return r ? r->slot[kSlotWindSpeed] * 0.1f : 0.0f;
}

int LocationData::GetWindDirection(int day, int hour) const {
  const HourRecord* r = Hour(day, hour);
  // Out of range gives 0, which is also the sector for north; calm hours come back as the stored
  // 255.
  return r ? r->slot[kSlotWindDirection] : 0;
}

float LocationData::GetDiffuseRadiation(int day, int hour) const {
  const HourRecord* r = Hour(day, hour);
  return r ? float(r->slot[kSlotDiffuse]) : 0.0f;
}

float LocationData::GetDirectRadiation(int day, int hour) const {
  const HourRecord* r = Hour(day, hour);
  return r ? float(r->slot[kSlotDirect]) : 0.0f;
}

int LocationData::GetCloudCover(int day, int hour) const {
  const HourRecord* r = Hour(day, hour);
  return r ? r->slot[kSlotCloud] : 0;
}

float LocationData::GetRainfall(int day, int hour) const {
  const HourRecord* r = Hour(day, hour);
  return r ? r->slot[kSlotRainfall] * 0.1f : 0.0f;
}

float LocationData::GetAverageSolarRadiation(int day, int hour, int window) const {
  day = WrapDay(day);
  if (hour > 23) hour = 23;
  if (hour < 0) hour = 0;
  const int half = window / 2;
  double sum = 0.0;
  int count = 0;
  // With day 0 and a window of 4 this runs from -2 to 1, which wraps to days 363, 364, 0 and 1. A
  // window of 5 covers the same four days, since half is rounded down.
  for (int i = day - half; i < day + half; ++i) {
    const HourRecord& r = hourly[WrapDay(i)][hour];
    sum += r.slot[kSlotDiffuse] + r.slot[kSlotDirect];
    ++count;
  }
  return count > 0 ? float(sum / count) : float(sum);
}

int LocationData::SetGraphDay(int day) {
  currentDay = static_cast<std::int16_t>(NormaliseGraphDay(day));
  return currentDay;
}

std::int32_t LocationData::Monthly(int row, int month) const {
  // Rows 3 to 7 are returned in tenths as stored, so 215 there means 21.5.
  if (row < 0 || row >= kMonthlyRows || month < 0 || month >= kMonths) return 0;
  return monthly[row][month];
}
