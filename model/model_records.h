#pragma once
// The fixed-layout records of the building model's three tables. The model
// file and the undo cache store them raw (little-endian), so the order and
// width of every field is binding; the static_asserts below pin the layout.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/vector3d.h"

// The largest coordinate a model holds, in millimetres: 1,000 km from the
// origin, beyond any site. Within it a float still places a point to 64 mm,
// and areas, volumes and squared distances (up to about 1e28) stay finite
// floats; a file that puts a node further out (or at no number at all) is
// refused, since nothing could draw, measure or save it back sensibly.
inline constexpr float kMaxModelCoordinate = 1.0e9f;
// Whether a coordinate is a number within +/- kMaxModelCoordinate.
inline bool IsModelCoordinate(float v) { return v >= -kMaxModelCoordinate && v <= kMaxModelCoordinate; }
inline bool IsModelPoint(const Vector3D& p) {
  return IsModelCoordinate(p.x) && IsModelCoordinate(p.y) && IsModelCoordinate(p.z);
}

// Object flags (ObjectData::flags).
enum ObjectFlag : int32_t {
  kObjPoint = 1,             // may have a single node; size from its element
  kObjLine = 2,              // vector runs from the first to the second node
  kObjSurface = 4,           // planar polygon with plane, normal and area
  kObjClosed = 8,            // the last node joins the first
  kObjCurved = 16,           // has curve nodes; rendered curve in `target`
  kObjExtrudeDefault = 32,   // extruded to the default height when finished
  kObjExtrusionParent = 64,  // its children were made by extruding it
  kObjHeldInPlane = 128,     // opening held in its parent's plane
  kObjHeldInside = 256,      // opening held inside its parent's polygon
  kObjConcave = 512,
  kObjHasChildren = 1024,
  kObjLinkedChild = 2048,    // `link` names the parent
  kObjOwnZone = 4096,        // created its own zone (deleted with it)
  kObjPlaneFromNodes = 0x2000,
  kObjReversed = 0x4000,     // normal points against the plane's normal
  kObjOpenGL = 0x8000,
};

// Object state bits (ObjectData::tags).
enum ObjectTag : int32_t {
  kTagWasSelected = 2,
  kTagValueSet = 16,
  kTagLinkError = 64,
  kTagNeedsUpdate = 128,
  kTagRayTarget = 1024,
  kTagOccluder = 2048,
  kTagNegativeArea = 4096,
  kTagPending = 0x4000,  // cleared when an object is finished
};

// Zone flags (ZoneData::flags).
enum ZoneFlag : int32_t {
  kZoneVolumeDone = 1,
  kZoneCalcDone = 2,
  kZoneMarkedForDeletion = 8,
  kZoneOff = 16,
  kZoneLocked = 32,
  kZoneThermal = 64,
  kZoneHidden = 128,
  kZoneDialogSelected = 256,
  kZoneDoubleWind = 512,
  kZoneHighlighted = 0x8000,
};

// Node flags (NodeData::flags).
enum NodeFlag : int32_t {
  kNodeNotSelectable = 1,
  kNodeOnParentPlane = 4,
  kNodeInsideParent = 8,
  kNodeFollowsVector = 16,   // linked node + parent's vector
  kNodeSlidesOnVector = 32,  // linked node + modifier x parent's vector
  kNodePlaneNode = 128,
};

// Node constraint types (NodeData::type).
enum NodeType : int32_t {
  kNodeEditable = 0,
  kNodeConstrained = 1,
  kNodeLinked = 2,
  kNodeLocked = 3,
  kNodeBound = 4,
  kNodeFillet = 5,
  kNodeArc = 6,
  kNodeBezier = 7,
  kNodeSpline = 8,
};

// Selection states of objects and nodes; 2 and 255 are pending states that
// the editing cursor commits.
enum SelectionState : uint8_t {
  kNotSelected = 0,
  kSelected = 1,
  kBeingDeselected = 2,
  kBeingSelected = 255,
};

// Element types (ObjectData::type); the element library names the same
// values kElement....
enum ModelElementType : int32_t {
  kVoid = 0, kRoof, kFloor, kCeiling, kWall, kPartition, kWindow, kPanel, kDoor,
  kPointType, kSpeaker, kLight, kAppliance, kLineType, kSolarCollector, kCamera,
};

// One zone: 488 bytes.
struct ZoneData {
  char name[40];
  int32_t flags;
  int32_t color;
  int32_t reflectColor;
  int32_t shadowColor;
  float values[24];
  float temperature[24];
  float heating[12];
  float cooling[12];
  float spare[9];  // kept as read, not interpreted
  float designValues[12];
  int32_t flags2;
  int32_t occupantActivity;
  int32_t systemType;
  int32_t occupantSchedule;
  int32_t ventilationSchedule;
  int32_t sensibleSchedule;
  int32_t peakHeatingHour;
  int32_t peakHeatingDay;
  int32_t peakCoolingHour;
  int32_t peakCoolingDay;
  int32_t volumePrecision;
  int32_t volumeAxis;
  int8_t systemWeekdayStop;
  int8_t systemWeekendStop;
  int8_t systemWeekdayStart;
  int8_t systemWeekendStart;
  uint16_t occupants;
  uint16_t percentageFull;
  uint16_t seatingType;
  uint16_t padding;

