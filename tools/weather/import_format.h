#pragma once
// The import format table: for each of twelve hourly components whether it
// is read, from which characters of a fixed-column line and in which units;
// the seven presets of published formats; custom format files (".CWF"); and
// the first-line signatures of the formats the detector knows.
#include <string>
#include <vector>

enum ImportComponentIndex : int {
  kComponentMonth = 0,
  kComponentDay,
  kComponentHour,
  kComponentTemperature,
  kComponentHumidity,
  kComponentWindSpeed,
  kComponentWindDirection,
  kComponentGlobal,
  kComponentDiffuse,
  kComponentDirect,
  kComponentCloud,
  kComponentRain,
  kImportComponentCount
};

enum ImportState : int { kStateIgnore = -1, kStateZero = 0, kStateRead = 1 };

enum HumidityKind : int { kRelativeHumidity = 0, kAbsoluteHumidity = 1, kDewPoint = 2, kWetBulb = 3 };

// The preset places of the format list.
enum ImportPreset : int {
  kPresetCustom = 0,
  kPresetTmy = 1,
  kPresetTmy2 = 2,
  kPresetTry = 3,
  kPresetBomLst = 4,
  kPresetCsiroDat = 5,
  kPresetNatHers = 6,
  kPresetWyec2 = 7,
  kPresetCount = 8
};

// Fields wider than this are clipped to it.
constexpr int kMaxFieldSpan = 63;

struct ImportComponent {
  int units = 0;
  int state = kStateZero;
  int startColumn = 0;
  int span = 0;
  float multiplier = 1.0f;
};

class ImportFormatTable {
 public:
  int detectedFormat = -1;
  ImportComponent components[kImportComponentCount];
  int humidityKind = kRelativeHumidity;
  int summarySwitch = 1;

  // Stores a first-line signature; past eight, a new one replaces the eighth.
  void RegisterSignature(const std::string& signature);
  const std::vector<std::string>& Signatures() const { return signatures_; }

  // The family (base units code) of a component; the humidity row's family
  // follows the humidity kind.
  int BaseUnits(int component) const;
  // The component's value converted for import or export.
  double ConvertUnits(int component, int direction, double value) const;
  std::string UnitsLabel(int component) const;
  // The name shown in the dialog (the humidity row by its kind).
  std::string ComponentName(int component) const;

  // Sets the table from a preset place 1..7; other places change nothing.
  void ApplyPreset(int place);

  // Custom format files: 1, or 0 with the message in error.
  int WriteCustomFormat(const std::string& path, std::string& error) const;
  int ReadCustomFormat(const std::string& path, std::string& error);

 private:
  std::vector<std::string> signatures_;
};

// The program's table (summary switch on at start).
ImportFormatTable& ImportFormat();

// The texts of the format list, by place.
const char* PresetName(int place);

inline constexpr const char* kCustomFormatCreateError =
    "ERROR: Could not create custom format file.\nCheck disk space or security permissions\non the selected filesystem.";
inline constexpr const char* kCustomFormatOpenError = "ERROR: Could not open custom format file.";
