#pragma once
// What each menu shows when it opens: enabled, checked, visible and caption
// states of the named items, worked out from the model and editing state.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace olx::app {

struct MenuContext {
  bool contextHelp = false;
  int selectedObjects = 0;
  int selectedNodes = 0;
  bool nodeEditing = false;
  int displayMode = 0;
  int attributeIndex = -1;  // shown in display mode 8
  int attributeFlags = 0;   // 1 text, 2 vectors, 4 colours
  std::string attributeNames[3];
  bool noLinking = false;   // option bit 64
  bool capExtrusions = false;     // option bit 1
  bool transformVectors = false;  // option bit 2
  bool cuttingPlaneValid = false;
  bool curvedTemplate = false;  // the selection's object template has flag 16
  // Undo store.
  int undoSteps = 0;
  bool redoPossible = false;
  bool undoRecording = true;
  std::string undoStepName;   // the next undo step's name
  int lastCommand = 0;
  std::string lastCommandName;
  // View.
  int viewKind = 3;
  bool viewHistory = false;
  bool storedViews[5] = {};
  // Editing tool.
  int toolMode = 0;
  bool polarEntry = false;
  int snapFlags = 245;
  int savedSnapFlags = 0;  // above 0 while snapping is switched off
  bool showOrigin = false;
  // Grid, rays, background.
  bool gridShown = false;
  bool gridVolume = false;
  bool raysPresent = false;
  bool backgroundShown = false;
  bool commandEntryEditing = false;
  int elementDetail = 0;  // the model's: 0 none, 1 partial, 2 full, 9 nodes
  // Calculate menu.
  int attributeKind = 0;            // of the objects' attribute values: 10 insolation, 20 lighting, 30 rays
  bool gridLightingResults = false;  // the grid's display flag 0x8000
  bool scriptOutputShown = false;    // the script output window exists
  bool sunView = false;              // the view is taken from the sun
  // The zone all selected objects lie in (-1: none or several).
  int selectionZone = -1;
};

struct ItemState {
  std::optional<bool> enabled;
  std::optional<bool> checked;
  std::optional<bool> visible;
  std::optional<std::string> caption;
};
using MenuStates = std::map<std::string, ItemState>;

// The rules of one menu by its name ("MenuEdit", "MenuView", "MenuViewRecall",
// "MenuSelect", "MenuModify", "MenuDisplay", "MenuSnap", "MenuTools",
// "MenuCalculate").
// Context-help mode keeps every item enabled (the select menu excepted).
MenuStates MenuStateRules(const std::string& menu, const MenuContext& c);

// User tools of the Tools menu from "ToolsList1" to "ToolsList9": the
// program path (the item's hint) and the caption "n. caption" (or the path
// without its extension when the value has no bar).
struct UserTool {
  std::string path;
  std::string caption;
};
std::vector<UserTool> ReadUserTools();
// The same rule on given values (index 0 is "ToolsList1").
std::vector<UserTool> UserToolsFromValues(const std::vector<std::string>& values);

}  // namespace olx::app

namespace olx::app {

// The transform and child-object tool buttons: they repeat the last kind
// when they can, else they pop their menu up.
struct ToolButtonContext {
  int lastTransformKind = -1;  // set by the transform commands
  int lastChildType = -1;      // set by the child-object commands
  int toolMode = 0;
  int selectedObjects = 0;
  bool nodeEditing = false;
  int selectedNodes = 0;
};
struct ToolButtonAction {
  bool popup = true;
  int command = 0;
  int argument = 0;
};
ToolButtonAction TransformButtonAction(const ToolButtonContext& c);
ToolButtonAction ChildButtonAction(const ToolButtonContext& c);

}  // namespace olx::app
