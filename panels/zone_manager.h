#pragma once
// The zone manager's rules, apart from its list widget: the rows it shows
// (name, colour, four state icons), the column under the mouse, the icon
// toggles applied over every selected zone, the numbered actions, the
// reordering by drag (a run of moves is one undo step) and the deletion of
// zones with its two questions.
#include <cstdint>
#include <string>
#include <vector>

class Model3DClass;

// One row of the list.
struct ZoneListItem {
  std::string name;
  int zone = 0;
  int32_t colour = 0;  // the display colour (grey when locked)
  bool hidden = false, off = false, thermal = false, locked = false, current = false;
};

// The icon column is 66 pixels: the swatch and four 13-pixel icons.
inline constexpr int kZoneIconColumnWidth = 66;
inline constexpr int kZoneIconStep = 13;

// The rows of every zone in table order (the vector is reused).
void FillZoneList(const Model3DClass& model, std::vector<ZoneListItem>& rows);
// The icon under x: 0 colour, 1 hidden, 2 off, 3 thermal, 4 locked, -1
// inside the name column, 5 and more past the icons.
int ZoneIconColumn(int x, int nameColumnWidth);
// The hint of an icon column ("Model zones" past the icons, empty inside
// the names).
const char* ZoneIconHint(int column);

// Zone manager action codes (menu Tags and tool buttons).
enum ZoneAction : int {
  kZoneMakeCurrent = 1, kZoneMoveObjectsTo = 2, kZoneShowAll = 3, kZoneIsolate = 4, kZoneHide = 5,
  kZoneShow = 6, kZoneLock = 7, kZoneUnlock = 8, kZoneTurnOff = 9, kZoneTurnOn = 10,
  kZoneMakeNonThermal = 11, kZoneMakeThermal = 12, kZoneSelectNone = 13, kZoneSelectAll = 14,
  kZoneSetColour = 15, kZoneRename = 16, kZoneDelete = 17, kZoneCreate = 18, kZoneSelectObjects = 19,
};

struct ZoneChange {
  bool redrawView = false;
  bool redrawSunPath = false;
  bool repaintList = false;
  std::vector<int> repaint;  // zones whose row changed
};

// An icon click on `clicked` (column 0-4) applied to every selected zone by
// the clicked zone's old state; column 0 gives every selected zone
// `colour`. hiddenCast: hidden zones cast shadows on a shadow view.
ZoneChange ToggleZoneIcon(Model3DClass& model, const std::vector<int>& selected, int clicked, int column,
                          int32_t colour, bool hiddenCast = false);
// Actions 3 to 12 over the list (selected: the zones chosen in it).
ZoneChange ApplyZoneFlags(Model3DClass& model, int action, const std::vector<int>& selected);
// A double click: isolates the zone when at most one is shown, shows it
// when hidden, and makes it current. False for an invalid zone.
bool ActivateZone(Model3DClass& model, int zone, ZoneChange& change);
// Action 19: the objects on the selected zones become the selection (the
// objects are marked selected and counted; the caller commits and redraws).
int SelectObjectsOnZones(Model3DClass& model, const std::vector<int>& selected);
// Steps the zone shown by the Selection page (direction <= 0 previous),
// wrapping round. Alt shows every hidden zone first; Shift switches the
// new zone on and shows it; Ctrl isolates it and makes it current. The
// zone now shown, -1 when there is none.
int StepZone(Model3DClass& model, int direction, bool ctrl, bool shift, bool alt, ZoneChange& change);
// A dragged zone dropped on `target` (the zone count: after the last). One
// 515 undo step for a run of moves (none when the last step is one).
// 1 moved, 0 nothing.
int MoveZoneInList(Model3DClass& model, int zone, int target, int lastUndoKind);
// Action 17 with its questions (through the model's message routine) and
// status; the number of zones deleted, 0 when cancelled or nothing to do.
int DeleteZones(Model3DClass& model, const std::vector<int>& selected);
