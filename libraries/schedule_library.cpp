/*
 * Keeps the model's schedules in a growable table and answers hourly lookups from them. A lookup
 * goes from the day through the schedule's day map to a day type, and from there to that type's
 * value for the hour, so code that reorders day types must renumber the map with them.
 * SetSchedule, AddSchedule and DeleteSchedule raise the changed flag when they succeed, while
 * error messages and the replace question go to the host.
 */
#include "libraries/schedule_library.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/chunk_file.h"
#include "libraries/library_host.h"
#include "common/text_compare.h"

// The host's message names (scoped in LibraryHost).
using enum LibraryHost::Buttons;
using enum LibraryHost::Icon;
using enum LibraryHost::Result;
using enum LibraryHost::ErrorKind;

namespace {

constexpr int kScheduleBlockStep = 16;

// The view does not own its text: it is good only while the record lives and its name stays
// unchanged.
std::string_view NameOf(const ScheduleRecord& record) {
  return TextOfField(record.name, sizeof(record.name));
}

}  // namespace

// ---------------------------------------------------------------- records

void InitScheduleRecord(ScheduleRecord& record, int type) {
  // Clearing the whole record maps every day to type 0 and also zeroes the padding, which would
  // otherwise carry stray bytes into files that store records byte for byte.
  std::memset(&record, 0, sizeof(record));
  CopyTextField(record.name, sizeof(record.name), kNewScheduleName);
  CopyTextField(record.dayTypes[0].name, sizeof(record.dayTypes[0].name), "Standard Weekday");
  CopyTextField(record.dayTypes[1].name, sizeof(record.dayTypes[1].name), "Standard Weekend");
  CopyTextField(record.dayTypes[2].name, sizeof(record.dayTypes[2].name), "Public Holiday");
  for (int t = 3; t < kDayTypeCount; ++t)
    CopyTextField(record.dayTypes[t].name, sizeof(record.dayTypes[t].name), kUndefinedDayTypeName);
  record.flags = 0;
  record.type = type;
}

ScheduleRecord NewScheduleRecord(int type) {
  ScheduleRecord record;
  InitScheduleRecord(record, type);
  return record;
}

// The map and the profiles undergo the same permutation; one without the other would give days the
// hours of a different type. Moving 5 to 2 turns map entries 5 into 2 and entries 2, 3, 4 into 3,
// 4, 5, while entries outside that range, invalid ones included, stay as they are.
int MoveDayType(ScheduleRecord& record, int from, int to) {
  if (from < 0 || from >= kDayTypeCount || to < 0 || to >= kDayTypeCount || from == to) return 0;
  for (std::int8_t& t : record.dayMap) {
    if (t == from)
      t = static_cast<std::int8_t>(to);
    else if (to < from && t >= to && t < from)
      ++t;
    else if (from < to && t > from && t <= to)
      --t;
  }
  DayProfile* types = record.dayTypes;
  // For 5 to 2, places 2 to 5 are rotated so that profile 5 comes first; for 2 to 5, the other
  // branch rotates the same places so that profile 2 comes last.
  if (to < from)
    std::rotate(types + to, types + from, types + from + 1);
  else
    std::rotate(types + from, types + from + 1, types + to + 1);
  return 1;
}

void TerminateScheduleNames(ScheduleRecord& record) {
  record.name[sizeof(record.name) - 1] = '\0';
  for (DayProfile& profile : record.dayTypes) profile.name[sizeof(profile.name) - 1] = '\0';
}

// ---------------------------------------------------------------- library

ScheduleClass::ScheduleClass(LibraryHost* host) : host_(host ? host : &SilentLibraryHost()) {}

// Null selects the silent host, so host_ can be used without a check.
void ScheduleClass::SetHost(LibraryHost* host) { host_ = host ? host : &SilentLibraryHost(); }

void ScheduleClass::SwapSchedules(ScheduleClass& other) {
  std::swap(schedules_, other.schedules_);
  std::swap(currentSchedule_, other.currentSchedule_);
}

const ScheduleRecord* ScheduleClass::GetSchedule(int schedule) const {
  return IsValidIndex(schedule) ? &schedules_[schedule] : nullptr;
}

ScheduleRecord* ScheduleClass::GetSchedule(int schedule) {
  return IsValidIndex(schedule) ? &schedules_[schedule] : nullptr;
}

