/*
 * Turns stored settings into the state the main window starts with, and writes the state back on
 * close. Each bar has a row in one table that names its setting key and says whether its text
 * begins with a visible field; reading and writing both walk that table, so they agree on the
 * format. The store-places value gates the bar places and the zone group height in both
 * directions, while the auto-apply flags are handled regardless of it.
 */
#include "app/window_settings.h"

#include <cstdio>
#include <cstdlib>

#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/window_place.h"

namespace olx::app {

// The row order is the index into the bars arrays of the startup and close settings, and the
// reader treats the last row as the undo list. It is not the tag order of the Toolbars menu:
// modelling is row 5 here but tag 6 there. The index is not checked and must lie from 0 to
// kBarCount - 1.
const BarInfo& GetBarInfo(int index) {
  static const BarInfo kBars[kBarCount] = {
      {"ToolBarTopMenu", &orielux_settings::kMenuBarPlace, false},
      {"ToolBarTopMain", &orielux_settings::kToolBarPlace, false},
      {"PanelZone", &orielux_settings::kZoneBarPlace, false},
      {"PanelSnap", &orielux_settings::kSnapBarPlace, false},
      {"ToolBarTransform", &orielux_settings::kTransformBarPlace, true},
      {"ToolBarModelling", &orielux_settings::kModelBarPlace, true},
      {"ToolBarChildren", &orielux_settings::kChildBarPlace, true},
      {"PanelUndo", &orielux_settings::kUndoListPlace, true},
  };
  return kBars[index];
}

// Returns how many numbers were read, and fields beyond that keep the caller's values. With the
// visible field, "1 0 20 40" sets visible 1, floating 0, left 20 and top 40, leaves width and
// height alone and returns 4.
int ParseBarPlace(const std::string& text, bool withVisible, BarPlace& place) {
  int* fields[6] = {&place.visible, &place.floating, &place.left, &place.top, &place.width, &place.height};
  int first = withVisible ? 0 : 1;
  const char* p = text.c_str();
  int count = 0;
  for (int i = first; i < 6; ++i) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // strtol leaves end at p when no number follows, which covers both the end of the text and a
    // stray word.
    if (end == p) break;
    *fields[i] = static_cast<int>(v);
    p = end;
    ++count;
  }
  return count;
}

std::string FormatBarPlace(const BarPlace& b, bool withVisible) {
  // Six ints of at most 11 characters, five spaces and the terminator need 72 bytes, so the text
  // is not cut.
  char text[96];
  if (withVisible)
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d", b.visible, b.floating, b.left, b.top, b.width, b.height);
  else
    std::snprintf(text, sizeof text, "%d %d %d %d %d", b.floating, b.left, b.top, b.width, b.height);
  return text;
}

std::string DefaultLibraryPath(const std::string& sharedDataFolder) {
  return sharedDataFolder + "/libraries/" + "ORIELUX z520" + ".lib";
}

std::string ResolveMaterialLibrary(const std::string& setting, const std::string& sharedDataFolder) {
  // A setting of fewer than three characters counts as unset.
  if (setting.size() < 3) return DefaultLibraryPath(sharedDataFolder);
  return setting;
}

StartupSettings ReadStartupSettings(bool ctrlHeld, const std::string& installFolder,
                                    const std::string& sharedDataFolder, int zoneItemHeight) {
  StartupSettings s;
  s.storePlaces = static_cast<int>(std::strtol(ReadSetting(orielux_settings::kStorePlaces).c_str(), nullptr, 10));
  s.mainWindow = ReadSetting(orielux_settings::kMainWindow);
  int place[4] = {};
  // The parsed numbers only prove that the text holds a full place; the text itself is what is
  // handed on.
  s.mainWindowStored = HasSetting(orielux_settings::kMainWindow) && ParseWindowPlace(s.mainWindow.c_str(), place) == 4;
  s.maximised = ReadSettingFloat(orielux_settings::kMainWindowMaximised) != 0.0f;
  s.colourScale = ReadSetting(orielux_settings::kColourScale);
  if (!ctrlHeld && s.storePlaces != 0) {
    s.barsRead = true;
    BarPlace previous;
    for (int i = 0; i < kBarCount; ++i) {
      const BarInfo& info = GetBarInfo(i);
      std::string text = ReadSetting(*info.place);
      // Fields the text lacks keep the previous bar's parse; the undo list
      // starts from a visible field of 0.
      BarPlace place = previous;
      if (i == kBarCount - 1) place.visible = 0;
      ParseBarPlace(text, info.withVisible, place);
      s.bars[i] = place;
      // Bars with a visible field apply only if they were shown and the text is longer than five
      // characters: "1 0 5" is too short. The others apply even when their text is empty.
      s.barApplies[i] = info.withVisible ? (text.size() > 5 && place.visible > 0) : true;
      previous = place;
    }
    int height = static_cast<int>(ReadSettingFloat(orielux_settings::kZoneGroupHeight));
    // With an item height of 16 the limit is 248, so 4 to 247 are accepted; other values leave the
    // default.
    if (height > 3 && height < 15.5 * zoneItemHeight) s.zoneGroupHeight = height;
  }
  s.autoApplySelection = static_cast<int>(ReadSettingFloat(orielux_settings::kAutoApplySelection));
  s.autoApplyMaterials = static_cast<int>(ReadSettingFloat(orielux_settings::kAutoApplyMaterials));
  s.materialLibraryPath = ResolveMaterialLibrary(ReadSetting(orielux_settings::kMaterialLibrary), sharedDataFolder);
  s.exportMaterials = ReadSetting(orielux_settings::kExportMaterials, installFolder + "/Materials");
  return s;
}

int WriteCloseSettings(const CloseSettings& s) {
  // The &= still evaluates each write after one has failed, so a single failure lowers the result
  // without skipping the remaining settings.
  int ok = 1;
  ok &= WriteSettingFloat(orielux_settings::kStorePlaces, s.storePlaces ? 1.0f : 0.0f);
  ok &= WriteSettingFloat(orielux_settings::kAutoApplySelection, s.autoApplySelection ? 1.0f : 0.0f);
  ok &= WriteSettingFloat(orielux_settings::kAutoApplyMaterials, s.autoApplyMaterials ? 1.0f : 0.0f);
  ok &= WriteSettingFloat(orielux_settings::kShowCommandEntry, s.commandEntryEditing ? 1.0f : 0.0f);
  if (s.storePlaces) {
    // Bounds are stored only from the normal state, so closing maximised keeps the last normal
    // place for a later restore.
    if (s.windowNormal && !s.mainWindow.empty()) ok &= WriteSetting(orielux_settings::kMainWindow, s.mainWindow);
    ok &= WriteSettingFloat(orielux_settings::kMainWindowMaximised, s.maximised ? 1.0f : 0.0f);
    for (int i = 0; i < kBarCount; ++i) {
      const BarInfo& info = GetBarInfo(i);
      ok &= WriteSetting(*info.place, FormatBarPlace(s.bars[i], info.withVisible));
    }
    ok &= WriteSettingFloat(orielux_settings::kZoneGroupHeight, static_cast<float>(s.zoneGroupHeight));
  }
  return ok;
}

}  // namespace olx::app
