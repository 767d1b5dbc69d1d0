/*
 * Moves the user's settings between the settings store, the UserSettings structure, the model and
 * a fixed-size binary snapshot. Loading reads each value as text with a default, bounds some of
 * them and derives others, such as the pen width; saving writes text that the same readers take
 * back. Applying copies the settings into a model and sets the global length unit. The snapshot
 * functions for files work on the one shared instance from CurrentUserSettings, while encoding and
 * decoding take any instance.
 */
#include "app/user_settings.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <locale>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "common/length_units.h"
#include "common/settings.h"
#include "model/model3d.h"

namespace olx::app {
namespace {

// The snapshot's byte layout: five integers fill bytes 0 to 19, the mixed numbers run to 47, the
// eight colours take 48 to 79, and the folder's 256 bytes end the record at 336. Moving, adding or
// resizing a field makes existing snapshots unreadable or misread.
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
  int32_t colours[8];
  char programFolder[256];
};
// These checks stop the build when the layout shifts, because the record is copied as raw bytes
// without any conversion.
static_assert(sizeof(SnapshotRecord) == kSettingsSnapshotSize);
static_assert(offsetof(SnapshotRecord, defaultHeight) == 20);
static_assert(offsetof(SnapshotRecord, shadowOptions) == 44);
static_assert(offsetof(SnapshotRecord, colours) == 48);
static_assert(offsetof(SnapshotRecord, programFolder) == 80);
static_assert(std::endian::native == std::endian::little, "snapshot fields are stored little-endian");

std::string Read(const char* name, const std::string& def) { return ReadSettingText(name, def); }

// The default serves only when the store has no text to give; stored text that does not start with
// a number reads as 0, and anything after the digits is ignored.
int ReadInt(const char* name, const char* def) {
  return static_cast<int>(std::strtol(Read(name, def).c_str(), nullptr, 10));
}
float ReadFloat(const char* name, const char* def) {
  return static_cast<float>(TextToDouble(Read(name, def).c_str()));
}
// Base 16 accepts digits with or without "0x", so both the defaults below and the bare digits
// written by Hex6 can be read.
int32_t ReadColour(const char* name, const char* def) {
  return static_cast<int32_t>(std::strtoul(Read(name, def).c_str(), nullptr, 16) & 0xFFFFFFFFu);
}

// The format is only compared, not used for printing: "%0.5f" gives five decimals and anything
// else six. A snap angle of 0.0087266 is thus written as 0.00873.
std::string Format(const char* format, double value) {
  // C-locale "%0.5f": settings numbers never take the user's decimal comma.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.setf(std::ios::fixed);
  out.precision(std::strcmp(format, "%0.5f") == 0 ? 5 : 6);
  out << value;
  return out.str();
}
std::string Hex6(int32_t c) {
  char text[16];
  // Going through uint32_t first keeps a negative colour from being widened to sixteen digits
  // where long has 64 bits: -1 gives ffffffff, and 255 gives 0000ff.
  std::snprintf(text, sizeof text, "%06lx", static_cast<unsigned long>(static_cast<uint32_t>(c)));
  return text;
}

// This order is the order of the colours in the snapshot, used for both encoding and decoding, so
// it must not change. The index must be 0 to 7.
int32_t* Colours(UserSettings& s, int i) {
  int32_t* list[8] = {&s.canvasColour, &s.sunPatchColour, &s.shadowColour, &s.gridColour,
                      &s.cursorColour, &s.defaultColour,  &s.selectedColour, &s.invalidColour};
  return list[i];
}

}  // namespace

UserSettings& CurrentUserSettings() {
  static UserSettings settings;
  return settings;
}

