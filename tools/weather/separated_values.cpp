/*
 * Reads and writes a year of hourly weather as text in columns, driven by a list of tokens that
 * say what each column holds, in which units and in which number format. The list can be edited
 * token by token, loaded from and saved to a definition file, preset for known layouts, or
 * recovered from a heading line. Reading splits each line, converts the fields, carries values
 * over gaps, and accepts the file only when each of the 8760 hours was filled. Writing walks the
 * same list over the stored hours. Days, months and hours count from 0 inside, and the unit
 * conversion moves them to and from the file's counting.
 */
#include "tools/weather/separated_values.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "common/calendar.h"
#include "tools/weather/hour_values.h"
#include "tools/weather/psychrometrics.h"
#include "tools/weather/units_catalogue.h"
#include "tools/weather/weather_text.h"

namespace {

// One kind of column: its code, its name as shown and as written in headings, and the units and
// number format a token gets when it brings none of its own.
struct CodeInfo {
  int code;
  const char* name;
  int units;
  const char* format;
};

// The positive codes are single bits, so that a list's columns can be joined into componentSet
// with OR. The names are also what ColumnsFromHeading matches, so changing one stops headings
// written before from being recognised.
const CodeInfo kCodes[] = {
    {0, "<Ignore Value>", 0, "1.0"},
    {1, "Month of the Year (1-12)", 1, "03.0"},
    {2, "Day of the Month (1-31)", 1, "03.0"},
    {4, "Julian Date (1-365)", 1, "04.0"},
    {8, "Hour of the Day (1-24)", 1, "03.0"},
    {16, "Air Temperature (Dry Bulb - °C)", 10, "6.1"},
    {32, "Relative Humidity (%)", 20, "4.0"},
    {64, "Absolute Humidity (g/kg)", 30, "8.3"},
    {128, "Dew Point Temperature (°C)", 10, "6.1"},
    {256, "Wet Bulb Temperature (°C)", 10, "6.1"},
    {512, "Wind Speed (km/h)", 40, "5.1"},
    {1024, "Wind Direction (Degrees CW)", 50, "4.0"},
    {2048, "Global Horizontal Radiation (Wh)", 60, "5.0"},
    {4096, "Diffuse Horizontal Radiation (Wh)", 60, "5.0"},
    {8192, "Direct Beam Radiation (Wh)", 60, "5.0"},
    {16384, "Cloudiness (%)", 20, "4.0"},
    {32768, "Rainfall (mm)", 70, "5.1"},
    {-1, "<Separator>", 0, "1.0"},
};

const CodeInfo* FindCode(int code) {
  for (const CodeInfo& c : kCodes)
    if (c.code == code) return &c;
  return nullptr;
}

// Codes 1, 2, 4 and 8 are the dates. The range test relies on no other column having a code
// between them.
bool IsDate(int code) { return code >= 1 && code <= 8; }

// A number format "w.p" (an optional leading '0' pads with zeros): true with
// its parts when it is made of digits only.
bool ParseFormat(const std::string& format, int& width, int& precision, bool& zeroPad) {
  const std::size_t dot = format.find('.');
  // Two digits at most before the point and exactly one after it. This bounds the width at 99, and
  // std::stoi below cannot overflow.
  if (dot == std::string::npos || dot > 2 || format.size() - dot - 1 > 1 || format.size() - dot - 1 == 0) return false;
  for (std::size_t i = 0; i < format.size(); ++i)
    if (i != dot && (format[i] < '0' || format[i] > '9')) return false;
  // "03.0" gives width 3, precision 0 and zero padding; "6.1" gives width 6, precision 1 and none.
  // The outputs are set only once the whole text has passed, so a failure leaves them as they
  // were.
  zeroPad = dot > 0 && format[0] == '0';
  width = dot > 0 ? std::stoi(format.substr(0, dot)) : 0;
  precision = format[dot + 1] - '0';
  return true;
}

// The number that tells UnitsLabel which date is meant: month 0, day 1, hour 2. The Julian date
// and the columns that are no date share 3.
int DateKind(int code) { return code == 1 ? 0 : code == 2 ? 1 : code == 8 ? 2 : 3; }

}  // namespace

const char* SeparatedComponentName(int code, bool exportForm) {
  // On export an ignored column is written as blanks, hence the other name for the same code.
  if (code == 0 && exportForm) return "<Blank Space>";
  const CodeInfo* c = FindCode(code);
  return c ? c->name : "Bad Index";
}

int SeparatedDefaultUnits(int code) {
  const CodeInfo* c = FindCode(code);
  return c ? c->units : -1;
}

const char* SeparatedDefaultFormat(int code) {
  const CodeInfo* c = FindCode(code);
  return c ? c->format : "";
}

const std::vector<int>& SeparatedComponentCodes() {
  // The column kinds in the order of kCodes, without the ignore and separator entries.
  static const std::vector<int> codes = {1,    2,    4,    8,    16,   32,    64,    128,
                                         256,  512,  1024, 2048, 4096, 8192, 16384, 32768};
  return codes;
}

SeparatedClass& SeparatedImportList() {
  static SeparatedClass list;
  return list;
}

SeparatedClass& SeparatedExportList() {
  static SeparatedClass list(",");
  return list;
}

