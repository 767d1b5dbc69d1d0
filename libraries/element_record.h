#pragma once
// The element and construction-layer records. Both are stored byte for byte
// (little-endian) in model files, library files and undo files, so their
// layout is part of the file formats and is pinned by the asserts below.
#include <cstddef>
#include <cstdint>

// Element types.
enum ElementType : std::int32_t {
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
// element type; the names say what surfaces (Void to Panel and Door) hold,
// with the other types' meanings beside them.
enum ElementProperty : int {
  kPropUValue = 0,            // W/m2K. Light: candela; Speaker: dB; Appliance: heat W;
                              // Solar Collector: electrical efficiency %; Camera: lens type
  kPropAdmittance = 1,        // W/m2K. Light, Speaker, Camera: electricity W; Appliance: fuel oil l/h;
                              // Solar Collector: space-heating efficiency %
  kPropSolarAbsorption = 2,   // 0..1; Window: shading coefficient. Light: hot-spot angle deg;
                              // Appliance: kerosene l/h; Solar Collector: cover refractive index
  kPropTransparency = 3,      // 0..1. Light: cut-off angle deg; Appliance: natural gas W/h;
                              // Camera: horizontal view angle deg
  kPropDecrementFactor = 4,   // 0..1; Window: refractive index. Light: total lumens;
                              // Appliance: LP gas W/h; Camera: vertical view angle
  kPropThermalLag = 5,        // hours; Window: alternative solar gain (heavyweight).
                              // Appliance: coal kg/h; Camera: front clipping plane mm
  kPropAltSolarGainLight = 6, // Window only. Light, Speaker, Appliance: length X;
                              // Camera: rear clipping plane mm
  kPropFrameValue = 7,        // Window only. Light, Speaker, Appliance: width Y
  kPropThickness = 8,         // mm. Light, Point, Line: radius mm; Speaker, Appliance: height Z mm
  kPropWeight = 9,            // kg, every type
  kPropUnused10 = 10,
  kPropEmissivityInternal = 11,  // Appliance: electricity used W
  kPropEmissivityExternal = 12,  // Appliance: electricity produced W
  kPropSpecularityInternal = 13, // Appliance: water used l/h
  kPropSpecularityExternal = 14, // Appliance: water produced l/h
  kPropRoughnessInternal = 15,
  kPropRoughnessExternal = 16,
  kPropUnused17 = 17,
  // Cost and environmental values; the CFD analysis reads the same nine as
  // boundary conditions (the second name).
  kPropCost = 18,                 // CFD: internal heat gains W/m2
  kPropGreenhouseEmission = 19,   // kg; CFD: outflow rate m3/s
  kPropEmbodiedEnergy = 20,       // MJ; CFD: inflow rate m3/s
  kPropMaintenanceEnergy = 21,    // MJ/year; CFD: inflow temperature C
  kPropMaintenanceCost = 22,      // per year; CFD: inflow contaminant g/m3
  kPropExpectedLife = 23,         // years; CFD: contaminant gains g/s/m2
  kPropExternalReference1 = 24,   // whole number; CFD: boundary pressure Pa
  kPropExternalReference2 = 25,   // whole number; CFD: boundary flow exponent
  kPropLifemetReference = 26,     // whole number; CFD: pressure coefficient of variation
  // Working values of exporters and tallies, reset before each use.
  kPropExportNumber = 27,
  kPropExportUseCount = 28,
  kPropTally1 = 29,
  kPropTally2 = 30,
  kPropTally3 = 31,
};

// Aliases for the other types' meanings of the same slots.
inline constexpr int kPropCandela = kPropUValue;
inline constexpr int kPropSoundLevel = kPropUValue;
inline constexpr int kPropHeatOutput = kPropUValue;
inline constexpr int kPropLensType = kPropUValue;
inline constexpr int kPropElectricity = kPropAdmittance;
inline constexpr int kPropShadingCoefficient = kPropSolarAbsorption;
inline constexpr int kPropHotSpotAngle = kPropSolarAbsorption;
inline constexpr int kPropCutOffAngle = kPropTransparency;
inline constexpr int kPropRefractiveIndex = kPropDecrementFactor;
inline constexpr int kPropTotalLumens = kPropDecrementFactor;
inline constexpr int kPropAltSolarGainHeavy = kPropThermalLag;
inline constexpr int kPropLengthX = kPropAltSolarGainLight;
inline constexpr int kPropWidthY = kPropFrameValue;
inline constexpr int kPropRadius = kPropThickness;
inline constexpr int kPropHeightZ = kPropThickness;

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
