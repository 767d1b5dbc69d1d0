#pragma once
// The fifteen zone groups: a zone belongs to group g when bit g (2^g) of its
// group word is set; a group switches hidden, off, thermal or locked on all
// its zones at once and selects them in the zone manager list. The group
// word is the zone record's second flags word (stored with the zone in the
// model file and the undo steps); the groups' names and last switches are
// the model's 15 group records, stored in the model file beside them
// (panels/zone_group_chunks.h).
#include <cstdint>
#include <string>
#include <vector>

class Model3DClass;

inline constexpr int kZoneGroupCount = 15;

// The icon strip at the right of each row of the group list.
inline constexpr int kGroupStripWidth = 66;
inline constexpr int kGroupIconStep = 13;
inline constexpr int kGroupRowHeight = 16;

// Sets (on) or clears the mask bits of the zone's group word; 1 and the
// model marked changed, 0 for an invalid zone.
int SetZoneGroupBit(Model3DClass& model, int zone, int32_t mask, int on);
// 1 when the zone is valid and a bit of the mask is set in its group word.
int IsZoneInGroup(const Model3DClass& model, int zone, int32_t mask);
// The zones of group g, in index order.
std::vector<int> ZoneGroupMembers(const Model3DClass& model, int group);

// Puts exactly the chosen zones of the list into group g: every zone of
// the list (`listZones`, in list order) joins when its item is chosen and
// leaves otherwise.
void AssignZonesToGroup(Model3DClass& model, int group, const std::vector<int>& listZones,
                        const std::vector<int>& chosenZones);

// The icon column under x for a list of the given client width: (x - x0)
// / 13 truncated toward zero, x0 = width - 66 (so the 12 pixels left of
// the strip count as column 0); negative further left.
int ZoneGroupColumn(int x, int clientWidth);
// The hint of a column: "Select", "Show/Hide", "On/Off", "Thermal",
// "Lock/Unlock", "Zone groups" beyond; empty for a negative column.
std::string ZoneGroupHint(int column);
// The zone flag a column switches (128, 16, 64, 32), 0 for the others.
int32_t ZoneGroupColumnBit(int column);
// The image of column k (0-4) for a group's flags word.
int ZoneGroupIcon(int32_t groupFlags, int column);

// What a click on a group's icon strip did.
struct ZoneGroupSwitch {
  int state = -1;           // the group bit's new state (columns 1-4), else -1
  bool selectOnly = false;  // column 0: select the members in the list
  bool redraw = false;      // model view and sun-path window are due
  bool zonesChanged = false;  // a member's flag changed: the zone list repaints
};
// Toggles the group's bit of column 1-4 (a change of the model) and applies
// the new state to every member zone (hidden and off deselect the zone's objects; off also clears
// the zone calculation; zone 0 never becomes thermal). `shadowRedraw`: the
// model view shows shadows with option bit 256, so hiding always redraws.
ZoneGroupSwitch SwitchZoneGroup(Model3DClass& model, int group, int column, bool shadowRedraw);

// Renames group g (at most 31 characters; '|' becomes '/') and marks the
// model changed: false for an invalid group or an empty name.
bool RenameZoneGroup(Model3DClass& model, int group, const std::string& name);