// Normalises the copy it appends: a format under two characters gives way to the column's default,
// a longer one is cut to 7, and units below -1 become the default. Units of -1 are kept, since
// there the multiplier does the conversion. componentSet is not touched; see RebuildComponentSet.
// Returns the new token's index.
int SeparatedClass::Add(const SeparatedToken& token) {
  SeparatedToken t = token;
  if (t.format.size() < 2) t.format = SeparatedDefaultFormat(t.code);
  t.format = t.format.substr(0, 7);
  if (t.units < -1) t.units = SeparatedDefaultUnits(t.code);
  tokens_.push_back(t);
  return int(tokens_.size()) - 1;
}

int SeparatedClass::Insert(const SeparatedToken& token, int index) {
  if (index < 0 || index > Count()) return 0;
  // Add does the normalising at the end of the list; the finished token is then taken off and put
  // in its place. An index equal to Count() appends. Success returns the new count, which is at
  // least 1, so 0 can mean a bad index.
  const int at = Add(token);
  SeparatedToken t = tokens_[std::size_t(at)];
  tokens_.pop_back();
  tokens_.insert(tokens_.begin() + index, t);
  return Count();
}

int SeparatedClass::Delete(int index) {
  if (!Valid(index)) return 0;
  tokens_.erase(tokens_.begin() + index);
  return 1;
}

int SeparatedClass::Swap(int a, int b) {
  if (!Valid(a) || !Valid(b)) return 0;
  std::swap(tokens_[std::size_t(a)], tokens_[std::size_t(b)]);
  return 1;
}

int SeparatedClass::SetComponent(int index, int code) {
  if (!Valid(index)) return 0;
  // Only the code changes. The token keeps its units, format and multiplier, which may belong to
  // another kind of column, and componentSet stays as it was until it is rebuilt.
  tokens_[std::size_t(index)].code = code;
  return 1;
}

int SeparatedClass::SetUnits(int index, int units) {
  if (!Valid(index)) return 0;
  tokens_[std::size_t(index)].units = units;
  return 1;
}

std::string SeparatedClass::GetFormat(int index) const {
  if (!Valid(index) || tokens_[std::size_t(index)].code < 0) return "";
  return tokens_[std::size_t(index)].format;
}

int SeparatedClass::SetFormat(int index, const std::string& format) {
  if (!Valid(index)) return 0;
  // Unlike Add, this puts no default in place of a short format. The writer falls back to the
  // default when it cannot parse one.
  tokens_[std::size_t(index)].format = format.substr(0, 7);
  return 1;
}

double SeparatedClass::GetMultiplier(int index) const {
  if (!Valid(index)) return 1.0;
  const SeparatedToken& t = tokens_[std::size_t(index)];
  // For a date the multiplier is only a switch, read as 1 when positive and 0 otherwise.
  // SetMultiplier applies the same rule on the way in, and this covers a token that came through
  // Add.
  if (IsDate(t.code)) return t.multiplier > 0.0 ? 1.0 : 0.0;
  return t.multiplier;
}

int SeparatedClass::SetMultiplier(int index, double multiplier) {
  if (!Valid(index)) return 0;
  SeparatedToken& t = tokens_[std::size_t(index)];
  t.multiplier = IsDate(t.code) ? (multiplier > 0.0 ? 1.0 : 0.0) : multiplier;
  return 1;
}

// Converts a value by the units of the token at the index, and gives the label of those units when
// asked. Ignored columns, separators and a bad index have no units: they give 0 and an empty
// label.
double SeparatedClass::ConvertUnits(int index, int direction, double value, std::string* label) const {
  if (!Valid(index) || tokens_[std::size_t(index)].code <= 0) {
    if (label) label->clear();
    return 0.0;
  }
  const SeparatedToken& t = tokens_[std::size_t(index)];
  if (label) *label = UnitsLabel(t.units, t.multiplier, DateKind(t.code));
  // A call for the label alone converts nothing: 0 says the label was filled, -1 that there was
  // nowhere to put it.
  if (direction == kUnitsLabel) return label ? 0.0 : -1.0;
  return ConvertUnitsValue(t.units, UnitsDirection(direction), value, t.multiplier, DateRule::kSeparated);
}

// Works the set out afresh from the tokens. Clearing a bit on deletion would be wrong while
// another token still holds the same code. Ignored columns (0) and separators (-1) stay out;
// OR-ing in -1 would set each bit.
void SeparatedClass::RebuildComponentSet() {
  componentSet = 0;
  for (const SeparatedToken& t : tokens_)
    if (t.code > 0) componentSet |= t.code;
}

// Writes one "token:" line per column with code, units, multiplier and format. ReadDefinition
// stops after these four words, so the name at the end is there for the human reader only.
int SeparatedClass::WriteDefinition(const std::string& path, std::string& error) const {
  std::string text = "# SKYVANE Separated Data File\n\nseparators: " + separators_ + "\n";
  for (const SeparatedToken& t : tokens_) {
    text += "token:  " + std::to_string(t.code) + "  " + std::to_string(t.units) + "  ";
    AppendFixed(text, t.multiplier, 0, 6, false);
    text += "  " + (t.format.empty() ? std::string("1.0") : t.format) + "  " + SeparatedComponentName(t.code) + "\n";
  }
  return SaveWeatherOutput(path, text, "ERROR: Could not create the column definition file:\n" + path, error);
}