void LoadUserSettings(UserSettings& s, const std::string& programFolder) {
  s.programFolder = programFolder;
  s.currency = Read("User_Currency", "$").substr(0, 4);
  s.snapFlags = ReadInt("User_Snap", "245");
  // Derived from the lowest bit of the flags and not stored by itself; the default 245 is odd, so
  // it starts as 1.
  s.snapToGrid = s.snapFlags & 1;
  s.options = ReadInt("User_Settings", "4099");
  s.dontAsk = ReadInt("User_DontAsk", "0");
  s.units = ReadInt("User_Units", "0");
  // The unit mode is global, so loading changes it at once, before the settings are applied to any
  // model.
  GlobalLengthUnits.SetUnitMode(s.units);
  s.sketch = std::clamp(ReadInt("User_Sketch", "1"), 0, 5);
  s.defaultHeight = ReadFloat("User_DefHeight", "2400.0");
  s.snapRadius = ReadFloat("User_DefTolerance", "8.0");
  s.sampleSize = ReadFloat("User_DefSample", "250.0");
  s.highlightStyle = ReadInt("User_SelectPen", "2");
  // Values below 2 all become style 1, and the pen width must be worked out after that.
  if (s.highlightStyle < 2) s.highlightStyle = 1;
  s.selectPenWidth = UserSettings::PenWidthFor(s.highlightStyle);
  s.snapAngle = ReadFloat("User_SnapAngle", "0.00872664625997164788461845384244306");
  s.snapGrid = ReadFloat("User_SnapGrid", "100.0");
  s.shadowOptions = ReadInt("User_Shadows", "0");
  s.randomPoints = ReadInt("User_RandomPts", "0") != 0 ? 1 : 0;
  s.canvasColour = ReadColour("User_CanvasColor", "0x000000");
  s.sunPatchColour = ReadColour("User_SunPatchColor", "0xCCCCCC");
  s.shadowColour = ReadColour("User_ShadowColor", "0x444444");
  s.gridColour = ReadColour("User_GridColor", "0x808080");
  s.cursorColour = ReadColour("User_CursorColor", "0x0000FF");
  s.defaultColour = ReadColour("User_DefaultColor", "0xFFFFFF");
  s.selectedColour = ReadColour("User_SelectedColor", "0x00FFFF");
  s.invalidColour = ReadColour("User_InvalidColor", "0x0000FF");
  // Kept as text for the dialogs that own them (used when longer than 2).
  s.gridSettings = Read("User_GridSettings", "");
  s.location = Read("User_Location", "");
  s.dateTime = Read("User_DateTime", "");
  s.radData = Read("RAD_Data", "");
  s.dxfData = Read("DXF_Data", "");
  s.povData = Read("POV_Data", "");
  // The fraction is dropped: a stored 13.7 becomes 13.
  s.natClimate = static_cast<float>(static_cast<int>(ReadFloat("NAT_Climate", "13.0")));
  s.wrlData = Read("WRL_Data", "");
  s.htb2Data = Read("HTB2_Data", "");
  s.materialLibrary = Read("User_MaterialLibrary", ".");
  s.exportMaterials = Read("User_ExportMaterials", programFolder + "/Materials");
  s.weatherDir = Read("User_WeatherDir", programFolder + "/Weather Data");
  s.modelDir = Read("User_ModelDir", programFolder);
}

// Tries every value even after one fails, and returns 0 if any write failed. The texts that belong
// to the dialogs, and NAT_Climate, are not written here.
int SaveUserSettings(const UserSettings& s) {
  int ok = 1;
  auto put = [&](const char* name, const std::string& text) {
    if (!WriteSettingString(name, text.c_str())) ok = 0;
  };
  // integrate: the program folder is registered under the program's name
  // (SetAppInstallPath) by the caller, which reports a failure.
  put("User_MaterialLibrary", s.materialLibrary);
  put("User_ExportMaterials", s.exportMaterials);
  put("User_WeatherDir", s.weatherDir);
  put("User_ModelDir", s.modelDir);
  put("User_Currency", s.currency);
  put("User_Snap", std::to_string(s.snapFlags));
  put("User_Settings", std::to_string(s.options));
  put("User_DontAsk", std::to_string(s.dontAsk));
  put("User_Units", std::to_string(s.units));
  put("User_Sketch", std::to_string(s.sketch));
  put("User_DefHeight", Format("%0.5f", s.defaultHeight));
  put("User_DefTolerance", Format("%0.5f", s.snapRadius));
  put("User_DefSample", Format("%0.5f", s.sampleSize));
  put("User_SelectPen", std::to_string(s.highlightStyle));
  put("User_SnapAngle", Format("%0.5f", s.snapAngle));
  put("User_SnapGrid", Format("%0.5f", s.snapGrid));
  put("User_Shadows", std::to_string(s.shadowOptions));
  put("User_RandomPts", std::to_string(s.randomPoints ? 1 : 0));
  put("User_CanvasColor", Hex6(s.canvasColour));
  put("User_SunPatchColor", Hex6(s.sunPatchColour));
  put("User_ShadowColor", Hex6(s.shadowColour));
  put("User_GridColor", Hex6(s.gridColour));
  put("User_CursorColor", Hex6(s.cursorColour));
  put("User_DefaultColor", Hex6(s.defaultColour));
  put("User_SelectedColor", Hex6(s.selectedColour));
  put("User_InvalidColor", Hex6(s.invalidColour));
  return ok;
}

