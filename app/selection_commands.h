#pragma once
// The selection and snap commands 4000 to 4062 whose work is the editing
// cursor's: node mode, the measure tool, the coordinate display, selection
// by rule (all, none, invert, children, parent, previous, zone, index,
// material, element type, schedule, orientation), the cutting plane and the
// cursor snaps; tags for the shading, solar and acoustic analyses, the ray
// source, links and groups over the selection editing operations.
#include <functional>
#include <string>

#include "commands/command_dispatcher.h"

class EditCursorClass;
class Model3DClass;

namespace olx::app {

struct SelectionCommandHost {
  Model3DClass* model = nullptr;
  EditCursorClass* cursor = nullptr;
  // A full redraw of the model canvas.
  std::function<void()> redraw;
  // The pick list of zones (kind 0), materials (1) or schedules (2): the
  // chosen index, or -1 when cancelled. Without it the commands say so.
  std::function<int(int kind)> pickList;
  // The text prompt of the index list; false when cancelled.
  std::function<bool(const std::string& title, const std::string& prompt, std::string& text)> inputText;
  // The snap flags changed (the status bar's letters, the stored setting).
  std::function<void(int32_t flags)> snapsChanged;
  // The preferences at a page ("Cursor Snap" is 2); the dialog's result.
  std::function<int(int page)> showPreferences;
  // The coordinate display switched (the Cursor Input labels follow).
  std::function<void(int polar)> coordinatesChanged;
  // The shadow display flags (8192: shaded surfaces show their shadows, so
  // tagging them clears the selection); 0 without it.
  std::function<int32_t()> shadowFlags;
  // The don't-ask bits of the preferences (1: fixing links asks nothing).
  std::function<int32_t()> dontAsk;
  // The ray source object changed (-1 for none).
  std::function<void(int object)> raySourceChanged;
  // Selects the analysis grid's nodes by a rule (-1 none, -2 all, -3
  // invert), for the rules while the grid's node tool is active.
  std::function<void(int rule)> selectGridNodes;
  // The measure tool started (the window presses its button).
  std::function<void(int command, int started)> toolStarted;
  // Whether the selection property grid shows a measurement, and its rows
  // written anew for the selected objects; whether Ctrl is held.
  std::function<bool()> measurementShown;
  std::function<void()> showSelectionProperties;
  std::function<bool()> ctrlHeld;
};

class SelectionCommands;
// Binds the commands 4000 to 4062 that the editing cursor serves.
void BindSelectionCommands(CommandSet& set, SelectionCommands& commands);

class SelectionCommands {
 public:
  explicit SelectionCommands(SelectionCommandHost host) : h_(std::move(host)) {}
  Model3DClass* Model() const { return h_.model; }

  // The selection commands' entry: binds them into the set.

  int ToggleNodeMode();
  int StartMeasure();
  int ToggleCoordinateDisplay();
  // None, all, invert and the other values of 4010: nodes in node mode.
  int SelectByRule(int value);
  int SelectByPick(int kind);
  int SelectByIndex();
  int SelectByType(int argument);
  // Assigns the current object as the cutting plane or clears it; 0 when
  // refused.
  int AssignCuttingPlane();
  int ToggleSnap(int bits);
  int SnapsOffOrOn();
  int SnapSettings();
  int SelectNext();
  // Children (-4), parents (-5) or the previous pick (-11) of the
  // selection; the status says what the first two found.
  int SelectRelated(int rule);
  // The tag commands: mode 0 tag (the modifier held picks add or remove),
  // 16 add, 17 remove, -1 clear; bits 32, 256 or 512, anything else does
  // nothing; only selected objects with a flag of `filter` (0: any) take
  // the tag. One undo step.
  int Tag(int mode, int32_t bits, int32_t filter);
  int SetRaySource();
  int RaySource() const { return raySource_; }
  int Link();
  // 0 (with the guard message) when nothing is selected.
  int Unlink();
  // -1 when the preferences page was cancelled.
  int FixSelectionLinks();
  int Group();
  int Ungroup();
  // A rule of the editing cursor's selection with its value.
  int Update(int mode, int value);

 private:
  void SnapsChanged();
  // False, after the message with the verb, when nothing is selected.
  bool HasSelection(const char* verb);

  SelectionCommandHost h_;
  int raySource_ = -1;
};

}  // namespace olx::app