int SeparatedClass::ReadDefinition(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadWeatherText(path, text, error)) return 0;
  // The definition is read into a second list, which replaces this one only at the end, so a
  // damaged file leaves the list as it was. A file without a "separators:" line keeps the present
  // separators.
  SeparatedClass next(separators_);
  LineCursor lines(text);
  std::string_view line;
  std::string lastFormat;
  while (lines.Next(line)) {
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.substr(0, 11) == "separators:") {
      // The rest of the line as written: a TAB or blank at its end is a
      // separator too (a tab-separated file's list ends in one). Only the
      // blanks before the first separator go; blanks alone are the
      // separators themselves, less the one written after the colon.
      std::string_view rest = line.substr(line.find("separators:") + 11);
      // With " ,;" after the colon the separators are ",;". With two blanks and nothing else the
      // loop would leave none, so the text less its first blank is taken: one blank.
      std::string_view separators = rest;
      while (!separators.empty() && separators.front() == ' ') separators.remove_prefix(1);
      if (separators.empty() && rest.size() > 1) separators = rest.substr(1);
      next.SetSeparators(std::string(separators));
      continue;
    }
    std::istringstream words{std::string(trimmed)};
    std::string word;
    if (!(words >> word)) continue;
    // "token:" lines carry units, multiplier and format. "svalue:" lines carry a multiplier only,
    // so their units stay at -1. Lines that begin with another word, the "#" heading among them,
    // are skipped.
    const bool token = word == "token:", old = word == "svalue:";
    if (!token && !old) continue;
    std::string codeText, unitsText, multiplierText, format;
    double code = 0, units = -1, multiplier = 1;
    // The code has to be a whole number found in kCodes; a fraction such as 16.5 is refused, not
    // cut to 16.
    if (!(words >> codeText) || !ParseNumber(codeText, code) || FindCode(int(code)) == nullptr ||
        code != std::trunc(code)) {
      error = "ERROR: Line " + std::to_string(lines.LineNumber()) + " of the column definition file names no column.";
      return 0;
    }
    if (token) {
      if (!(words >> unitsText >> multiplierText >> format) || !ParseNumber(unitsText, units) ||
          !ParseNumber(multiplierText, multiplier)) {
        error = "ERROR: Line " + std::to_string(lines.LineNumber()) + " of the column definition file is damaged.";
        return 0;
      }
      lastFormat = format;
    } else {
      if (!(words >> multiplierText) || !ParseNumber(multiplierText, multiplier)) {
        error = "ERROR: Line " + std::to_string(lines.LineNumber()) + " of the column definition file is damaged.";
        return 0;
      }
      // An "svalue:" line takes the format of the last "token:" line before it. Without one the
      // format is empty, and Add puts in the column's default.
      format = lastFormat;
    }
    if (units < -1 || units > 100) units = SeparatedDefaultUnits(int(code));
    next.Add({int(code), int(units), multiplier, format});
    // Add leaves componentSet alone, so the bits are gathered here as the tokens arrive.
    if (code > 0) next.componentSet |= int(code);
  }
  *this = std::move(next);
  return 1;
}

// Returns the field at an index counted from 0. Quotes are dropped and the commas between them
// kept: in a,"b,c",d field 1 is b,c. An index past the last field gives an empty string, as an
// empty field does, so callers cannot tell the two apart.
std::string GetCommaField(std::string_view line, int index) {
  int field = 0;
  std::string out;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == ',' && !quoted) {
      if (field == index) return out;
      ++field;
      continue;
    }
    if (field == index) out += c;
  }
  return field == index ? out : std::string();
}

// Sets one token for each of the first 35 fields. The reader goes by position, so fields of no
// interest need an ignore token to hold their place.
void SetEnergyPlusColumns(SeparatedClass& list) {
  list.Reset();
  list.SetSeparators(",");
  // Field numbers of an EnergyPlus data line (from 1) and what they hold.
  struct Column {
    int field, code, units;
  };
  const Column columns[] = {{2, kTokenMonth, 2},         {3, kTokenDay, 2},          {4, kTokenHour, 2},
                            {7, kTokenTemperature, 10},  {9, kTokenRelativeHumidity, 20},
                            {15, kTokenDirect, 60},      {16, kTokenDiffuse, 60},    {21, kTokenWindDirection, 50},
                            {22, kTokenWindSpeed, 41},   {23, kTokenCloud, 23},
                            // Liquid precipitation depth (mm), not the precipitable water of field 29.
                            {34, kTokenRain, 70}};
  for (int field = 1; field <= 35; ++field) {
    // The empty format makes Add fill in the default for the code.
    SeparatedToken t{kTokenIgnore, 0, 1.0, ""};
    for (const Column& c : columns)
      if (c.field == field) t = {c.code, c.units, 1.0, ""};
    list.Add(t);
  }
  list.RebuildComponentSet();
}

