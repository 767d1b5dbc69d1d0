#pragma once
// Separated-value weather texts (comma-separated files, EnergyPlus and TMY3
// weather files): a list of column tokens says what each column holds, in
// which units and, for writing, with which number format. Definition files
// (".CCF") keep a list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/weather/hourly_table.h"

enum SeparatedCode : int {
  kTokenSeparator = -1,
  kTokenIgnore = 0,
  kTokenMonth = 1,
  kTokenDay = 2,
  kTokenJulianDate = 4,
  kTokenHour = 8,
  kTokenTemperature = 16,
  kTokenRelativeHumidity = 32,
  kTokenAbsoluteHumidity = 64,
  kTokenDewPoint = 128,
  kTokenWetBulb = 256,
  kTokenWindSpeed = 512,
  kTokenWindDirection = 1024,
  kTokenGlobal = 2048,
  kTokenDiffuse = 4096,
  kTokenDirect = 8192,
  kTokenCloud = 16384,
  kTokenRain = 32768,
};

struct SeparatedToken {
  int code = 0;
  int units = 0;
  double multiplier = 1.0;
  std::string format;  // "w.p": width and precision, at most 7 characters
};

class SeparatedClass {
 public:
  SeparatedClass() = default;
  explicit SeparatedClass(std::string separators) : separators_(std::move(separators)) {}

  void Clear() { tokens_.clear(); }
  int Reset() {
    tokens_.clear();
    componentSet = 0;
    return 1;
  }
  // Appends a token: a format shorter than 2 characters and units below -1
  // take the code's defaults. Returns the new index.
  int Add(const SeparatedToken& token);
  // Adds the token at index (the tokens from there move up); returns the count, 0 for a bad index.
  int Insert(const SeparatedToken& token, int index);
  int Delete(int index);
  int Swap(int a, int b);

  int Count() const { return int(tokens_.size()); }
  const SeparatedToken* Token(int index) const { return Valid(index) ? &tokens_[std::size_t(index)] : nullptr; }
  int GetComponent(int index) const { return Valid(index) ? tokens_[std::size_t(index)].code : 0; }
  int SetComponent(int index, int code);
  int GetUnits(int index) const { return Valid(index) ? tokens_[std::size_t(index)].units : 0; }
  int SetUnits(int index, int units);
  std::string GetFormat(int index) const;
  int SetFormat(int index, const std::string& format);
  double GetMultiplier(int index) const;
  int SetMultiplier(int index, double multiplier);
  // The token's value converted (direction 0 import, 1 export); label gets
  // the units label. Tokens with code 0 or below give 0 and "".
  double ConvertUnits(int index, int direction, double value, std::string* label = nullptr) const;

  const std::string& Separators() const { return separators_; }
  void SetSeparators(const std::string& separators) { separators_ = separators.substr(0, 31); }

  // Definition files: 1, or 0 with the reason (the list unchanged on failure).
  int WriteDefinition(const std::string& path, std::string& error) const;
  int ReadDefinition(const std::string& path, std::string& error);

  // Rebuilds the component set from the tokens.
  void RebuildComponentSet();
  int componentSet = 0;

 private:
  bool Valid(int index) const { return index >= 0 && index < int(tokens_.size()); }
  std::vector<SeparatedToken> tokens_;
  std::string separators_ = ",;|:\t";
};

// The name of a code ("<Blank Space>" for 0 in the export form), its default
// units and format.
const char* SeparatedComponentName(int code, bool exportForm = false);
int SeparatedDefaultUnits(int code);
const char* SeparatedDefaultFormat(int code);
// The sixteen component codes in list order (1, 2, 4 .. 32768).
const std::vector<int>& SeparatedComponentCodes();

// The program's import and export lists.
SeparatedClass& SeparatedImportList();
SeparatedClass& SeparatedExportList();

// Reads text by the import list into hours (holding the loaded year on
// entry). Lines whose day or hour fall outside the year (headings) are
// skipped; 29 February is skipped; every hour between two lines takes the
// later line's values. A text that does not reach 31 December is refused.
ImportResult ReadSeparatedValues(const SeparatedClass& list, std::string_view text, const ImportSite& sun,
                                 HourlyTable& hours);

// The year as separated text by the export list, one line an hour, no
// heading. hourly is the record's 365 x 24 x 8 table.
std::string WriteSeparatedValues(const SeparatedClass& list, const int16_t* hourly, const ImportSite& sun);
// The heading line of the export list: each column's name where its value
// stands, followed by " in " and its units where they differ from those the
// name states ("Air Temperature (Dry Bulb - °C) in (°F)"; dates are named
// as counted from 1); blanks and separators as in the lines.
std::string SeparatedHeading(const SeparatedClass& list);
// The heading, then the year, written to a file (through a temporary
// file): 1, or 0 with error.
int WriteSeparatedValuesFile(const SeparatedClass& list, const int16_t* hourly, const ImportSite& sun,
                             const std::string& path, std::string& error);
// Reads a heading line written by SeparatedHeading back into a column list
// (its columns, units and separators): true when every field of the line is
// a column name, else the list is left as it was.
bool ColumnsFromHeading(std::string_view line, SeparatedClass& list);
// The columns a comma-separated export has when none were chosen: month,
// day and hour counted from 1, then every hourly value in its usual units,
// with commas between.
void SetCommaSeparatedColumns(SeparatedClass& list);

// The EnergyPlus weather file: the list of its 35 data fields, and the site
// from its "LOCATION," line.
void SetEnergyPlusColumns(SeparatedClass& list);
void ReadEnergyPlusSite(std::string_view firstLine, ImportedSite& site);
// The TMY3 file: its columns (date and time split by '/' and ':') and the
// site from its first line (station, name, state, time zone, latitude,
// longitude, elevation).
void SetTmy3Columns(SeparatedClass& list);
void ReadTmy3Site(std::string_view firstLine, ImportedSite& site);
// True when the two first lines are those of a TMY3 file.
bool LooksLikeTmy3(std::string_view firstLine, std::string_view secondLine);

// The field of a comma-separated line (counted from 0), without quotes
// around it; "" beyond the last comma.
std::string GetCommaField(std::string_view line, int index);

inline constexpr const char* kSeparatedCreateError = "Error: Could not create separated data file.";
