#pragma once
// The weather file (.WEA): the 16-byte signature "tev_WEA_ver1.10" (text and
// NUL), then one LocationData record byte for byte; 141,608 bytes. One reader
// and one writer for the main program's climate and the weather program.
//
// Reading refuses, with a reason and the caller's record untouched: a file
// that cannot be opened, a wrong signature, a file shorter than the whole
// record, and a record whose site or graph day is out of range. Bytes after
// the record are ignored. The names are always NUL-terminated after reading.
//
// Writing goes to a temporary file in the target's folder that replaces the
// target only when every byte was written, so a failed save never leaves a
// half-written weather file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/location_data.h"

inline constexpr const char* kWeatherFileSignature = "tev_WEA_ver1.10";
inline constexpr std::size_t kWeatherFileSize = 16 + kLocationDataSize;

enum class WeatherFileStatus {
  Ok,
  CannotOpen,      // reading: the file could not be opened
  WrongSignature,  // not a weather file (or fewer than 16 bytes)
  Short,           // the signature is right but the record is cut short
  OutOfRange,      // the record's site or graph day is impossible
  CannotCreate,    // writing: the file could not be created
  WriteFailed,     // writing: not every byte could be written (old file kept)
};

struct WeatherFileResult {
  WeatherFileStatus status = WeatherFileStatus::Ok;
  std::string reason;  // one sentence for the user; empty when Ok
  bool Ok() const { return status == WeatherFileStatus::Ok; }
};

// Reads the file into `record` (untouched unless the answer is Ok).
WeatherFileResult ReadWeatherFile(const std::string& path, LocationData& record);
// The same over the bytes of a whole file.
WeatherFileResult DecodeWeatherFile(std::span<const std::uint8_t> bytes, LocationData& record);
// Checks a decoded record's site and graph day; empty when all are in range.
std::string WeatherRecordRangeError(const LocationData& record);

// Writes the signature and the record atomically.
WeatherFileResult WriteWeatherFile(const std::string& path, const LocationData& record);
