/*
 * Turns a file of a known kind into the loaded year of weather. A weather file goes straight to
 * the record's own reader; the other kinds are read as text, parsed into a working copy of the
 * hours and a separate site, checked for being more than zeros, and handed over in one TakeImport
 * call. Until that call the record is not written, so a text import that fails returns with the
 * old data in place.
 */
#include "tools/weather/weather_import.h"


#include "tools/weather/fixed_columns.h"
#include "tools/weather/station_files.h"
#include "tools/weather/weather_text.h"

namespace {

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string_view FirstLine(std::string_view text) {
  LineCursor lines(text);
  std::string_view line;
  return lines.Next(line) ? line : std::string_view();
}

}  // namespace

ImportResult ImportWeatherFile(WeatherDataClass& weather, const std::string& path, int kind,
                               const ImportFormatTable& format, const SeparatedClass& list) {
  if (kind == kDetectWeatherFile) {
    ImportResult result;
    result.ok = weather.ReadWeaFile(path, result.message) == 1;
    return result;
  }
  std::string text, error;
  if (!ReadWeatherText(path, text, error)) return ImportResult::Fail(error);
  HourlyTable hours;
  // The parsers get the loaded year as their starting table, not a blank one.
  hours.CopyFrom(weather.record);
  ImportedSite site;
  ImportSite sun = weather.Site();
  ImportResult result;
  switch (kind) {
    case kDetectStationObservations:
      result = ReadStationObservations(text, hours, site);
      break;
    case kDetectEnergyPlus:
    case kDetectTmy3:
      if (kind == kDetectEnergyPlus)
        ReadEnergyPlusSite(FirstLine(text), site);
      else
        ReadTmy3Site(FirstLine(text), site);
      // The header's position must reach sun before the rows are read, since ReadSeparatedValues
      // is given it; values the header lacks stay those of the loaded record.
      if (site.hasPosition) sun.latitude = site.latitude, sun.longitude = site.longitude;
      if (site.hasMeridian) sun.meridian = site.meridian;
      result = ReadSeparatedValues(list, text, sun, hours);
      // EnergyPlus writes 999 mm for an hour whose precipitation was not
      // recorded: no rain is known, not a metre of it.
      if (kind == kDetectEnergyPlus && result.ok)
        for (int day = 0; day < kWeatherDays; ++day)
          for (int hour = 0; hour < kWeatherHours; ++hour)
            if (hours.at(day, hour, kSlotRain) >= 9990) hours.at(day, hour, kSlotRain) = 0;
      break;
    case kDetectSeparatedValues:
      result = ReadSeparatedValues(list, text, sun, hours);
      // The site is named after the file without its folder, so /data/oslo.csv gives oslo.csv.
      site.SetName(FileNameOf(path));
      site.SetPlace("");
      break;
    case kDetectFixedColumns:
      result = ReadFixedColumns(format, text, sun, hours, site);
      break;
    case kImportLinearRows:
      result = ReadLinearRows(text, hours, site);
      site.SetName(FileNameOf(path));
      site.SetPlace("");
      break;
    default:
      return ImportResult::Fail("ERROR: This kind of file cannot be read here.");
  }
  if (!result.ok) return result;
  // A year of nothing but zeros is no weather: a column list or format that
  // does not fit the file. Say so instead of loading it.
  bool empty = true;
  // Stops at the first slot that holds something. A direction equal to kCalmSector counts as
  // nothing, or a windless year of zeros would pass as weather.
  for (std::size_t i = 0; i < hours.values.size() && empty; ++i)
    empty = hours.values[i] == 0 || (i % kWeatherSlots == kSlotWindDirection && hours.values[i] == kCalmSector);
  if (empty)
    return ImportResult::Fail(
        "ERROR: The file loads as a year of zeros: no temperature, humidity, wind or sun in any hour.\nCheck the "
        "columns or format it is read with.");
  weather.TakeImport(hours, site, format.summarySwitch != 0);
  return result;
}
