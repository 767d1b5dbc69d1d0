/*
 * Fills the property grid with rows for the selected objects, the selected nodes, a zone or a
 * measurement, and writes the rows the user changed back into the model. The Show functions gather
 * values into the shared set_, then write rows from top to bottom, giving each a kind (how its
 * value reads) and a code (which property it is). The Apply functions find properties by code, not
 * by row position: a code below -2 marks a changed row, and its negation names the property. The
 * two sides must therefore agree on the codes. shownZone_, azimuth_ and altitude_ carry what was
 * shown over to the apply.
 */
#include "panels/selection_panels.h"
#include "common/angles.h"

#include <cmath>
#include <cstring>
#include <string>

#include "common/geometry.h"
#include "common/numeric_edit.h"
#include "common/undo_step_codes.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/object_transforms.h"

namespace {

using namespace value_kind;

// Appends rows in call order, so the order of the calls is the layout of the panel. The grid has
// to be cleared for the right panel first, and Rows() goes to SetRowCount at the end because the
// number of rows depends on what is shown.
class RowWriter {
 public:
  explicit RowWriter(ValueGrid& grid) : grid_(grid) {}
  // The code -2 lies just outside the changed range (below -2), so the apply loops do not take a
  // heading for an edit.
  void Heading(const char* caption) { grid_.AddTextRow(row_++, caption, "", -1, -2); }
  void Text(const std::string& caption, const std::string& text, int kind, int code) {
    grid_.AddTextRow(row_++, caption, text, kind, code);
  }
  void Number(const std::string& caption, float value, int kind, int code) {
    grid_.AddNumberRow(row_++, caption, value, kind, code);
  }
  // A numeric row, or "<<Varies>>" when the value differs.
  void NumberOrVaries(const std::string& caption, float value, bool varies, int kind, int code) {
    // The text row keeps the kind and code the number would have had, so a number typed over it
    // still reaches the right property.
    if (varies) Text(caption, kVariesText, kind, code);
    else Number(caption, value, kind, code);
  }
  // Three states share one number: 1 set, 0 clear, -1 when the selected records disagree.
  void Flag(const char* caption, int value, bool varies, int code) {
    grid_.AddNumberRow(row_++, caption, varies ? -1.0f : float(value), kTrueFalse, code);
  }
  int Rows() const { return row_; }

 private:
  ValueGrid& grid_;
  int row_ = 0;
};

// The editable fields of the zone record by the zone panel's codes.
struct ZoneField {
  // The positive code as ShowZoneProperties writes it; ApplyZones negates a changed row's code
  // before comparing.
  int code;
  // Selects the member of the zone record that receives the value. Only kValue and kDesign also
  // use index, as the position in the record's values or designValues array.
  enum Where { kValue, kDesign, kOccupants, kPercent, kActivity, kOccSchedule, kSensSchedule, kVentSchedule,
               kSystem, kWeekdayOn, kWeekdayOff, kWeekendOn, kWeekendOff, kPrecisionField, kAxisField,
               kColourField, kShadowColour, kReflectColour } where;
  int index;
};

// The name (10), the zone switches (12 to 15) and the highlight (70) are absent because ApplyZones
// deals with them before it searches this table. For example, a changed row with code -51 is
// looked up as 51 and stored in values[kComfortUpper].
const ZoneField kZoneFields[] = {
    {11, ZoneField::kColourField, 0},     {20, ZoneField::kOccupants, 0},
    {21, ZoneField::kPercent, 0},         {22, ZoneField::kActivity, 0},
    {23, ZoneField::kOccSchedule, 0},     {30, ZoneField::kValue, zone_value::kSensibleGains},
    {31, ZoneField::kValue, zone_value::kLatentGains}, {32, ZoneField::kSensSchedule, 0},
    {40, ZoneField::kValue, zone_value::kInfiltration}, {41, ZoneField::kValue, zone_value::kVentilation},
    {42, ZoneField::kVentSchedule, 0},    {50, ZoneField::kSystem, 0},
    {51, ZoneField::kValue, zone_value::kComfortUpper}, {52, ZoneField::kValue, zone_value::kComfortLower},
    {53, ZoneField::kWeekdayOn, 0},       {54, ZoneField::kWeekdayOff, 0},
    {55, ZoneField::kWeekendOn, 0},       {56, ZoneField::kWeekendOff, 0},
    {60, ZoneField::kPrecisionField, 0},  {61, ZoneField::kAxisField, 0},
    {71, ZoneField::kShadowColour, 0},    {72, ZoneField::kReflectColour, 0},
    {80, ZoneField::kDesign, zone_value::kClothing}, {81, ZoneField::kDesign, zone_value::kAirVelocity},
    {82, ZoneField::kDesign, zone_value::kHumidity}, {83, ZoneField::kDesign, zone_value::kLighting},
};

// Clamps to 0..24 before rounding to the nearest hour: 7.5 gives 8, 30 gives 24 and -3 gives 0.
// The result can therefore never be 255, which the object record uses for an hour that is not
// given. A NaN becomes 0, since fmax returns its other argument.
int8_t HourByte(double v) { return int8_t(std::lround(std::fmin(std::fmax(v, 0.0), 24.0))); }

}  // namespace

// Remembers the panel filled last; a negative code is stored as 0.
void SelectionPanels::Finish(int panel) {
  lastPanel_ = panel < 0 ? 0 : panel;
}

// Chooses between nodes and objects; the zone panel is reached through ShowObjectProperties when
// no object is selected. Returns the code of the panel written, or -2 when none was.
int SelectionPanels::ShowSelection() {
  return model_.nodeEditing || facts.addingNode ? ShowNodeProperties() : ShowObjectProperties();
}

