#pragma once
// The schedule library's files:
// - the "SCHv401" chunk payload: int32 count, then count ScheduleRecords of
//   1848 bytes, byte for byte (model files and .slf files);
// - schedule library files (.slf): the signature "tev_SCH_ver4.01" and one
//   "SCHv401" chunk;
// - 24-hour profile files (.pfl) and hourly schedule files (.sch): text.
//
// The text files are white-space separated words; words other than the
// keywords are ignored (so the "//" header lines are skipped word by word).
// After "profile:" the rest of the line is the day type's name (leading
// blanks skipped, at most 63 characters) and 24 integers follow; after
// "schedule:" the rest of the line is the schedule's name (at most 127
// characters) and 365 integers, the day types of the days, follow. Values are
// in 1/10000 (0 to 10000 for 0 to 1.0). Readers take LF and CRLF line ends
// and a missing last line end.
//
// Numbers beyond what a record holds are cut to it: an hourly value to its
// low 16 bits (70000 reads as 4464, -1 as 65535), a day type to its low
// byte (258 reads as 2; a day type outside 0 to 11, such as -1, gives the
// schedule's default value for that day). A word that is not an integer
// where one is due, or an entry cut short by the end of the file, refuses
// the whole file, which is then treated as holding no data.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "libraries/schedule_record.h"

inline constexpr const char* kProfileFileFilter = "24Hr Profile Data (*.PFL)|*.pfl|";
inline constexpr const char* kScheduleTextFileFilter = "Hourly Schedule Data (*.SCH)|*.sch|";
inline constexpr const char* kScheduleLibraryFileFilter = "Schedule Library Files (*.SLF)|*.SLF|";
// Text files longer than this are not schedule data (a .sch file is about
// 3 KB); they are refused without being read into memory.
inline constexpr std::size_t kMaxScheduleTextFileSize = 1 << 20;

// Asks the user for a file path. The main program implements it with its
// file dialogs; the library itself never opens a window.
class ScheduleFileDialogs {
 public:
  virtual ~ScheduleFileDialogs() = default;
  // `filter` is the file type's filter followed by the all-files filter.
  // True with the chosen path; false when cancelled.
  virtual bool AskSavePath(const std::string& title, const std::string& filter, std::string& path) = 0;
  virtual bool AskOpenPath(const std::string& title, const std::string& filter, std::string& path) = 0;
};

// --- The "SCHv401" payload over byte buffers.
std::vector<std::uint8_t> EncodeSchedulePayload(std::span<const ScheduleRecord> records);
// Appends the payload's records to `out` (which < 0) or only record number
// `which`. False, with `out` unchanged, when the count is negative or the
// payload is shorter than the count says; bytes after the records are
// ignored. Names are made NUL-terminated; nothing else is changed.
bool DecodeSchedulePayload(std::span<const std::uint8_t> payload, int which,
                           std::vector<ScheduleRecord>& out);

// --- The text formats.
// The header lines, with the application title and the date-time text.
std::string ScheduleTextHeader(std::string_view kind, std::string_view title, std::string_view dateText);
// A whole .pfl file: header, then "profile:\t<name>" and the 24 values.
std::string FormatProfileFile(const DayProfile& profile, std::string_view title, std::string_view dateText);
// A whole .sch file: header, the 12 day types, then "schedule:\t<name>" and
// the 365 day types, 31 to a line.
std::string FormatScheduleTextFile(const ScheduleRecord& record, std::string_view title,
                                   std::string_view dateText);

enum class ScheduleTextResult {
  Ok,       // at least one entry was read
  NoData,   // no entry of the kind asked for
  Invalid,  // an entry is cut short or holds a word that is not an integer
};

// Reads every "profile:" entry of a .pfl text into `profile`: the last wins.
// On anything but Ok `profile` is unchanged.
ScheduleTextResult ParseProfileFile(std::string_view text, DayProfile& profile);
// Reads a .sch text into `record`: the n-th "profile:" entry fills day type
// n (the 12th and later ones fill day type 11), a "schedule:" entry the name
// and the day map. Ok needs a "schedule:" entry; on anything but Ok
// `record` is unchanged.
ScheduleTextResult ParseScheduleTextFile(std::string_view text, ScheduleRecord& record);
