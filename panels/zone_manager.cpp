/*
 * Carries out the zone list's actions on the model: filling the rows, toggling icons, running the
 * menu's flag actions, activating, stepping, moving and deleting zones. The functions edit the
 * zone records directly and draw nothing; several report through a ZoneChange which views and rows
 * are due for repainting. Where an action hides, locks or turns off zones by icon or menu, it also
 * deselects their objects, so that the selection does not keep objects the user can no longer
 * edit. Zone 0, the outside, gets special treatment in icon toggling, moving and deleting.
 */
#include "panels/zone_manager.h"

#include <algorithm>

#include "common/numeric_edit.h"
#include "common/undo_step_codes.h"
#include "model/model3d.h"

namespace {

bool Contains(const std::vector<int>& zones, int zone) {
  return std::find(zones.begin(), zones.end(), zone) != zones.end();
}

}  // namespace

void FillZoneList(const Model3DClass& model, std::vector<ZoneListItem>& rows) {
  const int count = model.GetZoneCount();
  rows.resize(size_t(std::max(count, 0)));
  for (int z = 0; z < count; ++z) {
    const ZoneData& d = model.zones[z];
    ZoneListItem& r = rows[size_t(z)];
    // The length is bounded by the field, so a name that fills it without a closing NUL is still
    // read correctly.
    r.name.assign(d.name, strnlen(d.name, sizeof d.name));
    r.zone = z;
    r.colour = model.GetZoneColour(z, 1);
    r.hidden = d.flags & kZoneHidden;
    r.off = d.flags & kZoneOff;
    r.thermal = d.flags & kZoneThermal;
    r.locked = d.flags & kZoneLocked;
    r.current = z == model.currentZone;
  }
}

int ZoneIconColumn(int x, int nameColumnWidth) {
  // Tested before dividing, because truncation toward zero would turn a small negative offset into
  // column 0. The result has no upper limit here; ToggleZoneIcon turns down columns above 4.
  if (x < nameColumnWidth) return -1;
  return (x - nameColumnWidth) / kZoneIconStep;
}

const char* ZoneIconHint(int column) {
  switch (column) {
    case 0: return "Colour";
    case 1: return "Show/Hide";
    case 2: return "On/Off";
    case 3: return "Thermal";
    case 4: return "Lock/Unlock";
    default: return column < 0 ? "" : "Model zones";
  }
}

ZoneChange ToggleZoneIcon(Model3DClass& model, const std::vector<int>& selected, int clicked, int column,
                          int32_t colour, bool hiddenCast) {
  ZoneChange c;
  const ZoneData* z = model.GetZone(clicked);
  if (!z || column < 0 || column > 4) return c;
  static const int32_t kBits[5] = {0, kZoneHidden, kZoneOff, kZoneThermal, kZoneLocked};
  const int32_t bit = kBits[column];
  // The clicked zone alone decides the new state, and the whole selection follows it. If it is
  // visible while two other selected zones are hidden, a click on Show/Hide hides all three.
  const bool on = column > 0 && !(z->flags & bit);
  std::vector<int> zones = selected;
  // A click on a row outside the selection acts on that row as well as on the selected ones.
  if (!Contains(zones, clicked)) zones.push_back(clicked);
  for (int zone : zones) {
    ZoneData* d = model.GetZone(zone);
    if (!d) continue;
    const int32_t before = d->flags;
    const bool shownBefore = model.IsZoneShown(zone);
    switch (column) {
      case 0:
        d->color = colour;
        if (shownBefore) c.redrawView = true;
        c.repaint.push_back(zone);
        // Skips the flag comparison after the switch, which cannot notice a new colour; that is
        // why the row is queued here.
        continue;
      case 1:
        if (on) {
          if (shownBefore) c.redrawView = c.redrawSunPath = true;
          d->flags |= kZoneHidden;
          model.DeselectZoneObjects(zone);
        } else {
          d->flags &= ~kZoneHidden;
          if (model.IsZoneShown(zone)) c.redrawView = c.redrawSunPath = true;
        }
        // With hiddenCast set in display mode 1, a zone can matter to the picture while hidden, so
        // the redraw does not depend on IsZoneShown.
        if (hiddenCast && model.displayMode == 1) c.redrawView = c.redrawSunPath = true;
        break;
      case 2:
        if (on) {
          if (shownBefore) c.redrawView = c.redrawSunPath = true;
          // Turning a zone off or on drops kZoneCalcDone in both directions.
          d->flags = (d->flags | kZoneOff) & ~kZoneCalcDone;
          model.DeselectZoneObjects(zone);
        } else {
          d->flags &= ~(kZoneOff | kZoneCalcDone);
          if (model.IsZoneShown(zone)) c.redrawView = c.redrawSunPath = true;
        }
        break;
      case 3:
        // An icon never makes the outside thermal.
        if (on && zone != 0) d->flags |= kZoneThermal;
        else d->flags &= ~kZoneThermal;
        // Only the thermal bit can differ at this point, so the calculation mark is kept when the
        // click changed nothing, as for the outside zone when it is already non-thermal.
        if (d->flags != before) d->flags &= ~kZoneCalcDone;
        break;
      case 4:
        if (shownBefore) c.redrawView = c.redrawSunPath = true;
        if (on) {
          d->flags |= kZoneLocked;
          model.DeselectZoneObjects(zone);
        } else {
          d->flags &= ~kZoneLocked;
        }
        break;
    }
    if (d->flags != before) {
      c.repaint.push_back(zone);
      model.modified = 1;
    }
  }
  return c;
}

