#pragma once
// The editor's accessors of a schedule record. Each checks its indices and
// refuses (0, nothing changed) an invalid one; the setters keep the record's
// change flags that the editor reads.
#include <string>

#include "libraries/schedule_record.h"

// Bits of ScheduleRecord::flags the editor uses.
inline constexpr int kScheduleDayTypeEdited = 1;   // current day type edited, not committed
inline constexpr int kScheduleChanged = 2;         // not yet applied to the library
inline constexpr int kScheduleEnergyPlus = 1024;   // day types are the EnergyPlus ones

std::string GetDayTypeName(const ScheduleRecord& record, int dayType);
// Copies at most 63 characters; sets bit 1.
int SetDayTypeName(ScheduleRecord& record, int dayType, const std::string& name);
// The 24 values as fractions (stored value x 0.0001).
int GetDayTypeValues(const ScheduleRecord& record, int dayType, float* values);
// Stores 24 fractions as value x 10000 + 0.5, held in 0..65535; sets bit 1.
int SetDayTypeValues(ScheduleRecord& record, int dayType, const float* values);
int GetDayTypeRawValues(const ScheduleRecord& record, int dayType, std::uint16_t* values);
int SetDayTypeRawValues(ScheduleRecord& record, int dayType, const std::uint16_t* values);
inline int IsValidDay(int day) { return day >= 0 && day < kDaysPerYear ? 1 : 0; }
// The day type of day 0..364, or -1 for an invalid day.
int GetDayType(const ScheduleRecord& record, int day);
// A valid day sets bit 2; the type is stored only when it is 0..11.
int SetDayType(ScheduleRecord& record, int day, int dayType);
inline int HasPendingChanges(const ScheduleRecord& record) {
  return (record.flags & (kScheduleDayTypeEdited | kScheduleChanged)) ? 1 : 0;
}
// The record's name (at most 127 characters) as text.
std::string GetScheduleName(const ScheduleRecord& record);
void SetScheduleName(ScheduleRecord& record, const std::string& name);