// Gathers one merged record for the selection and writes it as rows. The gathering runs before the
// test for a visible page, so the remembered type, materials, schedule and orientation are
// refreshed even when no row is written.
int SelectionPanels::ShowObjectProperties() {
  SelectionPropertySet& set = set_;
  set.object.Reset();
  // Start values that stand for nothing given: -999 for the schedule and 255 for the hours. An
  // hour still at 255 after the gathering is shown as varying.
  set.object.schedule = -999;
  set.object.startTime = set.object.stopTime = 255;
  // The masks have two meanings. After gathering, a set bit says the selected objects differ in
  // that field; in ApplyObjects a set bit says the field is to be written. They must be cleared
  // whenever the use changes.
  set.fieldMask = set.flagMask = set.tagMask = 0;
  // Tool mode 101 passes the current object instead of -1, much as ShowNodeProperties reads the
  // current node directly in that mode.
  const int count = model_.GatherObjectProperties(set, facts.toolMode == 101 ? model_.currentObject : -1);
  selected_ = count;
  const ObjectData& s = set.object;
  // -1 covers both an empty selection and one with mixed types.
  type_ = count == 0 || (set.fieldMask & kFieldType) ? -1 : s.type;
  primary_ = (set.fieldMask & kFieldMaterial) ? -1 : s.material;
  alternate_ = (set.fieldMask & kFieldAlternate) ? -1 : s.alternate;
  // Unlike the type, the schedule tells the two cases apart: -1 for nothing selected, -999 for
  // differing schedules.
  schedule_ = count == 0 ? -1 : (set.fieldMask & kFieldSchedule) ? -999 : s.schedule;
  same_[0] = same_[1] = 0;
  if (count > 0) {
    // The model works in radians while the rows and the remembered angles are in degrees;
    // ApplyObjects converts back. same_ records separately whether the azimuths and the altitudes
    // agree.
    float az = 0.0f, alt = 0.0f;
    model_.GatherSelectionOrientation(same_, az, alt);
    azimuth_ = az * kDegreesPerRadianF;
    altitude_ = alt * kDegreesPerRadianF;
  }
  // -2 tells the caller that no panel was written and the grid is as it was.
  if (!facts.selectionPageShown) return -2;
  // The zone panel stands in when nothing is selected. The mask is cleared first because this path
  // skips the clearing at the end.
  if (count == 0) {
    set.fieldMask = 0;
    return ShowZoneProperties();
  }
  if (model_.nodeEditing) return -2;

  const int mask = set.fieldMask;
  // The counter is raised around the whole fill and lowered after SetRowCount, so a return added
  // in between would leave it raised.
  grid_.busy++;
  grid_.Clear(ValueGrid::kObjects, 28);
  RowWriter w(grid_);
  // In the gathered record firstNode is shown as the object's number and lastNode, further down,
  // as the node count.
  if (count > 1) w.Text("OBJECTS", FormatInCLocale("x %d", count), 0, -2);
  else w.Text("OBJECT No.", FormatInCLocale("%d", s.firstNode), 1, -2);
  w.Number("Element:", (mask & kFieldType) ? -1.0f : float(s.type), kElementType, 10);
  // A material that is the same on every selected object but names no
  // element (an alternate of -1) is no material, not a varying one.
  auto material = [&w](const char* caption, int element, bool varies, int code) {
    // When the materials differ the element is already -1, so varies has to be tested too: a
    // varying -1 goes out as a number, a common -1 as the no-material name.
    if (element < 0 && !varies) w.Text(caption, kNoMaterialName, kMaterial, code);
    else w.Number(caption, float(element), kMaterial, code);
  };
  material("Pri Material:", primary_, mask & kFieldMaterial, 11);
  material("Alt Material:", alternate_, mask & kFieldAlternate, 12);
  if (mask & kFieldZone) w.Text("Zone:", kVariesText, kZone, 13);
  else w.Number("Zone:", float(s.zone), kZone, 13);
  w.Heading("GEOMETRY");
  std::string links = "None";
  // Differing links come first, then the most specific match. A link of 12 with both flags reads
  // "Child of 12 + Parent", with only the child flag "Child of 12", and with neither it stays
  // "None".
  if ((mask & kFieldLink) || s.link < -1) links = kVariesText;
  else if (s.link >= 0 && (s.flags & kObjHasChildren) && (s.flags & kObjLinkedChild))
    links = FormatInCLocale("Child of %d + Parent", s.link);
  else if (s.link >= 0 && (s.flags & kObjLinkedChild)) links = FormatInCLocale("Child of %d", s.link);
  else if (s.link == -1 && (s.flags & kObjHasChildren)) links = "Parent";
  w.Text("Links:", links, 0, 0);
  // What a value slot means depends on the object's flags: slot 0 is an area for a surface but a
  // length for a line, and slot 1 is an exposed area for a surface but a radius for a point.
  // Nothing is shown until slot 0 is above zero.
  if (s.Value(0) > 0.0f) {
    const ZoneData* zone = model_.GetZone(s.zone);
    // The mark goes on the total and exposed areas when the object's zone is above 0 and its
    // kZoneCalcDone flag is clear, the state the zone panel words as "No Adjacencies" or "No
    // Volume".
    const char* mark = s.zone > 0 && zone && !(zone->flags & kZoneCalcDone) ? " #" : "";
    if (s.flags & (kObjSurface | kObjPoint)) {
      if (s.flags & kObjPoint) {
        w.Number("Radius:", s.Value(1), kLength, 1);
      } else {
        w.Number(std::string("Surface Area:") + mark, s.Value(0), kArea, 0);
        if (s.flags & kObjSurface) {
          // The two adjacency areas get a row only when they are above zero, so the rows that
          // follow have no fixed position.
          if (s.Value(3) > 0.0f) w.Number("AdjChildren:", s.Value(3), kArea, 0);
          if (s.Value(2) > 0.0f) w.Number("AdjGround:", s.Value(2), kArea, 0);
          w.Number(std::string("Exposed Area:") + mark, s.Value(1), kArea, 0);
        } else if (s.Value(1) > 0.0f) {
          w.Number("Radius:", s.Value(1), kLength, 0);
        }
      }
    } else {
      // A stored 2.5 is written as 2500 to match the unit of the other length rows.
      w.Number("Length:", s.Value(0) * 1000.0f, kLength, 0);  // lines keep their length in metres
    }
  }
  // Shown only when the selected objects share one group and that group is not negative.
  if (!(mask & kFieldGroup) && s.group >= 0) w.Number("Group:", float(s.group), kInteger, 0);
  w.Number("Nodes:", float(s.lastNode), kInteger, 0);
  w.Heading("EXTRUSION VECTOR");
  w.NumberOrVaries("X Axis:", s.vector.x, mask & kFieldVectorX, kLength, 40);
  w.NumberOrVaries("Y Axis:", s.vector.y, mask & kFieldVectorY, kLength, 41);
  w.NumberOrVaries("Z Axis:", s.vector.z, mask & kFieldVectorZ, kLength, 42);
  w.Heading("ATTRIBUTES");
  // Caption and kind change with the setting, but the code stays 120, so a typed value goes to the
  // first attribute in both cases.
  if (facts.surfaceTemperatures) w.Number("Surface Temp:", s.Value(4), kTemperature, 120);
  else w.Number("Attribute 1:", s.Value(4), kGeneral, 120);
  w.Number("Attribute 2:", s.Value(5), kGeneral, 121);
  w.Number("Attribute 3:", s.Value(6), kGeneral, 122);
  w.Heading("ACTIVATION");
  w.NumberOrVaries("Time On:", float(s.startTime), s.startTime == 255, kHour, 50);
  w.NumberOrVaries("Time Off:", float(s.stopTime), s.stopTime == 255, kHour, 51);
  // Shows -999 when the schedules differ, the same number ApplyObjects takes for no schedule
  // typed.
  w.Number("Schedule:", float(schedule_), kSchedule, 52);
  w.Heading("ORIENTATION");
  // When the angles differ the row holds text, so ApplyObjects finds no number in it and falls
  // back on the remembered azimuth_ and altitude_.
  w.NumberOrVaries("Azimuth:", azimuth_, !same_[0], kDegrees, 60);
  w.NumberOrVaries("Altitude:", altitude_, !same_[1], kDegrees, 61);
  w.Heading("MODELLING FLAGS");
  // A bit in the mask means the selected objects disagree on that flag, and the row then shows -1.
  const int32_t f = s.flags, fm = set.flagMask;
  w.Flag("Closed:", (f & kObjClosed) != 0, fm & kObjClosed, 70);
  w.Flag("Planar:", (f & kObjSurface) != 0, fm & kObjSurface, 71);
  w.Flag("Extruded:", (f & kObjExtrusionParent) != 0, fm & kObjExtrusionParent, 72);
  w.Flag("Reversed:", (f & kObjReversed) != 0, fm & kObjReversed, 73);
  w.Flag("Vector:", (f & kObjLine) != 0, fm & kObjLine, 74);
  w.Flag("Zone:", (f & kObjOwnZone) != 0, fm & kObjOwnZone, 75);
  w.Heading("SHADOW FLAGS");
  const int32_t t = s.tags, tm = set.tagMask;
  // The bits 256, 32 and 512 belong to the codes 76, 77 and 78; ApplyObjects maps the codes back
  // to the same bits, so change both together.
  w.Flag("Reflector:", (t & 256) != 0, tm & 256, 76);
  w.Flag("Shaded:", (t & 32) != 0, tm & 32, 77);
  w.Heading("ANALYSIS FLAGS");
  w.Flag("Ray Reflector:", (t & 512) != 0, tm & 512, 78);
  grid_.SetRowCount(w.Rows());
  grid_.busy--;
  // Clears the "differs" bits so they cannot later be taken for fields to write.
  set.fieldMask = 0;
  Finish(ValueGrid::kObjects);
  return ValueGrid::kObjects;
}

