/*
 * Reads and writes the names, hourly values and day map of a ScheduleRecord owned by the caller.
 * The day-type setters raise kScheduleDayTypeEdited and SetDayType raises kScheduleChanged, while
 * SetScheduleName leaves the flags to its caller. The float pair converts between fractions and
 * stored units; the raw pair copies the units unchanged.
 */
#include "libraries/schedule_editor/schedule_access.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool ValidType(int dayType) { return dayType >= 0 && dayType < kDayTypeCount; }

// strnlen stops at the field's end, so a name that fills the field without a terminator is still
// read within bounds.
std::string TextOf(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// Zeroing first removes the tail of a longer old name, and copying at most size - 1 bytes leaves
// the last byte 0 as terminator.
void CopyText(char* field, std::size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

std::string GetDayTypeName(const ScheduleRecord& record, int dayType) {
  if (!ValidType(dayType)) return {};
  return TextOf(record.dayTypes[dayType].name, sizeof record.dayTypes[dayType].name);
}

int SetDayTypeName(ScheduleRecord& record, int dayType, const std::string& name) {
  if (!ValidType(dayType)) return 0;
  CopyText(record.dayTypes[dayType].name, sizeof record.dayTypes[dayType].name, name);
  record.flags |= kScheduleDayTypeEdited;
  return 1;
}

int GetDayTypeValues(const ScheduleRecord& record, int dayType, float* values) {
  if (!ValidType(dayType)) return 0;
  for (int h = 0; h < kHoursPerDay; ++h) values[h] = float(record.dayTypes[dayType].values[h]) * 0.0001f;
  return 1;
}

int SetDayTypeValues(ScheduleRecord& record, int dayType, const float* values) {
  if (!ValidType(dayType)) return 0;
  for (int h = 0; h < kHoursPerDay; ++h) {
    // Adding 0.5 before floor rounds to the nearest unit: 0.355 gives just under 3550.5 and is
    // stored as 3550. NaN and negative input fail the test units > 0 and become 0.
    const double units = std::floor(double(values[h]) * kScheduleValueScale + 0.5);
    record.dayTypes[dayType].values[h] = units > 0 ? std::uint16_t(std::min(units, 65535.0)) : 0;
  }
  record.flags |= kScheduleDayTypeEdited;
  return 1;
}

int GetDayTypeRawValues(const ScheduleRecord& record, int dayType, std::uint16_t* values) {
  if (!ValidType(dayType)) return 0;
  std::memcpy(values, record.dayTypes[dayType].values, sizeof record.dayTypes[dayType].values);
  return 1;
}

int SetDayTypeRawValues(ScheduleRecord& record, int dayType, const std::uint16_t* values) {
  if (!ValidType(dayType)) return 0;
  std::memcpy(record.dayTypes[dayType].values, values, sizeof record.dayTypes[dayType].values);
  record.flags |= kScheduleDayTypeEdited;
  return 1;
}

int GetDayType(const ScheduleRecord& record, int day) {
  if (!IsValidDay(day)) return -1;
  return record.dayMap[day];
}

int SetDayType(ScheduleRecord& record, int day, int dayType) {
  if (!IsValidDay(day)) return 0;
  record.flags |= kScheduleChanged;
  if (ValidType(dayType)) record.dayMap[day] = std::int8_t(dayType);
  return 1;
}

std::string GetScheduleName(const ScheduleRecord& record) { return TextOf(record.name, sizeof record.name); }

void SetScheduleName(ScheduleRecord& record, const std::string& name) {
  CopyText(record.name, sizeof record.name, name);
}
