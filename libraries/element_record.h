#pragma once
// The element and construction-layer records. Both are stored byte for byte
// (little-endian) in model files, library files and undo files, so their
// layout is part of the file formats and is pinned by the asserts below.
#include <cstddef>
#include <cstdint>

// Element types.
enum : std::int32_t {
  kElementVoid = 0,
  kElementRoof = 1,
  kElementFloor = 2,
  kElementCeiling = 3,
  kElementWall = 4,
  kElementPartition = 5,
  kElementWindow = 6,
  kElementPanel = 7,
  kElementDoor = 8,
  kElementPoint = 9,
  kElementSpeaker = 10,
  kElementLight = 11,
  kElementAppliance = 12,
  kElementLine = 13,
  kElementSolarCollector = 14,
  kElementCamera = 15,
};
inline constexpr int kElementTypeCount = 16;

// How quantities of an element are counted in costs and resources.
enum CostMeasure : std::int32_t { kCostPerArea = 0, kCostPerLength = 1, kCostPerItem = 2 };

inline constexpr int kElementPropertyCount = 32;
inline constexpr int kElementProfileCount = 38;
inline constexpr int kElementLayerCount = 8;
inline constexpr int kElementNameSize = 64;
inline constexpr int kElementDescriptionSize = 256;
inline constexpr int kLayerNameSize = 32;
inline constexpr int kOctaveBandCount = 9;        // absorption, profile values 0..8
inline constexpr int kDistributionValueCount = 19; // 0, 10, ... 180 degrees

// A default mark below this means the element is pending removal.
inline constexpr std::int32_t kElementPendingRemoval = -998;

// Meaning of the 32 properties. One index holds different quantities by
// element type: the names say what surfaces (Void to Panel, and Door) and
// windows hold; the comments and the aliases below give the other types'.
namespace ElementProp {
enum : int {
  kUValue = 0,             // W/m2K. Light: candela (cd); Speaker: sound level (dB);
                           // Appliance: heat output (W); Solar Collector: electrical
                           // efficiency (%); Camera: lens type (0 perspective,
                           // 1 orthographic, 2 hemispheric, 3 cylindrical, 4 angular)
  kAdmittance = 1,         // W/m2K. Light, Speaker, Camera: electricity (W); Appliance:
                           // fuel oil (l/h); Solar Collector: space-heating efficiency (%)
  kSolarAbsorption = 2,    // 0..1; Window: shading coefficient. Light: hot-spot angle
                           // (deg); Appliance: kerosene (l/h); Solar Collector: cover index
  kTransparency = 3,       // 0..1. Light: cut-off angle (deg); Appliance: natural gas
                           // (W/h); Camera: horizontal view angle (deg)
  kDecrementFactor = 4,    // 0..1; Window: refractive index. Light: total lumens;
                           // Appliance: LP gas (W/h); Camera: vertical view angle
  kThermalLag = 5,         // hours; Window: alternative solar gain, heavyweight.
                           // Appliance: coal (kg/h); Camera: front clipping plane (mm)
  kAltSolarGainLight = 6,  // Window: alternative solar gain, lightweight. Light, Speaker,
                           // Appliance: length X; Camera: rear clipping plane (mm)
  kFrameValue = 7,         // Window: frame value. Light, Speaker, Appliance: width Y
  kThickness = 8,          // mm. Light, Point, Line: radius (mm); Speaker, Appliance:
                           // height Z (mm)
  kWeight = 9,             // kg, every type
  kUnused10 = 10,
  kEmissivityInternal = 11,   // Appliance: electricity used (W)
  kEmissivityExternal = 12,   // Appliance: electricity produced (W)
  kSpecularityInternal = 13,  // Appliance: water used (l/h)
  kSpecularityExternal = 14,  // Appliance: water produced (l/h)
  kRoughnessInternal = 15,
  kRoughnessExternal = 16,
  kUnused17 = 17,
  // Cost and environmental values; the CFD analysis reads the same nine as
  // boundary conditions (second meaning).
  kCost = 18,                 // per unit of the cost measure; CFD: internal gains (W/m2)
  kGreenhouseEmission = 19,   // kg; CFD: outflow rate (m3/s)
  kEmbodiedEnergy = 20,       // MJ; CFD: inflow rate (m3/s)
  kMaintenanceEnergy = 21,    // MJ a year; CFD: inflow temperature (C)
  kMaintenanceCost = 22,      // a year; CFD: inflow contaminant (g/m3)
  kExpectedLife = 23,         // years; CFD: contaminant gains (g/s/m2)
  kExternalReference1 = 24,   // whole number; CFD: boundary pressure (Pa)
  kExternalReference2 = 25,   // whole number; CFD: boundary flow exponent
  kLifemetReference = 26,     // whole number; CFD: pressure coefficient of variation
  // Working values of exporters and tallies, reset to 0 before each use.
  kExportNumber = 27,
  kExportUseCount = 28,
  kTally1 = 29,
  kTally2 = 30,
  kTally3 = 31,
};

// The other types' meanings of the same slots.
inline constexpr int kCandela = kUValue;
inline constexpr int kSoundLevel = kUValue;
inline constexpr int kHeatOutput = kUValue;
inline constexpr int kElectricalEfficiency = kUValue;
inline constexpr int kLensType = kUValue;
inline constexpr int kElectricity = kAdmittance;
inline constexpr int kSpaceHeatingEfficiency = kAdmittance;
inline constexpr int kShadingCoefficient = kSolarAbsorption;
inline constexpr int kHotSpotAngle = kSolarAbsorption;
inline constexpr int kCoverRefractiveIndex = kSolarAbsorption;
inline constexpr int kCutOffAngle = kTransparency;
inline constexpr int kHorizontalViewAngle = kTransparency;
inline constexpr int kRefractiveIndex = kDecrementFactor;
inline constexpr int kTotalLumens = kDecrementFactor;
inline constexpr int kVerticalViewAngle = kDecrementFactor;
inline constexpr int kAltSolarGainHeavy = kThermalLag;
inline constexpr int kFrontClip = kThermalLag;
inline constexpr int kLengthX = kAltSolarGainLight;
inline constexpr int kRearClip = kAltSolarGainLight;
inline constexpr int kWidthY = kFrameValue;
inline constexpr int kRadius = kThickness;
inline constexpr int kHeightZ = kThickness;
}  // namespace ElementProp