// Writes the node rows for node editing and for drawing a new node; in other states it returns -2
// and leaves the grid alone.
int SelectionPanels::ShowNodeProperties() {
  if (!model_.nodeEditing && !facts.addingNode) return -2;
  int count = 0;
  // A single node is read straight from the model in this mode. The masks are cleared because one
  // node cannot differ from itself.
  if (facts.toolMode == 101 && model_.IsValidNode(model_.currentNode)) {
    const NodeData& n = *model_.GetNode(model_.currentNode);
    set_.nodeType = n.type;
    set_.nodeFlags = n.flags;
    set_.nodePosition = n.position;
    set_.nodeModifier = n.modifier;
    set_.fieldMask = set_.flagMask = 0;
    count = 1;
  } else {
    count = model_.GatherNodeProperties(set_);
  }
  selected_ = count;
  if (!facts.selectionPageShown) return -2;
  const int mask = set_.fieldMask;
  const bool none = count == 0;
  grid_.busy++;
  grid_.Clear(ValueGrid::kNodes, 12);
  RowWriter w(grid_);
  const int node = model_.currentNode;
  const int object = model_.currentObject;
  if (count == 1 && model_.IsValidNode(node)) w.Text("NODE No.", FormatInCLocale("%d", node), 1, -2);
  else w.Text("NODES", FormatInCLocale("x %d", count), 0, -2);
  // -1 stands for an empty selection as well as for mixed types.
  w.Number("Type:", none || (mask & kFieldNodeType) ? -1.0f : float(set_.nodeType), kNodeType, 10);
  // Bit 1024 of the node flags; ApplyNodes writes the same bit for code 11.
  w.Flag("Smooth:", (set_.nodeFlags & 1024) != 0, set_.flagMask & 1024, 11);
  // An empty selection shows blanks, not a misleading zero. The row keeps its kind and code, so a
  // value can still be typed, which matters when a node is being added.
  if (none) w.Text("Modifier:", "", kGeneral, 20);
  else w.NumberOrVaries("Modifier:", set_.nodeModifier, mask & kFieldNodeModifier, kGeneral, 20);
  w.Heading("GEOMETRY");
  const Vector3D& p = set_.nodePosition;
  if (none) {
    w.Text("X Position:", "", kLength, 30);
    w.Text("Y Position:", "", kLength, 31);
    w.Text("Z Position:", "", kLength, 32);
  } else {
    w.NumberOrVaries("X Position:", p.x, mask & kFieldNodeX, kLength, 30);
    w.NumberOrVaries("Y Position:", p.y, mask & kFieldNodeY, kLength, 31);
    w.NumberOrVaries("Z Position:", p.z, mask & kFieldNodeZ, kLength, 32);
  }
  // The distances to the neighbours: a typed distance moves the node along
  // the line from that neighbour through it.
  if (!facts.addingNode && count == 1 && model_.IsValidNode(node) && model_.IsValidObject(object) &&
      model_.GetObject(object)->NodeCount() > 1) {
    w.Heading("DISTANCES");
    const int prev = model_.PreviousObjectNode(object, node);
    const int next = model_.NextObjectNode(object, node);
    const Vector3D& here = model_.GetNode(node)->position;
    auto dist = [&](int other) {
      const Vector3D d = model_.GetNode(other)->position - here;
      return float(std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z));
    };
    // A neighbour that is not valid gets no row. Code 40 or 41, not the position of the row, tells
    // ApplyNodes which side was typed.
    if (model_.IsValidNode(prev)) w.Number("To Previous:", dist(prev), kLength, 40);
    if (model_.IsValidNode(next)) w.Number("To Next:", dist(next), kLength, 41);
  }
  grid_.SetRowCount(w.Rows());
  grid_.busy--;
  Finish(ValueGrid::kNodes);
  return ValueGrid::kNodes;
}