// Takes the site from the first line. GetCommaField counts from 0, so index 6 is the seventh
// field. Position, time zone and altitude are checked separately: one that is unreadable or out of
// range keeps what the site had, and its flag is not set.
void ReadEnergyPlusSite(std::string_view firstLine, ImportedSite& site) {
  site.SetName(GetCommaField(firstLine, 1));
  site.SetPlace(GetCommaField(firstLine, 3));
  double lat = 0, lon = 0, zone = 0, altitude = 0;
  if (ParseNumber(GetCommaField(firstLine, 6), lat) && ParseNumber(GetCommaField(firstLine, 7), lon) &&
      std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0) {
    site.latitude = float(lat), site.longitude = float(lon), site.hasPosition = true;
  }
  // The zone is in hours and the meridian in degrees, 15 to the hour: -5 gives -75.
  if (ParseNumber(GetCommaField(firstLine, 8), zone) && std::fabs(zone) <= 14.0)
    site.meridian = float(zone * 15.0), site.hasMeridian = true;
  if (ParseNumber(GetCommaField(firstLine, 9), altitude) && altitude > -500.0 && altitude < 9000.0)
    site.altitude = float(altitude), site.hasAltitude = true;
}

void SetTmy3Columns(SeparatedClass& list) {
  list.Reset();
  // With "/" and ":" as separators next to the comma, a start such as 01/31/1990,13:00 falls into
  // five fields: month, day, year, hour and minute. The five tokens in head match them one by one.
  list.SetSeparators(",/:");
  // Date and time split into month, day, year and hour, minute; then the
  // 69 further columns of the layout.
  const int head[] = {kTokenMonth, kTokenDay, kTokenIgnore, kTokenHour, kTokenIgnore};
  for (int code : head) list.Add({code, code ? 2 : 0, 1.0, ""});
  struct Column {
    int column, code, units;  // columns counted from 3 (ETR) as in the file's heading
  };
  const Column columns[] = {{5, kTokenGlobal, 60},  {8, kTokenDirect, 60},     {11, kTokenDiffuse, 60},
                            {26, kTokenCloud, 23},  {32, kTokenTemperature, 10}, {38, kTokenRelativeHumidity, 20},
                            {44, kTokenWindDirection, 50}, {47, kTokenWindSpeed, 41}, {65, kTokenRain, 70}};
  // Columns 3 to 71 make the 69 further tokens, 74 with the five of the head.
  for (int column = 3; column <= 71; ++column) {
    SeparatedToken t{kTokenIgnore, 0, 1.0, ""};
    for (const Column& c : columns)
      if (c.column == column) t = {c.code, c.units, 1.0, ""};
    list.Add(t);
  }
  list.RebuildComponentSet();
}

// The same checks as in ReadEnergyPlusSite, but this layout puts the zone in field 3, ahead of
// latitude, longitude and altitude in 4 to 6.
void ReadTmy3Site(std::string_view firstLine, ImportedSite& site) {
  site.SetName(GetCommaField(firstLine, 1));
  site.SetPlace(GetCommaField(firstLine, 2));
  double zone = 0, lat = 0, lon = 0, altitude = 0;
  if (ParseNumber(GetCommaField(firstLine, 4), lat) && ParseNumber(GetCommaField(firstLine, 5), lon) &&
      std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0)
    site.latitude = float(lat), site.longitude = float(lon), site.hasPosition = true;
  if (ParseNumber(GetCommaField(firstLine, 3), zone) && std::fabs(zone) <= 14.0)
    site.meridian = float(zone * 15.0), site.hasMeridian = true;
  if (ParseNumber(GetCommaField(firstLine, 6), altitude) && altitude > -500.0 && altitude < 9000.0)
    site.altitude = float(altitude), site.hasAltitude = true;
}

// Asks for two signs at once: the second line begins with the date heading, and zone, latitude and
// longitude on the first line are numbers. Only whether they parse counts here; ReadTmy3Site
// checks the ranges.
bool LooksLikeTmy3(std::string_view firstLine, std::string_view secondLine) {
  double v = 0;
  return secondLine.substr(0, 17) == "Date (MM/DD/YYYY)" && ParseNumber(GetCommaField(firstLine, 3), v) &&
         ParseNumber(GetCommaField(firstLine, 4), v) && ParseNumber(GetCommaField(firstLine, 5), v);
}

namespace {

// Splits a line into fields: blanks and TABs among the separators run
// together, every other separator ends exactly one field (so an empty field
// stays a field and later columns keep their places).
void SplitFields(std::string_view line, const std::string& separators, std::vector<std::string_view>& fields) {
  // The fields are views into the line, so they last no longer than the text behind it. With a
  // comma as separator, a,,b gives three fields, the middle one empty.
  fields.clear();
  auto isSeparator = [&](char c) { return separators.find(c) != std::string::npos; };
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i]) && isSeparator(line[i])) ++i;
  std::size_t start = i;
  // Runs one step past the last character, so that the final field, which no separator ends, is
  // closed too.
  while (i <= line.size()) {
    if (i == line.size()) {
      // A line that ends in a comma has one more, empty field; one that ends in a separating blank
      // has not. The test for earlier fields comes first, so line[i - 1] is not read on an empty
      // line.
      if (i > start || (!fields.empty() && !isBlank(line[i - 1]))) fields.push_back(line.substr(start, i - start));
      break;
    }
    const char c = line[i];
    if (!isSeparator(c)) {
      ++i;
      continue;
    }
    fields.push_back(line.substr(start, i - start));
    ++i;
    if (isBlank(c))
      while (i < line.size() && isBlank(line[i]) && isSeparator(line[i])) ++i;
    start = i;
  }
}

}  // namespace