ScheduleRecord ScheduleClass::GetScheduleCopy(int schedule) const {
  return IsValidIndex(schedule) ? schedules_[schedule] : NewScheduleRecord(0);
}

int ScheduleClass::SetSchedule(int schedule, const ScheduleRecord& record) {
  if (!IsValidIndex(schedule)) return 0;
  schedules_[schedule] = record;
  TerminateScheduleNames(schedules_[schedule]);
  changed_ = 1;
  return 1;
}

const char* ScheduleClass::GetName(int schedule) const {
  if (schedule < -1) return kVariesScheduleName;
  if (!IsValidIndex(schedule)) return kNoScheduleName;
  return schedules_[schedule].name;
}

float ScheduleClass::GetValue(int schedule, int day, int hour, float defaultValue) const {
  if (!IsValidIndex(schedule) || day < 0 || day >= kDaysPerYear || hour < 0 || hour >= kHoursPerDay)
    return defaultValue;
  const ScheduleRecord& record = schedules_[schedule];
  // SetSchedule and AddSchedule store day maps unchecked, so the entry must be tested before it
  // indexes the 12 day types.
  int type = record.dayMap[day];
  if (type < 0 || type >= kDayTypeCount) return defaultValue;
  // The atomic keeps parallel lookups free of a data race, but GetLastDayType may then report a
  // day type found by another thread.
  lastDayType_.store(type, std::memory_order_relaxed);
  // A stored 2500 gives 0.25. Values above 10000 are not cut, so the result can exceed 1.
  return static_cast<float>(record.dayTypes[type].values[hour]) / kScheduleValueScale;
}

int ScheduleClass::FindSchedule(std::string_view name) const {
  return schedules_.FindIf([name](const ScheduleRecord& s) { return EqualsIgnoringCase(NameOf(s), name); });
}

// ---------------------------------------------------------------- editing

int ScheduleClass::NewLibrary() {
  Clear();
  if (!schedules_.Allocate(kScheduleBlockStep)) {
    Clear();
    host_->ShowErrorMessage("Cannot create schedule library.", kErrorMemory);
    return 0;
  }
  return 1;
}

void ScheduleClass::Clear() {
  schedules_.Release();
  currentSchedule_ = -1;
}

int ScheduleClass::AddScheduleSlot() {
  int slot = schedules_.Append(kScheduleBlockStep);
  if (slot < 0) {
    host_->ShowErrorMessage("Cannot add new schedule.", kErrorMemory);
    return -1;
  }
  currentSchedule_ = slot;
  changed_ = 1;
  return slot;
}

int ScheduleClass::AddSchedule(ScheduleRecord record) {
  if (schedules_.Capacity() == 0 && !NewLibrary()) return -1;
  TerminateScheduleNames(record);
  std::string_view name = NameOf(record);
  // This match is exact, so "Office" and "office" can both be stored; FindSchedule, which ignores
  // case, returns the first of them.
  int i = schedules_.FindIf([name](const ScheduleRecord& s) { return NameOf(s) == name; });
  if (i < 0) {
    int slot = AddScheduleSlot();
    if (slot >= 0) schedules_[slot] = record;
    return slot;
  }
  std::string question =
      "A schedule called '" + std::string(name) + "' already exists in your model.\n\nReplace it?";
  if (host_->ShowMessageDialog(question, kButtonsOkCancel, kIconQuestion) != kResultOk) return -1;
  // Replacing in place keeps the index, so whatever refers to this schedule by index now uses the
  // new record.
  schedules_[i] = record;
  currentSchedule_ = i;
  changed_ = 1;
  return i;
}

int ScheduleClass::CopySchedule(int to, int from) {
  return schedules_.Copy(to, from) ? 1 : 0;
}

int ScheduleClass::DeleteSchedule(int schedule) {
  if (!IsValidIndex(schedule)) return 0;
  schedules_.Remove(schedule);
  schedules_.Trim(kScheduleBlockStep);
  changed_ = 1;
  // With three schedules and the last one current, a deletion moves the current index from 2 to 1;
  // deleting the only schedule leaves -1, meaning none.
  if (currentSchedule_ > schedules_.Count() - 1) currentSchedule_ = schedules_.Count() - 1;
  return 1;
}