// Writes the rows of the displayed zone, or of the current zone when the displayed one is not
// valid. Index 0 is treated as the outside: its name is read-only, and it shows the design sky in
// place of a lighting level.
int SelectionPanels::ShowZoneProperties() {
  if (!facts.selectionPageShown) return -2;
  ZoneData z{};
  // Works on a copy, so the terminator forced into the name below does not touch the model's
  // record. On failure the grid has not been cleared yet.
  if (!model_.CopyDisplayedZone(z)) return -2;
  const int index = model_.IsValidZone(model_.displayedZone) ? model_.displayedZone : model_.currentZone;
  // ApplyZones writes to this index, so a later change of the current zone does not send the typed
  // values to another zone.
  shownZone_ = index;
  z.name[sizeof z.name - 1] = '\0';
  grid_.busy++;
  grid_.Clear(ValueGrid::kZones, 50);
  RowWriter w(grid_);
  const int32_t f = z.flags;
  w.Text("ZONE No.", FormatInCLocale("%d", index), 1, -2);
  // Code 0 for zone 0 makes its name read-only; other zones get the editable code 10.
  w.Text("Name:", z.name, 0, index == 0 ? 0 : 10);
  w.Number("Colour:", float(z.color), kColour, 11);
  w.Flag("Frozen:", (f & kZoneOff) != 0, false, 12);
  w.Flag("Hidden:", (f & kZoneHidden) != 0, false, 13);
  w.Flag("Locked:", (f & kZoneLocked) != 0, false, 14);
  w.Flag("Thermal:", (f & kZoneThermal) != 0, false, 15);
  // The volume is tested first: without it the status is "No Volume" whatever the other flag says.
  const char* status = (f & kZoneVolumeDone) ? ((f & kZoneCalcDone) ? "OK" : "No Adjacencies") : "No Volume";
  w.Text("Status:", status, 0, 0);
  const float* v = z.values;
  // Either finished calculation opens this section. A thermal zone then gets its full set of rows,
  // any other zone just its surface area.
  if (f & (kZoneVolumeDone | kZoneCalcDone)) {
    w.Heading("GEOMETRIC DATA");
    if (f & kZoneThermal) {
      using namespace zone_value;
      if (f & kZoneCalcDone) {
        w.Number("Floor Area:", v[kFloorArea], kArea, 0);
        w.Number("Surface Area:", v[kSurfaceArea], kArea, 0);
        w.Number("Exposed Area:", v[kExposedArea], kArea, 0);
        w.Number("Window Area:", v[kWindowArea], kArea, 0);
        // Equator-facing windows look south in the northern hemisphere. A latitude of exactly 0
        // falls on the "North Facing" side.
        w.Number(facts.latitude > 0.0f ? "South Facing:" : "North Facing:", v[kEquatorWindows], kArea, 0);
      }
      // Both names are qualified because each namespace has its own kVolume: the first is an index
      // into the values, the second a row kind.
      if (f & kZoneVolumeDone) w.Number("Volume:", v[zone_value::kVolume], value_kind::kVolume, 0);
      w.Heading("OCCUPANCY");
      w.Number("Max. People:", float(z.occupants), kInteger, 20);
      w.Number("Percent Full:", float(z.percentageFull), kPercent, 21);
      w.Number("Activity:", float(z.occupantActivity), kActivity, 22);
      w.Number("Schedule:", float(z.occupantSchedule), kSchedule, 23);
      w.Heading("HEAT GAINS");
      w.Number("Sensible:", v[kSensibleGains], kPower, 30);
      w.Number("Latent:", v[kLatentGains], kPower, 31);
      w.Number("Schedule:", float(z.sensibleSchedule), kSchedule, 32);
      w.Heading("AIR INFILTRATION");
      w.Number("Air Changes:", v[kInfiltration], kPlain3, 40);
      w.Number("Wind Sensit.:", v[kVentilation], kPlain3, 41);
      w.Number("Schedule:", float(z.ventilationSchedule), kSchedule, 42);
      w.Heading("HVAC SYSTEM");
      w.Number("Type:", float(z.systemType), kHvacType, 50);
      w.Number("Comfort Top:", v[kComfortUpper], kTemperature, 51);
      w.Number("Comfort Bot:", v[kComfortLower], kTemperature, 52);
      w.Number("Weekday On:", float(z.systemWeekdayStart), kHour, 53);
      w.Number("Weekday Off:", float(z.systemWeekdayStop), kHour, 54);
      w.Number("Weekend On:", float(z.systemWeekendStart), kHour, 55);
      w.Number("Weekend Off:", float(z.systemWeekendStop), kHour, 56);
      // Calculated results carry code 0, so they are not editable. They appear only once the
      // adjacency calculation is done.
      if (f & kZoneCalcDone) {
        w.Heading("THERMAL RESULTS");
        w.Number("Response:", v[kResponseFactor], kPlain3, 0);
        w.Number("Admittance:", v[kAdmittance], kPlain3, 0);
        w.Number("U-Value:", v[kUValue], kPlain3, 0);
        w.Heading("24hr Avg. Heat Gains");
        w.Number("Internal:", v[kAverageInternal], kPower, 0);
        w.Number("Direct Solar:", v[kAverageSolar], kPower, 0);
        w.Number("Inter-Zonal:", v[kAverageInterZonal], kPower, 0);
        w.Heading("Instantaneous Peak");
        w.Number("Heating:", v[kPeakHeating], kPower, 0);
        w.Number("Cooling:", v[kPeakCooling], kPower, 0);
      }
      w.Heading("VOLUME CALCULATION");
      w.Number("Precision:", float(z.volumePrecision), kPrecision, 60);
      w.Number("Axis:", float(z.volumeAxis), kAxis, 61);
    } else {
      w.Number("Surface Area:", v[zone_value::kSurfaceArea], kArea, 0);
    }
  }
  w.Heading("SHADOW COLOURS");
  w.Flag("Highlight:", (f & kZoneHighlighted) != 0, false, 70);
  w.Number("Shadows:", float(z.shadowColor), kColour, 71);
  w.Number("Reflections:", float(z.reflectColor), kColour, 72);
  w.Heading(index > 0 ? "COMFORT CONDITIONS" : "OUTSIDE CONDITIONS");
  const float* d = z.designValues;
  if (f & kZoneThermal) {
    w.Number("Clothing (clo):", d[zone_value::kClothing], kPlain3, 80);
    w.Number("Air Vel. (m/s):", d[zone_value::kAirVelocity], kPlain3, 81);
    w.Number("Humidity (%):", d[zone_value::kHumidity], kPercent, 82);
  }
  // Code 83 has two sources: the zone's own lighting level, or the program-wide design sky for
  // zone 0. ApplyZones separates them again by the zone index.
  if (index > 0) w.Number("Lighting (Lux):", d[zone_value::kLighting], kInteger, 83);
  else w.Number("Design Sky:", facts.designSky, kInteger, 83);
  grid_.SetRowCount(w.Rows());
  grid_.busy--;
  Finish(ValueGrid::kZones);
  return ValueGrid::kZones;
}