// Fills the hour table from the text, or returns a failure with the reason. Each line passes
// through the same steps: split it, convert its fields, bring them into the current hour's values,
// find its day and hour, and store it with the hours skipped since the line before. Checks after
// the last line refuse a list that does not fit the file and a year with gaps.
ImportResult ReadSeparatedValues(const SeparatedClass& list, std::string_view text, const ImportSite& sun,
                                 HourlyTable& hours) {
  HourStore store(hours, sun);
  std::vector<bool> filled(std::size_t(kWeatherDays * kWeatherHours), false);
  std::vector<std::string_view> fields;
  const int count = list.Count();
  // Kept from line to line, one value per token: a field that is short or unreadable leaves the
  // last good value in place. Before the first good one it is 0.
  std::vector<double> tokenValue(std::size_t(count), 0.0);
  bool hasHour = false, hasMonthOrDay = false, hasJulian = false, hasGlobal = false, hasDirect = false;
  for (int i = 0; i < count; ++i) {
    const int code = list.GetComponent(i);
    hasHour |= code == kTokenHour;
    hasMonthOrDay |= code == kTokenMonth || code == kTokenDay;
    hasJulian |= code == kTokenJulianDate;
    hasGlobal |= code == kTokenGlobal;
    hasDirect |= code == kTokenDirect;
  }
  // Which tokens found their column on some line of the year.
  std::vector<char> present(std::size_t(count), 0), seen(std::size_t(count), 0);
  HourValues current;
  // Direction starts at -1 and keeps it when the list has no direction column. The slots are then
  // marked as held, whichever columns the list has.
  current.Set(kSlotWindDirection, -1.0);
  for (int slot = 0; slot < kWeatherSlots; ++slot) current.has[slot] = true;
  // Hour -1 of day 0 stands before the first hour of the year, so a first line for hour 0 simply
  // follows it.
  int day = 0, hour = -1, previousDay = 0, previousHour = -1;
  int month = 0, dayOfMonth = 0, julian = 0;
  ImportResult result;
  long valuesRead = 0;
  LineCursor lines(text);
  std::string_view line;
  std::string error;
  // Stores the current values at a day and hour counted from 0 and ticks that hour off for the
  // completeness check at the end. On false, the reason is in error.
  auto store1 = [&](int d, int h) {
    if (!store.Store(d, h, current, error)) return false;
    filled[std::size_t(d * 24 + h)] = true;
    return true;
  };
  while (lines.Next(line)) {
    if (TrimBlanks(line).empty()) continue;
    SplitFields(line, list.Separators(), fields);
    bool dateValid = true;
    int lineMissing = 0, lineValues = 0;
    std::fill(present.begin(), present.end(), 0);
    // Begins with the last temperature, for converting a humidity in a list without a temperature
    // column.
    double temperature = current.values[kSlotTemperature], humidityValue = 0.0;
    int humidityCode = 0;
    std::size_t field = 0;
    for (int i = 0; i < count; ++i) {
      const int code = list.GetComponent(i);
      if (code == kTokenSeparator) continue;
      // Separator tokens are skipped above without using up a field, so column counts only the
      // tokens that stand for one.
      const std::size_t column = field++;
      if (column >= fields.size()) {
        // A short line: its date is unknown, its values keep the line before's.
        if (IsDate(code)) dateValid = false;
        continue;
      }
      const std::string_view text = fields[column];
      if (code == kTokenIgnore) continue;
      double raw = 0.0;
      // A date that is no number makes the line undated. Elsewhere it counts as a missing value,
      // except for a blank wet bulb, which the import does not store.
      if (!ParseWholeNumber(text, raw)) {
        if (IsDate(code))
          dateValid = false;
        else if (!TrimBlanks(text).empty() || code != kTokenWetBulb)
          ++lineMissing;
        continue;
      }
      tokenValue[std::size_t(i)] = list.ConvertUnits(i, kUnitsImport, raw);
      present[std::size_t(i)] = 1;
      if (!IsDate(code) && code != kTokenWetBulb) ++lineValues;
    }
    // A line without a number in any column (a heading, a note) is no hour:
    // in a file without date columns it would take one and put every later
    // line an hour late.
    if (std::find(present.begin(), present.end(), char(1)) == present.end()) continue;
    // The line's values, each from its token (the last of a code wins).
    for (int i = 0; i < count; ++i) {
      const int code = list.GetComponent(i);
      const double v = tokenValue[std::size_t(i)];
      // Runs over the kept values, not just this line's, which is how gaps take the value before.
      // Wet bulb falls to the default and is dropped.
      switch (code) {
        case kTokenMonth: month = int(std::trunc(v)); break;
        case kTokenDay: dayOfMonth = int(std::trunc(v)); break;
        case kTokenJulianDate: julian = int(std::trunc(v)); break;
        case kTokenHour: hour = int(std::trunc(v)); break;
        case kTokenTemperature: temperature = v; current.values[kSlotTemperature] = v; break;
        case kTokenRelativeHumidity:
        case kTokenAbsoluteHumidity:
        case kTokenDewPoint: humidityCode = code, humidityValue = v; break;
        case kTokenWindSpeed: current.values[kSlotWindSpeed] = v; break;
        case kTokenWindDirection: current.values[kSlotWindDirection] = v; break;
        case kTokenGlobal: current.global = v; break;
        case kTokenDiffuse: current.values[kSlotDiffuse] = v; break;
        case kTokenDirect: current.values[kSlotDirect] = v; break;
        case kTokenCloud: current.values[kSlotCloud] = v; break;
        case kTokenRain: current.values[kSlotRain] = v; break;
        default: break;
      }
    }
    // The humidity is worked out after the loop because two of its three forms need the
    // temperature, whose column may stand to the right. With several humidity columns the last one
    // in the list decides.
    if (humidityCode == kTokenRelativeHumidity)
      current.values[kSlotHumidity] = humidityValue;
    else if (humidityCode == kTokenAbsoluteHumidity)
      current.values[kSlotHumidity] = HumidityFromKind(1, temperature, humidityValue);
    else if (humidityCode == kTokenDewPoint)
      current.values[kSlotHumidity] = HumidityFromKind(2, temperature, humidityValue);
    current.deriveDirect = hasGlobal && !hasDirect;
    // An undated line fills no hour, but its readable values have already been taken and carry
    // over to later lines that lack them.
    if (!dateValid) continue;
    // The line's day and hour.
    if (!hasHour) {
      if (hasJulian) day = julian;
      // Without hour and Julian columns each line is simply the next hour: the first goes from -1
      // to 0, and the 25th becomes hour 0 of day 1.
      if (++hour > 23) {
        hour = 0;
        ++day;
      }
      // Lines beyond the last hour of the year are left unread.
      if (day > kWeatherDays - 1) break;
    } else if (hasMonthOrDay) {
      // Month and day count from 0 here, so 1 and 28 are 29 February. The year has 365 days, and
      // without this test the date would reach DateToDayOfYear.
      if (month == 1 && dayOfMonth == 28) continue;  // 29 February
      if (month < 0 || month > 11 || dayOfMonth < 0 || dayOfMonth > 30) continue;
      // DateToDayOfYear takes pointers, so it gets copies, with the day counted from 1 and the
      // month from 0. Its result counts from 1 as well, hence the 1 taken off.
      int m = month, dom = dayOfMonth + 1;
      day = DateToDayOfYear(&dom, &m) - 1;
    } else if (hasJulian) {
      day = julian;
    }
    if (day < 0 || day > kWeatherDays - 1 || hour < 0 || hour > 23) continue;
    // Only lines that reach a valid hour count from here on: a column seen only on skipped lines
    // is still reported as not found.
    ++result.linesRead;
    result.missingValues += lineMissing;
    valuesRead += lineValues;
    for (int i = 0; i < count; ++i) seen[std::size_t(i)] |= present[std::size_t(i)];
    // The next hour of the same day, or one at or before the last, which is stored again.
    if (day == previousDay && hour <= previousHour + 1) {
      if (!store1(day, hour)) return ImportResult::Fail("ERROR: Line " + std::to_string(lines.LineNumber()) + ": " + error);
    } else if (day > previousDay || hour < previousHour) {
      // On a later day the rest of the day before and the start of the new one take this line's
      // values: after hour 21, a line for hour 1 of the next day fills 22, 23, 0 and 1. Whole days
      // in between are not filled and fail the check at the end.
      for (int h = previousHour + 1; h <= 23; ++h)
        if (!store1(previousDay, h)) return ImportResult::Fail("ERROR: Line " + std::to_string(lines.LineNumber()) + ": " + error);
      for (int h = 0; h <= hour; ++h)
        if (!store1(day, h)) return ImportResult::Fail("ERROR: Line " + std::to_string(lines.LineNumber()) + ": " + error);
    } else {
      // When hour 3 is followed by hour 6 of the same day, hours 4, 5 and 6 take this line's
      // values.
      for (int h = previousHour + 1; h <= hour; ++h)
        if (!store1(previousDay, h)) return ImportResult::Fail("ERROR: Line " + std::to_string(lines.LineNumber()) + ": " + error);
    }
    previousDay = day;
    previousHour = hour;
  }
  // A column that no line holds: the list does not fit the file.
  for (int i = 0, column = 0; i < count; ++i) {
    const int code = list.GetComponent(i);
    if (code == kTokenSeparator) continue;
    ++column;
    // Ignored and wet bulb columns may be without numbers. When no line was read at all, the
    // columns are not blamed; the missing hours below are reported instead.
    if (code == kTokenIgnore || code == kTokenWetBulb || seen[std::size_t(i)] || result.linesRead == 0) continue;
    return ImportResult::Fail("ERROR: The column list reads \"" + std::string(SeparatedComponentName(code)) +
                              "\" from column " + std::to_string(column) +
                              ", but no line of the file holds a number there.\nCheck the column list.");
  }
  // Lines whose dates fill the year but no value: the year would be all
  // zeros (or the year before), which is no reading of the file.
  if (result.linesRead > 0 && valuesRead == 0)
    return ImportResult::Fail(
        "ERROR: No line of the file holds a number in the columns of the column list: the file would load as a "
        "year without weather.\nCheck the column list.");
  for (int i = 0; i < kWeatherDays * kWeatherHours; ++i) {
    if (filled[std::size_t(i)]) continue;
    // Stops at the first gap. The day is passed counted from 1 and the hour is shown counted from
    // 0: i = 8759 is day 365, hour 23.
    char date[40];
    FormatDateText(date, sizeof date, i / 24 + 1, 0, 0, 0);
    char text[160];
    std::snprintf(text, sizeof text,
                  "ERROR: The file holds no data for %s, hour %d.\nA year of hourly data needs all 8760 hours.",
                  date, i % 24);
    return ImportResult::Fail(text);
  }
  result.ok = true;
  result.missingValues += store.MissingValues();
  return result;
}

