/*
 * Keeps zone groups in two places: membership is a bit in each zone's flags2 word, while a group's
 * name and switches sit in its own record in the model. Changing membership leaves the zone's
 * hidden, off, thermal and locked flags alone; these follow the group only when SwitchZoneGroup
 * flips a switch and pushes the new state to the members. Nothing is drawn here. The returned
 * ZoneGroupSwitch tells the caller what to repaint or select.
 */
#include "panels/zone_groups.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/model3d.h"

namespace {

bool ValidGroup(int g) { return g >= 0 && g < kZoneGroupCount; }

}  // namespace

int SetZoneGroupBit(Model3DClass& model, int zone, int32_t mask, int on) {
  if (!model.IsValidZone(zone)) return 0;
  int32_t& word = model.zones[zone].flags2;
  if (on)
    word |= mask;
  else if (word & mask)
    word &= ~mask;
  // Marks the model changed even when the word already had the wanted value.
  model.modified = 1;
  return 1;
}

int IsZoneInGroup(const Model3DClass& model, int zone, int32_t mask) {
  return model.IsValidZone(zone) && (model.zones[zone].flags2 & mask) ? 1 : 0;
}

std::vector<int> ZoneGroupMembers(const Model3DClass& model, int group) {
  std::vector<int> members;
  if (!ValidGroup(group)) return members;
  for (int z = 0; z < model.GetZoneCount(); ++z)
    if (IsZoneInGroup(model, z, int32_t(1) << group)) members.push_back(z);
  return members;
}

void AssignZonesToGroup(Model3DClass& model, int group, const std::vector<int>& listZones,
                        const std::vector<int>& chosenZones) {
  if (!ValidGroup(group)) return;
  const int32_t mask = int32_t(1) << group;
  // Zones missing from listZones keep their membership, even if they appear in chosenZones. For
  // group 3 the mask is 8, and the other bits of the word stay as they are.
  for (int zone : listZones) {
    const bool chosen = std::find(chosenZones.begin(), chosenZones.end(), zone) != chosenZones.end();
    SetZoneGroupBit(model, zone, mask, chosen ? 1 : 0);
  }
}

int ZoneGroupColumn(int x, int clientWidth) {
  const int x0 = clientWidth - kGroupStripWidth;
  // With a width of 200, x0 is 134: x = 122 gives -12 / 13 = 0, x = 121 gives -1, x = 147 gives 1,
  // and x = 199 gives 65 / 13 = 5, which is past the last icon.
  return (x - x0) / kGroupIconStep;  // C++ division truncates toward zero
}

std::string ZoneGroupHint(int column) {
  static const char* const kHints[5] = {"Select", "Show/Hide", "On/Off", "Thermal", "Lock/Unlock"};
  if (column < 0) return {};
  return column < 5 ? kHints[column] : "Zone groups";
}

int32_t ZoneGroupColumnBit(int column) {
  switch (column) {
    case 1: return kZoneHidden;
    case 2: return kZoneOff;
    case 3: return kZoneThermal;
    case 4: return kZoneLocked;
    default: return 0;
  }
}

int ZoneGroupIcon(int32_t groupFlags, int column) {
  static const int kSet[5] = {23, 5, 4, 3, 6};
  static const int kClear[5] = {23, 1, 0, 7, 2};
  if (column < 0 || column > 4) return -1;
  return (groupFlags & ZoneGroupColumnBit(column)) ? kSet[column] : kClear[column];
}

ZoneGroupSwitch SwitchZoneGroup(Model3DClass& model, int group, int column, bool shadowRedraw) {
  ZoneGroupSwitch out;
  if (!ValidGroup(group)) return out;
  if (column == 0) {
    out.selectOnly = true;
    return out;
  }
  const int32_t bit = ZoneGroupColumnBit(column);
  if (!bit) return out;
  int32_t& flags = model.groups[group].flags;
  // The group's own bit is flipped, not each member's. Members in mixed states thus all take the
  // group's new state instead of swapping theirs.
  flags ^= bit;
  model.modified = 1;
  const int s = (flags & bit) ? 1 : 0;
  out.state = s;

  const int32_t mask = int32_t(1) << group;
  for (int z = 0; z < model.GetZoneCount(); ++z) {
    if (!IsZoneInGroup(model, z, mask)) continue;
    // Must be read before the switch below writes the flag, or the old state is lost.
    const bool differed = (model.IsZoneFlagSet(z, bit) ? 1 : 0) != s;
    switch (column) {
      case 1:
        if (s) {
          // Visibility is asked before hiding but after showing, so a redraw is requested for a
          // zone that is in view on one side of the change. A member that is also off, for
          // example, need not cause one.
          if (model.IsZoneShown(z)) out.redraw = true;
          model.SetZoneFlag(z, kZoneHidden);
          model.DeselectZoneObjects(z);
        } else {
          model.ClearZoneFlag(z, kZoneHidden);
          if (model.IsZoneShown(z)) out.redraw = true;
        }
        if (shadowRedraw) out.redraw = true;
        break;
      case 2:
        if (s) {
          if (model.IsZoneShown(z)) out.redraw = true;
          model.SetZoneFlag(z, kZoneOff);
          model.ClearZoneFlag(z, kZoneCalcDone);
          model.DeselectZoneObjects(z);
        } else {
          model.ClearZoneFlag(z, kZoneOff | kZoneCalcDone);
          if (model.IsZoneShown(z)) out.redraw = true;
        }
        break;
      case 3:
        // Zone 0 takes the else branch even when the group is switched to thermal, so its flag is
        // cleared.
        if (s && z != 0)
          model.SetZoneFlag(z, kZoneThermal);
        else
          model.ClearZoneFlag(z, kZoneThermal);
        break;
      case 4:
        if (model.IsZoneShown(z)) out.redraw = true;
        if (s) {
          model.SetZoneFlag(z, kZoneLocked);
          model.DeselectZoneObjects(z);
        } else {
          model.ClearZoneFlag(z, kZoneLocked);
        }
        break;
    }
    if (differed) out.zonesChanged = true;
  }
  return out;
}

bool RenameZoneGroup(Model3DClass& model, int group, const std::string& name) {
  if (!ValidGroup(group) || name.empty()) return false;
  char* out = model.groups[group].name;
  // Leaves room for the closing NUL: a name of 40 characters keeps its first 31. The rest of the
  // field is zeroed, so the tail of a longer old name is not written to the model file.
  const size_t n = std::min(name.size(), sizeof(model.groups[group].name) - 1);
  for (size_t i = 0; i < n; ++i) out[i] = name[i] == '|' || name[i] == '\0' ? '/' : name[i];
  std::memset(out + n, 0, sizeof(model.groups[group].name) - n);
  model.modified = 1;
  return true;
}