// Shows one measured segment and adds its length to the caller's total. The addition happens on
// each call, so calling twice for the same segment counts it twice.
int SelectionPanels::ShowMeasurementData(const Vector3D& start, const Vector3D& cursor, float& total,
                                         bool measuring) {
  const Vector3D d = cursor - start;
  const float distance = Distance3D(start, cursor);
  const float azimuth = AngleInPlan(start, cursor) * kDegreesPerRadianF;
  const float altitude = AngleOfElevation(start, cursor) * kDegreesPerRadianF;
  total += distance;
  grid_.busy++;
  // While measuring goes on and the panel is already up, the rows are updated in place and the
  // earlier segment rows stay. Otherwise the panel is built afresh below.
  if (measuring && grid_.PanelCode() == ValueGrid::kMeasurement && grid_.RowCount() > 1) {
    // These fixed positions mirror the layout built further down: row 0 is a heading, 1 to 5 the
    // distances, 6 a heading, 7 and 8 the angles, 9 a heading, and segments start at row 10.
    // Adding a row there means renumbering here.
    grid_.SetRowNumber(1, distance);
    grid_.SetRowNumber(2, d.x);
    grid_.SetRowNumber(3, d.y);
    grid_.SetRowNumber(4, d.z);
    grid_.SetRowNumber(5, total);
    grid_.SetRowNumber(7, azimuth);
    grid_.SetRowNumber(8, altitude);
    const int rows = grid_.RowCount();
    // With the ten fixed rows and one segment there are 11 rows, and 11 + 1 - 10 names the next
    // one "Segment 2:". Beyond 255 rows no more segments are listed, though the figures above them
    // still update.
    if (rows <= 255)
      grid_.AddNumberRow(rows, FormatInCLocale("Segment %d:", rows + 1 - 10), distance, kLength, 0);
    grid_.busy--;
    return ValueGrid::kMeasurement;
  }
  grid_.Clear(ValueGrid::kMeasurement, 11);
  RowWriter w(grid_);
  w.Heading("MEASUREMENT DATA");
  w.Number("Distance:", distance, kLength, 0);
  w.Number("X Distance:", d.x, kLength, 0);
  w.Number("Y Distance:", d.y, kLength, 0);
  w.Number("Z Distance:", d.z, kLength, 0);
  w.Number("Overall:", total, kLength, 0);
  w.Heading("ANGLE DATA");
  w.Number("Azimuth:", azimuth, kDegrees, 0);
  w.Number("Altitude:", altitude, kDegrees, 0);
  w.Heading("SEGMENT LENGTHS");
  // A first segment of zero length gets no row, which leaves 10 rows; the next call then computes
  // 10 + 1 - 10 and uses the name "Segment 1:" itself.
  if (distance > 0.0f) w.Number("Segment 1:", distance, kLength, 0);
  grid_.SetRowCount(w.Rows());
  grid_.busy--;
  Finish(ValueGrid::kMeasurement);
  return ValueGrid::kMeasurement;
}

// --- Applying.

ApplyOutcome SelectionPanels::ApplyEdits() {
  // Without auto-apply the row being edited may still hold uncommitted text, so it is committed
  // before the codes are read. Row 0 is left out, as in the apply loops.
  if (grid_.autoApply == 0 && grid_.CurrentRow() > 0) grid_.CommitRow(grid_.CurrentRow());
  ApplyOutcome out;
  // The grid's own panel code decides, so the edits go to what the rows were written for. A
  // measurement has nothing to apply and gives an empty outcome.
  switch (grid_.PanelCode()) {
    case ValueGrid::kZones: out = ApplyZones(); break;
    case ValueGrid::kObjects: out = ApplyObjects(); break;
    case ValueGrid::kNodes: out = ApplyNodes(); break;
    default: break;
  }
  set_.fieldMask = 0;
  grid_.ClearChangesPending();
  return out;
}

