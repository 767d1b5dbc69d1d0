/*
 * Merges the selected zones into one common record with a differs flag per field, turns that into
 * form contents, and writes the marked fields back to the selected zones. Select builds the record
 * that Fill, the state and schedule setters and WriteBack share, so it has to run again after the
 * selection or the zones change. Edits go straight into the model, and the undo steps stored on
 * the way are counted so that Revert can take back exactly those. Deletion has two stages: indexes
 * are marked first and removed together later, and a move renumbers the marks in between.
 */
#include "thermal/zone_management.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/numeric_edit.h"
#include "common/undo_step_codes.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/undo_store.h"

namespace olx::thermal {

namespace {

// Indexed by state part, so the order must follow the part enumerators. The colour entry is 0
// because colour is a value of its own, not a flag bit.
constexpr int32_t kStateFlags[kStatePartCount] = {0, kZoneHidden, kZoneOff, kZoneThermal, kZoneLocked};

// -1 means the field is not kept in the values array. WriteBack indexes with the result untested,
// so a number field that is neither people nor an hour needs a case here.
int ValueIndex(int field) {
  switch (field) {
    case kFieldSensible: return kValueSensible;
    case kFieldLatent: return kValueLatent;
    case kFieldInfiltration: return kValueInfiltration;
    case kFieldVentilation: return kValueVentilation;
    case kFieldEfficiency: return kValueEfficiency;
    case kFieldUpperBand: return kValueUpperBand;
    case kFieldLowerBand: return kValueLowerBand;
    default: return -1;
  }
}

// Returns a pointer into the record so that one mapping serves reading, comparing and writing;
// null tells the caller to look in another kind of storage.
int8_t* HourField(ZoneData& z, int field) {
  switch (field) {
    case kFieldWeekdayOn: return &z.systemWeekdayStart;
    case kFieldWeekdayOff: return &z.systemWeekdayStop;
    case kFieldWeekendOn: return &z.systemWeekendStart;
    case kFieldWeekendOff: return &z.systemWeekendStop;
    default: return nullptr;
  }
}

// Combo and schedule code dereferences the result without a test, so each such field must have a
// case here.
int32_t* IntField(ZoneData& z, int field) {
  switch (field) {
    case kFieldVolume: return &z.volumePrecision;
    case kFieldAxis: return &z.volumeAxis;
    case kFieldActivity: return &z.occupantActivity;
    case kFieldHvac: return &z.systemType;
    case kFieldOccupancySchedule: return &z.occupantSchedule;
    case kFieldGainSchedule: return &z.sensibleSchedule;
    case kFieldVentilationSchedule: return &z.ventilationSchedule;
    case kFieldShadowColor: return &z.shadowColor;
    case kFieldReflectColor: return &z.reflectColor;
    default: return nullptr;
  }
}

// The field's number as shown (efficiency in percent).
float ShownNumber(const ZoneData& z, int field) {
  // The lookup helpers hand out mutable pointers; the cast only lets them be reused, and nothing
  // is written through it.
  ZoneData& m = const_cast<ZoneData&>(z);
  if (field == kFieldPeople) return float(z.occupants);
  if (int8_t* h = HourField(m, field)) return float(*h);
  const int v = ValueIndex(field);
  if (v < 0) return 0.0f;
  // Efficiency is stored as a fraction: 0.75 is shown as 75.0, and WriteBack multiplies by 0.01 to
  // reverse it.
  return field == kFieldEfficiency ? z.values[v] * 100.0f : z.values[v];
}

bool SameField(const ZoneData& a, const ZoneData& b, int field) {
  ZoneData& ma = const_cast<ZoneData&>(a);
  ZoneData& mb = const_cast<ZoneData&>(b);
  // The bound covers a name that fills the whole array without a terminator.
  if (field == kFieldName) return std::strncmp(a.name, b.name, sizeof(a.name)) == 0;
  if (field == kFieldHighlight) return (a.flags & kZoneHighlighted) == (b.flags & kZoneHighlighted);
  if (field == kFieldPeople) return a.occupants == b.occupants;
  if (int8_t* h = HourField(ma, field)) return *h == *HourField(mb, field);
  if (int32_t* i = IntField(ma, field)) return *i == *IntField(mb, field);
  const int v = ValueIndex(field);
  // A field with no storage here counts as equal. Values of 1.01 and 1.04 count as different
  // although "%0.1f" shows 1.0 for both.
  return v < 0 || a.values[v] == b.values[v];  // exact, as stored
}

}  // namespace

// Relies on the enumerators from sensible gain to weekend off being contiguous; a field inserted
// between them becomes a number field.
bool IsNumberField(int field) {
  return field == kFieldPeople || (field >= kFieldSensible && field <= kFieldWeekendOff);
}

// The text is rounded, but only marked fields are written back, so an untouched value keeps its
// full stored precision.
const char* NumberFormat(int field) {
  switch (field) {
    case kFieldPeople:
    case kFieldWeekdayOn:
    case kFieldWeekdayOff:
    case kFieldWeekendOn:
    case kFieldWeekendOff: return "%0.0f";
    case kFieldInfiltration:
    case kFieldVentilation: return "%0.2f";
    default: return "%0.1f";
  }
}

bool IsComboField(int field) {
  return field == kFieldVolume || field == kFieldAxis || field == kFieldActivity || field == kFieldHvac;
}

// Distance from stored value to list item. Item 0 is the blank entry, so a stored 0 is item 1;
// volume also has a stored -1, "[No Volume]", at item 1, which puts its 0 at item 2.
int ComboOffset(int field) { return field == kFieldVolume ? 2 : 1; }

// The position of a text encodes the stored value, so reordering or inserting entries changes what
// existing zones show and what gets written.
const std::vector<const char*>& ComboItems(int field) {
  static const std::vector<const char*> volume = {"", "[No Volume]", "Low precision", "Medium precision",
                                                  "High precision"};
  static const std::vector<const char*> axis = {"", "Z-Axis", "X-Axis", "Y-Axis"};
  static const std::vector<const char*> activity = {"", "Sedentary", "Walking", "Exercising", "Strenuous"};
  static const std::vector<const char*> hvac = {"",           "None",           "Natural Ventilation",
                                                "Mixed-Mode System", "Full Air Conditioning", "Heating Only",
                                                "Cooling Only"};
  static const std::vector<const char*> none;
  switch (field) {
    case kFieldVolume: return volume;
    case kFieldAxis: return axis;
    case kFieldActivity: return activity;
    case kFieldHvac: return hvac;
    default: return none;
  }
}

// Takes the combo item, not the stored value: items 0 to 2 (blank, none, natural ventilation) give
// the comfort title, and mixed mode onwards the thermostat one.
const char* ComfortTitle(int hvacItem) { return hvacItem < 3 ? "Comfort Band" : "Thermostat Range"; }

ZoneManagement::ZoneManagement(Model3DClass& model, UndoClass* undo, const ScheduleClass* schedules)
    : model_(model), undo_(undo), schedules_(schedules) {}

// Begins a new showing. Clearing the step count means a later Revert cannot reach steps stored
// before this call.
void ZoneManagement::Start() {
  marked_.clear();
  selected_.clear();
  storedSteps_ = 0;
  zonesStored_ = false;
  lastWasMove_ = false;
}

// Two special start values ask for a group: -9031 the shown thermal zones, -7000 the valid zones
// of the list selection. The start is then replaced by the lowest index found, or left as it was
// when none is found. Any other value gives at most one zone.
std::vector<int> ZoneManagement::StartSelection(int& start, const std::vector<int>& listSelection) const {
  std::vector<int> zones;
  if (start == -9031 || start == -7000) {
    if (start == -9031) {
      for (int z = 0; z < model_.GetZoneCount(); ++z)
        if (model_.IsZoneShown(z) && model_.IsZoneFlagSet(z, kZoneThermal)) zones.push_back(z);
    } else {
      for (int z : listSelection)
        if (model_.IsValidZone(z) && std::find(zones.begin(), zones.end(), z) == zones.end()) zones.push_back(z);
      std::sort(zones.begin(), zones.end());
    }
    if (!zones.empty()) start = zones.front();
    return zones;
  }
  // Falls back from the given start to the current zone and then to 0; the next test still
  // matters, as zone 0 may not be valid either.
  if (start < 0 || !model_.IsValidZone(start)) start = model_.IsValidZone(model_.currentZone) ? model_.currentZone : 0;
  if (model_.IsValidZone(start)) zones.push_back(start);
  return zones;
}

bool ZoneManagement::IsSelected(int zone) const {
  return std::find(selected_.begin(), selected_.end(), zone) != selected_.end();
}

void ZoneManagement::Select(const std::vector<int>& chosen) {
  const std::vector<int> zones = chosen;  // may be Selected() itself
  selected_.clear();
  for (int z : zones)
    if (model_.IsValidZone(z) && !IsSelected(z)) selected_.push_back(z);
  // Sorting makes the lowest index the zone whose values fill the common record.
  std::sort(selected_.begin(), selected_.end());
  differs_.fill(false);
  stateDiffers_.fill(false);
  // With nothing selected, the default record and zero sums remain and no field differs.
  common_ = ZoneData{};
  surfaceArea_ = floorArea_ = volume_ = 0.0f;
  bool first = true;
  for (int z : selected_) {
    const ZoneData& zone = *model_.GetZone(z);
    surfaceArea_ += zone.values[kValueSurfaceArea];
    floorArea_ += zone.values[kValueFloorArea];
    // The selection's volume is the sum like its areas.
    volume_ += zone.values[kValueVolume];
    if (first) {
      common_ = zone;
      first = false;
      continue;
    }
    // Comparing with the first zone alone is enough, since any mismatch in the group shows up
    // against it. State is left out here because its parts are compared one by one below.
    for (int f = 0; f < kFieldState; ++f)
      if (!SameField(common_, zone, f)) differs_[f] = true;
    if (zone.color != common_.color) stateDiffers_[kStateColour] = true;
    for (int p = kStateHidden; p < kStatePartCount; ++p)
      if ((zone.flags & kStateFlags[p]) != (common_.flags & kStateFlags[p])) stateDiffers_[p] = true;
  }
}

// Only for the schedule fields. A null library or an index it does not know, such as -1, reads as
// no schedule.
std::string ZoneManagement::ScheduleText(int field) const {
  if (differs_[field]) return "<<Varies>>";
  const int index = *IntField(const_cast<ZoneData&>(common_), field);
  if (schedules_ && schedules_->IsValidIndex(index)) return schedules_->GetName(index);
  return "[No Schedule]";
}

ZoneForm ZoneManagement::Fill() const {
  ZoneForm form;
  // A blank name stands for differing names; WriteBack skips empty names, so the blank never
  // overwrites them.
  form.text[kFieldName] = differs_[kFieldName] ? std::string() : std::string(common_.name, strnlen(common_.name, sizeof(common_.name)));
  for (int f = 0; f < kFieldCount; ++f) {
    if (IsNumberField(f)) {
      form.text[f] = differs_[f] ? std::string() : FormatValue(NumberFormat(f), ShownNumber(common_, f));
    } else if (IsComboField(f)) {
      const int item = *IntField(const_cast<ZoneData&>(common_), f) + ComboOffset(f);
      const int count = int(ComboItems(f).size());
      // A stored value outside the list also selects the blank item: a volume precision of -3
      // gives -3 + 2 = -1, hence 0.
      form.item[f] = differs_[f] || item < 1 || item >= count ? 0 : item;
    } else if (f == kFieldOccupancySchedule || f == kFieldGainSchedule || f == kFieldVentilationSchedule) {
      form.text[f] = ScheduleText(f);
    }
  }
  form.check = differs_[kFieldHighlight] ? kGrey : (common_.flags & kZoneHighlighted) ? kChecked : kUnchecked;
  // When the colours differ these are the first zone's; the varies flags tell the caller not to
  // take them as common.
  form.shadowColor = common_.shadowColor;
  form.reflectColor = common_.reflectColor;
  form.shadowVaries = differs_[kFieldShadowColor];
  form.reflectVaries = differs_[kFieldReflectColor];
  return form;
}

// Areas and volume are the sums from the last Select, while the status flags are read from the
// model now.
std::vector<std::string> ZoneManagement::MemoLines() const {
  std::vector<std::string> lines;
  if (selected_.size() < 2)
    lines.push_back("Zone: " + (selected_.empty() ? std::string() : std::string(model_.GetZoneName(selected_[0], 0))));
  else
    lines.push_back("Zones: " + std::to_string(selected_.size()));
  lines.push_back("Total Area: " + FormatInCLocale("%0.2f", double(surfaceArea_)) + " m\u00b2");
  lines.push_back("Floor Area: " + FormatInCLocale("%0.2f", double(floorArea_)) + " m\u00b2");
  lines.push_back("Volume: " + FormatInCLocale("%0.2f", double(volume_)) + " m\u00b3");
  if (selected_.size() == 1) {
    const int32_t flags = model_.GetZone(selected_[0])->flags;
    if (!(flags & kZoneVolumeDone))
      lines.push_back("Status: No Volume");
    else if (!(flags & kZoneCalcDone))
      lines.push_back("Status: No Adjacencies");
    else
      lines.push_back("Status: OK");
  }
  return lines;
}

// Flips the common bit and ends the difference, so the next write-back gives the selected zones
// one state. If the first zone is hidden and the second is not, the toggle makes both visible. The
// zones are untouched until then.
void ZoneManagement::ToggleState(int part) {
  if (part <= kStateColour || part >= kStatePartCount) return;
  common_.flags ^= kStateFlags[part];
  stateDiffers_[part] = false;
}

void ZoneManagement::SetStateColour(int32_t colour) {
  common_.color = colour;
  stateDiffers_[kStateColour] = false;
}

// A differing lock state means at least one selected zone is locked, so it blocks the colour too.
// A pending lock toggle already counts.
bool ZoneManagement::CanPickColour() const {
  return !stateDiffers_[kStateLocked] && !(common_.flags & kZoneLocked);
}

// Every negative index is stored as -1, including the -999 of a cleared pick. The picker's -1 for
// cancel would therefore clear the schedule, so the caller must not pass it on.
void ZoneManagement::SetSchedule(int field, int index) {
  if (field != kFieldOccupancySchedule && field != kFieldGainSchedule && field != kFieldVentilationSchedule) return;
  *IntField(common_, field) = index < 0 ? -1 : index;
  differs_[field] = false;
}

// Returns the number of zones visited, whether or not a value changed. State and schedules come
// from the common record, the other fields from the form.
int ZoneManagement::WriteBack(const ZoneForm& form) {
  int written = 0;
  for (int z : selected_) {
    ZoneData* zone = model_.GetZone(z);
    if (!zone) continue;
    // The step is stored before the first change, and later write-backs share it until a move
    // intervenes. Only steps the model accepted are counted, so Revert does not undo one too many.
    if (!zonesStored_) {
      if (model_.StoreUndo(kUndoZoneProperties, 0)) ++storedSteps_;
      zonesStored_ = true;
      lastWasMove_ = false;
    }
    if (form.marked[kFieldName] && !form.text[kFieldName].empty()) {
      std::string name = form.text[kFieldName].substr(0, kZoneNameMax);
      // Zeroing the array first clears the tail of a longer old name and leaves the rest of the
      // field as terminator.
      std::memset(zone->name, 0, sizeof(zone->name));
      std::memcpy(zone->name, name.data(), name.size());
    }
    if (form.marked[kFieldState]) {
      if (!stateDiffers_[kStateColour]) zone->color = common_.color;
      for (int p = kStateHidden; p < kStatePartCount; ++p) {
        // Parts that still differ keep each zone's own value, and zone 0 never has its thermal
        // flag changed.
        if (stateDiffers_[p] || (p == kStateThermal && z == 0)) continue;
        const int32_t was = zone->flags;
        zone->flags = (zone->flags & ~kStateFlags[p]) | (common_.flags & kStateFlags[p]);
        // The adjacency run takes the thermal zones that are on: a zone made
        // thermal or not, or switched off or on, needs it again.
        if ((p == kStateThermal || p == kStateOff) && zone->flags != was) zone->flags &= ~kZoneCalcDone;
      }
    }
    if (form.marked[kFieldShadowColor] && !form.shadowVaries) zone->shadowColor = form.shadowColor;
    if (form.marked[kFieldReflectColor] && !form.reflectVaries) zone->reflectColor = form.reflectColor;
    if (form.marked[kFieldHighlight] && form.check != kGrey) {
      if (form.check == kChecked)
        zone->flags |= kZoneHighlighted;
      else
        zone->flags &= ~kZoneHighlighted;
    }
    for (int f = 0; f < kFieldCount; ++f) {
      if (!form.marked[f]) continue;
      if (IsComboField(f)) {
        const int item = form.item[f];
        // Item 0 means no common choice and is not written; volume item 2 stores 2 - 2 = 0.
        if (item > 0 && item < int(ComboItems(f).size())) *IntField(*zone, f) = item - ComboOffset(f);
      } else if (f == kFieldOccupancySchedule || f == kFieldGainSchedule || f == kFieldVentilationSchedule) {
        *IntField(*zone, f) = *IntField(common_, f);
      } else if (IsNumberField(f)) {
        const std::string& text = form.text[f];
        if (!HasNumericText(text)) continue;  // empty or not a number: not written
        const float value = EvaluateNumber(text);
        if (!std::isfinite(value)) continue;
        if (f == kFieldPeople) {
          // Clamped before the cast, which could not hold larger values: 70000 becomes 65535, -3
          // becomes 0, and 2.9 is cut to 2.
          zone->occupants = uint16_t(std::clamp(std::trunc(value), 0.0f, 65535.0f));
        } else if (int8_t* h = HourField(*zone, f)) {
          *h = int8_t(std::clamp(std::trunc(value), 0.0f, 24.0f));
        } else {
          zone->values[ValueIndex(f)] = f == kFieldEfficiency ? value * 0.01f : value;
        }
      }
    }
    float& efficiency = zone->values[kValueEfficiency];
    // Applied to each written zone even when efficiency is not marked. The negated comparison also
    // catches NaN, which a plain less-than would let through.
    if (!(efficiency >= kMinimumEfficiency)) efficiency = kMinimumEfficiency;
    ++written;
  }
  if (written) model_.modified = 1;
  return written;
}

int ZoneManagement::AddZone() {
  std::string name;
  return model_.AddZone(name);
}

bool ZoneManagement::IsMarked(int zone) const {
  return std::find(marked_.begin(), marked_.end(), zone) != marked_.end();
}

// True for an empty selection, in which case ToggleDeletion has nothing to erase.
bool ZoneManagement::AllSelectedMarked() const {
  for (int z : selected_)
    if (!IsMarked(z)) return false;
  return true;
}

// A partly marked selection is completed first; marks are removed only once all of it is marked.
// Zone 0 is never added.
void ZoneManagement::ToggleDeletion() {
  if (AllSelectedMarked()) {
    std::erase_if(marked_, [this](int z) { return IsSelected(z); });
    return;
  }
  for (int z : selected_)
    if (z >= 1 && !IsMarked(z)) marked_.push_back(z);
}

int ZoneManagement::DeleteMarked() {
  std::vector<int> doomed;
  for (int z : marked_)
    if (z >= 1 && model_.IsValidZone(z)) doomed.push_back(z);
  // Leaving before StoreUndo keeps an empty deletion from adding an undo step.
  if (doomed.empty()) return 0;
  if (model_.StoreUndo(kUndoDeleteModel, 0)) ++storedSteps_;
  // Highest index first, so that removing one zone cannot renumber another still waiting in the
  // list.
  std::sort(doomed.rbegin(), doomed.rend());
  int deleted = 0;
  for (int z : doomed) deleted += model_.DeleteZone(z, 1) ? 1 : 0;
  marked_.clear();
  selected_.clear();
  return deleted;
}

// Undoes only as many steps as were counted, leaving older ones in the store alone. Without an
// undo store nothing is undone and the count is dropped.
int ZoneManagement::Revert() {
  int undone = 0;
  if (undo_)
    for (; storedSteps_ > 0; --storedSteps_) undone += undo_->Undo() ? 1 : 0;
  storedSteps_ = 0;
  zonesStored_ = false;
  lastWasMove_ = false;
  return undone;
}

// Puts the single selected zone before the target. Zone 0 can neither move nor be displaced, so
// lower targets become 1.
int ZoneManagement::MoveSelectedTo(int target) {
  if (selected_.size() != 1) return 0;
  if (target < 1) target = 1;
  const int source = selected_.back();
  if (source < 1 || source == target || !model_.IsValidZone(source) || !model_.IsValidZone(target)) return 0;
  // Consecutive moves share one undo step; a write-back that stores its own step ends the run.
  if (!lastWasMove_ && model_.StoreUndo(kUndoModelChanges, 0)) ++storedSteps_;
  lastWasMove_ = true;
  // The zone records step stored earlier would not match a reordered table:
  // the next write-back stores its own.
  zonesStored_ = false;
  if (!model_.MoveZone(source, target)) return 0;
  // Taking the source out shifts later zones down by one: moving 2 before 5 lands at 4, while
  // moving 5 before 2 lands at 2.
  const int final = target < source ? target : target - 1;
  selected_ = {final};
  std::vector<int> marks;
  // Marks are indexes and must follow their zones. Moving 2 before 5 turns marks 3 and 4 into 2
  // and 3, and 5 stays; moving 5 before 2 turns 2, 3 and 4 into 3, 4 and 5.
  for (int z : marked_) {
    int m = z;
    if (z == source) m = final;
    else if (target < source && z >= target && z < source) ++m;
    else if (target > source && z > source && z <= final) --m;
    marks.push_back(m);
  }
  marked_ = marks;
  return 1;
}

}  // namespace olx::thermal
