/*
 * Moves a year of weather between files, importers and the one global record, and keeps the flags
 * that tell the displays what is stale. Reading decodes a file into the record, and importing
 * copies a finished table and site into it; both end in DataReplaced, which voids the climate
 * class and the wind tables. Writing goes the other way and clears the modified flag once the file
 * is saved. Table calculations are passed to free functions that work on the record's arrays
 * through pointers to their first element.
 */
#include "tools/weather/weather_data.h"

#include <cstdio>
#include <cstring>

#include "common/file_helpers.h"
#include "common/weather_file.h"
#include "tools/weather/monthly_table.h"
#include "tools/weather/weather_text.h"

WeatherDataClass WeatherData;

namespace {

// Keeps at most 31 bytes and zeroes the field first, so a terminator is always left and no tail of
// a longer old name survives: a 40-byte name becomes 31 bytes and a zero.
void CopyName(char (&out)[32], const std::string& text) {
  std::memset(out, 0, sizeof out);
  std::memcpy(out, text.data(), text.size() < 31 ? text.size() : 31);
}

}  // namespace

WeatherDataClass::WeatherDataClass() = default;

int WeatherDataClass::ReadWeaFile(const std::string& path, std::string& error) {
  // The file's bytes through the weather program's checked open (never a
  // pipe or a device), no more than one weather file's worth.
  std::string bytes;
  if (!ReadWeatherBytes(path, kWeatherFileSize, bytes, error)) return 0;
  const WeatherFileResult result = DecodeWeatherFile(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), record);
  if (!result.Ok()) {
    error = result.status == WeatherFileStatus::WrongSignature ? "Error: This is not a Skyvane data file."
                                                               : result.reason;
    return 0;
  }
  modified = 0;
  fileName = path;
  DataReplaced();
  return 1;
}

int WeatherDataClass::WriteWeaFile(const std::string& path, std::string& error) {
  const WeatherFileResult result = WriteWeatherFile(path, record);
  if (!result.Ok()) {
    error = result.status == WeatherFileStatus::WriteFailed
                ? "An error occurred while saving. Please check\n disk space and that you have permission\nto write "
                  "to the selected directory."
                : result.reason;
    return 0;
  }
  modified = 0;
  fileName = path;
  return 1;
}

int WeatherDataClass::AppendMonthlySummary(const std::string& path, std::string& error) const {
  // The old text and the new lines are written as a whole through a
  // temporary file, so a failed save never leaves a cut record behind the
  // old text. A summary file that is not there yet starts empty.
  const std::string cannotOpen = "ERROR: Could not open the monthly summary file:\n" + path;
  if (!UserFileProblem(path).empty()) {
    error = OpenFailureText(cannotOpen, path, "ERROR: " + UserFileMessage(path));
    return 0;
  }
  std::string text;
  std::string readError;
  // A missing file skips the read and leaves text empty. One that exists but cannot be read stops
  // here, or the save would replace its lines with the new ones alone.
  if (FileExists(path) && !ReadWeatherText(path, text, readError)) {
    error = OpenFailureText(cannotOpen, path, readError);
    return 0;
  }
  text += MonthlySummaryText(Name().c_str(), &record.monthly[0][0]);
  return SaveWeatherOutput(path, text, cannotOpen, error);
}

// The :: picks the free function of the same name; without it the call would find this member,
// whose parameters do not fit.
int WeatherDataClass::CalcMonthlyTable() {
  ::CalcMonthlyTable(&record.hourly[0][0].slot[0], &record.monthly[0][0], Site());
  modified = 1;
  return 1;
}

int WeatherDataClass::AddRandomJitter() {
  ::AddRandomJitter(&record.hourly[0][0].slot[0]);
  modified = 1;
  return 1;
}

int WeatherDataClass::FindDesignDay(int kind) const { return ::FindDesignDay(&record.hourly[0][0].slot[0], kind); }

void WeatherDataClass::TakeImport(const HourlyTable& hours, const ImportedSite& site, bool recompute) {
  hours.CopyTo(record);
  if (site.hasName) CopyName(record.name, site.name);
  if (site.hasPlace) CopyName(record.place, site.place);
  if (site.hasPosition) record.latitude = site.latitude, record.longitude = site.longitude;
  if (site.hasMeridian) record.timeZoneMeridian = site.meridian;
  if (site.hasAltitude) record.altitude = site.altitude;
  // Must follow the position and meridian lines above, because CalcMonthlyTable reads them through
  // Site().
  if (recompute) CalcMonthlyTable();
  fileName.clear();
  modified = 1;
  DataReplaced();
}

ImportSite WeatherDataClass::Site() const { return {record.latitude, record.longitude, record.timeZoneMeridian}; }

void WeatherDataClass::DataReplaced() {
  climateClass = -1;
  windTableValid = 0.0f;
}

// strnlen stops at 32, so a field without a terminator is still read within its bounds.
std::string WeatherDataClass::Name() const { return std::string(record.name, strnlen(record.name, 32)); }
std::string WeatherDataClass::Place() const { return std::string(record.place, strnlen(record.place, 32)); }
void WeatherDataClass::SetName(const std::string& name) { CopyName(record.name, name); }
void WeatherDataClass::SetPlace(const std::string& place) { CopyName(record.place, place); }