// Writes the changed rows straight into the record of the zone that was shown. If that zone no
// longer exists, nothing is applied.
ApplyOutcome SelectionPanels::ApplyZones() {
  ApplyOutcome out;
  ZoneData* zone = model_.GetZone(shownZone_);
  if (!zone) return out;
  bool stored = false;
  // Zone edits are undone like any other: one zone-records step before the
  // first change.
  auto store = [&] {
    if (!stored) model_.StoreUndo(kUndoZoneProperties, shownZone_);
    stored = true;
  };
  for (int row = 1; row < grid_.RowCount(); ++row) {
    const int code = grid_.GetRowCode(row);
    if (code >= -2) continue;
    const int c = -code;
    const int kind = grid_.GetRowKind(row);
    // A numeric row that does not read as a number is skipped (left as typed).
    if ((IsNumeric(kind) || IsDialog(kind) || IsList(kind)) && !grid_.IsNumericRow(row)) continue;
    const double value = grid_.GetRowValue(row);
    // The undo step has to be stored before any of the writes below. Rows rejected above never get
    // here, so they keep their changed mark.
    store();
    grid_.MarkRowChanged(row, false);
    out.changed = true;
    model_.modified = 1;
    if (c == 10) {
      // A second guard beside the read-only row: zone 0 keeps its name.
      if (shownZone_ == 0) continue;
      std::string name = grid_.GetRowText(row);
      model_.SetZoneName(shownZone_, name);
      out.zoneRenamed = true;
      continue;
    }
    if (c >= 12 && c <= 15) {
      const int32_t bit = c == 12 ? kZoneOff : c == 13 ? kZoneHidden : c == 14 ? kZoneLocked : kZoneThermal;
      const int32_t before = zone->flags;
      if (value != 0.0) {
        const bool was = zone->flags & bit;
        zone->flags |= bit;
        // Objects drop out of the selection only when the zone becomes frozen, hidden or locked
        // just now; setting a switch that was already on does not deselect them again.
        if (!was && bit != kZoneThermal) model_.DeselectZoneObjects(shownZone_);
      } else {
        zone->flags &= ~bit;
      }
      // A zone switched on or off, or made thermal or not, changes which
      // surfaces face which: its adjacencies must be worked out again.
      if ((bit == kZoneOff || bit == kZoneThermal) && zone->flags != before) zone->flags &= ~kZoneCalcDone;
      // Taking the maximum keeps a request of 2 made by an earlier row. The thermal switch asks
      // for no redraw.
      if (bit != kZoneThermal) out.redraw = std::max(out.redraw, 1);
      continue;
    }
    // The highlight asks for a redraw of 2, and only in display mode 1, the shadow view.
    if (c == 70) {
      if (value != 0.0) zone->flags |= kZoneHighlighted;
      else zone->flags &= ~kZoneHighlighted;
      if (model_.displayMode == 1) out.redraw = 2;
      continue;
    }
    for (const ZoneField& field : kZoneFields) {
      if (field.code != c) continue;
      switch (field.where) {
        case ZoneField::kValue: zone->values[field.index] = float(value); break;
        case ZoneField::kDesign:
          zone->designValues[field.index] = float(value);
          break;
        // The clamp comes before the cast because converting a double outside the range of
        // uint16_t is undefined. -5 becomes 0, 70000 becomes 65535, and a fraction is cut off.
        case ZoneField::kOccupants: zone->occupants = uint16_t(std::fmin(std::fmax(value, 0.0), 65535.0)); break;
        case ZoneField::kPercent: zone->percentageFull = uint16_t(std::fmin(std::fmax(value, 0.0), 65535.0)); break;
        case ZoneField::kActivity: zone->occupantActivity = int32_t(value); break;
        case ZoneField::kOccSchedule: zone->occupantSchedule = int32_t(value); break;
        case ZoneField::kSensSchedule: zone->sensibleSchedule = int32_t(value); break;
        case ZoneField::kVentSchedule: zone->ventilationSchedule = int32_t(value); break;
        case ZoneField::kSystem: zone->systemType = int32_t(value); break;
        case ZoneField::kWeekdayOn: zone->systemWeekdayStart = HourByte(value); break;
        case ZoneField::kWeekdayOff: zone->systemWeekdayStop = HourByte(value); break;
        case ZoneField::kWeekendOn: zone->systemWeekendStart = HourByte(value); break;
        case ZoneField::kWeekendOff: zone->systemWeekendStop = HourByte(value); break;
        case ZoneField::kPrecisionField: zone->volumePrecision = int32_t(value); break;
        case ZoneField::kAxisField: zone->volumeAxis = int32_t(value); break;
        case ZoneField::kColourField:
          zone->color = int32_t(value);
          out.redraw = std::max(out.redraw, 1);
          break;
        case ZoneField::kShadowColour: zone->shadowColor = int32_t(value); break;
        case ZoneField::kReflectColour: zone->reflectColor = int32_t(value); break;
      }
      if ((field.where == ZoneField::kShadowColour || field.where == ZoneField::kReflectColour) &&
          model_.displayMode == 1)
        out.redraw = 2;
      // For zone 0 the value also becomes the program-wide design sky, the number its row is read
      // from; the outcome reports this separately.
      if (c == 83 && shownZone_ == 0) {
        facts.designSky = float(value);
        out.designSky = true;
      }
      // Comfort and lighting values show on the view only in full detail
      // (lighting also where attribute values hold lighting results).
      if (c >= 80 && c <= 83 && (model_.elementDetail == 2 || (c == 83 && model_.displayMode == 8)))
        out.redraw = std::max(out.redraw, 1);
    }
  }
  return out;
}