// Writes one line per hour. Nothing is put between columns unless the list holds a separator token
// there or a format's width leaves blanks.
std::string WriteSeparatedValues(const SeparatedClass& list, const int16_t* hourly, const ImportSite& sun) {
  std::string out;
  out.reserve(std::size_t(kWeatherDays * kWeatherHours) * std::size_t(8 + list.Count() * 6));
  const std::string& separators = list.Separators();
  struct Prepared {
    int code, width, precision;
    bool zeroPad;
  };
  std::vector<Prepared> tokens;
  for (int i = 0; i < list.Count(); ++i) {
    const SeparatedToken* t = list.Token(i);
    Prepared p{t->code, 0, 0, false};
    // Formats are parsed once, ahead of the 8760 lines. One that cannot be read gives way to the
    // column's default.
    if (!ParseFormat(t->format, p.width, p.precision, p.zeroPad))
      ParseFormat(SeparatedDefaultFormat(t->code), p.width, p.precision, p.zeroPad);
    tokens.push_back(p);
  }
  MidHourSun midHour(sun);
  for (int d = 0; d < kWeatherDays; ++d) {
    int dom = 0, month = 0;
    DayOfYearToDate(d + 1, &dom, &month);
    for (int h = 0; h < kWeatherHours; ++h) {
      const int16_t* s = hourly + (d * 24 + h) * 8;
      const double t = s[kSlotTemperature] * 0.1, rh = s[kSlotHumidity];
      // Absolute humidity, dew point and wet bulb are not stored; they are derived from
      // temperature and relative humidity at the pressure PsychStateFrom holds.
      const double moisture = CalcMoistureContent(PsychStateFrom, t, rh);
      const double sinAltitude = midHour.SinAltitude(d, h);
      // Direct radiation is projected onto the horizontal and the diffuse part added: 600 at a
      // sine of 0.5 with 100 diffuse gives 400. With the sun down at mid-hour the result is 0,
      // whatever is stored.
      const double global = sinAltitude > 0.0 ? s[kSlotDirect] * sinAltitude + s[kSlotDiffuse] : 0.0;
      for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Prepared& p = tokens[i];
        if (p.code == kTokenIgnore) {
          out.append(std::size_t(p.width), ' ');
          continue;
        }
        if (p.code == kTokenSeparator) {
          // A separator token writes the whole separator string, so a list with several separator
          // characters puts them all between two columns.
          out += separators;
          continue;
        }
        double value = 0.0;
        bool convert = true;
        switch (p.code) {
          case kTokenMonth: value = month; break;
          // The date values go to ConvertUnits counted from 0, as the import expects them back.
          // DayOfYearToDate gives the day of the month from 1, so 1 is taken off; the month is
          // used as it comes.
          case kTokenDay: value = dom - 1; break;
          case kTokenJulianDate: value = d; break;
          case kTokenHour: value = h; break;
          case kTokenTemperature: value = t; break;
          case kTokenRelativeHumidity: value = rh; break;
          case kTokenAbsoluteHumidity: value = moisture; break;
          case kTokenDewPoint: value = CalcDewPoint(PsychStateFrom, moisture); break;
          case kTokenWetBulb: value = CalcWetBulb(PsychStateFrom, t, moisture); break;
          case kTokenWindSpeed: value = s[kSlotWindSpeed] * 0.1; break;
          case kTokenWindDirection:
            if (s[kSlotWindDirection] >= 0 && s[kSlotWindDirection] < 16)
              value = s[kSlotWindDirection] * 22.5;
            else
              convert = false;  // calm: 0 whatever the units
            break;
          case kTokenGlobal: value = global; break;
          case kTokenDiffuse: value = s[kSlotDiffuse]; break;
          case kTokenDirect: value = s[kSlotDirect]; break;
          case kTokenCloud: value = s[kSlotCloud]; break;
          case kTokenRain: value = s[kSlotRain] * 0.1; break;
          default: convert = false; break;
        }
        // tokens was built in list order, so i is also the index of the token whose units apply.
        if (convert) value = list.ConvertUnits(int(i), kUnitsExport, value);
        AppendFixed(out, value, p.width, p.precision, p.zeroPad);
      }
      out += '\n';
    }
  }
  return out;
}

