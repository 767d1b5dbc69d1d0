/*
 * Holds the shared table that says how a fixed-column weather line is cut into components, and
 * fills it from built-in presets or from a custom format text file. ApplyPreset overwrites all the
 * components, while ReadCustomFormat changes a copy and puts it in place at the end.
 * WriteCustomFormat writes the lines in the order the reader counts them. ConvertUnits and
 * UnitsLabel work from the units code and multiplier stored by either route.
 */
#include "tools/weather/import_format.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "tools/weather/units_catalogue.h"
#include "tools/weather/weather_text.h"

// The table is built on the first call and every caller gets the same object, so a preset applied
// in one place is seen everywhere.
ImportFormatTable& ImportFormat() {
  static ImportFormatTable table;
  return table;
}

namespace {

const char* const kPresetNames[kPresetCount] = {
    "[Custom Format]",           "TMY Climate Data (TMY)",      "TMY2 Climate Data (TM2)",
    "TRNSYS TMY Variant (TRY)",  "Aus. BOM Hourly Data (LST)",  "CSIRO Weather Data (DAT)",
    "NatHERS Climate Data",      "ASHRAE WYEC2 Data"};

const char* const kComponentNames[kImportComponentCount] = {
    "Month of the Year",
    "Day of the Month",
    "Hour of the Day",
    "Air Temperature (Dry Bulb - °C)",
    "Humidity (REL/ABS/DEW/WBT)",
    "Wind Speed (km/h)",
    "Wind Direction (Degrees clockwise)",
    "Global Horizontal Radiation (Wh)",
    "Diffuse Horizontal Radiation (Wh)",
    "Direct Beam Radiation (Wh)",
    "Cloudiness (%)",
    "Rainfall (mm)"};

const char* const kHumidityNames[4] = {"Relative Humidity (%)", "Absolute Humidity (g/kg)",
                                       "Dew Point Temperature (°C)", "Wet Bulb Temperature (°C)"};

// Indexed by component. BaseUnits answers for humidity before it gets here, so the humidity entry
// is not what callers see.
const int kFamilies[kImportComponentCount] = {1, 1, 1, 10, 20, 40, 50, 60, 60, 60, 20, 70};

// One preset cell: units, start column, span, multiplier; a span of 0 is the
// "Zero" state.
struct Cell {
  int units, start, span;
  float multiplier;
};

// The cells stand in component order; position alone ties a cell to its component, so a new
// component needs a cell at the same place in every preset.
struct Preset {
  int humidityKind;
  Cell cells[kImportComponentCount];
};

// Keeps a units code for a component the format lacks; the span of 0 makes ApplyPreset store it as
// kStateZero.
constexpr Cell Z(int units) { return {units, 0, 0, 1.0f}; }

// The order is bound to the index arithmetic in ApplyPreset: TMY2 first, then places 4 to 7.
const Preset kPresets[5] = {
    // TMY2
    {0,
     {{2, 3, 2, 1}, {2, 5, 2, 1}, {2, 7, 2, 1}, {-1, 67, 4, 0.1f}, {20, 79, 3, 1}, {-1, 95, 3, 0.36f},
      {50, 90, 3, 1}, {60, 17, 4, 1}, {60, 29, 4, 1}, {60, 23, 4, 1}, {23, 59, 2, 10}, {-1, 123, 3, 0.01f}}},
    // BOM LST
    {0,
     {{2, 12, 2, 1}, {2, 9, 2, 1}, {1, 18, 2, 1}, {10, 24, 4, 1}, {20, 44, 2, 1}, {40, 61, 3, 1}, {50, 56, 3, 1},
      Z(60), Z(60), Z(60), {20, 76, 2, 10}, {70, 66, 7, 1}}},
    // CSIRO DAT
    {1,
     {{2, 4, 2, 1}, {2, 6, 2, 1}, {1, 8, 2, 1}, {-1, 10, 4, 0.1f}, {-1, 14, 3, 0.1f}, {-1, 21, 3, 0.36f},
      {56, 24, 2, 22.5f}, {60, 32, 5, 1}, {60, 37, 3, 1}, {60, 40, 4, 1}, {22, 59, 2, 12.5f}, Z(70)}},
    // NatHERS
    {1,
     {{2, 0, 2, 1}, {2, 2, 2, 1}, Z(1), {-1, 4, 4, 0.1f}, {-1, 8, 3, 0.1f}, {-1, 11, 3, 0.36f}, Z(50), Z(60),
      {60, 15, 3, 1}, {60, 18, 4, 1}, {22, 14, 1, 12.5f}, Z(70)}},
    // WYEC2
    {2,
     {{2, 8, 2, 1}, {2, 10, 2, 1}, {2, 12, 2, 1}, {-1, 89, 4, 0.1f}, {-1, 94, 4, 0.1f}, {-1, 103, 3, 0.36f},
      {50, 99, 3, 1}, {60, 18, 4, 3.6f}, {60, 30, 4, 3.6f}, {60, 24, 4, 3.6f}, {23, 108, 2, 10}, Z(70)}},
};

}  // namespace

const char* PresetName(int place) { return place >= 0 && place < kPresetCount ? kPresetNames[place] : ""; }

void ImportFormatTable::RegisterSignature(const std::string& signature) {
  if (signatures_.size() < 8)
    signatures_.push_back(signature);
  else
    signatures_[7] = signature;
}