// Collects the changed rows into one property set, whose masks name the fields and flags to write,
// and applies that set to the selection in one call. Angles are kept apart, because each selected
// object has to be turned individually.
ApplyOutcome SelectionPanels::ApplyObjects() {
  ApplyOutcome out;
  SelectionPropertySet& set = set_;
  set.fieldMask = set.flagMask = set.tagMask = 0;
  set.object.Reset();
  // The same start values as in the gathering, here meaning "not typed": they are how a typed hour
  // is told from an untouched one further down.
  set.object.schedule = -999;
  set.object.startTime = set.object.stopTime = 255;
  ObjectData& s = set.object;
  // Starts from the angles shown, so that typing only one of them still leaves a usable value for
  // the other.
  float azimuth = azimuth_, altitude = altitude_;
  bool turn = false;
  for (int row = 1; row < grid_.RowCount(); ++row) {
    const int code = grid_.GetRowCode(row);
    const bool changed = code < -2;
    const int c = changed ? -code : code;
    const int kind = grid_.GetRowKind(row);
    const bool numericRow = grid_.IsNumericRow(row);
    // Unchanged orientation rows give the angle the other one turns with.
    if (!changed) {
      if ((c == 60 || c == 61) && numericRow) (c == 60 ? azimuth : altitude) = float(grid_.GetRowValue(row));
      continue;
    }
    // True/false rows are exempt from the number test, and the attribute rows (120 and up) make it
    // in their own case.
    const bool needsNumber = kind != kTrueFalse && c < 120;
    if (needsNumber && !numericRow) continue;
    const double value = grid_.GetRowValue(row);
    bool acted = true;
    switch (c) {
      case 10: set.fieldMask |= kFieldType; s.type = int32_t(value); break;
      case 11: set.fieldMask |= kFieldMaterial; s.material = int32_t(value); break;
      case 12: set.fieldMask |= kFieldAlternate; s.alternate = int32_t(value); break;
      case 13: set.fieldMask |= kFieldZone; s.zone = int32_t(value); out.redraw = std::max(out.redraw, 1); break;
      // Only the bit of the typed axis is set, so the other two components are not marked for
      // writing.
      case 40: case 41: case 42: {
        const int32_t bit = c == 40 ? kFieldVectorX : c == 41 ? kFieldVectorY : kFieldVectorZ;
        set.fieldMask |= bit;
        (c == 40 ? s.vector.x : c == 41 ? s.vector.y : s.vector.z) = float(value);
        out.redraw = std::max(out.redraw, 1);
        break;
      }
      // Hours have no mask bit of their own and borrow the schedule's; it is taken out again below
      // when no schedule was typed.
      case 50: s.startTime = uint8_t(HourByte(value)); set.fieldMask |= kFieldSchedule; break;
      case 51: s.stopTime = uint8_t(HourByte(value)); set.fieldMask |= kFieldSchedule; break;
      case 52: s.schedule = int32_t(value); set.fieldMask |= kFieldSchedule; break;
      case 60: azimuth = float(value); turn = true; break;
      case 61: altitude = float(value); turn = true; break;
      case 70: case 71: case 72: case 73: case 74: case 75: {
        // The order must follow the codes 70 to 75: code 73, for instance, picks bits[3], the
        // reversed flag.
        static const int32_t bits[] = {kObjClosed, kObjSurface, kObjExtrusionParent, kObjReversed, kObjLine, kObjOwnZone};
        const int32_t bit = bits[c - 70];
        set.flagMask |= bit;
        // The mask says which flag to write and s.flags holds its new state, so switching a flag
        // off travels the same way as switching it on.
        if (value != 0.0) s.flags |= bit; else s.flags &= ~bit;
        if (c == 70 || c == 73 || c == 74) out.redraw = std::max(out.redraw, 1);
        break;
      }
      case 76: case 77: case 78: {
        const int32_t bit = c == 76 ? 256 : c == 77 ? 32 : 512;
        set.tagMask |= bit;
        if (value != 0.0) s.tags |= bit; else s.tags &= ~bit;
        // Shading flags show on the shadow view, ray reflectors on the ray view.
        if ((c != 78 && model_.displayMode == 1) || (c == 78 && model_.displayMode == 7))
          out.redraw = std::max(out.redraw, 1);
        break;
      }
      case 120: case 121: case 122: {
        // Text that is not a number leaves the attribute alone, and the row keeps its changed
        // mark.
        if (!numericRow) { acted = false; break; }
        set.fieldMask |= c == 120 ? kFieldAttribute0 : c == 121 ? kFieldAttribute1 : kFieldAttribute2;
        s.attributes[c - 120] = float(value);
        if (model_.displayMode == 8) out.redraw = std::max(out.redraw, 1);  // the view shows attribute values
        break;
      }
      default: acted = false; break;
    }
    // Codes without a case do not count as a change.
    if (!acted) continue;
    grid_.MarkRowChanged(row, false);
    out.changed = true;
  }
  if (!out.changed) return out;
  if (s.schedule == -999 && (set.fieldMask & kFieldSchedule)) {
    // Only an hour was typed: every object keeps its own schedule.
    set.fieldMask &= ~kFieldSchedule;
  }
  const bool geometry = (set.fieldMask & (kFieldVectorX | kFieldVectorY | kFieldVectorZ)) || turn;
  // One undo step for the whole edit: the whole model when geometry moves
  // (extrusions and turns change nodes and children), else the records.
  UndoSink* undo = model_.Undo();
  // The snapshot covers the whole edit, so the undo sink is detached afterwards to keep the calls
  // below from recording steps of their own. It must be put back before the function returns.
  if (geometry) {
    model_.StoreUndo(kUndoModelChanges, 0);
    model_.SetUndoSink(nullptr);
  }
  // The hours are tested on their own because the schedule bit may just have been removed. Typing
  // only 8 for the start leaves the masks empty but startTime at 8.
  const bool anyField = set.fieldMask || set.flagMask || set.tagMask || s.startTime != 255 || s.stopTime != 255;
  int count = 0;
  if (anyField) {
    count = model_.ApplyObjectProperties(set);
  } else {
    // With only angles typed there are no fields to write, so the selected objects are counted
    // here; a count of zero would skip the turn.
    for (int i = 0; i < model_.GetObjectCount(); ++i)
      if (model_.objects[i].state == kSelected) ++count;
  }
  if (turn && count > 0) {
    for (int i = 0; i < model_.GetObjectCount(); ++i) {
      if (model_.objects[i].state != kSelected) continue;
      // Both angles are passed each time, converted back to radians. The one not typed comes from
      // its row, or from the remembered value if that row showed no number.
      ReorientObject(model_, i, 1, azimuth / kDegreesPerRadianF, altitude / kDegreesPerRadianF, 0.0f, facts.northAngle);
    }
    // Runs once after the loop, when the selected objects have been turned.
    model_.UpdateLinks(1);
    model_.modified = 1;
    out.redraw = std::max(out.redraw, 1);
  }
  // Reattaches the sink detached above. There is no return between the two places, and a new one
  // would leave undo switched off.
  if (geometry) model_.SetUndoSink(undo);
  out.objects = count;
  return out;
}

