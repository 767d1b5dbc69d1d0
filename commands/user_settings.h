#pragma once
// The user's preferences: read from the program's settings at start-up and
// for a new model, edited in the preferences dialog, kept in undo steps as a
// 336-byte snapshot, and written back only when the user stores them as the
// default settings.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

class Model3DClass;

namespace olx::app {

// The program's registration name (install folder value, default library).
inline constexpr const char* kProgramName = "ORIELUX z520";

struct UserSettings {
  std::string currency = "$";
  int32_t snapFlags = 245;
  int32_t options = 4099;  // the model's first option word
  int32_t dontAsk = 0;
  int32_t units = 0;
  int32_t sketch = 1;
  float defaultHeight = 2400.0f;
  float snapRadius = 8.0f;
  float sampleSize = 250.0f;
  int32_t highlightStyle = 2;
  int32_t selectPenWidth = 3;
  float snapAngle = 0.00872664625997164788f;  // half a degree
  float snapGrid = 100.0f;
  int32_t shadowOptions = 0;
  int32_t randomPoints = 0;
  // Colours 0x00BBGGRR in the snapshot's order.
  int32_t canvasColour = 0x000000;
  int32_t sunPatchColour = 0xCCCCCC;
  int32_t shadowColour = 0x444444;
  int32_t gridColour = 0x808080;
  int32_t cursorColour = 0x0000FF;
  int32_t defaultColour = 0xFFFFFF;
  int32_t selectedColour = 0x00FFFF;
  int32_t invalidColour = 0x0000FF;
  // Values owned by other dialogs, read here and kept as read.
  std::string gridSettings, location, dateTime;
  std::string radData, dxfData, povData, wrlData, htb2Data;
  float natClimate = 13.0f;
  // Folders.
  std::string programFolder;
  std::string materialLibrary = ".";
  std::string exportMaterials;
  std::string weatherDir;
  std::string modelDir;
  // The model's second option word bits the dialog shows (4096 load
  // algorithm, 2048 interactive distances).
  int32_t options2 = 2060;
  // Whether snapping to the grid is on (bit 1 of the snap flags).
  int32_t snapToGrid = 1;

  // The selection pen width of a highlight style: the style, at least 3.
  static int32_t PenWidthFor(int32_t style) { return style < 3 ? 3 : style; }
};

// The program's settings (one per run).
UserSettings& CurrentUserSettings();

// Reads every value (missing values take their defaults). `programFolder`
// is the install folder the program found (the base of the export and
// weather folders); the default model folder is the user's documents folder.
void LoadUserSettings(UserSettings& s, const std::string& programFolder);
// Writes the user's own values in their print formats; 0 when a write
// failed (the others are still written).
int SaveUserSettings(const UserSettings& s);
// Puts the settings into the model (option word, snap radius, colours,
// default sizes).
void ApplyUserSettings(const UserSettings& s, Model3DClass& model);

// The snapshot kept in undo steps: 4-byte little-endian fields, then the
// program folder in 256 bytes.
constexpr size_t kSettingsSnapshotSize = 336;
std::array<uint8_t, kSettingsSnapshotSize> EncodeSettingsSnapshot(const UserSettings& s);
// Reads back a snapshot (sketch limited to 0..5, highlight style below 2
// becomes 1, snap-to-grid from bit 1); false when too short.
bool DecodeSettingsSnapshot(const uint8_t* data, size_t size, UserSettings& s);
// The current settings to and from an open undo file: 1, or 0 when the
// write failed / the read was short (settings unchanged then).
int WriteSettingsSnapshot(std::FILE* file);
int ReadSettingsSnapshot(std::FILE* file);

}  // namespace olx::app