int ImportFormatTable::BaseUnits(int component) const {
  if (component < 0 || component >= kImportComponentCount) return 0;
  // Humidity changes its family with the kind: relative gives 20, absolute 30, and dew point and
  // wet bulb share the temperature family 10.
  if (component == kComponentHumidity)
    return humidityKind == kRelativeHumidity ? 20 : humidityKind == kAbsoluteHumidity ? 30 : 10;
  return kFamilies[component];
}

double ImportFormatTable::ConvertUnits(int component, int direction, double value) const {
  if (component < 0 || component >= kImportComponentCount) return 0.0;
  const ImportComponent& c = components[component];
  const DateRule rule = component == kComponentHour ? DateRule::kFixedHour : DateRule::kFixedMonthOrDay;
  return ConvertUnitsValue(c.units, UnitsDirection(direction), value, c.multiplier, rule);
}

std::string ImportFormatTable::UnitsLabel(int component) const {
  if (component < 0 || component >= kImportComponentCount) return "";
  const ImportComponent& c = components[component];
  // The leading :: picks the free function; without it the name would find this member. Only
  // month, day and hour pass their own index, the rest pass 0.
  return ::UnitsLabel(c.units, c.multiplier, component <= kComponentHour ? component : 0);
}

std::string ImportFormatTable::ComponentName(int component) const {
  // A humidity kind outside 0..3 falls through to the general humidity name below.
  if (component == kComponentHumidity && humidityKind >= 0 && humidityKind <= 3) return kHumidityNames[humidityKind];
  if (component < 0 || component >= kImportComponentCount) return "";
  return kComponentNames[component];
}

void ImportFormatTable::ApplyPreset(int place) {
  if (place == kPresetTmy || place == kPresetTry) {
    // Must come before the loop, because BaseUnits reads humidityKind for the humidity row. Both
    // presets set all rows to zero state with no columns; TMY gets the family codes and TRY gets
    // -1.
    humidityKind = kRelativeHumidity;
    for (int i = 0; i < kImportComponentCount; ++i)
      components[i] = {place == kPresetTmy ? BaseUnits(i) : -1, kStateZero, 0, 0, 1.0f};
    return;
  }
  // Place 2 gives 0, place 4 gives 1 and place 7 gives 4. Any other place that reaches this line
  // gives -1 and leaves the table alone.
  const int index = place == kPresetTmy2 ? 0 : place >= kPresetBomLst && place <= kPresetWyec2 ? place - 3 : -1;
  if (index < 0) return;
  const Preset& p = kPresets[index];
  humidityKind = p.humidityKind;
  for (int i = 0; i < kImportComponentCount; ++i) {
    const Cell& cell = p.cells[i];
    components[i] = {cell.units, cell.span > 0 ? kStateRead : kStateZero, cell.start, cell.span, cell.multiplier};
  }
}

int ImportFormatTable::WriteCustomFormat(const std::string& path, std::string& error) const {
  std::string text = "// Custom weather format\n\n";
  text += "general: " + std::to_string(humidityKind) + " " + std::to_string(summarySwitch) + "\n";
  // No component number is written, so the order of the lines is their only link to the
  // components. The fields are state, multiplier, start column, span and units, and the reader
  // takes them in that order.
  for (const ImportComponent& c : components) {
    text += "component: " + std::to_string(c.state) + " ";
    AppendFixed(text, c.multiplier, 0, 6, false);
    text += " " + std::to_string(c.startColumn) + " " + std::to_string(c.span) + " " + std::to_string(c.units) + "\n";
  }
  text += "\n";
  return SaveWeatherOutput(path, text, kCustomFormatCreateError, error);
}

int ImportFormatTable::ReadCustomFormat(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadWeatherText(path, text, error)) {
    error = OpenFailureText(kCustomFormatOpenError, path, error);
    return 0;
  }
  // Read into a copy so that a broken file leaves the table as it was.
  ImportFormatTable next = *this;
  std::istringstream words(text);
  words.imbue(std::locale::classic());
  std::string word;
  int component = 0;
  // Fails both at the end of the text and on a word that ParseNumber refuses, so a line that
  // breaks off is reported as damaged.
  auto number = [&](double& out) {
    std::string w;
    if (!(words >> w) || !ParseNumber(w, out)) return false;
    return true;
  };
  // Words other than the two keywords are stepped over, which is how the title line that
  // WriteCustomFormat puts first gets past the reader.
  while (words >> word) {
    if (word == "general:") {
      double kind = 0, summary = 0;
      if (!number(kind) || !number(summary) || kind < 0 || kind > 3) {
        error = "ERROR: The custom format file is damaged (general line).";
        return 0;
      }
      next.humidityKind = int(kind);
      next.summarySwitch = summary != 0.0 ? 1 : 0;
    } else if (word == "component:") {
      double state = 0, multiplier = 0, start = 0, span = 0, units = 0;
      if (!number(state) || !number(multiplier) || !number(start) || !number(span) || !number(units) ||
          state < -1 || state > 1 || start < 0 || start > 100000 || span < 0 || span > 100000 ||
          units < -1 || units > 100) {
        error = "ERROR: The custom format file is damaged (component line).";
        return 0;
      }
      // Component lines fill the rows in turn. Lines after the twelfth overwrite the last row, and
      // with fewer than twelve the remaining rows keep the values copied from the current table.
      ImportComponent& c = next.components[component < kImportComponentCount ? component : kImportComponentCount - 1];
      // Fractions are cut off and a span of 80 is stored as 63.
      c = {int(units), int(state), int(start), int(span > kMaxFieldSpan ? kMaxFieldSpan : span), float(multiplier)};
      ++component;
    }
  }
  next.detectedFormat = detectedFormat;
  *this = next;
  return 1;
}