// Collects the changed node rows into set_, then either reports a node to be added or applies them
// to the selection. Typed distances are first turned into coordinates, so they take the same route
// as a typed position.
ApplyOutcome SelectionPanels::ApplyNodes() {
  ApplyOutcome out;
  set_.fieldMask = set_.flagMask = set_.tagMask = 0;
  // -1 means not typed, and a typed negative distance is ignored in the same way. Zero is a real
  // distance and puts the node on its neighbour.
  float distance[2] = {-1.0f, -1.0f};  // typed distances to the previous and next node
  for (int row = 1; row < grid_.RowCount(); ++row) {
    const int code = grid_.GetRowCode(row);
    const bool changed = code < -2;
    const int c = changed ? -code : code;
    const int kind = grid_.GetRowKind(row);
    const bool numericRow = grid_.IsNumericRow(row);
    if (!changed) {
      // Unchanged coordinates are carried over so that one typed axis moves
      // the nodes along that axis only.
      continue;
    }
    if (kind != kTrueFalse && !numericRow) continue;
    const double value = grid_.GetRowValue(row);
    bool acted = true;
    switch (c) {
      case 10: set_.fieldMask |= kFieldNodeType; set_.nodeType = int32_t(value); break;
      case 11:
        set_.flagMask |= 1024;
        if (value != 0.0) set_.nodeFlags |= 1024; else set_.nodeFlags &= ~1024;
        break;
      case 20: set_.fieldMask |= kFieldNodeModifier; set_.nodeModifier = float(value); out.redraw = 1; break;
      case 30: set_.fieldMask |= kFieldNodeX; set_.nodePosition.x = float(value); out.redraw = 1; break;
      case 31: set_.fieldMask |= kFieldNodeY; set_.nodePosition.y = float(value); out.redraw = 1; break;
      case 32: set_.fieldMask |= kFieldNodeZ; set_.nodePosition.z = float(value); out.redraw = 1; break;
      case 40: case 41: distance[c - 40] = float(value); break;
      default: acted = false; break;
    }
    if (!acted) continue;
    grid_.MarkRowChanged(row, false);
    out.changed = true;
  }
  if (!out.changed) return out;
  // This path stores no undo step and leaves the model alone; the typed values wait in set_ while
  // the outcome asks for the node.
  if (facts.addingNode) {
    // The typed node is the next node of the object being drawn: the rows'
    // type, modifier and position (unchanged rows keep the last node's).
    out.addNode = true;
    out.redraw = 1;
    return out;
  }
  // Has to come before ApplyNodeProperties, because it replaces the position in set_ with the one
  // worked out from the distances.
  if ((distance[0] >= 0.0f || distance[1] >= 0.0f) && PlaceAtDistances(distance)) out.redraw = 1;
  model_.StoreUndo(kUndoNodeProperties, 0);
  if (model_.ApplyNodeProperties(set_)) out.redraw = 1;
  return out;
}

// Returns true when it has put a new position into set_; the model itself is not changed here.
bool SelectionPanels::PlaceAtDistances(const float distance[2]) {
  // Only the one node the rows were written for moves; its position comes
  // from the rows (a typed coordinate first), then each typed distance
  // slides it along the line from that neighbour.
  const int node = model_.currentNode, object = model_.currentObject;
  if (!model_.IsValidNode(node) || !model_.IsValidObject(object)) return false;
  const NodeData& here = *model_.GetNode(node);
  // ApplyNodeProperties is given no node index, so the current node has to be a selected one for
  // this position to be meant for it.
  if (here.state != kSelected) return false;
  Vector3D p = here.position;
  if (set_.fieldMask & kFieldNodeX) p.x = set_.nodePosition.x;
  if (set_.fieldMask & kFieldNodeY) p.y = set_.nodePosition.y;
  if (set_.fieldMask & kFieldNodeZ) p.z = set_.nodePosition.z;
  bool moved = false;
  // The previous neighbour is handled first, and the second slide starts from where the first one
  // ended, so with both typed the distance to the next node holds. With neighbours at x = 0 and 10
  // and the node at 4, typing 3 and 5 moves it to 3, then to 10 - 7 * 5/7 = 5.
  for (int side = 0; side < 2; ++side) {
    if (distance[side] < 0.0f) continue;
    const int other = side == 0 ? model_.PreviousObjectNode(object, node) : model_.NextObjectNode(object, node);
    // A side with no valid neighbour, or whose neighbour is the node itself, is skipped.
    if (!model_.IsValidNode(other) || other == node) continue;
    const Vector3D from = model_.GetNode(other)->position;
    const Vector3D d = p - from;
    const double length = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    if (length <= 0.0) continue;  // on top of its neighbour: no direction to slide in
    // Scales the offset from the neighbour to the typed length and keeps its direction: an offset
    // of 4 with 3 typed gives a factor of 0.75.
    const double k = double(distance[side]) / length;
    p = Vector3D(float(from.x + d.x * k), float(from.y + d.y * k), float(from.z + d.z * k));
    moved = true;
  }
  if (!moved) return false;
  set_.nodePosition = p;
  // A slide can change any of the three coordinates, so all three are marked, including those the
  // user did not type.
  set_.fieldMask |= kFieldNodeX | kFieldNodeY | kFieldNodeZ;
  return true;
}
