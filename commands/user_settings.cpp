/*
 * Moves user settings between the text settings store, a fixed-size binary snapshot and the model.
 * Load and Save use the store through small parsing and formatting helpers; Encode and Decode pack
 * a record that the file functions write and read for the one shared settings object. Both ways
 * in, Load and Decode, apply limits and work out snapToGrid and selectPenWidth again, as neither
 * is stored. A snapshot holds only part of the settings, so decoding leaves fields such as the
 * currency and the weather folder as they were.
 */
#include "commands/user_settings.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <locale>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "common/c_number_text.h"
#include "common/length_units.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "model/model3d.h"

namespace olx::app {
namespace {

// The byte image of a snapshot. Moving, adding or resizing a field changes what stored bytes mean,
// and swapping two neighbours of equal size can pass the asserts below.
struct SnapshotRecord {
  int32_t snapFlags;
  int32_t options;
  int32_t dontAsk;
  int32_t units;
  int32_t sketch;
  float defaultHeight;
  float snapRadius;
  float sampleSize;
  int32_t highlightStyle;
  float snapAngle;
  float snapGrid;
  int32_t shadowOptions;
  // Indexed in the order of the list in Colours().
  int32_t colours[8];
  char programFolder[256];
};
static_assert(sizeof(SnapshotRecord) == kSettingsSnapshotSize);
static_assert(offsetof(SnapshotRecord, defaultHeight) == 20);
static_assert(offsetof(SnapshotRecord, shadowOptions) == 44);
static_assert(offsetof(SnapshotRecord, colours) == 48);
static_assert(offsetof(SnapshotRecord, programFolder) == 80);
// The record is copied with memcpy and no byte swapping, so a big-endian build has to fail here.
static_assert(std::endian::native == std::endian::little, "snapshot fields are stored little-endian");

std::string Read(const SettingKey& key) { return ReadSetting(key); }
// For defaults known only at run time, such as a path under the program folder; the form above
// leaves the default to ReadSetting.
std::string Read(const SettingKey& key, const std::string& def) { return ReadSetting(key, def); }

// Text that does not begin with a number gives 0, as strtol does, and raises no error.
int ReadInt(const SettingKey& key) { return static_cast<int>(std::strtol(Read(key).c_str(), nullptr, 10)); }
float ReadFloat(const SettingKey& key) { return static_cast<float>(TextToDouble(Read(key).c_str())); }
// Parsed as unsigned, since a colour above 7FFFFFFF would not fit a 32-bit signed long. The mask
// keeps the low 32 bits where long is wider.
int32_t ReadColour(const SettingKey& key) {
  return static_cast<int32_t>(std::strtoul(Read(key).c_str(), nullptr, 16) & 0xFFFFFFFFu);
}

// The format only picks the number of decimals, five for exactly "%0.5f" and six otherwise. It
// never reaches printf, whose decimal point follows the locale. 3100.25 becomes 3100.25000.
std::string Format(const char* format, double value) {
  return FormatFixed(value, std::strcmp(format, "%0.5f") == 0 ? 5 : 6);
}
// Pads to six digits without a prefix, the form ReadColour parses: 0x00FFFF becomes 00ffff. Values
// above 24 bits print up to eight digits, and the cast through uint32_t prevents sign extension
// where long is wider.
std::string Hex6(int32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "%06lx", static_cast<unsigned long>(static_cast<uint32_t>(c)));
  return text;
}

// Gives a writable pointer into s for index 0 to 7, with no range check. The order of the list is
// part of the snapshot layout, as encoding and decoding both go through it.
int32_t* Colours(UserSettings& s, int i) {
  int32_t* list[8] = {&s.canvasColour, &s.sunPatchColour, &s.shadowColour, &s.gridColour,
                      &s.cursorColour, &s.defaultColour,  &s.selectedColour, &s.invalidColour};
  return list[i];
}

}  // namespace

// Built on the first call and kept until the program ends. Callers share the one object, so a
// change made through the reference is seen by the others.
UserSettings& CurrentUserSettings() {
  static UserSettings settings;
  return settings;
}

