#include "app/window_settings.h"

#include <cstdio>
#include <cstdlib>

#include "common/settings.h"

namespace olx::app {

const BarInfo& GetBarInfo(int index) {
  static const BarInfo kBars[kBarCount] = {
      {"ToolBarTopMenu", "PosMenubar", "0 11 2 425 30", false},
      {"ToolBarTopMain", "PosToolbar", "0 11 36 425 30", false},
      {"PanelZone", "PosZonebar", "0 450 2 340 30", false},
      {"PanelSnap", "PosSnapbar", "0 450 36 340 30", false},
      {"ToolBarTransform", "PosTransformbar", "", true},
      {"ToolBarModelling", "PosModelbar", "", true},
      {"ToolBarChildren", "PosChildbar", "", true},
      {"PanelUndo", "PosUndoList", "", true},
  };
  return kBars[index];
}

int ParseBarPlace(const std::string& text, bool withVisible, BarPlace& place) {
  int* fields[6] = {&place.visible, &place.floating, &place.left, &place.top, &place.width, &place.height};
  int first = withVisible ? 0 : 1;
  const char* p = text.c_str();
  int count = 0;
  for (int i = first; i < 6; ++i) {
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) break;
    *fields[i] = static_cast<int>(v);
    p = end;
    ++count;
  }
  return count;
}

std::string FormatBarPlace(const BarPlace& b, bool withVisible) {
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
  if (setting.size() < 3) return DefaultLibraryPath(sharedDataFolder);
  return setting;
}

StartupSettings ReadStartupSettings(bool ctrlHeld, const std::string& installFolder,
                                    const std::string& sharedDataFolder, int zoneItemHeight) {
  StartupSettings s;
  s.storePlaces = static_cast<int>(std::strtol(ReadSettingText("StorePos", "1").c_str(), nullptr, 10));
  s.mainWindow = ReadSettingText("MainWindow", "1 1 800 600");
  s.colourScale = ReadSettingText("ColourScale", ".");
  if (!ctrlHeld && s.storePlaces != 0) {
    s.barsRead = true;
    BarPlace previous;
    for (int i = 0; i < kBarCount; ++i) {
      const BarInfo& info = GetBarInfo(i);
      std::string text = ReadSettingText(info.valueName, info.defaultText);
      // Fields the text lacks keep the previous bar's parse; the undo list
      // starts from a visible field of 0.
      BarPlace place = previous;
      if (i == kBarCount - 1) place.visible = 0;
      ParseBarPlace(text, info.withVisible, place);
      s.bars[i] = place;
      s.barApplies[i] = info.withVisible ? (text.size() > 5 && place.visible > 0) : true;
      previous = place;
    }
    int height = static_cast<int>(ReadSettingFloat("ZoneGroupHeight", 84.0f));
    if (height > 3 && height < 15.5 * zoneItemHeight) s.zoneGroupHeight = height;
  }
  s.autoApplySelection = static_cast<int>(ReadSettingFloat("AutoApplySelection", 1.0f));
  s.autoApplyMaterials = static_cast<int>(ReadSettingFloat("AutoApplyMaterials", 1.0f));
  s.materialLibraryPath = ResolveMaterialLibrary(ReadSettingText("User_MaterialLibrary", "."), sharedDataFolder);
  s.exportMaterials = ReadSettingText("User_ExportMaterials", installFolder + "/Materials");
  return s;
}

int WriteCloseSettings(const CloseSettings& s) {
  int ok = 1;
  ok &= WriteSettingFloat("StorePos", s.storePlaces ? 1.0f : 0.0f);
  ok &= WriteSettingFloat("AutoApplySelection", s.autoApplySelection ? 1.0f : 0.0f);
  ok &= WriteSettingFloat("AutoApplyMaterials", s.autoApplyMaterials ? 1.0f : 0.0f);
  ok &= WriteSettingFloat("ShowCmdEntry", s.commandEntryEditing ? 1.0f : 0.0f);
  if (s.storePlaces) {
    if (s.windowNormal && !s.mainWindow.empty()) ok &= WriteSettingString("MainWindow", s.mainWindow.c_str());
    for (int i = 0; i < kBarCount; ++i) {
      const BarInfo& info = GetBarInfo(i);
      ok &= WriteSettingString(info.valueName, FormatBarPlace(s.bars[i], info.withVisible).c_str());
    }
    ok &= WriteSettingFloat("ZoneGroupHeight", static_cast<float>(s.zoneGroupHeight));
  }
  return ok;
}

}  // namespace olx::app
