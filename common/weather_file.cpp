/*
 * Loads and saves the climate record as a fixed signature followed by the raw bytes of
 * LocationData. ReadWeatherFile fetches at most one file's worth of bytes and hands them to
 * DecodeWeatherFile, which checks signature, length and ranges in that order before it touches the
 * caller's record. Writing goes through a ChunkFileSaver, whose Commit decides whether the save
 * succeeded. Failures come back as a status with a sentence for the user.
 */
#include "common/weather_file.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

#include "common/chunk_file.h"
#include "common/file_helpers.h"

namespace {

WeatherFileResult Fail(WeatherFileStatus status, std::string reason) {
  return {status, std::move(reason)};
}

// The limit itself passes, so a latitude of exactly 90 or -90 is accepted; NaN and infinities are
// refused.
bool Within(float value, float limit) { return std::isfinite(value) && std::fabs(value) <= limit; }

}  // namespace

// Reports only the first problem found. The altitude has no limits beyond being finite, and the
// graph day must lie from 0 to kClimateDays - 1.
std::string WeatherRecordRangeError(const LocationData& r) {
  char text[160];
  if (!Within(r.latitude, 90.0f)) {
    std::snprintf(text, sizeof text, "The climate file's latitude (%g) is out of range.", double(r.latitude));
    return text;
  }
  if (!Within(r.longitude, 360.0f)) {
    std::snprintf(text, sizeof text, "The climate file's longitude (%g) is out of range.", double(r.longitude));
    return text;
  }
  if (!Within(r.timeZoneMeridian, 360.0f)) {
    std::snprintf(text, sizeof text, "The climate file's time-zone meridian (%g) is out of range.",
                  double(r.timeZoneMeridian));
    return text;
  }
  if (!std::isfinite(r.altitude)) return "The climate file's altitude is not a number.";
  if (r.currentDay < 0 || r.currentDay >= kClimateDays) {
    std::snprintf(text, sizeof text, "The climate file's graph day (%d) is out of range.", int(r.currentDay));
    return text;
  }
  return {};
}

WeatherFileResult DecodeWeatherFile(std::span<const std::uint8_t> bytes, LocationData& record) {
  if (bytes.size() < 16)
    return Fail(WeatherFileStatus::WrongSignature, "This is not a valid climate file.");
  // The 17th byte stays zero, so strcmp stops even when all 16 bytes read are non-zero. The
  // signature has 15 characters, so the file's 16th byte must be NUL to match.
  char signature[17] = {};
  std::memcpy(signature, bytes.data(), 16);
  if (std::strcmp(signature, kWeatherFileSignature) != 0)
    return Fail(WeatherFileStatus::WrongSignature, "This is not a valid climate file.");
  // Checked after the signature, so a short file of another kind is reported as not a climate file
  // rather than as incomplete.
  if (bytes.size() < kWeatherFileSize) {
    char text[160];
    std::snprintf(text, sizeof text, "The climate file is incomplete: %zu of %zu bytes.", bytes.size(),
                  kWeatherFileSize);
    return Fail(WeatherFileStatus::Short, text);
  }
  // The record is decoded into a heap copy first, which keeps about 141 KB off the stack and
  // leaves the caller's record unchanged if the range check fails.
  auto fresh = std::make_unique<LocationData>();
  std::memcpy(static_cast<void*>(fresh.get()), bytes.data() + 16, kLocationDataSize);
  // The file's bytes may fill a name completely; its last character is then given up for the
  // terminator.
  fresh->name[sizeof fresh->name - 1] = '\0';
  fresh->place[sizeof fresh->place - 1] = '\0';
  std::string range = WeatherRecordRangeError(*fresh);
  if (!range.empty()) return Fail(WeatherFileStatus::OutOfRange, std::move(range));
  std::memcpy(static_cast<void*>(&record), fresh.get(), kLocationDataSize);
  return {};
}

WeatherFileResult ReadWeatherFile(const std::string& path, LocationData& record) {
  // Only a regular file: a pipe would hold the program until a writer came.
  const int fd = OpenFileForRead(path.c_str());
  QFile file;
  if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    std::string why = UserFileProblem(path);
    // AutoCloseHandle makes QFile close the descriptor only after a successful open, so a failed
    // open leaves it to be closed here.
    if (fd >= 0) ::close(fd);
    if (why.empty()) why = "could not be opened";
    return Fail(WeatherFileStatus::CannotOpen, "The climate file " + why + ": " + path);
  }
  // Never more than one file's worth, whatever the file's size.
  std::vector<std::uint8_t> bytes(kWeatherFileSize);
  const qint64 got = file.read(reinterpret_cast<char*>(bytes.data()), qint64(bytes.size()));
  if (got < 0)
    return Fail(WeatherFileStatus::CannotOpen, "The climate file could not be read: " +
                                                   file.errorString().toStdString());
  // Cutting the buffer to what was read lets DecodeWeatherFile recognise a short file by its size.
  // The negative result must be handled before this, as it would convert to a huge size.
  bytes.resize(std::size_t(got));
  return DecodeWeatherFile(bytes, record);
}

WeatherFileResult WriteWeatherFile(const std::string& path, const LocationData& record) {
  ChunkFileSaver saver(path);
  if (!saver.Open()) return Fail(WeatherFileStatus::CannotCreate, "The climate file could not be created.");
  saver.Writer().WriteSignature(kWeatherFileSignature);
  saver.Writer().WriteRecord(record);
  // The two writes above are not checked one by one; a failure in them has to show up here.
  if (!saver.Commit())
    return Fail(WeatherFileStatus::WriteFailed,
                "An error occurred while saving. Please check\n disk space and that you have permission\n"
                "to write to the selected directory.");
  return {};
}