// One construction layer (and one entry of the layer-material library).
struct LayerMaterialRecord {
  float width;          // mm
  float density;        // kg/m3
  float specificHeat;   // J/kg C
  float conductivity;   // W/m C
  char name[kLayerNameSize];
  std::int32_t hatch;   // hatch kind x 10 + density digit
  std::int32_t group;   // 0 none, 1..9 material groups
};

struct ElementRecord {
  std::int32_t type;
  char name[kElementNameSize];
  char description[kElementDescriptionSize];
  std::int32_t defaultMark;   // > 0 default of its type; < -998 pending removal
  std::int32_t costMeasure;
  float properties[kElementPropertyCount];
  float profile[kElementProfileCount];  // acoustic bands, hourly operation or distribution
  LayerMaterialRecord layers[kElementLayerCount];  // 0 outermost
  std::int32_t internalColour;  // 0x00BBGGRR
  std::int32_t externalColour;
  std::int32_t layerCount;      // 0..8
};

static_assert(sizeof(LayerMaterialRecord) == 56);
static_assert(offsetof(LayerMaterialRecord, width) == 0);
static_assert(offsetof(LayerMaterialRecord, density) == 4);
static_assert(offsetof(LayerMaterialRecord, specificHeat) == 8);
static_assert(offsetof(LayerMaterialRecord, conductivity) == 12);
static_assert(offsetof(LayerMaterialRecord, name) == 16);
static_assert(offsetof(LayerMaterialRecord, hatch) == 48);
static_assert(offsetof(LayerMaterialRecord, group) == 52);

static_assert(sizeof(ElementRecord) == 1072);
static_assert(offsetof(ElementRecord, type) == 0);
static_assert(offsetof(ElementRecord, name) == 4);
static_assert(offsetof(ElementRecord, description) == 68);
static_assert(offsetof(ElementRecord, defaultMark) == 324);
static_assert(offsetof(ElementRecord, costMeasure) == 328);
static_assert(offsetof(ElementRecord, properties) == 332);
static_assert(offsetof(ElementRecord, profile) == 460);
static_assert(offsetof(ElementRecord, layers) == 612);
static_assert(offsetof(ElementRecord, internalColour) == 1060);
static_assert(offsetof(ElementRecord, externalColour) == 1064);
static_assert(offsetof(ElementRecord, layerCount) == 1068);

// Defaults of a new layer: 110 mm, 1940 kg/m3, 920 J/kg C, 1.15 W/m C,
// "[New Material]", hatch 25, group 0.
void InitLayerMaterial(LayerMaterialRecord& layer);
// Defaults of a new element: a Ceiling "[New Element]", "[No Description]",
// properties and profile 0, eight default layers, white colours, no layers
// in use.
void InitElementRecord(ElementRecord& element);

// Construction-layer edits on a record (positions 0..7); 1 done, 0 refused.
int InsertElementLayer(ElementRecord& element, int position);
int DeleteElementLayer(ElementRecord& element, int position);
int MoveElementLayer(ElementRecord& element, int from, int to);