void ApplyUserSettings(const UserSettings& s, Model3DClass& model) {
  model.options = s.options;
  model.options2 = s.options2;
  // The limit holds for the model only; s keeps the radius as the user set it, so 80 is saved as
  // 80 but works as 60.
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
  // Needed even after loading, since decoding a snapshot changes s.units without touching the
  // global mode.
  GlobalLengthUnits.SetUnitMode(s.units);
}

std::array<uint8_t, kSettingsSnapshotSize> EncodeSettingsSnapshot(const UserSettings& s) {
  // Zeroed first, so the bytes after the folder's text are the same each time and the text always
  // ends in a zero.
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
  // Colours hands out writable pointers, so a const s has to be copied first.
  UserSettings copy = s;
  for (int i = 0; i < 8; ++i) r.colours[i] = *Colours(copy, i);
  // Copies at most 255 bytes; a longer folder path is cut there.
  std::strncpy(r.programFolder, s.programFolder.c_str(), sizeof r.programFolder - 1);
  std::array<uint8_t, kSettingsSnapshotSize> out{};
  std::memcpy(out.data(), &r, sizeof r);
  return out;
}

// Null or too short data returns false before s is touched, and bytes beyond the record are
// ignored. Settings the record does not hold, such as the currency, keep their values.
bool DecodeSettingsSnapshot(const uint8_t* data, size_t size, UserSettings& s) {
  if (!data || size < kSettingsSnapshotSize) return false;
  SnapshotRecord r;
  std::memcpy(&r, data, sizeof r);
  // The data may lack a terminator, and the text is read as a C string below.
  r.programFolder[sizeof r.programFolder - 1] = '\0';
  s.snapFlags = r.snapFlags;
  s.snapToGrid = r.snapFlags & 1;
  s.options = r.options;
  s.dontAsk = r.dontAsk;
  s.units = r.units;
  s.sketch = std::clamp(r.sketch, 0, 5);
  s.defaultHeight = r.defaultHeight;
  s.snapRadius = r.snapRadius;
  s.sampleSize = r.sampleSize;
  s.highlightStyle = r.highlightStyle < 2 ? 1 : r.highlightStyle;
  // The pen width is not in the record, so it is worked out again from the bounded style, as in
  // loading.
  s.selectPenWidth = UserSettings::PenWidthFor(s.highlightStyle);
  s.snapAngle = r.snapAngle;
  s.snapGrid = r.snapGrid;
  s.shadowOptions = r.shadowOptions;
  for (int i = 0; i < 8; ++i) *Colours(s, i) = r.colours[i];
  s.programFolder = r.programFolder;
  return true;
}

int WriteSettingsSnapshot(std::FILE* file) {
  if (!file) return 0;
  auto bytes = EncodeSettingsSnapshot(CurrentUserSettings());
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 1 : 0;
}

int ReadSettingsSnapshot(std::FILE* file) {
  if (!file) return 0;
  std::array<uint8_t, kSettingsSnapshotSize> bytes{};
  // A short read leaves the current settings as they were, though the file position has moved on.
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return 0;
  return DecodeSettingsSnapshot(bytes.data(), bytes.size(), CurrentUserSettings()) ? 1 : 0;
}

}  // namespace olx::app