ZoneChange ApplyZoneFlags(Model3DClass& model, int action, const std::vector<int>& selected) {
  ZoneChange c;
  // Bit 1 means that the visible picture changes, bit 2 that just the list does. Hiding a visible
  // zone gives 1 and redraws the view and sun path; a thermal action gives 2 and repaints the list
  // alone.
  int result = 0;
  for (int zone = 0; zone < model.GetZoneCount(); ++zone) {
    ZoneData& d = model.zones[zone];
    const bool chosen = Contains(selected, zone);
    const bool hidden = d.flags & kZoneHidden, off = d.flags & kZoneOff;
    const int32_t before = d.flags;
    switch (action) {
      case kZoneShowAll:
        // A hidden zone that is also off stays out of view when its hidden flag goes, so it asks
        // for no redraw. The other cases below use the same kind of test, on the state from before
        // the change.
        if (hidden && !off) result |= 1;
        d.flags &= ~kZoneHidden;
        break;
      case kZoneIsolate:
        if (chosen) {
          d.flags &= ~kZoneHidden;
        } else {
          // Isolate is handled outside the chosen-only branch because it must also reach the zones
          // that were not chosen. With an empty selection it hides every zone.
          d.flags |= kZoneHidden;
          model.DeselectZoneObjects(zone);
        }
        result |= 1;
        break;
      default:
        if (!chosen) break;
        switch (action) {
          case kZoneHide:
            if (!hidden && !off) result |= 1;
            d.flags |= kZoneHidden;
            model.DeselectZoneObjects(zone);
            break;
          case kZoneShow:
            if (hidden && !off) result |= 1;
            d.flags &= ~kZoneHidden;
            break;
          case kZoneLock:
            if (!hidden && !off) result |= 1;
            d.flags |= kZoneLocked;
            model.DeselectZoneObjects(zone);
            break;
          case kZoneUnlock:
            if (!hidden && !off) result |= 1;
            d.flags &= ~kZoneLocked;
            break;
          case kZoneTurnOff:
            if (!hidden && !off) result |= 1;
            d.flags |= kZoneOff;
            model.DeselectZoneObjects(zone);
            break;
          case kZoneTurnOn:
            if (!hidden && off) result |= 1;
            d.flags &= ~kZoneOff;
            break;
          case kZoneMakeNonThermal:
            if (d.flags & kZoneThermal) d.flags &= ~kZoneCalcDone;
            d.flags &= ~kZoneThermal;
            result |= 2;
            break;
          case kZoneMakeThermal:
            // Tested before the flag is set, so a zone that is already thermal keeps its
            // calculation mark. Unlike the icon, this action makes no exception for zone 0.
            if (!(d.flags & kZoneThermal)) d.flags &= ~kZoneCalcDone;
            d.flags |= kZoneThermal;
            result |= 2;
            break;
          default: break;
        }
        break;
    }
    if (d.flags != before) {
      c.repaint.push_back(zone);
      model.modified = 1;
    }
  }
  c.redrawView = result & 1;
  c.redrawSunPath = result & 1;
  c.repaintList = result != 0;
  return c;
}