// Fills s from the store and also switches the global length units to the loaded mode. options2 is
// not read and keeps its value.
void LoadUserSettings(UserSettings& s, const std::string& programFolder) {
  s.programFolder = programFolder;
  // The cut counts bytes, not characters; shorter or empty text passes whole.
  s.currency = Read(orielux_settings::kCurrency).substr(0, 4);
  s.snapFlags = ReadInt(orielux_settings::kSnap);
  // Bit 0 of the snap flags is the grid switch: 245 gives 1 and 244 gives 0.
  s.snapToGrid = s.snapFlags & 1;
  s.options = ReadInt(orielux_settings::kOptions);
  s.dontAsk = ReadInt(orielux_settings::kDontAsk);
  s.units = ReadInt(orielux_settings::kUnits);
  GlobalLengthUnits.SetUnitMode(s.units);
  s.sketch = std::clamp(ReadInt(orielux_settings::kSketch), 0, 5);
  s.defaultHeight = ReadFloat(orielux_settings::kDefaultHeight);
  s.snapRadius = ReadFloat(orielux_settings::kSnapTolerance);
  s.sampleSize = ReadFloat(orielux_settings::kSampleSize);
  s.highlightStyle = ReadInt(orielux_settings::kSelectPen);
  // Zero and negative styles become 1. This has to come before the next line, which derives the
  // pen width from the style.
  if (s.highlightStyle < 2) s.highlightStyle = 1;
  s.selectPenWidth = UserSettings::PenWidthFor(s.highlightStyle);
  s.snapAngle = ReadFloat(orielux_settings::kSnapAngle);
  s.snapGrid = ReadFloat(orielux_settings::kSnapGrid);
  s.shadowOptions = ReadInt(orielux_settings::kShadows);
  s.randomPoints = ReadInt(orielux_settings::kRandomPoints) != 0 ? 1 : 0;
  s.canvasColour = ReadColour(orielux_settings::kCanvasColour);
  s.sunPatchColour = ReadColour(orielux_settings::kSunPatchColour);
  s.shadowColour = ReadColour(orielux_settings::kShadowColour);
  s.gridColour = ReadColour(orielux_settings::kGridColour);
  s.cursorColour = ReadColour(orielux_settings::kCursorColour);
  s.defaultColour = ReadColour(orielux_settings::kDefaultColour);
  s.selectedColour = ReadColour(orielux_settings::kSelectedColour);
  s.invalidColour = ReadColour(orielux_settings::kInvalidColour);
  // Kept as text for the dialogs that own them (used when longer than 2).
  s.gridSettings = Read(orielux_settings::kGridSettings);
  s.location = Read(orielux_settings::kLocation);
  s.dateTime = Read(orielux_settings::kDateTime);
  s.radData = Read(orielux_settings::kRadianceData);
  s.dxfData = Read(orielux_settings::kDxfData);
  s.povData = Read(orielux_settings::kPovRayData);
  // Going through int drops the fraction, so 13.9 would load as 13.
  s.natClimate = static_cast<float>(static_cast<int>(ReadFloat(orielux_settings::kNatClimate)));
  s.wrlData = Read(orielux_settings::kVrmlData);
  s.htb2Data = Read(orielux_settings::kHtb2Data);
  s.materialLibrary = Read(orielux_settings::kMaterialLibrary);
  s.exportMaterials = Read(orielux_settings::kExportMaterials, programFolder + "/Materials");
  s.weatherDir = Read(orielux_settings::kWeatherFolder, programFolder + "/Weather Data");
  // The user's own folder: the program's may not be written to.
  s.modelDir = Read(orielux_settings::kModelFolder, UserDocumentsFolder());
}

// Goes on after a failed write, so a result of 0 can leave the store partly updated. The texts
// owned by dialogs, such as gridSettings and location, are loaded above but not written here.
int SaveUserSettings(const UserSettings& s) {
  int ok = 1;
  auto put = [&](const SettingKey& key, const std::string& text) {
    if (!WriteSetting(key, text)) ok = 0;
  };
  // The program folder is registered under the program's name
  // (SetAppInstallPath) by the caller, which reports a failure.
  put(orielux_settings::kMaterialLibrary, s.materialLibrary);
  put(orielux_settings::kExportMaterials, s.exportMaterials);
  put(orielux_settings::kWeatherFolder, s.weatherDir);
  put(orielux_settings::kModelFolder, s.modelDir);
  put(orielux_settings::kCurrency, s.currency);
  put(orielux_settings::kSnap, std::to_string(s.snapFlags));
  put(orielux_settings::kOptions, std::to_string(s.options));
  put(orielux_settings::kDontAsk, std::to_string(s.dontAsk));
  put(orielux_settings::kUnits, std::to_string(s.units));
  put(orielux_settings::kSketch, std::to_string(s.sketch));
  put(orielux_settings::kDefaultHeight, Format("%0.5f", s.defaultHeight));
  put(orielux_settings::kSnapTolerance, Format("%0.5f", s.snapRadius));
  put(orielux_settings::kSampleSize, Format("%0.5f", s.sampleSize));
  put(orielux_settings::kSelectPen, std::to_string(s.highlightStyle));
  put(orielux_settings::kSnapAngle, Format("%0.5f", s.snapAngle));
  put(orielux_settings::kSnapGrid, Format("%0.5f", s.snapGrid));
  put(orielux_settings::kShadows, std::to_string(s.shadowOptions));
  // Any nonzero value is written as 1, matching what loading makes of it.
  put(orielux_settings::kRandomPoints, std::to_string(s.randomPoints ? 1 : 0));
  put(orielux_settings::kCanvasColour, Hex6(s.canvasColour));
  put(orielux_settings::kSunPatchColour, Hex6(s.sunPatchColour));
  put(orielux_settings::kShadowColour, Hex6(s.shadowColour));
  put(orielux_settings::kGridColour, Hex6(s.gridColour));
  put(orielux_settings::kCursorColour, Hex6(s.cursorColour));
  put(orielux_settings::kDefaultColour, Hex6(s.defaultColour));
  put(orielux_settings::kSelectedColour, Hex6(s.selectedColour));
  put(orielux_settings::kInvalidColour, Hex6(s.invalidColour));
  return ok;
}