  // The zone reset: fields with a default get it, the results (temperature,
  // loads, spare words, design values 0..6, the values without a default)
  // are left as they are.
  void Reset(int32_t colour);
};

// One node: 32 bytes.
struct NodeData {
  int32_t type;
  int32_t link;  // linked node, or the parent object for bound nodes
  Vector3D position;
  float modifier;
  int32_t flags;
  uint8_t state;
  uint8_t spare;
  uint16_t padding;

  // Whether `link` names an object (the parent of a linked opening: a
  // constrained node, or one held on or inside the parent's polygon) rather
  // than another node (bound, linked and following nodes).
  bool LinksObject() const {
    if (flags & (kNodeFollowsVector | kNodeSlidesOnVector)) return false;
    return type == kNodeConstrained || (flags & (kNodeOnParentPlane | kNodeInsideParent)) != 0;
  }

  // The constructed node: editable, unlinked, at the origin.
  static NodeData Default() {
    NodeData n{};
    n.link = -1;
    return n;
  }
};

// One object: 148 bytes. The eight floats from `area` on are the value block.
struct ObjectData {
  int32_t type;
  int32_t flags;
  int32_t tags;
  uint8_t state;
  uint8_t spare1;
  uint8_t startTime;
  uint8_t stopTime;
  int32_t schedule;
  int32_t zone;
  int32_t firstNode;
  int32_t lastNode;  // one past its last node
  int32_t material;
  int32_t alternate;
  int32_t shadingMask;
  int32_t group;
  int32_t link;  // parent object
  Vector3D vector;
  Vector3D center;
  Vector3D normal;
  PlaneEquation plane;
  int32_t target;
  int32_t spare2;
  float area;
  float exposed;
  float underground;
  float panelArea;
  float attributes[4];

  // The object reset: every field but `tags` takes its default.
  void Reset();
  int NodeCount() const { return lastNode - firstNode; }
  // Value block entry 0..7 (area, exposed, underground, panelArea, attributes).
  float& Value(int index);
  float Value(int index) const { return const_cast<ObjectData*>(this)->Value(index); }
};

// One transform: 52 bytes, stored raw by the undo cache.
struct TransformData {
  int32_t kind = 0;
  float values[3] = {0.0f, 0.0f, 0.0f};
  int32_t flags = 0;
  PlaneEquation plane{0, 0.0f, 0.0f, 1.0f, 0.0f};
  Vector3D origin;
};

// One object group: a flags word and a name.
struct ObjectGroup {
  int32_t flags = 0;
  char name[32] = {};
};

static_assert(std::is_trivially_copyable_v<ZoneData>);
static_assert(std::is_trivially_copyable_v<NodeData>);
static_assert(std::is_trivially_copyable_v<ObjectData>);
static_assert(std::is_trivially_copyable_v<TransformData>);
static_assert(std::is_standard_layout_v<ZoneData> && std::is_standard_layout_v<NodeData> &&
              std::is_standard_layout_v<ObjectData> && std::is_standard_layout_v<TransformData>);

static_assert(sizeof(ZoneData) == 488);
static_assert(offsetof(ZoneData, flags) == 40);
static_assert(offsetof(ZoneData, color) == 44);
static_assert(offsetof(ZoneData, reflectColor) == 48);
static_assert(offsetof(ZoneData, shadowColor) == 52);
static_assert(offsetof(ZoneData, values) == 56);
static_assert(offsetof(ZoneData, temperature) == 152);
static_assert(offsetof(ZoneData, heating) == 248);
static_assert(offsetof(ZoneData, cooling) == 296);
static_assert(offsetof(ZoneData, spare) == 344);
static_assert(offsetof(ZoneData, designValues) == 380);
static_assert(offsetof(ZoneData, flags2) == 428);
static_assert(offsetof(ZoneData, occupantActivity) == 432);
static_assert(offsetof(ZoneData, systemType) == 436);
static_assert(offsetof(ZoneData, occupantSchedule) == 440);
static_assert(offsetof(ZoneData, ventilationSchedule) == 444);
static_assert(offsetof(ZoneData, sensibleSchedule) == 448);
static_assert(offsetof(ZoneData, peakHeatingHour) == 452);
static_assert(offsetof(ZoneData, peakHeatingDay) == 456);
static_assert(offsetof(ZoneData, peakCoolingHour) == 460);
static_assert(offsetof(ZoneData, peakCoolingDay) == 464);
static_assert(offsetof(ZoneData, volumePrecision) == 468);
static_assert(offsetof(ZoneData, volumeAxis) == 472);
static_assert(offsetof(ZoneData, systemWeekdayStop) == 476);
static_assert(offsetof(ZoneData, systemWeekendStop) == 477);
static_assert(offsetof(ZoneData, systemWeekdayStart) == 478);
static_assert(offsetof(ZoneData, systemWeekendStart) == 479);
static_assert(offsetof(ZoneData, occupants) == 480);
static_assert(offsetof(ZoneData, percentageFull) == 482);
static_assert(offsetof(ZoneData, seatingType) == 484);