bool ActivateZone(Model3DClass& model, int zone, ZoneChange& change) {
  if (!model.IsValidZone(zone)) return false;
  // With at most one zone in view, activating another replaces it: if only zone 2 is shown,
  // activating 4 shows 4 and hides the rest. With two or more in view, zone 4 just joins them and
  // nothing is hidden.
  int shown = 0;
  for (int z = 0; z < model.GetZoneCount(); ++z) shown += model.IsZoneShown(z);
  ZoneData& d = model.zones[zone];
  if (shown <= 1) {
    d.flags &= ~(kZoneHidden | kZoneOff);
    for (int z = 0; z < model.GetZoneCount(); ++z) {
      if (z == zone) continue;
      model.zones[z].flags |= kZoneHidden;
      model.DeselectZoneObjects(z);
    }
    change.redrawView = true;
  } else if (!model.IsZoneShown(zone)) {
    d.flags &= ~(kZoneHidden | kZoneOff);
    change.redrawView = true;
  }
  // Queued before currentZone is overwritten, because the old row must lose its current mark just
  // as the new one gains it.
  change.repaint.push_back(model.currentZone);
  model.currentZone = zone;
  change.repaint.push_back(zone);
  change.repaintList = true;
  return true;
}

int SelectObjectsOnZones(Model3DClass& model, const std::vector<int>& selected) {
  int count = 0;
  for (int i = 0; i < model.GetObjectCount(); ++i) {
    ObjectData& o = model.objects[i];
    // Objects on locked or otherwise non-editable zones are left unselected even if their zone was
    // chosen. Every object's state is rewritten, so an earlier selection does not survive, and
    // selectedCount matches the new states.
    const bool on = Contains(selected, o.zone) && model.IsZoneEditable(o.zone);
    o.state = on ? kSelected : kNotSelected;
    count += on;
  }
  model.selectedCount = count;
  return count;
}

int StepZone(Model3DClass& model, int direction, bool ctrl, bool shift, bool alt, ZoneChange& change) {
  const int count = model.GetZoneCount();
  if (count <= 0) return -1;
  const int from = model.IsValidZone(model.displayedZone) ? model.displayedZone : model.currentZone;
  // Wraps at both ends: with five zones, a step up from 4 gives 5 and then 0, and a step down from
  // 0 gives -1 and then 4.
  int z = from + (direction > 0 ? 1 : -1);
  if (z >= count) z = 0;
  if (z < 0) z = count - 1;
  if (ctrl) {
    const int current = model.currentZone;
    // The target is made current before IsolateZone runs, and the old value is put back if that
    // fails, so a refused step changes neither the current nor the displayed zone. Ctrl takes
    // precedence over Alt, and Alt over Shift.
    model.currentZone = z;
    if (!model.IsolateZone(z)) {
      model.currentZone = current;
      return -1;
    }
    model.displayedZone = z;
    change.redrawView = change.repaintList = true;
    return z;
  }
  if (alt) {
    for (int i = 0; i < count; ++i) {
      if (model.zones[i].flags & kZoneHidden) change.redrawView = true;
      // Alt unhides all zones but leaves those turned off as they are; Shift clears both flags, on
      // the target zone alone.
      model.zones[i].flags &= ~kZoneHidden;
    }
  } else if (shift) {
    ZoneData& d = model.zones[z];
    if (d.flags & (kZoneHidden | kZoneOff)) change.redrawView = true;
    d.flags &= ~(kZoneHidden | kZoneOff);
  }
  if (change.redrawView) change.repaintList = true;
  model.displayedZone = z;
  return z;
}

