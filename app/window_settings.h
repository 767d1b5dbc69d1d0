#pragma once
// The main window's own settings: whether places are stored, the window and
// tool-bar places, the zone-group list height, the auto-apply boxes, the
// command entry box and the library paths, with their defaults.
#include <string>

#include "common/orielux_settings_keys.h"

namespace olx::app {

// The settings key of the main program.
inline constexpr const char* kProgramSettingsKey = settings_keys::kOrielux;
// The main program's message service.
inline constexpr const char* kServiceName = "ORIELUX_v5";
// The option bit that stores and restores window and bar places.
inline constexpr int kOptionStorePlaces = 4096;

// One tool bar's place. The first four bars store five fields ("floating
// left top width height"), the last four six ("visible" first).
struct BarPlace {
  int visible = 0;
  int floating = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct BarInfo {
  const char* widgetName;
  const SettingKey* place;  // the stored place and its default
  bool withVisible;
};
// The eight bars in stored order.
const BarInfo& GetBarInfo(int index);
constexpr int kBarCount = 8;

// Parses the fields of a stored place into `place`; fields the text does not
// hold keep what `place` had. The count parsed.
int ParseBarPlace(const std::string& text, bool withVisible, BarPlace& place);
std::string FormatBarPlace(const BarPlace& place, bool withVisible);

struct StartupSettings {
  int storePlaces = 1;
  std::string mainWindow = "1 1 800 600";
  // Whether a complete place is stored (else a first start: the window fits
  // the screen) and whether the window was left maximised.
  bool mainWindowStored = false;
  bool maximised = false;
  std::string colourScale;  // used when longer than 4 characters
  bool barsRead = false;
  BarPlace bars[kBarCount];
  bool barApplies[kBarCount] = {};
  int zoneGroupHeight = -1;  // -1: not read
  int autoApplySelection = 1;
  int autoApplyMaterials = 1;
  std::string materialLibraryPath;  // the file to load
  std::string exportMaterials;
};

// Reads the values the window's constructor reads. Holding Ctrl (or places
// not stored) skips the bar places and the zone-group height;
// `zoneItemHeight` bounds the height (more than 3, less than 15.5 items).
StartupSettings ReadStartupSettings(bool ctrlHeld, const std::string& installFolder,
                                    const std::string& sharedDataFolder, int zoneItemHeight);

// The default element library: "<shared data>/libraries/ORIELUX z520.lib".
std::string DefaultLibraryPath(const std::string& sharedDataFolder);
// The library to load: the user's setting when it has 3 or more characters,
// else the default library.
std::string ResolveMaterialLibrary(const std::string& setting, const std::string& sharedDataFolder);

struct CloseSettings {
  int storePlaces = 1;
  int autoApplySelection = 1;
  int autoApplyMaterials = 1;
  int commandEntryEditing = 0;
  bool windowNormal = true;
  bool maximised = false;  // stored beside the place, whatever the state
  std::string mainWindow;  // "%d %d %d %d"
  BarPlace bars[kBarCount];
  int zoneGroupHeight = 84;
};
// Writes what the close sequence writes; places only when stored (and the
// window's place only in its normal state). 0 when a write failed.
int WriteCloseSettings(const CloseSettings& s);

}  // namespace olx::app