static_assert(sizeof(ObjectData) == 148);
static_assert(offsetof(ObjectData, flags) == 4);
static_assert(offsetof(ObjectData, tags) == 8);
static_assert(offsetof(ObjectData, state) == 12);
static_assert(offsetof(ObjectData, startTime) == 14);
static_assert(offsetof(ObjectData, stopTime) == 15);
static_assert(offsetof(ObjectData, schedule) == 16);
static_assert(offsetof(ObjectData, zone) == 20);
static_assert(offsetof(ObjectData, firstNode) == 24);
static_assert(offsetof(ObjectData, lastNode) == 28);
static_assert(offsetof(ObjectData, material) == 32);
static_assert(offsetof(ObjectData, alternate) == 36);
static_assert(offsetof(ObjectData, shadingMask) == 40);
static_assert(offsetof(ObjectData, group) == 44);
static_assert(offsetof(ObjectData, link) == 48);
static_assert(offsetof(ObjectData, vector) == 52);
static_assert(offsetof(ObjectData, center) == 64);
static_assert(offsetof(ObjectData, normal) == 76);
static_assert(offsetof(ObjectData, plane) == 88);
static_assert(offsetof(ObjectData, target) == 108);
static_assert(offsetof(ObjectData, area) == 116);
static_assert(offsetof(ObjectData, exposed) == 120);
static_assert(offsetof(ObjectData, underground) == 124);
static_assert(offsetof(ObjectData, panelArea) == 128);
static_assert(offsetof(ObjectData, attributes) == 132);

static_assert(sizeof(NodeData) == 32);
static_assert(offsetof(NodeData, link) == 4);
static_assert(offsetof(NodeData, position) == 8);
static_assert(offsetof(NodeData, modifier) == 20);
static_assert(offsetof(NodeData, flags) == 24);
static_assert(offsetof(NodeData, state) == 28);

static_assert(sizeof(TransformData) == 52);
static_assert(offsetof(TransformData, values) == 4);
static_assert(offsetof(TransformData, flags) == 16);
static_assert(offsetof(TransformData, plane) == 20);
static_assert(offsetof(TransformData, origin) == 40);

inline void ZoneData::Reset(int32_t colour) {
  name[0] = '\0';
  flags = 0;
  color = colour;
  reflectColor = 0xFFFFFF;
  shadowColor = 0x444444;
  values[3] = 0.95f;   // systemEfficiency
  values[4] = 26.0f;   // comfortUpper
  values[5] = 18.0f;   // comfortLower
  values[6] = 0.5f;    // infiltration
  values[7] = 0.25f;   // ventilation
  values[8] = 3.0f;    // responseFactor
  values[11] = 7.0f;   // latentGains
  values[12] = 5.0f;   // sensibleGains
  designValues[7] = 0.0f;
  designValues[8] = 0.5f;
  designValues[9] = 60.0f;
  designValues[10] = 1.0f;
  designValues[11] = 300.0f;
  flags2 = 0;
  occupantActivity = 0;
  systemType = 0;
  occupantSchedule = -1;
  ventilationSchedule = -1;
  sensibleSchedule = -1;
  peakHeatingHour = peakHeatingDay = 0;
  peakCoolingHour = peakCoolingDay = 0;
  volumePrecision = 0;
  volumeAxis = 0;
  systemWeekdayStop = 24;
  systemWeekendStop = 24;
  systemWeekdayStart = 0;
  systemWeekendStart = 0;
  occupants = 0;
  percentageFull = 0;
  seatingType = 0;
}

inline void ObjectData::Reset() {
  const int32_t keptTags = tags;
  *this = ObjectData{};
  tags = keptTags;
  startTime = 0;
  stopTime = 24;
  schedule = -1;
  material = -1;
  alternate = -1;
  shadingMask = -1;
  group = -1;
  link = -1;
  plane = PlaneEquation{-1, 0.0f, 0.0f, 1.0f, 0.0f};
  target = 0;
}

inline float& ObjectData::Value(int index) {
  switch (index) {
    case 0: return area;
    case 1: return exposed;
    case 2: return underground;
    case 3: return panelArea;
    default: return attributes[(index - 4) & 3];
  }
}
