#pragma once
// The information panels of the Selection page: the rows of the selected
// objects, of the selected nodes and of the zone shown, written into the
// property list in a fixed order, and the writing back of changed rows into
// the model as one undo step. The property codes of the rows are the
// contract between the two halves.
#include <functional>

#include "model/selection.h"
#include "panels/value_grid.h"

class Model3DClass;

// Indices of the zone record's value block that the zone panel shows
// (the model's own layout of ZoneData::values and designValues).
namespace zone_value {
enum : int {
  kVolume = 0, kSurfaceArea = 1, kFloorArea = 2, kComfortUpper = 4, kComfortLower = 5, kInfiltration = 6,
  kVentilation = 7, kResponseFactor = 8, kAdmittance = 9, kUValue = 10, kLatentGains = 11, kSensibleGains = 12,
  kAverageInterZonal = 13, kAverageInternal = 14, kAverageSolar = 15, kPeakHeating = 16, kPeakCooling = 17,
  kExposedArea = 20, kWindowArea = 21, kEquatorWindows = 22,
};
// designValues
enum : int { kClothing = 8, kHumidity = 9, kAirVelocity = 10, kLighting = 11 };
}  // namespace zone_value

// What applying the changed rows did.
struct ApplyOutcome {
  bool changed = false;
  int redraw = 0;  // 0 none, 1 the model view, 2 the view and the sun-path diagram
  bool zoneRenamed = false;
  bool addNode = false;    // while drawing: the typed node (Set()'s node template) is to be added
  bool designSky = false;  // the outside zone's "Design Sky:" was written (facts.designSky)
  int objects = 0;  // objects written
};

class SelectionPanels {
 public:
  SelectionPanels(Model3DClass& model, ValueGrid& grid) : model_(model), grid_(grid) {}

  // Facts from outside the model; each is optional.
  struct Facts {
    float latitude = 0.0f;        // site, degrees; below 0 the equator faces north
    float northAngle = 0.0f;      // radians
    float designSky = 10000.0f;   // lux, zone 0's "Design Sky:"
    bool surfaceTemperatures = false;  // the grid holds surface temperatures
    int toolMode = 0;             // the editing tool (101 adding objects)
    bool addingNode = false;      // an object is being drawn node by node: the rows type its next node
    bool selectionPageShown = true;
  } facts;

  // The panels; each returns the panel written (ValueGrid::Panel), or -2
  // when it wrote nothing.
  int ShowObjectProperties();
  int ShowNodeProperties();
  int ShowZoneProperties();
  // The panel for the model's state: nodes in node mode, else objects.
  int ShowSelection();
  // The measurement panel for the segment start -> cursor; `total` is the
  // running total, increased by the segment's length. While `measuring`
  // (a further point of the measure tool) and the panel is up, only the
  // values change and a segment row is added (up to 256 rows).
  int ShowMeasurementData(const Vector3D& start, const Vector3D& cursor, float& total, bool measuring);

  // Writes the changed rows of the panel shown into the model: zones into
  // the shown zone's record, objects and nodes through the model's apply
  // operations, each as one undo step.
  ApplyOutcome ApplyEdits();

  int ShownZone() const { return shownZone_; }
  void SetShownZone(int zone) { shownZone_ = zone; }
  // The panel last shown (0 zones or measurement, 1 objects, 2 nodes).
  int LastPanel() const { return lastPanel_; }
  const SelectionPropertySet& Set() const { return set_; }
  int SelectedCount() const { return selected_; }
  // The common materials and schedule of the selected objects (-1 varies;
  // the schedule -999 varies, -1 with nothing selected).
  int CommonType() const { return type_; }
  int CommonPrimary() const { return primary_; }
  int CommonAlternate() const { return alternate_; }
  // Whether the selected objects' primary (alternate) materials differ.
  bool PrimaryVaries() const { return selected_ > 0 && (set_.fieldMask & kFieldMaterial) != 0; }
  bool AlternateVaries() const { return selected_ > 0 && (set_.fieldMask & kFieldAlternate) != 0; }
  int CommonSchedule() const { return schedule_; }
  // The common orientation (degrees) and whether each is common.
  float Azimuth() const { return azimuth_; }
  float Altitude() const { return altitude_; }
  bool AzimuthCommon() const { return same_[0] != 0; }
  bool AltitudeCommon() const { return same_[1] != 0; }

 private:
  ApplyOutcome ApplyZones();
  ApplyOutcome ApplyObjects();
  ApplyOutcome ApplyNodes();
  // Moves the shown node to the typed distances from its neighbours (-1:
  // not typed) through the node template; true when it moves.
  bool PlaceAtDistances(const float distance[2]);
  void Finish(int panel);

  Model3DClass& model_;
  ValueGrid& grid_;
  SelectionPropertySet set_{};
  int shownZone_ = 0;
  int lastPanel_ = 0;
  int selected_ = 0;
  int type_ = -1, primary_ = -1, alternate_ = -1, schedule_ = -1;
  float azimuth_ = 0.0f, altitude_ = 0.0f;
  int same_[2] = {0, 0};
};