int MoveZoneInList(Model3DClass& model, int zone, int target, int lastUndoKind) {
  // Keeps zone 0 in first place: it cannot be moved, and nothing can be moved to its position. A
  // target equal to the zone count, one past the last index, is accepted.
  if (!model.IsValidZone(zone) || zone == 0 || target == zone || target <= 0 || target > model.GetZoneCount())
    return 0;
  // The undo step must be taken before the order changes. It is skipped when the last step is of
  // the same kind, so a run of moves is undone at once.
  if (lastUndoKind != kUndoModelChanges) model.StoreUndo(kUndoModelChanges, 0);
  if (!model.MoveZone(zone, target)) return 0;
  model.modified = 1;
  return 1;
}

int DeleteZones(Model3DClass& model, const std::vector<int>& selected) {
  model.ShowStatus("Counting Objects", "Please wait...");
  int zones = 0, objects = 0;
  std::vector<int> doomed;
  for (int zone : selected) {
    if (!model.IsValidZone(zone)) continue;
    if (zone == 0) {
      // Cancel abandons the whole deletion; any other answer just leaves the outside zone out and
      // goes on with the rest.
      const int answer = model.ShowMessage("ERROR: You cannot delete the Outside zone.\n\nContinue anyway ?",
                                           MessageSink::kButtonsOkCancel, MessageSink::kIconWarning,
                                           MessageSink::kResultCancel);
      if (answer == MessageSink::kResultCancel) {
        model.ShowStatus(nullptr, nullptr);
        return 0;
      }
      continue;
    }
    objects += model.CountObjects(0, 0, zone);
    ++zones;
    doomed.push_back(zone);
  }
  if (zones == 0) {
    model.ShowStatus(nullptr, nullptr);
    return 0;
  }
  const std::string question =
      FormatInCLocale("Deleting %d zone(s) and %d objects(s).\n\nContinue ?", zones, objects);
  if (model.ShowMessage(question, MessageSink::kButtonsOkCancel, MessageSink::kIconQuestion,
                        MessageSink::kResultCancel) == MessageSink::kResultCancel) {
    model.ShowStatus(nullptr, nullptr);
    return 0;
  }
  // Taken after the last question, so a cancelled deletion adds no undo step, and before the zones
  // are marked or removed.
  model.StoreUndo(kUndoDeleteModel, 0);
  for (int zone : doomed) model.zones[zone].flags |= kZoneMarkedForDeletion;
  model.ShowStatus("Deleting Zones", "Please wait...");
  int deleted = 0;
  const int count = model.GetZoneCount();
  // Runs downwards so that removing a zone does not disturb the indices still to be visited: when
  // deleting 2 and 4, zone 4 goes first and 2 still names the same zone. Stopping at 1 spares the
  // outside zone.
  for (int zone = count - 1; zone >= 1; --zone) {
    model.SetProgress(float(count - zone) / float(count));
    if (model.IsValidZone(zone) && (model.zones[zone].flags & kZoneMarkedForDeletion)) {
      model.DeleteZone(zone, 0);
      ++deleted;
    }
  }
  for (int zone = 0; zone < model.GetZoneCount(); ++zone) model.zones[zone].flags &= ~kZoneMarkedForDeletion;
  // Indices may now lie past the shortened table. The current zone is repaired first because the
  // displayed zone falls back on it.
  if (!model.IsValidZone(model.currentZone)) model.currentZone = 0;
  if (!model.IsValidZone(model.displayedZone)) model.displayedZone = model.currentZone;
  model.SetProgress(-1.0f);
  model.ShowStatus("Done.", nullptr);
  model.modified = 1;
  return deleted;
}
