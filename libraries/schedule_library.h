#pragma once
// The schedule library: the model's named schedules of hourly operating
// fractions (occupancy, ventilation, gains, object operation). Zones and
// objects refer to schedules by index; the thermal calculations read them
// hour by hour through GetValue. One global instance holds the model's
// schedules; the records travel in model files ("SCHv401"), schedule library
// files (.slf) and the .pfl/.sch text files (schedule_files.h).
//
// Hourly values are stored in 1/10000 (see schedule_record.h).
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_table.h"
#include "libraries/schedule_record.h"

class ByteCursor;
class ChunkWriter;
class LibraryHost;
class ScheduleFileDialogs;

inline constexpr const char* kScheduleChunkTag = "SCHv401";
inline constexpr const char* kNoScheduleName = "[No Schedule]";
inline constexpr const char* kVariesScheduleName = "<<Varies>>";

class ScheduleClass {
 public:
  explicit ScheduleClass(LibraryHost* host = nullptr);
  ScheduleClass(const ScheduleClass&) = delete;
  ScheduleClass& operator=(const ScheduleClass&) = delete;

  // The host that shows messages and the status (never null).
  void SetHost(LibraryHost* host);
  LibraryHost& Host() const { return *host_; }
  // Asks for file paths when a text file operation is given none; without
  // dialogs such an operation counts as cancelled.
  void SetDialogs(ScheduleFileDialogs* dialogs) { dialogs_ = dialogs; }
  // The application title written into the headers of the text files.
  void SetApplicationTitle(std::string title) { applicationTitle_ = std::move(title); }
  const std::string& ApplicationTitle() const { return applicationTitle_; }

  // Exchanges the schedules (array, capacity, count, current schedule) with
  // another library. Readers parse into a fresh library and swap it in only
  // on success.
  void SwapSchedules(ScheduleClass& other);

  // --- Access.
  int GetCount() const { return schedules_.Count(); }
  int GetCapacity() const { return schedules_.Capacity(); }
  int IsValidIndex(int schedule) const { return schedules_.IsValid(schedule) ? 1 : 0; }
  const ScheduleRecord* GetSchedule(int schedule) const;
  ScheduleRecord* GetSchedule(int schedule);
  // A copy; for an invalid index a fresh record (type 0).
  ScheduleRecord GetScheduleCopy(int schedule) const;
  int SetSchedule(int schedule, const ScheduleRecord& record);
  // "<<Varies>>" below -1, "[No Schedule]" for -1 and other invalid indices.
  const char* GetName(int schedule) const;
  // The value of the day's day type at the hour, as a fraction (value /
  // 10000); `defaultValue` for an invalid schedule, day (0 to 364), hour
  // (0 to 23) or a day type outside 0 to 11. Safe to call from several
  // threads at once.
  float GetValue(int schedule, int day, int hour, float defaultValue) const;
  // The day type found by the latest successful GetValue.
  int GetLastDayType() const { return lastDayType_.load(std::memory_order_relaxed); }
  // The first schedule whose name equals `name` ignoring case, or -1.
  int FindSchedule(std::string_view name) const;

  int GetCurrentSchedule() const { return currentSchedule_; }
  void SetCurrentSchedule(int schedule) { currentSchedule_ = schedule; }
  const std::string& GetFileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  int GetWriteError() const { return writeError_; }
  void ClearWriteError() { writeError_ = 0; }
  int IsChanged() const { return changed_; }
  void SetChanged(int changed) { changed_ = changed; }

  // --- Editing.
  // Frees any array and makes 16 empty slots; 1, or 0 after the message.
  int NewLibrary();
  void Clear();
  // A zero-filled slot at the end, made current; -1 after the message.
  int AddScheduleSlot();
  // Replaces the schedule of the same name (case-sensitive; the user is
  // asked first) or appends the record. The index, or -1 when declined or
  // on failure.
  int AddSchedule(ScheduleRecord record);
  int CopySchedule(int to, int from);
  int DeleteSchedule(int schedule);

  // --- Chunk "SCHv401": int32 count, then count records (schedule_files.cpp).
  // Writes the chunk; a failed write sets this library's write-error flag.
  int WriteScheduleChunk(ChunkWriter& writer);
  // Reads a payload: which < 0 appends every record, else only record
  // number `which`. 0, with nothing added, when the payload is shorter than
  // its count says or the count is negative.
  int ReadScheduleChunk(ByteCursor payload, int which);

  // --- Files (schedule_files.cpp).
  // Schedule library file: "tev_SCH_ver4.01" (or a model file) and its
  // "SCHv401" chunks, the last of which wins. 1 when read; 0 after a message
  // with the library as it was.
  int LoadLibraryFile(const std::string& path);
  // Gives `path` the extension "slf" in place and writes the file
  // atomically; 1, or 0 after a message (an existing file stays as it was).
  int SaveLibraryFile(std::string& path);
  // 24-hour profile file (.pfl). An empty path asks for one. Save: 1 when
  // written, 0 when cancelled or failed. Load: 1 when the file was read,
  // whether or not it held a profile (without one the user is told and
  // `profile` is unchanged: callers pass the day type as it is); 0 when
  // cancelled or the file cannot be opened.
  int SaveProfileFile(const DayProfile& profile, std::string path = {});
  int LoadProfileFile(DayProfile& profile, std::string path = {});
  // Hourly schedule text file (.sch): the 12 day types and the day map. An
  // empty path asks for one. Load: 1 when a schedule was read into
  // `record`; 0 when cancelled, unreadable or without valid schedule data
  // (then `record` is unchanged).
  int SaveScheduleTextFile(const ScheduleRecord& record, std::string path = {});
  int LoadScheduleTextFile(ScheduleRecord& record, std::string path = {});

 private:
  LibraryHost* host_;
  ScheduleFileDialogs* dialogs_ = nullptr;
  std::string applicationTitle_ = "Orielux";

  RecordTable<ScheduleRecord> schedules_;
  mutable std::atomic<int> lastDayType_{0};
  int currentSchedule_ = -1;
  std::string fileName_ = "Schedule.sch";
  int writeError_ = 0;
  int changed_ = 0;
};

// Makes every text field of the record NUL-terminated.
void TerminateScheduleNames(ScheduleRecord& record);
