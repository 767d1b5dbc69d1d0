#pragma once
// The zone management values: what a selection of zones shares, which of its
// fields differ, the form the dialog shows, and the selective write-back of
// only the changed fields into every selected zone. Zones are also added,
// marked for deletion (deleted on commit) and reordered here. The selection
// and the marks for deletion live in this object, not in the zone records,
// so nothing of the dialog's own state reaches the file or the undo store.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model_records.h"

class Model3DClass;
class ScheduleClass;
class UndoClass;

namespace olx::thermal {

// The editable fields, one per control.
enum ZoneField : int {
  kFieldName,
  kFieldShadowColor,
  kFieldReflectColor,
  kFieldHighlight,
  kFieldVolume,
  kFieldAxis,
  kFieldActivity,
  kFieldPeople,
  kFieldHvac,
  kFieldOccupancySchedule,
  kFieldGainSchedule,
  kFieldVentilationSchedule,
  kFieldSensible,
  kFieldLatent,
  kFieldInfiltration,
  kFieldVentilation,
  kFieldEfficiency,
  kFieldUpperBand,
  kFieldLowerBand,
  kFieldWeekdayOn,
  kFieldWeekdayOff,
  kFieldWeekendOn,
  kFieldWeekendOff,
  kFieldState,  // the colour swatch and the four state flags
  kFieldCount
};

// The state image's parts, each with its own "differs" indicator.
enum StatePart : int { kStateColour, kStateHidden, kStateOff, kStateThermal, kStateLocked, kStatePartCount };

// Values of ZoneData::values used here.
enum ZoneManagedValue : int {
  kValueVolume = 0,
  kValueSurfaceArea = 1,
  kValueFloorArea = 2,
  kValueEfficiency = 3,
  kValueUpperBand = 4,
  kValueLowerBand = 5,
  kValueInfiltration = 6,
  kValueVentilation = 7,
  kValueLatent = 11,
  kValueSensible = 12,
};

enum CheckState : int { kUnchecked = 0, kGrey = 1, kChecked = 2 };

inline constexpr int kZoneNameMax = 39;
inline constexpr float kMinimumEfficiency = 0.01f;

// The controls' contents: texts of the edits, items of the combo boxes, the
// check box, the colour panels, and a change mark per control.
struct ZoneForm {
  std::array<std::string, kFieldCount> text{};
  std::array<int, kFieldCount> item{};  // combo item, 0 the empty item
  int check = kUnchecked;
  int32_t shadowColor = 0;
  int32_t reflectColor = 0;
  bool shadowVaries = false;
  bool reflectVaries = false;
  std::array<bool, kFieldCount> marked{};
};

// Whether a field is a number edit, and its display format.
bool IsNumberField(int field);
const char* NumberFormat(int field);
// Whether a field is a combo box, and the offset of its item from the value.
bool IsComboField(int field);
int ComboOffset(int field);
// Items of the combo boxes (item 0, the empty one, first).
const std::vector<const char*>& ComboItems(int field);
// The comfort group's title for the HVAC item: "Comfort Band" up to item 2,
// else "Thermostat Range".
const char* ComfortTitle(int hvacItem);

class ZoneManagement {
 public:
  // `undo` and `schedules` may be null (no undo steps; schedule names
  // "[No Schedule]").
  ZoneManagement(Model3DClass& model, UndoClass* undo, const ScheduleClass* schedules);

  // A new showing: marks for deletion cleared, nothing stored for undo.
  void Start();
  // The zones a start selection names: -9031 every shown thermal zone,
  // -7000 the given list selection (invalid indices skipped), another
  // negative value the model's current zone, else that zone when it exists
  // (the current zone when it no longer does). `start` becomes the first
  // zone chosen in the first two modes.
  std::vector<int> StartSelection(int& start, const std::vector<int>& listSelection) const;

  // The selection change: the common record and the "differs" indicators
  // from the given zones (invalid ones skipped).
  void Select(const std::vector<int>& zones);
  const std::vector<int>& Selected() const { return selected_; }
  bool IsSelected(int zone) const;

  ZoneData& Common() { return common_; }
  const ZoneData& Common() const { return common_; }
  bool Differs(int field) const { return differs_[field]; }
  bool StateDiffers(int part) const { return stateDiffers_[part]; }
  // Summed surface and floor areas, and volume, of the selection.
  float SurfaceArea() const { return surfaceArea_; }
  float FloorArea() const { return floorArea_; }
  float Volume() const { return volume_; }

  // The controls filled from the common record (marks clear).
  ZoneForm Fill() const;
  // The memo lines.
  std::vector<std::string> MemoLines() const;
  // Text of a schedule label for an index.
  std::string ScheduleText(int field) const;

  // State image edits of the common record: flips a flag (1 hidden, 2 off,
  // 3 thermal, 4 locked) or sets the colour; its indicator is cleared.
  void ToggleState(int part);
  void SetStateColour(int32_t colour);
  // Whether the swatch may be picked (lock state shared and unlocked).
  bool CanPickColour() const;
  // A chosen schedule into the common record.
  void SetSchedule(int field, int index);

  // Writes the marked fields into every selected zone; the first write of a
  // showing stores one undo step. Returns the number of zones written.
  int WriteBack(const ZoneForm& form);

  // Adds a zone with the defaults (empty name: "Zone n"); -1 when the model
  // cannot grow. The new zone becomes current.
  int AddZone();
  // Deletion marks: all selected zones marked (zone 0 never), or unmarked.
  bool AllSelectedMarked() const;
  void ToggleDeletion();
  bool IsMarked(int zone) const;
  // OK: deletes the marked zones as one undo step; the count deleted.
  int DeleteMarked();
  // Cancel: undoes every step this showing stored.
  int Revert();
  // Moves the one selected zone before `target` (1 when at or above zone 0);
  // 1 when moved.
  int MoveSelectedTo(int target);
  int StoredSteps() const { return storedSteps_; }

 private:
  Model3DClass& model_;
  UndoClass* undo_;
  const ScheduleClass* schedules_;
  std::vector<int> selected_;
  std::vector<int> marked_;
  ZoneData common_{};
  std::array<bool, kFieldCount> differs_{};
  std::array<bool, kStatePartCount> stateDiffers_{};
  float surfaceArea_ = 0, floorArea_ = 0, volume_ = 0;
  int storedSteps_ = 0;
  bool zonesStored_ = false;
  bool lastWasMove_ = false;  // consecutive moves share one undo step
};

}  // namespace olx::thermal
