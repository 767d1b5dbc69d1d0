#include "libraries/schedule_files.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "common/atomic_file.h"
#include "common/chunk_file.h"
#include "common/file_helpers.h"
#include "common/record_chunk.h"
#include "common/time_text.h"
#include "libraries/library_host.h"

// The host's message names (scoped in LibraryHost since the element library
// moved them there).
using enum LibraryHost::Buttons;
using enum LibraryHost::Icon;
using enum LibraryHost::Result;
using enum LibraryHost::ErrorKind;
#include "libraries/schedule_library.h"

namespace {

// The all-files filter that ends each list, as in the main program's filters.
constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*|";

// ----------------------------------------------------------- text scanning

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Words of a text separated by white space, and the rest of a line.
class WordScanner {
 public:
  explicit WordScanner(std::string_view text) : text_(text) {}

  bool NextWord(std::string_view& word) {
    while (position_ < text_.size() && IsSpace(text_[position_])) ++position_;
    if (position_ == text_.size()) return false;
    std::size_t start = position_;
    while (position_ < text_.size() && !IsSpace(text_[position_])) ++position_;
    word = text_.substr(start, position_ - start);
    return true;
  }

  // The rest of the current line without its leading blanks and its line
  // end (LF or CRLF).
  std::string_view RestOfLine() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) ++position_;
    std::size_t start = position_;
    while (position_ < text_.size() && text_[position_] != '\n') ++position_;
    std::string_view line = text_.substr(start, position_ - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  // `count` integers, each kept as its low bits (as many as `T` holds: an
  // hourly value to 16 bits, a day type to its low byte), as the files
  // have always been read; false when a word is missing or is not an
  // integer.
  template <class T>
  bool ReadTruncated(T* out, int count) {
    using Bits = std::make_unsigned_t<T>;
    for (int i = 0; i < count; ++i) {
      std::string_view word;
      if (!NextWord(word)) return false;
      if (!word.empty() && word.front() == '+') word.remove_prefix(1);
      long long value = 0;
      auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
      if (error != std::errc() || end != word.data() + word.size()) return false;
      out[i] = static_cast<T>(static_cast<Bits>(static_cast<unsigned long long>(value)));
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

bool ReadProfileEntry(WordScanner& scanner, DayProfile& profile) {
  DayProfile read = profile;
  CopyTextField(read.name, sizeof(read.name), scanner.RestOfLine());
  if (!scanner.ReadTruncated(read.values, kHoursPerDay)) return false;
  profile = read;
  return true;
}

void AppendValues(std::string& out, const DayProfile& profile) {
  for (std::uint16_t value : profile.values) {
    out += std::to_string(value);
    out += ' ';
  }
  out += '\n';
}

// ----------------------------------------------------------- file access

enum class TextFileStatus { Ok, CannotOpen };

// Only a regular file of a text file's size is read (a pipe or a device
// would hold or flood the program); `why` says what else it is.
TextFileStatus ReadWholeTextFile(const std::string& path, std::string& text, std::string& why) {
  return ReadUserFile(path, kMaxScheduleTextFileSize, text, &why) ? TextFileStatus::Ok : TextFileStatus::CannotOpen;
}

}  // namespace

// ---------------------------------------------------------------- payload

std::vector<std::uint8_t> EncodeSchedulePayload(std::span<const ScheduleRecord> records) {
  std::vector<std::uint8_t> payload(4 + records.size_bytes());
  std::int32_t count = static_cast<std::int32_t>(records.size());
  std::memcpy(payload.data(), &count, 4);
  if (!records.empty()) std::memcpy(payload.data() + 4, records.data(), records.size_bytes());
  return payload;
}

bool DecodeSchedulePayload(std::span<const std::uint8_t> payload, int which,
                           std::vector<ScheduleRecord>& out) {
  return ReadRecords<ScheduleRecord>(ByteCursor(payload), which, [&out](ScheduleRecord& record) {
    TerminateScheduleNames(record);
    out.push_back(record);
    return true;
  });
}

int ScheduleClass::WriteScheduleChunk(ChunkWriter& writer) {
  if (!WriteRecordChunk(writer, kScheduleChunkTag, schedules_.Records()) || writer.WriteError())
    writeError_ = 1;
  return 1;
}

int ScheduleClass::ReadScheduleChunk(ByteCursor payload, int which) {
  // Straight from the payload into the table, whose growth reports a
  // shortage of memory (a list on the way would throw instead). The count
  // is checked before any record is taken.
  const int before = schedules_.Count();
  const bool read = ReadRecords<ScheduleRecord>(payload, which, [this](ScheduleRecord& record) {
    int slot = AddScheduleSlot();
    if (slot < 0) return false;
    TerminateScheduleNames(record);
    schedules_[slot] = record;
    return true;
  });
  if (!read) {
    // Out of memory: take back what this payload added.
    schedules_.Zero(before, schedules_.Count());
    schedules_.SetCount(before);
    if (currentSchedule_ > before - 1) currentSchedule_ = before - 1;
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- .slf

int ScheduleClass::LoadLibraryFile(const std::string& path) {
  ChunkFileReader file;
  ChunkReadStatus status = file.Open(path);
  if (status == ChunkReadStatus::CannotOpen) {
    host_->ShowMessageDialog("Load failed! Could not open specified file.\n" + path, kButtonsOk, kIconStop);
    return 0;
  }
  if (status != ChunkReadStatus::Ok || !file.SignatureIs({kScheduleFileSignature, kModelFileSignature})) {
    host_->ShowMessageDialog("Invalid file header.\nThis file does not contain schedule data.", kButtonsOk,
                             kIconWarning);
    return 0;
  }

  host_->ShowStatus("Loading schedules", "Please wait...");
  // Each "SCHv401" chunk renews the library, so the last one wins; the
  // library in use changes only when the whole file was read.
  // A library too large for memory says so, once, and is not called corrupt.
  MemoryMessageRelay memory(*host_);
  ScheduleClass parsed(&memory);
  bool found = false;
  status = file.ReadAll([&](const ChunkView& chunk) {
    if (!chunk.TagIs(kScheduleChunkTag)) return ChunkAction::Unknown;
    if (chunk.payload.empty()) return ChunkAction::Stop;  // a length of 0 ends the reading
    ScheduleClass next(&memory);
    if (!next.NewLibrary() || !next.ReadScheduleChunk(chunk.Cursor(), -1)) return ChunkAction::Invalid;
    parsed.SwapSchedules(next);
    found = true;
    return ChunkAction::Consumed;
  });
  host_->ShowStatus("", "");
  if (status != ChunkReadStatus::Ok) {
    if (file.OutOfMemory())
      host_->ShowErrorMessage("Cannot add new schedule.", kErrorMemory);
    else if (!memory.Shown())
      host_->ShowErrorMessage(path, kErrorCorrupt);
    return 0;
  }
  if (found) SwapSchedules(parsed);
  changed_ = 0;
  return 1;
}

int ScheduleClass::SaveLibraryFile(std::string& path) {
  SetFileExtension(path, "slf", 1);
  ChunkFileSaver saver(path);
  // A folder of that name can never become the file.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec) || !saver.Open()) {
    host_->ShowErrorMessage("Save failed! Could not create schedule file.\n" + path, kErrorDisk);
    return 0;
  }
  host_->ShowStatus("Saving Schedules", "Please wait...");
  writeError_ = 0;
  ChunkWriter& writer = saver.Writer();
  writer.WriteSignature(kScheduleFileSignature);
  WriteScheduleChunk(writer);
  host_->ShowStatus("", "");
  if (!saver.Commit()) writeError_ = 1;
  if (writeError_) {
    host_->ShowErrorMessage("Save aborted. An error occurred saving schedules.", kErrorDisk);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- text

std::string ScheduleTextHeader(std::string_view kind, std::string_view title, std::string_view dateText) {
  std::string out = "\n//\n// ORIELUX ";
  out += kind;
  out += " DATA FILE\n// Created by: ";
  out += title;
  out += "\n// On: ";
  out += dateText;
  out += "\n//\n\n";
  return out;
}

std::string FormatProfileFile(const DayProfile& profile, std::string_view title, std::string_view dateText) {
  std::string out = ScheduleTextHeader("24HR PROFILE", title, dateText);
  out += "profile:\t";
  out += TextOfField(profile.name, sizeof(profile.name));
  out += '\n';
  AppendValues(out, profile);
  return out;
}

std::string FormatScheduleTextFile(const ScheduleRecord& record, std::string_view title,
                                   std::string_view dateText) {
  std::string out = ScheduleTextHeader("HOURLY SCHEDULE", title, dateText);
  for (const DayProfile& profile : record.dayTypes) {
    out += "\nprofile:\t";
    out += TextOfField(profile.name, sizeof(profile.name));
    out += '\n';
    AppendValues(out, profile);
  }
  out += "\nschedule:\t";
  out += TextOfField(record.name, sizeof(record.name));
  out += '\n';
  char number[16];
  for (int day = 0; day < kDaysPerYear; ++day) {
    std::snprintf(number, sizeof(number), "%2d ", record.dayMap[day]);
    out += number;
    if (day % 31 == 30) out += '\n';
  }
  out += '\n';
  return out;
}

ScheduleTextResult ParseProfileFile(std::string_view text, DayProfile& profile) {
  WordScanner scanner(text);
  DayProfile read = profile;
  bool found = false;
  std::string_view word;
  while (scanner.NextWord(word)) {
    if (word != "profile:") continue;
    if (!ReadProfileEntry(scanner, read)) return ScheduleTextResult::Invalid;
    found = true;
  }
  if (!found) return ScheduleTextResult::NoData;
  profile = read;
  return ScheduleTextResult::Ok;
}

ScheduleTextResult ParseScheduleTextFile(std::string_view text, ScheduleRecord& record) {
  WordScanner scanner(text);
  ScheduleRecord read = record;
  int profiles = 0;
  bool found = false;
  std::string_view word;
  while (scanner.NextWord(word)) {
    if (word == "profile:") {
      int type = profiles < kDayTypeCount ? profiles : kDayTypeCount - 1;
      if (!ReadProfileEntry(scanner, read.dayTypes[type])) return ScheduleTextResult::Invalid;
      ++profiles;
    } else if (word == "schedule:") {
      CopyTextField(read.name, sizeof(read.name), scanner.RestOfLine());
      if (!scanner.ReadTruncated(read.dayMap, kDaysPerYear))
        return ScheduleTextResult::Invalid;
      found = true;
    }
  }
  if (!found) return ScheduleTextResult::NoData;
  record = read;
  return ScheduleTextResult::Ok;
}

// ---------------------------------------------------------------- text files

namespace {

// The path to use: the given one, or one the user chooses (with the
// extension added when it has none). False when cancelled.
bool ChoosePath(ScheduleFileDialogs* dialogs, bool save, const std::string& title, const char* filter,
                const char* extension, std::string& path) {
  if (!path.empty()) return true;
  if (!dialogs) return false;
  std::string filters = std::string(filter) + kAllFilesFilter;
  bool chosen = save ? dialogs->AskSavePath(title, filters, path) : dialogs->AskOpenPath(title, filters, path);
  if (!chosen || path.empty()) return false;
  if (save) SetFileExtension(path, extension, 0);
  return true;
}

constexpr const char* kOpenFailed = "Load failed!  Could not open specified file.\n";
constexpr const char* kCreateFailed = "Write failed!  Could not create specified file.\n";

}  // namespace

int ScheduleClass::SaveProfileFile(const DayProfile& profile, std::string path) {
  if (!ChoosePath(dialogs_, true, "Save 24Hr Profile Data", kProfileFileFilter, "pfl", path)) return 0;
  if (!WriteFileAtomically(path, FormatProfileFile(profile, applicationTitle_, GetDateTimeText(0, 0)))) {
    host_->ShowErrorMessage(kCreateFailed + path, kErrorDisk);
    return 0;
  }
  return 1;
}

int ScheduleClass::LoadProfileFile(DayProfile& profile, std::string path) {
  if (!ChoosePath(dialogs_, false, "Load 24Hr Profile Data", kProfileFileFilter, "pfl", path)) return 0;
  std::string text, why;
  TextFileStatus status = ReadWholeTextFile(path, text, why);
  if (status == TextFileStatus::CannotOpen) {
    if (why.empty()) host_->ShowErrorMessage(kOpenFailed + path, kErrorDisk);
    else host_->ShowMessageDialog(UserFileMessage(path, why), kButtonsOk, kIconWarning);
    return 0;
  }
  // A file without a (whole) profile leaves the day type as it was; it was
  // read all the same.
  if (status != TextFileStatus::Ok || ParseProfileFile(text, profile) != ScheduleTextResult::Ok)
    host_->ShowMessageDialog("No profile data was found in this file.", kButtonsOk, kIconWarning);
  return 1;
}

int ScheduleClass::SaveScheduleTextFile(const ScheduleRecord& record, std::string path) {
  if (!ChoosePath(dialogs_, true, "Save Hourly Schedule Data", kScheduleTextFileFilter, "sch", path)) return 0;
  if (!WriteFileAtomically(path, FormatScheduleTextFile(record, applicationTitle_, GetDateTimeText(0, 0)))) {
    host_->ShowErrorMessage(kCreateFailed + path, kErrorDisk);
    return 0;
  }
  return 1;
}

int ScheduleClass::LoadScheduleTextFile(ScheduleRecord& record, std::string path) {
  if (!ChoosePath(dialogs_, false, "Load Hourly Schedule Data", kScheduleTextFileFilter, "sch", path)) return 0;
  std::string text, why;
  TextFileStatus status = ReadWholeTextFile(path, text, why);
  if (status == TextFileStatus::CannotOpen) {
    if (why.empty()) host_->ShowErrorMessage(kOpenFailed + path, kErrorDisk);
    else host_->ShowMessageDialog(UserFileMessage(path, why), kButtonsOk, kIconWarning);
    return 0;
  }
  if (status != TextFileStatus::Ok || ParseScheduleTextFile(text, record) != ScheduleTextResult::Ok) {
    host_->ShowMessageDialog("No schedule data was found in this file.", kButtonsOk, kIconWarning);
    return 0;
  }
  return 1;
}
