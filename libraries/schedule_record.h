#pragma once
// The schedule records: a schedule maps each of the 365 days of the year to
// one of 12 day types, and each day type holds 24 hourly values. Model files
// and schedule library files store the records byte for byte, so every field
// keeps its width and offset (little-endian); the asserts below pin them.
//
// Unit of the hourly values, everywhere (records, files, clipboards, editors):
// 1/10000, so 10000 is 1.0 (full operation). Editors that show percentages
// convert at their edge (value / 100), never in stored data.
#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr int kDaysPerYear = 365;
inline constexpr int kHoursPerDay = 24;
inline constexpr int kDayTypeCount = 12;
// The hourly value that stands for 1.0.
inline constexpr int kScheduleValueScale = 10000;

inline constexpr const char* kNewScheduleName = "[New Schedule]";
inline constexpr const char* kUndefinedDayTypeName = "[Undefined]";

// One day type: 112 bytes.
struct DayProfile {
  std::uint16_t values[kHoursPerDay];  // hours 0 to 23, in 1/10000
  char name[64];                       // NUL-terminated
};

// One schedule: 1848 bytes.
struct ScheduleRecord {
  std::int8_t dayMap[kDaysPerYear];  // day type (0 to 11) of the days 0 to 364
  std::uint8_t padding1;
  DayProfile dayTypes[kDayTypeCount];
  char name[128];  // NUL-terminated
  std::uint8_t padding2[2];
  std::int32_t flags;  // 0 by default
  std::int32_t type;   // schedule type value given at initialisation
};

static_assert(std::is_trivially_copyable_v<DayProfile> && std::is_standard_layout_v<DayProfile>);
static_assert(std::is_trivially_copyable_v<ScheduleRecord> && std::is_standard_layout_v<ScheduleRecord>);
static_assert(alignof(DayProfile) == 2);
static_assert(sizeof(DayProfile) == 112);
static_assert(offsetof(DayProfile, values) == 0);
static_assert(offsetof(DayProfile, name) == 48);
static_assert(sizeof(ScheduleRecord) == 1848);
static_assert(offsetof(ScheduleRecord, dayMap) == 0);
static_assert(offsetof(ScheduleRecord, padding1) == 365);
static_assert(offsetof(ScheduleRecord, dayTypes) == 366);
static_assert(offsetof(ScheduleRecord, name) == 1710);
static_assert(offsetof(ScheduleRecord, padding2) == 1838);
static_assert(offsetof(ScheduleRecord, flags) == 1840);
static_assert(offsetof(ScheduleRecord, type) == 1844);

// Defaults: name "[New Schedule]", every day of type 0, day types 0, 1 and 2
// named "Standard Weekday", "Standard Weekend" and "Public Holiday" and the
// others "[Undefined]", every hourly value 0, flags 0 and the given type.
void InitScheduleRecord(ScheduleRecord& record, int type);
ScheduleRecord NewScheduleRecord(int type = 0);

// Moves day type `from` to position `to` (0 to 11): the day types between
// shift by one place and the day map is renumbered, so that every day keeps
// its hourly values and names. 1, or 0 (record unchanged) when either is
// outside 0 to 11 or they are equal.
int MoveDayType(ScheduleRecord& record, int from, int to);