namespace {

// The units a column's name states: dates counted from 1, the others their
// default units.
int NamedUnits(int code) { return IsDate(code) ? 2 : SeparatedDefaultUnits(code); }

constexpr std::string_view kUnitsJoin = " in ";

}  // namespace

// Names the columns in list order, with the same separators and blanks as the data lines. Units
// other than those in the name are added after " in ", which lets ColumnsFromHeading restore them.
std::string SeparatedHeading(const SeparatedClass& list) {
  std::string line;
  for (int i = 0; i < list.Count(); ++i) {
    const SeparatedToken* t = list.Token(i);
    if (t->code == kTokenSeparator) {
      line += list.Separators();
    } else if (t->code == kTokenIgnore) {
      int width = 0, precision = 0;
      bool zeroPad = false;
      if (ParseFormat(t->format, width, precision, zeroPad)) line.append(std::size_t(width), ' ');
    } else {
      line += SeparatedComponentName(t->code);
      if (t->units != NamedUnits(t->code)) {
        line += kUnitsJoin;
        line += UnitsLabel(t->units, t->multiplier, DateKind(t->code));
      }
    }
  }
  return line;
}

// Rebuilds a list from a heading of the kind SeparatedHeading writes. An empty or unknown field,
// such as the one after a trailing separator, gives false. The caller's list is replaced only when
// each field was recognised.
bool ColumnsFromHeading(std::string_view line, SeparatedClass& list) {
  // Split at the first separator character the line holds (of the import
  // list's defaults); every field must be a column's name.
  const std::string candidates = SeparatedClass().Separators();
  const std::size_t first = line.find_first_of(candidates);
  const std::string separator = first == std::string_view::npos ? std::string() : std::string(1, line[first]);
  SeparatedClass next(separator.empty() ? std::string(",") : separator);
  std::size_t at = 0;
  bool any = false;
  while (at <= line.size()) {
    // Without a separator in the line, the whole of it is one field and has to be a single
    // column's name.
    std::size_t end = separator.empty() ? std::string_view::npos : line.find(separator[0], at);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view field = TrimBlanks(line.substr(at, end - at));
    int code = 0, units = 0;
    double multiplier = 1.0;
    for (int c : SeparatedComponentCodes()) {
      const std::string_view name = SeparatedComponentName(c);
      if (field.substr(0, name.size()) != name) continue;
      const std::string_view rest = field.substr(name.size());
      if (rest.empty()) {
        code = c, units = NamedUnits(c);
        break;
      }
      // A name that merely begins the field is not enough: what follows has to be " in " and a
      // label, or the search goes on with the next name.
      if (rest.substr(0, kUnitsJoin.size()) != kUnitsJoin) continue;
      const std::string_view label = rest.substr(kUnitsJoin.size());
      for (int u : UnitsOfFamily(UnitsFamily(SeparatedDefaultUnits(c)))) {
        if (u == -1 && label.size() > 3 && label.substr(0, 2) == "[x" && label.back() == ']') {
          // A multiplier is written in brackets: "[x0.5]" has 6 characters, and the 3 from
          // position 2 are "0.5". Zero is refused, as is a label that is no number.
          double m = 0.0;
          if (ParseWholeNumber(label.substr(2, label.size() - 3), m) && m != 0.0) code = c, units = -1, multiplier = m;
        } else if (u != -1 && UnitsLabel(u, 1.0, DateKind(c)) == label) {
          code = c, units = u;
        }
        if (code) break;
      }
      if (code) break;
    }
    if (code == 0) return false;
    // The heading's separators come back as tokens between the columns, so the list can write the
    // same layout as well as read it.
    if (any) next.Add({kTokenSeparator, 0, 1.0, ""});
    next.Add({code, units, multiplier, ""});
    any = true;
    if (end >= line.size()) break;
    at = end + 1;
  }
  if (!any) return false;
  next.RebuildComponentSet();
  list = std::move(next);
  return true;
}