// Copies values into the model and keeps no link, so it has to be called again after the settings
// change.
void ApplyUserSettings(const UserSettings& s, Model3DClass& model) {
  model.options = s.options;
  model.options2 = s.options2;
  // The limit applies to the model only; s keeps the wider value, and saving would write that one.
  model.snapRadius = std::clamp(s.snapRadius, 1.0f, 60.0f);
  model.backgroundColour = s.canvasColour;
  model.sunPatchColour = s.sunPatchColour;
  model.shadowColour = s.shadowColour;
  model.gridColour = s.gridColour;
  model.baseColour = s.defaultColour;
  model.highlightColour = s.selectedColour;
  model.errorColour = s.invalidColour;
  model.highlightWidth = s.selectPenWidth;
  model.defaultExtrusion = s.defaultHeight;
  model.sampleSpacing = s.sampleSize;
  model.sketchMode = s.sketch;
  // Decoding a snapshot sets s.units without touching the global mode, so this call brings the two
  // into line.
  GlobalLengthUnits.SetUnitMode(s.units);
}

std::array<uint8_t, kSettingsSnapshotSize> EncodeSettingsSnapshot(const UserSettings& s) {
  // Zeroing the record fills the bytes after the folder name, so equal settings give equal
  // snapshots.
  SnapshotRecord r{};
  r.snapFlags = s.snapFlags;
  r.options = s.options;
  r.dontAsk = s.dontAsk;
  r.units = s.units;
  r.sketch = s.sketch;
  r.defaultHeight = s.defaultHeight;
  r.snapRadius = s.snapRadius;
  r.sampleSize = s.sampleSize;
  r.highlightStyle = s.highlightStyle;
  r.snapAngle = s.snapAngle;
  r.snapGrid = s.snapGrid;
  r.shadowOptions = s.shadowOptions;
  // Colours() hands out writable pointers and so needs a non-const object; s is const here.
  UserSettings copy = s;
  for (int i = 0; i < 8; ++i) r.colours[i] = *Colours(copy, i);
  // Copies at most 255 bytes, which leaves the zeroed last byte as the terminator; a longer path
  // is cut.
  std::strncpy(r.programFolder, s.programFolder.c_str(), sizeof r.programFolder - 1);
  std::array<uint8_t, kSettingsSnapshotSize> out{};
  std::memcpy(out.data(), &r, sizeof r);
  return out;
}

bool DecodeSettingsSnapshot(const uint8_t* data, size_t size, UserSettings& s) {
  // Checked before s is touched, so a refused snapshot changes nothing. Bytes past the record are
  // ignored.
  if (!data || size < kSettingsSnapshotSize) return false;
  SnapshotRecord r;
  std::memcpy(&r, data, sizeof r);
  // The bytes may hold no terminator, and the array is read as a C string below.
  r.programFolder[sizeof r.programFolder - 1] = '\0';
  s.snapFlags = r.snapFlags;
  s.snapToGrid = r.snapFlags & 1;
  s.options = r.options;
  s.dontAsk = r.dontAsk;
  s.units = r.units;
  // The same limits as in LoadUserSettings; keep the two in step.
  s.sketch = std::clamp(r.sketch, 0, 5);
  s.defaultHeight = r.defaultHeight;
  s.snapRadius = r.snapRadius;
  s.sampleSize = r.sampleSize;
  s.highlightStyle = r.highlightStyle < 2 ? 1 : r.highlightStyle;
  s.selectPenWidth = UserSettings::PenWidthFor(s.highlightStyle);
  s.snapAngle = r.snapAngle;
  s.snapGrid = r.snapGrid;
  s.shadowOptions = r.shadowOptions;
  for (int i = 0; i < 8; ++i) *Colours(s, i) = r.colours[i];
  s.programFolder = r.programFolder;
  return true;
}

// Writes the raw record at the file's current position and returns 1 only if every byte was
// accepted. The caller keeps the file and closes it.
int WriteSettingsSnapshot(std::FILE* file) {
  if (!file) return 0;
  auto bytes = EncodeSettingsSnapshot(CurrentUserSettings());
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 1 : 0;
}

int ReadSettingsSnapshot(std::FILE* file) {
  if (!file) return 0;
  std::array<uint8_t, kSettingsSnapshotSize> bytes{};
  // The whole record must arrive before the shared settings are touched, so a short or exhausted
  // file returns 0 and leaves them alone, though the file position may have moved.
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return 0;
  return DecodeSettingsSnapshot(bytes.data(), bytes.size(), CurrentUserSettings()) ? 1 : 0;
}

}  // namespace olx::app