// Sets twelve columns with separator tokens between them, 23 tokens in all, with the dates counted
// from 1.
void SetCommaSeparatedColumns(SeparatedClass& list) {
  list.Reset();
  list.SetSeparators(",");
  bool first = true;
  for (int code : {kTokenMonth, kTokenDay, kTokenHour, kTokenTemperature, kTokenRelativeHumidity, kTokenWindSpeed,
                   kTokenWindDirection, kTokenGlobal, kTokenDiffuse, kTokenDirect, kTokenCloud, kTokenRain}) {
    if (!first) list.Add({kTokenSeparator, 0, 1.0, ""});
    first = false;
    // Formats without padding: a comma-separated file needs no columns.
    std::string format = SeparatedDefaultFormat(code);
    // Keeps the decimals and drops the width: "6.1" becomes "0.1" and "03.0" becomes "0.0".
    format = "0" + format.substr(format.find('.'));
    list.Add({code, NamedUnits(code), 1.0, format});
  }
  list.RebuildComponentSet();
}

int WriteSeparatedValuesFile(const SeparatedClass& list, const int16_t* hourly, const ImportSite& sun,
                             const std::string& path, std::string& error) {
  // The heading line does no harm when the file is read back, since the import skips lines without
  // a number in any column.
  return SaveWeatherOutput(path, SeparatedHeading(list) + "\n" + WriteSeparatedValues(list, hourly, sun),
                           kSeparatedCreateError, error);
}
